// A hypothesis is often found too small: just the part between two rules, or the rows that share one layout. The
// passes here propose larger rectangles around it and have them analysed anew. They return the new hypotheses, which
// are to compete with the old ones.
//
// The work is bounded by remembering the rectangles that were tried, and by the extractor's count of hypotheses.
#pragma once

#include "elements/tables/detection/TablesExtractor.Hypothesis.h"
#include "elements/tables/detection/expansion/Continuations.h"

#include <functional>

namespace Paginax {

class CTablesExtractor::CExpansion {
public:
    // One serves a whole extraction.
    CExpansion(const CTablesExtractor& extractor, CArray<CSRect> triedRects);

    // On a page: in both directions in turn, for as long as anything new comes of it.
    CHypotheses expandHypothesesBySeparators(const CHypotheses& hypotheses);
    CHypotheses expandHypothesesByCellsStructure(const CHypotheses& hypotheses);

    // In a text column: along rules, and then by text. What has grown taller is widened again.
    CHypotheses expandHypothesesHorizontally(const CHypotheses& hypotheses);
    CHypotheses expandHypothesesVertically(const CHypotheses& hypotheses);
    CHypotheses expandHypothesesByWhiteSeparators(const CHypotheses& hypotheses);

private:
    using TGrowth = std::function<CHypotheses(const CHypothesis&)>;
    enum TClosure { C_Complete, C_WhileFewHypotheses };

    const CTablesExtractor& extractor;
    const CTableSearchArea& area;
    CArray<CSRect> tried;

    static CHypotheses growEach(std::span<const CHypothesis> hypotheses, const TGrowth& growth);
    CHypotheses growAlternately(CHypotheses firstGrown, CHypotheses secondGrown, const TGrowth& first,
        const TGrowth& second, TClosure closure) const;
    CHypotheses growAlternately(
        const CHypothesis& hypothesis, const TGrowth& first, const TGrowth& second, TClosure closure) const;
    CHypotheses insideRegion(const CHypotheses& hypotheses) const;
    bool markAsTried(const CSRect& rect, CSize tolerance);

    TGrowth byRules(TAxis axis);
    CHypotheses expandHypothesisBySeparators(
        const CHypothesis& hypothesis, const CArray<CSeparatorVariant>& separators, TAxis axis);
    void createHypothesis(const CSRect& rect, const CHypothesis& source, TAxis axis, CHypotheses& grown);

    TGrowth byCellsStructure(TAxis axis, CArray<CSRect> generated = {});
    CHypotheses expandHypothesisByCellsStructure(
        const CHypothesis& hypothesis, TAxis axis, const CArray<CSRect>& generated);
    bool mayBeContinued(const CTableStructure& table, TAxis axis) const;
    void filterContinuatonsByGeneratedHypotheses(const CArray<CSRect>& generated, CContinuations& continuations) const;
    CHypotheses tryContinuations(const CHypothesis& hypothesis, const CContinuations& continuations, TSide side);
    std::optional<CHypothesis> continueHypothesis(const CHypothesis& source, CSRect rect);
};

} // namespace Paginax
