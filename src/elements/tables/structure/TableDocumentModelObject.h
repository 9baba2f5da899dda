// A table as a part of a page hypothesis: its structure, the quality that its finder gave it, and its captions.
//
// Create it and Update it; after setting captions, Update it again.
#pragma once

#include "elements/grid/TableStructure.h"
#include "elements/paragraphs/CaptionedObject.h"

namespace Paginax {

struct CTableDocumentModelObjectStructure {
    // The table alone, without captions.
    CSRect Rect;
    CPtr<const CTableStructure> TableStructure;
    CQuality Quality;
};

class CTableDocumentModelObject : public CCaptionedObject, public IAlignmentVoter {
public:
    static CPtr<CTableDocumentModelObject> CreateObject(const CTableStructure* tableStructure, CQuality quality);

    // Computes the rectangle, which takes in the captions.
    void Update();

    // Needs an updated table.
    const CTableDocumentModelObjectStructure& GetStructure() const;
    // Undefined until the first update.
    CQuality GetQuality() const { return quality; }
    CAlignmentVote GetAlignmentVote() const override;

private:
    friend CObjectMaker;

    CQuality quality;
    CTableDocumentModelObjectStructure structure;

    CTableDocumentModelObject(const CTableStructure* tableStructure, CQuality givenQuality);
};

} // namespace Paginax
