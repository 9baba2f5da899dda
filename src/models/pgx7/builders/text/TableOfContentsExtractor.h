// Finds stacks of dotted leaders and makes one paragraph of all the text beside each, which would otherwise be cut
// into columns or taken for a table.
#pragma once

#include "models/pgx7/objects/ImageObject.h"

namespace Pgx7 {

class CTableOfContentsExtractor {
public:
    CTableOfContentsExtractor(int lineHeight, int interline);

    // Both lists are ordered by top. The black separators inside a table of contents are deleted.
    void Extract(CImageObjectList& objects, CImageObjectList& separators) const;

private:
    using CItems = CArray<const CImageObject*>;

    struct CTableOfContentsHypothesis {
        // Leaders and text.
        CItems Items;
        CSRect LeadersRect;
        CSRect AreaRect;
    };
    using CHypotheses = CArray<CTableOfContentsHypothesis>;

    const int lineHeight;
    const int interline;

    CHypotheses findStacks(const CImageObjectList& separators) const;
    void addText(CHypotheses& hypotheses, const CImageObjectList& objects, const CImageObjectList& separators) const;
    static void mergeOverlapping(CHypotheses& hypotheses);
    bool isBad(const CTableOfContentsHypothesis& hypothesis, const CImageObjectList& objects,
        const CImageObjectList& separators) const;
};

} // namespace Pgx7
