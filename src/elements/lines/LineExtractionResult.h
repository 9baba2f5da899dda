// What a lines extractor makes of the word fragments of a region. The objects are shared, also between copies.
#pragma once

#include "elements/basic/DropCapDocumentModelObject.h"
#include "elements/basic/LineDocumentModelObject.h"

namespace Paginax {

struct CLineExtractionResult {
    // By base line.
    CArray<CPtr<const CLineDocumentModelObject>> Lines;
    // By top.
    CArray<CPtr<const CDropCapDocumentModelObject>> DropCaps;
    // The rows in which no line could be assembled, by start. They may overlap.
    CArray<CSInterval> FailureIntervals;
    // The left-overs: what is in no line and no drop cap.
    CArray<CPtr<const CWordFragment>> WordFragments;

    bool IsEmpty() const;
    void CopyTo(CLineExtractionResult& target) const;
    // Leaves this result empty, unless it is the target.
    void MoveTo(CLineExtractionResult& target);
};

} // namespace Paginax
