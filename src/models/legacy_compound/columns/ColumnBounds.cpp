#include "models/legacy_compound/columns/ColumnBounds.h"

#include "models/legacy_compound/areas/AreaSeparators.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"

namespace Paginax::Legacy {
namespace {

// The narrowest gap with a separator in it, and without. In line heights.
constexpr rational minRuledGapWidth{ 2, 3 };
constexpr rational minWhiteGapWidth{ 4, 3 };
// A rule parts sections when it keeps this share of the height from the top and the bottom, and has this of the width.
constexpr rational sectionRuleMargin{ 1, 5 };
constexpr rational minSectionRuleWidth{ 4, 5 };
// Rules divide a column off when they lie within this share of the gap's width from it, and are longer than both this
// share of its height and so many pixels.
constexpr rational dividingRuleReach{ 1, 3 };
constexpr rational minDividedShare{ 4, 5 };
constexpr int minDividedHeight = 10;
// A rule rivals them when it stands this share of the rest's width inside it, and has over this share of their length.
constexpr rational restMargin{ 1, 10 };
constexpr rational minRivalShare{ 1, 3 };

constexpr CSeparatorsChoice horizontalRules{ .gradient = true, .horizontal = true };
constexpr CSeparatorsChoice verticalRules{ .gradient = true, .vertical = true };

bool hasFreeVertSeparator(const IExtractedObjects& objects, const CPageArea& area, CSInterval gap)
{
    const CSRect strip = area.Rect().WithInterval(AX_Horizontal, gap);
    const auto region = area.GetRegion()->Intersected(strip);
    const CSeparators separators = collectSeparators(objects, strip, AllSeparators);
    return std::ranges::any_of(separators, [&](const CSeparatorVariant& separator) {
        return separator.IsVertical() && !hasIntersectionWithHorzSeparators(separator, separators)
            && hasIntersection(separator, region, strip);
    });
}

// The columns of the rectangle that no rule reaches from its sides.
CSInterval correctRectByHorzSeparators(const IExtractedObjects& objects, CSRect rect)
{
    VEXO_ASSUME(!rect.IsEmpty());
    for (const CSeparatorVariant& rule : collectSeparators(objects, rect, horizontalRules)) {
        if (!rule.Rect().Intersects(rect))
            continue;
        if (rule.Left() < rect.left)
            rect.SetSide(SD_Left, rule.Right());
        else if (rule.Right() > rect.right)
            rect.SetSide(SD_Right, rule.Left());
        if (rect.IsEmpty())
            return {};
    }
    return rect.HorzInterval();
}

// Only the rows count in which the gap has blocks on both sides.
CSInterval correctIntervalByHorzSeparators(const IExtractedObjects& objects, const CPageArea& area, CSInterval gap)
{
    VEXO_ASSUME(!gap.IsEmpty());
    CSInterval leftRows;
    CSInterval rightRows;
    for (const CRxycBlock* block : area.Blocks()) {
        if (block->Left() < gap.end)
            leftRows |= block->Rect().VertInterval();
        if (block->Right() > gap.start)
            rightRows |= block->Rect().VertInterval();
    }
    const CSRect between = CSRect::FromIntervals(gap, leftRows & rightRows) & area.Rect();
    return between.IsEmpty() ? gap : correctRectByHorzSeparators(objects, between);
}

void correctAndFilterIntervalsByHorzSeparators(
    const IExtractedObjects& objects, const CPageArea& area, CArray<CSInterval>& gaps)
{
    for (CSInterval& gap : gaps)
        gap = correctIntervalByHorzSeparators(objects, area, gap);
    std::erase_if(gaps, [](CSInterval gap) { return gap.IsEmpty(); });
}

// The bounds of what the blocks occupy of the region.
CSRect getCoverageRect(const Image::IRegion* region, const CBlocks& blocks)
{
    VEXO_ASSUME(region != nullptr);
    const auto meets = [&](const CRxycBlock* block) { return region->HasIntersection(block->Rect()); };
    return region->Intersected(GetBoundingRect(Filtered(blocks, meets)))->Rect();
}

} // namespace

CArray<CSInterval> findColumnBounds(const IExtractedObjects& objects, const CPageArea& area, int lineHeight)
{
    const auto texts = Filtered(ObjectsRectsOf(area.Blocks()),
        [&](const CSRect& text) { return HasRegionIntersection(text, area.GetRegion()); });
    auto gaps = IntervalTools::GapsBetween(IntervalTools::Merged(IntervalsOf(texts, AX_Horizontal), 0));
    std::erase_if(gaps, [&](CSInterval gap) {
        return gap.Length() < minRuledGapWidth.TruncOf(lineHeight)
            || (gap.Length() < minWhiteGapWidth.TruncOf(lineHeight) && !hasFreeVertSeparator(objects, area, gap));
    });
    correctAndFilterIntervalsByHorzSeparators(objects, area, gaps);
    return gaps;
}

bool expectSectionsInRegion(const IExtractedObjects& objects, const Image::IRegion* region, const CBlocks& blocks)
{
    const CSRect occupied = getCoverageRect(region, blocks);
    const CSRect middle = occupied.Inflated(0, -sectionRuleMargin.TruncOf(occupied.Height()));
    return std::ranges::any_of(collectSeparators(objects, middle, horizontalRules), [&](const CSeparatorVariant& rule) {
        return rule.Rect().SharesPixels(middle)
            && HorizontalOverlap(rule.Rect(), middle) >= minSectionRuleWidth.TruncOf(middle.Width());
    });
}

bool isColumnGoodDivided(const IExtractedObjects& objects, CSInterval gap, const Image::IRegion* column,
    const Image::IRegion* rest, const CBlocks& blocks)
{
    const CSRect restRect = getCoverageRect(rest, blocks);
    const CSInterval rows = getCoverageRect(column, blocks).VertInterval() & restRect.VertInterval();
    if (gap.IsEmpty() || rows.IsEmpty())
        return false;
    const CSRect gutter = CSRect::FromIntervals(gap.Inflated(dividingRuleReach.TruncOf(gap.Length())), rows);
    const int dividedHeight =
        IntervalTools::CoveredLength(IntervalsOf(collectSeparators(objects, gutter, verticalRules), AX_Vertical), rows);
    VEXO_ASSUME(dividedHeight <= rows.Length());
    if (dividedHeight <= std::max(minDividedHeight, minDividedShare.TruncOf(rows.Length())))
        return false;

    const CSRect inside = restRect.Inflated(-std::max(restMargin.TruncOf(restRect.Width()), gap.Length()), 0);
    if (inside.IsEmpty())
        return false;
    const CSeparators horizontals = collectSeparators(objects, inside, horizontalRules);
    return std::ranges::none_of(collectSeparators(objects, inside, verticalRules), [&](const CSeparatorVariant& rule) {
        return VerticalOverlap(rule.Rect(), inside) > minRivalShare.TruncOf(dividedHeight)
            && !hasIntersectionWithHorzSeparators(rule, horizontals);
    });
}

} // namespace Paginax::Legacy
