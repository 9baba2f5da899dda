#include "elements/tables/detection/expansion/ContinuationBounds.h"

#include "elements/tables/detection/GridQueries.h"
#include "toolset/profiles/Histogram.h"

namespace Paginax {
namespace {

// The edge of a zone so near to the end of the search is that end itself. In points.
constexpr int zoneEdgeMargin = 1;
// The same for a rule, as a share of a cell's height.
constexpr rational ruleMargin{ 1, 4 };
// A rule that bounds a row runs along this share of the table at least.
constexpr rational minRuleOverlap{ 1, 4 };
// A rule within so many cell heights closes the next row, whatever white lies before it.
constexpr rational maxRuledRowHeight{ 3, 2 };

// A white band is crossed by less text than this share of the table's width, or than so many pixels.
constexpr rational whiteBandTextShare{ 1, 32 };
constexpr int minWhiteBandTextLimit = 2;
// It is more than a pixel higher than so many line heights.
constexpr rational whiteBandHeight{ 1, 16 };

// A gap between columns starts where no more text crosses it, in line heights, and ends where so many pixels more do.
constexpr rational maxGapText{ 1, 4 };
constexpr int gapHysteresis = 2;
// The white that a column keeps beside its text. In line heights.
constexpr rational columnPadding{ 1, 8 };

// A boundary across the whole rectangle, white wherever the piece does not reach.
CPtr<CSplitPoint> createSplitPointAcross(const CSplitRect& piece, const CSRect& rect)
{
    const CSRect& drawn = piece.Rect;
    CArray<CSplitRect> pieces{ piece };
    if (rect.left < drawn.left)
        pieces.emplace_back(CSRect(rect.left, drawn.top, drawn.left, drawn.bottom), SC_WhiteGap);
    if (drawn.right < rect.right)
        pieces.emplace_back(CSRect(drawn.right, drawn.top, rect.right, drawn.bottom), SC_WhiteGap);
    return MakeObject<CSplitPoint>(false, pieces);
}

unsigned causeOf(const CSeparatorVariant& separator)
{
    if (separator.IsBlackSeparator())
        return SC_BlackSeparator;
    if (separator.IsDottedSeparator())
        return SC_DottedSeparator;
    return separator.IsGradientSeparator() ? SC_GradientSeparator : SC_None;
}

CPtr<CSplitPoint> createSplitPointFromHorzSeparator(const CSeparatorVariant& separator, const CSRect& rect)
{
    VEXO_ASSUME(!separator.IsVertical());
    return createSplitPointAcross({ separator.GetRect() & rect, causeOf(separator) }, rect);
}

// The first edge of the zone that is met on the way toward the side.
std::optional<int> findZoneEdge(const CSRect& zone, const CSRect& searchRect, int margin, TSide side)
{
    const CSRect inner = searchRect.Inflated(0, -margin);
    if (HorizontalOverlap(zone, searchRect) < std::min(zone.Width(), searchRect.Width()) / 2
        || zone.VertInterval().Contains(inner.VertInterval()))
        return std::nullopt;
    for (const TSide edge : { OppositeSide(side), side }) {
        if (distanceBeyond(zone.Side(edge), inner.Side(OppositeSide(side)), side) > 0)
            return zone.Side(edge);
    }
    return std::nullopt;
}

CPtr<CSplitPoint> findPossibleHorzBoundByInvertedZones(
    const CTableSearchArea& area, const CSRect& searchRect, TSide side)
{
    std::optional<CSRect> nearest;
    for (const CInvertedZone* zone : area.Objects()->InvertedZones().GetRectObjects(searchRect)) {
        const auto edge = findZoneEdge(zone->Rect(), searchRect, area.InPixels(zoneEdgeMargin), side);
        if (edge && (!nearest || distanceBeyond(*edge, nearest->bottom, side) < 0))
            nearest = (zone->Rect() & searchRect).WithInterval(AX_Vertical, { *edge - 1, *edge });
    }
    if (!nearest)
        return nullptr;
    // A change of ground bounds a row no more surely than the edge of a tint does.
    auto bound = createSplitPointAcross({ *nearest, SC_GradientSeparator }, searchRect);
    bound->SetPosition(nearest->bottom);
    return bound;
}

CPtr<CSplitPoint> findPossibleBoundOnByHorzSeparators(
    const CTableSearchArea& area, const CSRect& searchRect, int cellHeight, TSide side)
{
    const CSInterval rows = searchRect.VertInterval().Inflated(-ruleMargin.TruncOf(cellHeight));
    const auto fits = [&](const CSeparatorVariant& rule) {
        return rows.Contains(rule.GetRect().VertInterval())
            && HorizontalOverlap(rule.GetRect(), searchRect) >= minRuleOverlap.TruncOf(searchRect.Width());
    };
    CArray<CSeparatorVariant> nearestOfKinds;
    for (const CSeparatorKinds kind : { CSeparatorKinds{ .black = true }, { .dotted = true }, { .gradient = true } }) {
        const auto rules = Filtered(FillHorzSeparatorVariants(area.Objects(), searchRect, kind), fits);
        if (const auto* nearest = LeastBy(rules, [&](const auto& rule) { return OutwardSign(side) * rule.YCenter(); }))
            nearestOfKinds.push_back(*nearest);
    }
    const auto* nearest = LeastBy(nearestOfKinds,
        [&](const CSeparatorVariant& rule) { return OutwardSign(side) * rule.GetRect().Side(OppositeSide(side)); });
    return nearest == nullptr ? nullptr : createSplitPointFromHorzSeparator(*nearest, searchRect);
}

// The first white band half a line or more from the table. At the region's edge a thinner one will do.
CPtr<CSplitPoint> findPossibleBound(
    const CArray<int>& profile, const CTableStructure& table, int origin, TSide side, bool isAtRegionEdge)
{
    const int lineHeight = table.GetLineHeight();
    const int limit = std::max(minWhiteBandTextLimit, whiteBandTextShare.TruncOf(table.Width()));
    const int leastText = MinOf(profile);
    if (leastText >= limit)
        return nullptr;
    const int maxText = std::min(std::max(leastText, lineHeight / 2) + 1, limit);
    const int heightToExceed = whiteBandHeight.TruncOf(lineHeight) + 1;

    int height = 0;
    int row = 0;
    for (int distance = lineHeight / 2; distance < SizeOf(profile) && height <= heightToExceed; ++distance) {
        row = side == SD_Bottom ? distance : SizeOf(profile) - 1 - distance;
        height = profile[row] <= maxText ? height + 1 : 0;
    }
    if (height <= (isAtRegionEdge ? 1 : heightToExceed))
        return nullptr;
    const int top = origin + (side == SD_Bottom ? row - height : row);
    return MakeObject<CSplitPoint>(false, CSRect(table.Left(), top, table.Right(), top + height), SC_WhiteGap);
}

// The next one from an index on; empty at the profile's end.
CInterval findGap(const CArray<int>& profile, int from, int lineHeight)
{
    const int maxText = maxGapText.TruncOf(lineHeight);
    const int start = Histogram::ScanWhileG(profile, from, SizeOf(profile), maxText);
    return { start, Histogram::ScanWhileL(profile, start, SizeOf(profile), maxText + gapHysteresis) };
}

// Just past the text that the table would take in.
int choosePositionInGap(const CArray<int>& profile, CInterval gap, int origin, int lineHeight, TSide side)
{
    const int first = origin + Histogram::Min(profile, gap.start, gap.end);
    const int last = origin + Histogram::ReverseMin(profile, gap.start, gap.end);
    VEXO_ASSUME(first <= last);
    const int padding = columnPadding.TruncOf(lineHeight) + 1;
    return side == SD_Right ? std::min(first + padding, (3 * first + last) / 4)
                            : std::max(last - padding, (3 * last + first) / 4);
}

} // namespace

CPtr<const CSplitPoint> findVerticalContinuationBound(
    const CTableSearchArea& area, const CTableStructure& table, const CSRect& searchRect, int cellHeight, TSide side)
{
    if (searchRect.IsEmpty() || searchRect.Height() < table.GetLineHeight())
        return nullptr;
    if (const auto zoneEdge = findPossibleHorzBoundByInvertedZones(area, searchRect, side))
        return zoneEdge;

    const auto rule = findPossibleBoundOnByHorzSeparators(area, searchRect, cellHeight, side);
    if (rule != nullptr) {
        const int distance = Inset(searchRect, OppositeSide(side), rule->Rect());
        if (table.GetLineHeight() / 2 < distance && distance < maxRuledRowHeight * cellHeight)
            return rule;
    }
    const auto white = findPossibleBound(area.CreateHisto(searchRect, AX_Vertical), table, searchRect.top, side,
        searchRect.Side(side) == area.Rect().Side(side));
    if (white == nullptr || (rule != nullptr && GapBeyond(white->Rect(), side, rule->Rect()) < cellHeight))
        return rule;
    return white;
}

CArray<int> findPossibleExpansionPositions(
    const CArray<int>& profile, int lineHeight, const CSRect& strip, TSide side, bool columnMode)
{
    const int size = SizeOf(profile);
    const int maxWordSpace = columnMode ? lineHeight : lineHeight / 2 + 1;
    CArray<int> positions;
    CInterval gap = findGap(profile, 0, lineHeight);
    // To the right of the table the first gap may be its own margin.
    if (!gap.IsEmpty() && (side == SD_Left || gap.start > maxWordSpace))
        positions.push_back(strip.left + Histogram::ReverseMin(profile, gap.start, gap.end));

    while (gap.end < size - 1) {
        gap = findGap(profile, gap.end, lineHeight);
        if (gap.IsEmpty() || (gap.Length() <= maxWordSpace && !(columnMode && gap.end == size)))
            continue;
        // And to the left of it the last one.
        if (side == SD_Left && gap.end >= size - 2)
            break;
        positions.push_back(choosePositionInGap(profile, gap, strip.left, lineHeight, side));
    }
    return positions;
}

} // namespace Paginax
