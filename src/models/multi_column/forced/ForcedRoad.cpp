/*
 * Builds one page hypothesis for a given column count by cutting the main rectangle near its even
 * divisions. Bounds are found for the gutters, a header is cut off above them, the strips between
 * them become column regions, and text columns are extracted from these. A failure on the way ends
 * the attempt with null, and the partly filled hypothesis is dropped. The bounds come from a store
 * that the caller passes in, and cutting off the header moves their tops in place, so the regions
 * must be made after it. What survives is scored by formHypothesis, with a factor for how well
 * neighbours keep apart.
 */
#include "models/multi_column/forced/ForcedRoad.h"

#include "models/multi_column/ColumnExtraction.h"
#include "models/multi_column/Strips.h"
#include "models/multi_column/scoring/Scoring.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/ranges/Selection.h"

namespace Paginax::MultyColumn {
namespace {

// From left to right.
using CBounds = CArray<CIntercolumnsBound*>;

// In even column widths.
constexpr rational minRegionWidth{ 1, 2 };
// Between a column and the region of its neighbour, either way.
constexpr int maxWidthRatio = 3;
// Columns this long are believed, however close they come.
constexpr int minConvincingLines = 16;

// Empty unless every gutter has a bound that reaches the bottom.
CBounds findBounds(const CPage& page, int columnCount, CIntercolumnBounds& knownBounds)
{
    const CSRect& main = page.MainRect;
    CBounds bounds;
    for (int i = 1; i < columnCount; ++i) {
        const int x = EvenDivision(main.HorzInterval(), i, columnCount);
        if (page.ParallelSeparators.ConflictsWithParallelSeparators(x))
            return {};
        // The search for a gutter starts right of the one before, so the bounds cannot overlap and
        // stay in order. If the previous bound has spread as far as the next division, the request
        // fails and with it the whole count.
        const int previousEnd = bounds.empty() ? main.left : bounds.back()->GetBoundProjection().end;
        CIntercolumnsBound* bound = knownBounds.GetIntercolumnBound(x, { previousEnd + 1, main.right - 1 });
        // calculateRefinedBoundTop assumes that a bound reaches the bottom, so a shorter one must
        // be turned away here.
        if (bound == nullptr || bound->GetBoundBottom() < main.bottom)
            return {};
        bounds.push_back(bound);
    }
    return bounds;
}

// Makes a header of what lies above the bounds or across their tops, and has them all start below it.
bool cutOffHeader(const CPage& page, const CBounds& bounds, CHypothesis& hypothesis)
{
    const CSRect& main = page.MainRect;
    // The highest of the refined tops wins: with 140 and 180 in a main rectangle that starts at
    // 100, the header takes rows 100 to 140 and both bounds start at 140.
    const int top = MinOf(bounds, [&](const auto* bound) { return calculateRefinedBoundTop(page, *bound); });
    VEXO_ASSUME(top >= main.top);
    if (top - main.top >= maxHeaderOrFooterToColumnsRatio * main.Height())
        return false;
    // No header is needed. That holds if all bounds begin at the top or above it, or if the
    // refined tops all lie there; when one is at the top and another is pushed down, the count is
    // given up.
    if (top == main.top) {
        return MaxOf(bounds, &CIntercolumnsBound::GetBoundTop) <= top
            || MaxOf(bounds, [&](const auto* bound) { return calculateRefinedBoundTop(page, *bound); }) == top;
    }

    // The bounds are changed in place and stay so in the store, hence a later request that gets
    // the same bound sees the new top. Those that start lower are stretched up, those that start
    // higher are cut.
    for (CIntercolumnsBound* bound : bounds) {
        if (bound->GetBoundTop() > top)
            bound->InflateBoundTop(top);
        else if (bound->GetBoundTop() < top)
            bound->DeflateBoundTop(top);
    }
    hypothesis.Header = generateColumnOnHeaderOrFooter(page, main.WithSide(SD_Bottom, top));
    return hypothesis.Header != nullptr;
}

// The first column has no bound on its left and the last has none on its right; there the region
// runs to the edge of the context rectangle, not of the main one. With three bounds, index 0 has
// just a right bound, 1 and 2 have both, and 3 has just a left one.
CPtr<Image::IRegion> createColumnRegion(const CPage& page, int index, const CBounds& bounds)
{
    const CIntercolumnsBound* left = index > 0 ? At(bounds, index - 1) : nullptr;
    const CIntercolumnsBound* right = index < SizeOf(bounds) ? At(bounds, index) : nullptr;
    VEXO_ASSUME(left != nullptr || right != nullptr);
    CInterval rows = page.MainRect.VertInterval().Inflated(page.BlockExpansion());
    for (const CIntercolumnsBound* bound : { left, right }) {
        if (bound != nullptr)
            rows &= CInterval(bound->GetBoundTop(), bound->GetBoundBottom());
    }
    // Without common rows the region is empty, which createColumnRegions takes as a failure.
    if (rows.IsEmpty())
        return Image::MakeRegion();
    if (left == nullptr)
        return CIntercolumnsBound::CreateColumnRegion(page.Context.GetRect().left, *right, rows.start, rows.end);
    if (right == nullptr)
        return CIntercolumnsBound::CreateColumnRegion(*left, page.Context.GetRect().right, rows.start, rows.end);
    return CIntercolumnsBound::CreateColumnRegion(*left, *right, rows.start, rows.end);
}

// Empty when one is too narrow.
CRegions createColumnRegions(const CPage& page, const CBounds& bounds)
{
    const int count = SizeOf(bounds) + 1;
    CRegions regions;
    for (int i = 0; i < count; ++i) {
        const auto region = createColumnRegion(page, i, bounds)->Intersected(page.Context.GetRegion());
        // For a main rectangle 1200 wide and 3 columns the even width is 400, so a region narrower
        // than 200 ends the attempt. The width is taken after the intersection, since the context
        // region may cut a strip down.
        if (region->IsEmpty() || region->Rect().Width() < minRegionWidth.TruncOf(page.MainRect.Width() / count))
            return {};
        regions.push_back(region);
    }
    return regions;
}

// The column is compared with the region of its neighbour, as the neighbour on the right has not
// been extracted yet. Bad is a column that lies wholly within the neighbour's horizontal extent,
// or whose width is out of proportion: beside an extent of 300, below 100 or above 900.
bool isBadNeighbourColumnCorrespondence(const CColumn& column, const Image::IRegion* neighbour)
{
    const CSInterval extent = neighbour->Rect().HorzInterval();
    return extent.Contains(column.Rect().HorzInterval()) || column.Width() < extent.Length() / maxWidthRatio
        || column.Width() > maxWidthRatio * extent.Length();
}

// Stops at the first column that fails. What was added before stays in the hypothesis, so it must
// not be used after false.
bool extractForcedColumns(const CPage& page, const CRegions& regions, CHypothesis& hypothesis)
{
    for (int i = 0; i < SizeOf(regions); ++i) {
        CArray<CTextColumnIncut> incuts;
        const auto column = extractColumn(page, regions[i], {}, incuts, nullptr);
        if (column == nullptr || (i > 0 && isBadNeighbourColumnCorrespondence(*column, regions[i - 1]))
            || (i + 1 < SizeOf(regions) && isBadNeighbourColumnCorrespondence(*column, regions[i + 1])))
            return false;
        hypothesis.Columns.push_back(column);
        for (const CTextColumnIncut& incut : incuts)
            hypothesis.ColumnIncuts.push_back({ incut, regions[i] });
    }
    return true;
}

// Of those that overlap or touch it vertically, the first that overlaps most; null when there is none.
const CDocumentModelObject* findObjectBeside(const CDocumentModelObject& object, const CColumn& column)
{
    // The two steps rely on objects that run from top to bottom: the first skips those that end
    // above, the second stops at the first that starts below.
    auto beside = column.GetObjects()
        | std::views::drop_while([&](const auto& other) { return other->Bottom() < object.Top(); })
        | std::views::take_while([&](const auto& other) { return other->Top() <= object.Bottom(); });
    return BestBy(beside, [&](const auto& other) { return VerticalOverlap(object.Rect(), other->Rect()); });
}

// -1 for what is no paragraph.
int lineHeightOf(const CDocumentModelObject& object)
{
    const auto* paragraph = DynamicCast<CParagraphDocumentModelObject>(&object);
    return paragraph != nullptr ? paragraph->GetLineHeight() : -1;
}

CQuality calculatePairDistancePenalty(const CColumn& left, const CColumn& right)
{
    const int columnsLineHeight = std::min(left.GetLineHeight(), right.GetLineHeight());
    // The shorter column decides, so 20 lines beside 10 are still measured. An unknown line height
    // leaves nothing to measure by and costs nothing.
    if (std::min(left.GetMainTextLinesCount(), right.GetMainTextLinesCount()) >= minConvincingLines
        || columnsLineHeight == -1)
        return BestQuality;
    VEXO_ASSUME(columnsLineHeight > 0);

    CQuality quality = BestQuality;
    for (const auto& object : left.GetObjects()) {
        if (const CDocumentModelObject* beside = findObjectBeside(*object, right)) {
            // If one of the two is no paragraph, the inner minimum is -1 and the line height of
            // the columns holds. Two paragraphs in larger print ask for a wider gap.
            const int lineHeight = std::max(columnsLineHeight, std::min(lineHeightOf(*object), lineHeightOf(*beside)));
            // For a line height of 20 the ramp runs from an overlap of 10 to a gap of 20. The
            // factors multiply, so several tight pairs add up.
            quality *= RisingRamp(beside->Left() - object->Right(), -(lineHeight / 2), lineHeight);
        }
    }
    return quality;
}

// How well neighbours keep apart where no rule parts them.
CQuality calculateForceCorrespondencePenalty(const CColumns& columns, const CBounds& bounds)
{
    VEXO_ASSUME(SizeOf(columns) >= MinColumnCount);
    CQuality quality = BestQuality;
    // Bound i stands between columns i and i + 1, so there must be one column more than there are
    // bounds.
    for (int i = 0; i < SizeOf(bounds); ++i) {
        if (!bounds[i]->IsByBlackSeparator())
            quality *= calculatePairDistancePenalty(*columns[i], *columns[i + 1]);
    }
    return quality;
}

} // namespace

CPtr<CDocumentModelInstance> forceGenerateColumns(
    const CPage& page, int columnCount, const CProposals& proposals, CIntercolumnBounds& knownBounds)
{
    if (proposals.GeneratedColumnCounts.Has(columnCount))
        return nullptr;
    const CBounds bounds = findBounds(page, columnCount, knownBounds);
    CHypothesis hypothesis;
    // For a count below two the loop in findBounds does not run, and the empty list ends the call
    // here as well.
    if (bounds.empty() || !cutOffHeader(page, bounds, hypothesis))
        return nullptr;
    const CRegions regions = createColumnRegions(page, bounds);
    if (regions.empty() || !extractForcedColumns(page, regions, hypothesis))
        return nullptr;
    extractIncuts(page, {}, hypothesis);
    return formHypothesis(page, hypothesis, calculateForceCorrespondencePenalty(hypothesis.Columns, bounds));
}

} // namespace Paginax::MultyColumn
