// Decides which paragraphs caption a picture, a chart or a table: up to three lines just above or below it, or a stack
// of paragraphs beside it.
#pragma once

#include "elements/paragraphs/ParagraphDocumentModelObject.h"

namespace Paginax {

class CCaptionsFinder {
public:
    using CParagraphs = CArray<CPtr<const CParagraphDocumentModelObject>>;
    using CAreas = std::span<const CRectangularArea* const>;

    // Borrows the area and the paragraphs, which are all those around it. Distances are measured in units: pass the
    // typical line height of the candidates.
    CCaptionsFinder(const CRectangularArea& area, const CParagraphs& paragraphs, int unit);

    // The candidates for a set of areas: the paragraphs that lie above or below, or beside, one of them and on none.
    static CParagraphs FindPossibleHeaderOrFooter(CAreas areas, const CParagraphs& paragraphs);
    static CParagraphs FindPossibleLeftOrRightCaption(CAreas areas, const CParagraphs& paragraphs);

    // Each replaces its output by the caption, from top to bottom, and answers whether there is one.
    bool FindHeader(const CParagraphs& candidates, CParagraphs& header) const;
    bool FindFooter(const CParagraphs& candidates, CParagraphs& footer) const;
    bool FindLeftCaption(const CParagraphs& candidates, CParagraphs& left) const;
    bool FindRightCaption(const CParagraphs& candidates, CParagraphs& right) const;

    void FindHeaderAndFooter(const CParagraphs& candidates, CParagraphs& header, CParagraphs& footer) const;
    // Answers for the right caption alone.
    bool FindLeftAndRightCaption(const CParagraphs& candidates, CParagraphs& left, CParagraphs& right) const;

    // Leaves one entry of each paragraph that occurs more than once: those that several areas claim.
    static void FilterNonDuplicatedParagraphs(CParagraphs& paragraphs);

private:
    const CRectangularArea& area;
    const CParagraphs& paragraphs;
    const int unit;

    bool shouldFindHeaderOrFooter(TSide side) const;
    bool shouldFindSideCaption() const;
    CParagraphs findHeaderOrFooter(const CParagraphs& candidates, TSide side) const;
    CParagraphs findSideCaption(const CParagraphs& candidates, TSide side) const;
    bool fitsHeaderOrFooter(const CParagraphDocumentModelObject& paragraph) const;
};

} // namespace Paginax
