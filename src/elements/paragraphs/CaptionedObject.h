// The base of the model objects that may have a caption on each side: tables, pictures and charts.
#pragma once

#include "elements/paragraphs/ParagraphDocumentModelObject.h"

namespace Paginax {

class CCaptionedObject : public CDocumentModelObject {
public:
    using CCaption = CArray<CPtr<const CParagraphDocumentModelObject>>;

    // The header lies at the top and the footer at the bottom. After a change the object needs an update.
    const CCaption& GetCaption(TSide side) const { return captions[side]; }
    bool HasCaption(TSide side) const { return !captions[side].empty(); }
    void SetCaption(TSide side, const CCaption& paragraphs);

    const CCaption& GetHeader() const { return GetCaption(SD_Top); }
    const CCaption& GetFooter() const { return GetCaption(SD_Bottom); }
    const CCaption& GetLeftCaption() const { return GetCaption(SD_Left); }
    const CCaption& GetRightCaption() const { return GetCaption(SD_Right); }
    bool HasHeader() const { return HasCaption(SD_Top); }
    bool HasFooter() const { return HasCaption(SD_Bottom); }
    bool HasLeftCaption() const { return HasCaption(SD_Left); }
    bool HasRightCaption() const { return HasCaption(SD_Right); }
    void SetHeader(const CCaption& paragraphs) { SetCaption(SD_Top, paragraphs); }
    void SetFooter(const CCaption& paragraphs) { SetCaption(SD_Bottom, paragraphs); }
    void SetLeftCaption(const CCaption& paragraphs) { SetCaption(SD_Left, paragraphs); }
    void SetRightCaption(const CCaption& paragraphs) { SetCaption(SD_Right, paragraphs); }

protected:
    using CDocumentModelObject::CDocumentModelObject;

    // Empty without captions.
    CSRect CaptionsRect() const;

    // Nothing has changed since the last update.
    bool IsUpdated() const { return isUpdated; }
    void SetUpdated(bool value) { isUpdated = value; }

private:
    std::array<CCaption, AllSides.size()> captions;
    bool isUpdated = false;
};

} // namespace Paginax
