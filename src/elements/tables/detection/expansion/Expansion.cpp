/*
 * Grows table hypotheses into larger ones, along rules and white separators or by text that keeps
 * to the table's rows and columns. A growth is a function from one hypothesis to the new ones made
 * of it; the passes apply growths to lists, chain or alternate them and drop poor results. Each
 * proposed rectangle goes through markAsTried before the extractor analyses it, so the passes
 * share one memory, and their order decides which source reaches a rectangle first. The hypotheses
 * passed in are not among the results.
 */
#include "elements/tables/detection/expansion/Expansion.h"

#include "elements/tables/detection/expansion/SeparatorExpansion.h"
#include "elements/tables/detection/filters/IntersectionFilter.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {
namespace {

// With so many hypotheses made, growth by text no longer feeds on its own results, and then stops altogether.
constexpr int manyHypotheses = 64;
// At the lower limit, alternation by text ends with the current round and tryContinuations stops
// at its next success. At this one, mayBeContinued refuses every table.
constexpr int tooManyHypotheses = 256;

// A plain framed grid of so many rows and columns is complete.
constexpr int completeGridSize = 4;
// On a page, the rules of so many rows tell a table's width better than any text beside it.
constexpr int wellRuledRowsCount = 6;
// A side so near to another hypothesis's edge is not inside it. In points.
constexpr int edgeTolerance = 1;

CTablesExtractor::CHypotheses joined(CTablesExtractor::CHypotheses first, const CTablesExtractor::CHypotheses& second)
{
    AppendArray(second, first);
    return first;
}

} // namespace

// The extractor and its area are held by reference and must outlive this object.
CTablesExtractor::CExpansion::CExpansion(const CTablesExtractor& extractor, CArray<CSRect> triedRects)
    : extractor(extractor)
    , area(extractor.area)
    , tried(std::move(triedRects))
{
}

auto CTablesExtractor::CExpansion::expandHypothesesBySeparators(const CHypotheses& hypotheses) -> CHypotheses
{
    // The region is checked on the finished list: a result that reaches outside is dropped, but
    // one grown from it on the way may stay.
    return insideRegion(growEach(hypotheses, [&](const CHypothesis& hypothesis) {
        return growAlternately(hypothesis, byRules(AX_Horizontal), byRules(AX_Vertical), C_Complete);
    }));
}

auto CTablesExtractor::CExpansion::expandHypothesesByCellsStructure(const CHypotheses& hypotheses) -> CHypotheses
{
    if (extractor.onlyExplicitTablesMode)
        return {};
    return insideRegion(growEach(hypotheses, [&](const CHypothesis& hypothesis) {
        return growAlternately(
            hypothesis, byCellsStructure(AX_Horizontal), byCellsStructure(AX_Vertical), C_WhileFewHypotheses);
    }));
}

auto CTablesExtractor::CExpansion::expandHypothesesHorizontally(const CHypotheses& hypotheses) -> CHypotheses
{
    const CHypotheses ruled = insideRegion(growEach(hypotheses, byRules(AX_Horizontal)));
    // Text growth starts from the old hypotheses as well as the ruled ones, so a table whose rules
    // lead nowhere still gets its chance.
    return joined(ruled, growEach(joined(hypotheses, ruled), byCellsStructure(AX_Horizontal)));
}

auto CTablesExtractor::CExpansion::expandHypothesesVertically(const CHypotheses& hypotheses) -> CHypotheses
{
    CHypotheses ruled = insideRegion(growEach(hypotheses, byRules(AX_Vertical)));
    if (extractor.createdHypothesesCount >= tooManyHypotheses)
        return ruled;

    const CHypotheses generated = joined(hypotheses, ruled);
    // Old and ruled rectangles are both handed over, so that text growth does not end a table at a
    // row in the middle of one already proposed.
    CHypotheses continued = growEach(generated, byCellsStructure(AX_Vertical, RectsOf(generated)));
    if (extractor.columnMode) {
        AppendArray(expandHypothesesHorizontally(ruled), ruled);
        AppendArray(expandHypothesesHorizontally(continued), continued);
    }
    return joined(ruled, continued);
}

auto CTablesExtractor::CExpansion::expandHypothesesByWhiteSeparators(const CHypotheses& hypotheses) -> CHypotheses
{
    return insideRegion(growEach(hypotheses, [&](const CHypothesis& hypothesis) {
        return expandHypothesisBySeparators(
            hypothesis, area.FindOverlapsWhiteSeparators(hypothesis.Rect()), AX_Vertical);
    }));
}

// All the results that are good enough to keep.
auto CTablesExtractor::CExpansion::growEach(std::span<const CHypothesis> hypotheses, const TGrowth& growth)
    -> CHypotheses
{
    CHypotheses grown;
    for (const CHypothesis& hypothesis : hypotheses)
        AppendArray(growth(hypothesis), grown);
    filterLowQualityHypotheses(minSubQualityGeneral, grown);
    return grown;
}

// Whatever one growth has given is handed to the other. Returns the results of the first, then those of the second.
auto CTablesExtractor::CExpansion::growAlternately(CHypotheses firstGrown, CHypotheses secondGrown,
    const TGrowth& first, const TGrowth& second, TClosure closure) const -> CHypotheses
{
    size_t firstDone = 0;
    size_t secondDone = 0;
    const auto growNew = [](const CHypotheses& sources, size_t& done, const TGrowth& growth) {
        // Each entry is grown once: with three sources and done at 0, all three are taken and done
        // becomes 3; if two are added later, the next call takes just those two.
        return growEach(std::span(sources).subspan(std::exchange(done, sources.size())), growth);
    };
    // The count is looked at between rounds only, so a round can carry it past the limit. A
    // complete closure ends because each new hypothesis needs a rectangle unlike those tried.
    while ((firstDone < firstGrown.size() || secondDone < secondGrown.size())
        && (closure == C_Complete || extractor.createdHypothesesCount < manyHypotheses)) {
        // Each list goes to the other growth, as its own has already had its turn. The next line
        // also takes up what this one has just added.
        AppendArray(growNew(firstGrown, firstDone, second), secondGrown);
        AppendArray(growNew(secondGrown, secondDone, first), firstGrown);
    }
    return joined(firstGrown, secondGrown);
}

auto CTablesExtractor::CExpansion::growAlternately(
    const CHypothesis& hypothesis, const TGrowth& first, const TGrowth& second, TClosure closure) const -> CHypotheses
{
    const CHypotheses firstGrown = growEach({ &hypothesis, 1 }, first);
    const CHypotheses secondGrown = growEach({ &hypothesis, 1 }, second);
    return growAlternately(firstGrown, secondGrown, first, second, closure);
}

auto CTablesExtractor::CExpansion::insideRegion(const CHypotheses& hypotheses) const -> CHypotheses
{
    return Filtered(hypotheses,
        [&](const CHypothesis& hypothesis) { return area.Region()->Contains(hypothesis.Structure->GetObjectsRect()); });
}

// False when a similar one was tried before.
bool CTablesExtractor::CExpansion::markAsTried(const CSRect& rect, CSize tolerance)
{
    if (hasSimilarHypothesis(rect, tried, tolerance))
        return false;
    // Recorded before the analysis, so a rectangle that fails it is not analysed again either.
    tried.push_back(rect);
    return true;
}

// Along separators

auto CTablesExtractor::CExpansion::byRules(TAxis axis) -> TGrowth
{
    // The closure keeps a pointer to this object and must not outlive it. Rules are looked up for
    // each hypothesis, as a grown one can meet others.
    return [this, axis](const CHypothesis& hypothesis) {
        return expandHypothesisBySeparators(hypothesis, area.FindOverlapsRules(hypothesis.Rect(), axis), axis);
    };
}

// At both ends at once if the separators allow it, and only otherwise at each end alone.
auto CTablesExtractor::CExpansion::expandHypothesisBySeparators(
    const CHypothesis& hypothesis, const CArray<CSeparatorVariant>& separators, TAxis axis) -> CHypotheses
{
    // A single end beyond a side has no second one to confirm it, and is accepted only for
    // vertical growth in a text column.
    const bool trustsLoneSeparator = extractor.columnMode && axis == AX_Vertical;
    CHypotheses grown;
    const auto expandAt = [&](std::initializer_list<TSide> sides) {
        const CSRect rect =
            calculateExpandedBySeparatorsRect(area, hypothesis.Rect(), separators, sides, trustsLoneSeparator);
        if (!rect.IsEmpty())
            createHypothesis(rect, hypothesis, axis, grown);
        // Tells whether the separators gave a rectangle, not whether a hypothesis came of it. If
        // the one for both ends was tried before or fails the analysis, the single ends are still
        // not attempted.
        return !rect.IsEmpty();
    };
    if (!expandAt({ StartSide(axis), EndSide(axis) })) {
        expandAt({ StartSide(axis) });
        expandAt({ EndSide(axis) });
    }
    return grown;
}

// The ends of separators are exact, so along the axis of growth even a small difference makes a new rectangle.
void CTablesExtractor::CExpansion::createHypothesis(
    const CSRect& rect, const CHypothesis& source, TAxis axis, CHypotheses& grown)
{
    // With a least expansion of 3 and a tolerance of 10 pixels, this is 6 by 10 for horizontal
    // growth and 10 by 6 for vertical.
    const CSize alongAndAcross(2 * area.CalculateMinExpansion(), area.InPixels(similarRectsTolerance));
    if (!markAsTried(rect, axis == AX_Horizontal ? alongAndAcross : alongAndAcross.Transposed()))
        return;
    if (const auto hypothesis = extractor.analyzeHypothesis(rect, source.Type))
        grown.push_back(*hypothesis);
}

// By text

// No side is moved to a row inside one of the generated rectangles.
auto CTablesExtractor::CExpansion::byCellsStructure(TAxis axis, CArray<CSRect> generated) -> TGrowth
{
    return [this, axis, generated = std::move(generated)](
               const CHypothesis& hypothesis) { return expandHypothesisByCellsStructure(hypothesis, axis, generated); };
}

// At each end alone, and then at both.
auto CTablesExtractor::CExpansion::expandHypothesisByCellsStructure(
    const CHypothesis& hypothesis, TAxis axis, const CArray<CSRect>& generated) -> CHypotheses
{
    if (!mayBeContinued(*hypothesis.Structure, axis))
        return {};
    const CLineFragments& lines = *extractor.horzLineFragments;
    const CContinuationsFinder finder(area, lines, *hypothesis.Structure, extractor.columnMode);
    const auto growthAt = [&](TSide side) -> TGrowth {
        // Positions are found once, from the original table, and copied into the growth. Applied
        // to a hypothesis already grown at the other end, they give one grown at both without a
        // new search.
        CContinuations continuations = finder.Find(side);
        filterContinuatonsByGeneratedHypotheses(generated, continuations);
        return [=, this](const CHypothesis& source) { return tryContinuations(source, continuations, side); };
    };
    const TGrowth atStart = growthAt(StartSide(axis));
    const TGrowth atEnd = growthAt(EndSide(axis));

    CHypotheses startGrown = atStart(hypothesis);
    CHypotheses endGrown = atEnd(hypothesis);
    // Results at one end are variants of the same table, so only the winners among them go on to
    // be combined with the other end.
    filterIntersectedHypotheses(area, lines, startGrown);
    filterIntersectedHypotheses(area, lines, endGrown);
    return growAlternately(startGrown, endGrown, atStart, atEnd, C_WhileFewHypotheses);
}

bool CTablesExtractor::CExpansion::mayBeContinued(const CTableStructure& table, TAxis axis) const
{
    if (extractor.createdHypothesesCount >= tooManyHypotheses || extractor.areOnlyRuledModelsAllowed())
        return false;
    if (!table.IsExplicitSeparatorsTable())
        return true;
    if (axis == AX_Horizontal)
        return extractor.columnMode || table.GetRowsCount() < wellRuledRowsCount;
    // A framed 5 by 4 grid without merged cells has a smaller dimension of 4 and counts as
    // complete; a 5 by 3 one may still go on.
    return table.HasMergedCells() || !table.GetGridStructure().IsBoundExplicit()
        || std::min(table.GetRowsCount(), table.GetColumnsCount()) < completeGridSize;
}

void CTablesExtractor::CExpansion::filterContinuatonsByGeneratedHypotheses(
    const CArray<CSRect>& generated, CContinuations& continuations) const
{
    const int margin = area.InPixels(edgeTolerance) + 1;
    const auto isPosInsideTableVertically = [&](int y) {
        // For a table from 100 to 200 and a margin of 3, positions 104 to 196 are dropped, while
        // 103 and 197 stay. Horizontal growth passes an empty list, so its x positions are not
        // compared with these rows.
        return std::ranges::any_of(
            generated, [&](const CSRect& table) { return table.top + margin < y && y < table.bottom - margin; });
    };
    std::erase_if(
        continuations, [&](const auto& continuation) { return isPosInsideTableVertically(continuation.Position); });
}

auto CTablesExtractor::CExpansion::tryContinuations(
    const CHypothesis& hypothesis, const CContinuations& continuations, TSide side) -> CHypotheses
{
    CHypotheses grown;
    for (const CContinuationByCellsStructure& continuation : continuations) {
        CSRect rect = hypothesis.Rect().WithSide(side, continuation.Position);
        if (extractor.columnMode && AxisOf(side) == AX_Vertical) {
            // When the bottom of a table from 100 to 200 moves to 260, this is the strip from 200
            // to 260. Its words may reach past the table's sides, and the whole rectangle then
            // takes the strip's width.
            const CSRect addedRows = rect.WithSide(OppositeSide(side), hypothesis.Rect().Side(side));
            rect.SetInterval(AX_Horizontal, expandRectHorizontallyByTextObjects(area, addedRows).HorzInterval());
        }
        if (const auto continued = continueHypothesis(hypothesis, rect)) {
            grown.push_back(*continued);
            if (extractor.createdHypothesesCount >= manyHypotheses)
                break;
        }
    }
    return grown;
}

auto CTablesExtractor::CExpansion::continueHypothesis(const CHypothesis& source, CSRect rect)
    -> std::optional<CHypothesis>
{
    const int tolerance = area.InPixels(similarRectsTolerance) / 2 + 1;
    if (!markAsTried(rect, { tolerance, tolerance }))
        return std::nullopt;
    // The sides move after the rectangle is recorded, so the proposed one is what is remembered.
    // Left and right come last and are fitted over the height that the new top and bottom leave.
    for (const TSide side : { SD_Top, SD_Bottom, SD_Left, SD_Right })
        specifyHypothesisBound(area, rect, side);
    return extractor.analyzeHypothesis(rect, source.Type);
}

} // namespace Paginax
