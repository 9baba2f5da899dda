// A table as a part of a page hypothesis: its structure, the quality that its finder gave it, and its captions.
//
// Create it and Update it; after setting captions, Update it again.
#pragma once

#include "elements/grid/TableStructure.h"
#include "elements/paragraphs/ParagraphDocumentModelObject.h"

namespace Paginax {

struct CTableDocumentModelObjectStructure {
    // The table alone, without captions.
    CSRect Rect;
    CPtr<const CTableStructure> TableStructure;
    CQuality Quality;
};

class CTableDocumentModelObject : public CDocumentModelObject, public IAlignmentVoter {
public:
    using CCaption = CArray<CPtr<const CParagraphDocumentModelObject>>;

    static CPtr<CTableDocumentModelObject> CreateObject(const CTableStructure* tableStructure, CQuality quality);

    // Computes the rectangle, which takes in the captions.
    void Update();

    // Needs an updated table.
    const CTableDocumentModelObjectStructure& GetStructure() const;
    // Undefined until the first update.
    CQuality GetQuality() const { return quality; }
    CAlignmentVote GetAlignmentVote() const override;

    // The header lies at the top and the footer at the bottom. After a change the table needs an update.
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

private:
    friend CObjectMaker;

    CQuality quality;
    CTableDocumentModelObjectStructure structure;
    std::array<CCaption, AllSides.size()> captions;
    bool isUpdated = false;

    CTableDocumentModelObject(const CTableStructure* tableStructure, CQuality givenQuality);
};

} // namespace Paginax
