#include "models/shadow/estimates/ShadowEstimates.h"

#include "models/shadow/estimates/ShadowLines.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"

namespace Paginax {
namespace {

using CLines = CShadowLines::CLines;

// A rule along this much of the page's width is its border, and no garbage.
constexpr rational borderRuleShare{ 7, 10 };

// In line heights: a line in a corner belongs to a column only this far from the page's edge.
constexpr int minCornerLineIndent = 3;
constexpr rational minShortLineHeight{ 6, 10 };
constexpr rational maxShortLineHeight{ 5, 4 };
constexpr int minShortLinesCount = 2;

// A column counts against the cut by its area, in squared line heights, unless it keeps so many line heights away.
constexpr CFuzzyThreshold notableColumnArea{ rational(1, 8), rational(8) };
constexpr int farColumnDistance = 3;
constexpr CQuality maxColumnPenalty{ 512 };

CArray<const CBlackSeparator*> findSeparatorsInShadow(const CShadedPage& page, const CShadowCut& cut)
{
    const CSRect& rect = cut.NonShadowRect();
    return Filtered(page.Objects().HorzBlackSeparators(), [&](const CBlackSeparator* separator) {
        VEXO_ASSUME(!separator->IsVertical());
        return HorizontalOverlap(separator->Rect(), rect) < borderRuleShare.TruncOf(rect.Width())
            && cut.ShadowPart->Contains(separator->Rect());
    });
}

// From the page's edge to the unshaded area, in the rows of the side's shadow objects. Empty without any.
CSRect calculateSideZone(const CShadedPage& page, const CShadowCut& cut, TSide side)
{
    const CSRect pageRect = page.Context.GetRegion()->Rect();
    CSRect zone;
    const auto take = [&](const CRectangularArea* object, const auto& extent) {
        if (object->IsInsideRect(pageRect) && cut.Description.GetObjectShadowProperty(object).IsShadowAt(side)
            && !IsObjectInsideRegion(extent, cut.NonShadowRegion))
            zone |= object->Rect();
    };
    for (const CWordFragment* word : cut.Description.GetWordFragments())
        take(word, word);
    for (const CBlackSeparator* separator : cut.Description.GetBlackSeparators())
        take(separator, separator);
    for (const CDottedSeparator* separator : cut.Description.GetDottedSeparators())
        take(separator, separator->Rect());
    if (zone.IsEmpty())
        return {};

    const CSRect unshaded = cut.NonShadowRegion->Rect();
    zone = zone.WithSide(side, pageRect.Side(side)) & pageRect.WithInterval(AX_Vertical, unshaded.VertInterval());
    return zone.IsEmpty() ? zone : zone.Extended(OppositeSide(side), std::max(0, GapBeyond(unshaded, side, zone)));
}

bool belongsToColumn(
    const CLineFragment& line, const CSRect& zone, const CSRect& nonShadowRect, int lineHeight, TSide side)
{
    if (line.IsVertical() && zone.HorzInterval().Contains(line.Rect().HorzInterval()))
        return true;
    if (nonShadowRect.VertInterval().Contains(line.Rect().VertInterval()))
        return line.Overlaps(zone);
    return line.IsInsideRect(zone)
        && (line.OverlapsVertically(nonShadowRect)
            || Inset(zone, side, line.Rect()) > minCornerLineIndent * lineHeight);
}

// The short lines that do not fit into the column are booked as shadow.
CLines getColumnLineFragments(const CSRect& zone, const CSRect& nonShadowRect, int lineHeight, TSide side,
    const CShadowLines& lines, CShadowBalance& balance)
{
    CLines column = Filtered(lines.Good,
        [&](const CLineFragment* line) { return belongsToColumn(*line, zone, nonShadowRect, lineHeight, side); });
    CLines candidates = ItemsOverlapping(lines.GoodShort, zone);
    CLines rejected = ExtractIf(candidates, [&](const CLineFragment* line) {
        return line->Height() > maxShortLineHeight * lineHeight || line->Height() < minShortLineHeight * lineHeight;
    });
    if (SizeOf(candidates) < minShortLinesCount)
        balance.ShadowObjectsArea += TotalArea(candidates);
    else
        separateLineFragmentsByColumn(zone, lineHeight, column, candidates, rejected);
    balance.ShadowObjectsArea += TotalArea(rejected);
    return column;
}

// A column that runs off the page's edge is the facing page's; any other is a margin note.
void updateShadowQualityByColumn(const CSRect& zone, const CSRect& nonShadowRect, int lineHeight, TSide side,
    const CShadowLines& lines, CShadowBalance& balance)
{
    const CLines column = getColumnLineFragments(zone, nonShadowRect, lineHeight, side, lines, balance);
    const int64_t area = TotalArea(column);
    if (area == 0)
        return;
    const CSRect columnRect = GetBoundingRect(column);
    (Inset(zone, side, columnRect) >= lineHeight ? balance.MissedTextArea : balance.ShadowObjectsArea) += area;

    if (!columnRect.VertInterval().Intersects(nonShadowRect.VertInterval()))
        return;
    const int64_t unit = Square(lineHeight);
    const CQuality smallness =
        FallingRamp(area, notableColumnArea.Lower.TruncOf(unit), notableColumnArea.Upper.TruncOf(unit));
    const CQuality farness = RisingRamp(Inset(zone, OppositeSide(side), columnRect), 0, farColumnDistance * lineHeight);
    balance.Quality *= smallness.Softened(maxColumnPenalty) | farness;
}

// A short line level with the page's first or last one is a piece of a running title.
void updateShadowQualityBySideRunningTitles(const CSRect& zone, const CShadowLines& lines, CShadowBalance& balance)
{
    const CLineFragment* first = LeastBy(*lines.NonShadow, SideKey(SD_Top));
    const CLineFragment* last = BestBy(*lines.NonShadow, SideKey(SD_Bottom));
    if (first == nullptr)
        return;
    // A line in the zone is level with one of them when it shares rows with it, even where the zone starts below.
    for (const CLineFragment* line : lines.GoodShort) {
        const bool isLevel = line->OverlapsVertically(first->Rect()) || line->OverlapsVertically(last->Rect());
        if (line->Overlaps(zone) && isLevel)
            balance.MissedTextArea += line->Area();
    }
}

void updateShadowQualityByObjectsFromSides(
    const CShadedPage& page, const CShadowCut& cut, const CShadowLines& lines, TSide side, CShadowBalance& balance)
{
    const CSRect zone = calculateSideZone(page, cut, side);
    if (zone.IsEmpty())
        return;
    updateShadowQualityByColumn(zone, cut.NonShadowRect(), page.LineHeight, side, lines, balance);
    updateShadowQualityBySideRunningTitles(zone, lines, balance);
}

} // namespace

void updateQualityByMissedObjects(const CShadedPage& page, const CShadowCut& cut, CShadowBalance& balance)
{
    CShadowLines lines = buildLineFragments(page, cut);
    lines.BlackSeparators = findSeparatorsInShadow(page, cut);
    separateLineFragments(page, lines);
    filterLineFragmentsByTextureZones(page, cut.ShadowPart, lines);
    for (CLines* group : { &lines.Good, &lines.GoodShort, &lines.Bad })
        SortByTop(*group);

    balance.ShadowObjectsArea +=
        SumOf(lines.GarbageWords, [](const CWordFragment* word) { return GetObjectArea(word); }) + TotalArea(lines.Bad);
    for (const TSide side : { SD_Left, SD_Right })
        updateShadowQualityByObjectsFromSides(page, cut, lines, side, balance);
    for (const TSide side : { SD_Top, SD_Bottom })
        updateShadowByTopBottomObjects(page, lines, cut.NonShadowRect(), side, balance);
}

} // namespace Paginax
