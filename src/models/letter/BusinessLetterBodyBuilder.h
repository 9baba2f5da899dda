// Joins the paragraphs and lines of a letter that continue each other down the page into pieces of its body.
#pragma once

#include "elements/paragraphs/ParagraphDocumentModelObject.h"

#include <paginax/platform/base/List.h>

namespace Paginax {

// A paragraph, a line, or several of them merged.
class CBusinessLetterBodyObject : public CListNode<CBusinessLetterBodyObject>, public CRectangularArea {
public:
    CBusinessLetterBodyObject(const CLineDocumentModelObject& line, bool isGood);
    // A paragraph is always good text.
    explicit CBusinessLetterBodyObject(const CParagraphDocumentModelObject& paragraph);

    // The mean over the lines, in pixels.
    int LineHeight() const { return lineHeight; }
    int LineCount() const { return lineCount; }
    bool IsGood() const { return isGood; }

    // Absorbs the other object and deletes it from its list. Only good text absorbs.
    void Merge(CBusinessLetterBodyObject* other);

private:
    int lineHeight;
    int lineCount;
    const bool isGood;
};

class CBusinessLetterBodyBuilder {
public:
    // Borrows both. The objects are sorted by top; none are merged across the rows of a prohibited rectangle.
    CBusinessLetterBodyBuilder(CList<CBusinessLetterBodyObject>& objects, const CArray<CSRect>& prohibitedRects);

    void Build();

private:
    using CObject = CBusinessLetterBodyObject;

    CList<CObject>& objects;
    const CArray<CSRect>& prohibitedRects;

    bool build();
    bool areFitToMerge(const CObject& first, const CObject& second) const;
    bool hasProhibitedRectBetween(const CObject& first, const CObject& second) const;
};

} // namespace Paginax
