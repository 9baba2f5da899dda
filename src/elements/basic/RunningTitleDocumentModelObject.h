// A header, a footer or a side title: a group of lines, and the two qualities that its finder gave it.
#pragma once

#include "elements/basic/LineDocumentModelObject.h"

namespace Paginax {

class CRunningTitleDocumentModelObject : public CDocumentModelObject, public CTextFlags {
public:
    static CPtr<CRunningTitleDocumentModelObject> CreateObject();

    // The title then needs an update.
    void AddLine(const CLineDocumentModelObject* line);
    // Orders the lines by base line and widens the rectangle to them. They must have the title's flags.
    void Update();
    // Needs an updated title.
    const CArray<CPtr<const CLineDocumentModelObject>>& GetLines() const;

    // Both are undefined until set.
    CQuality GetQuality() const { return quality; }
    void SetQuality(CQuality value) { quality = value; }
    CQuality GetRecognitionQuality() const { return recognitionQuality; }
    void SetRecognitionQuality(CQuality value) { recognitionQuality = value; }

private:
    friend CObjectMaker;

    CArray<CPtr<const CLineDocumentModelObject>> lines;
    CQuality quality;
    CQuality recognitionQuality;
    bool isUpdated = false;

    CRunningTitleDocumentModelObject();
};

} // namespace Paginax
