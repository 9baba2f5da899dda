#include "elements/tables/detection/expansion/SeparatorExpansion.h"

#include "toolset/profiles/Histogram.h"

namespace Paginax {
namespace {

// Separators whose ends lie no further apart end together. In points.
constexpr int endsTolerance = 4;
// How far outside a side still counts as the side itself, in the margins of a table's block.
constexpr int sideReach = 2;

// The ends that lie well beyond the side, ascending.
CArray<int> fillSeparatorsPoints(
    const CTableSearchArea& area, const CArray<CSeparatorVariant>& separators, const CSRect& rect, TSide side)
{
    CArray<int> ends;
    for (const CSeparatorVariant& separator : separators) {
        VEXO_ASSUME(separator.Axis() == AxisOf(side));
        if (Inset(separator.GetRect(), side, rect) > sideReach * area.CalculateMinExpansion())
            ends.push_back(separator.GetRect().Side(side));
    }
    std::ranges::stable_sort(ends);
    return ends;
}

// The middle of the largest cluster of ends. Ties go outward.
std::optional<int> calculateSeparatorExpandedHypothesisBound(const CArray<int>& ends, TSide side, int tolerance)
{
    std::span<const int> best;
    for (auto start = ends.begin(); start != ends.end(); ++start) {
        const std::span cluster(start, std::upper_bound(start, ends.end(), *start + tolerance));
        if (cluster.size() > best.size() || (cluster.size() == best.size() && !IsStartSide(side)))
            best = cluster;
    }
    if (best.empty() || (best.size() == 1 && ends.size() > 1))
        return std::nullopt;
    return best[(best.size() - IsStartSide(side)) / 2];
}

// The outermost edge of the rules of the surest kind that lie in the band along the side.
std::optional<int> findSeparatorsPosition(const IExtractedObjects* objects, const CSRect& band, TSide side)
{
    const TAxis axis = AxisOf(side);
    for (const CSeparatorKinds kind : { CSeparatorKinds{ .black = true }, { .dotted = true }, { .gradient = true } }) {
        CSRect rules;
        for (const CSeparatorVariant& rule : FillSeparatorVariants(objects, band, axis == AX_Horizontal, kind)) {
            VEXO_ASSUME(rule.Axis() != axis);
            if (band.Interval(axis).Contains(rule.GetRect().Interval(axis)))
                rules |= rule.GetRect();
        }
        if (!rules.IsEmpty())
            return rules.Side(side);
    }
    return std::nullopt;
}

// The middle of the lowest stretch of the profile; of several, the one nearest to the table.
int findEmptiestIndex(const CArray<int>& profile, TSide side)
{
    const int size = SizeOf(profile);
    const int lowest = IsStartSide(side) ? Histogram::ReverseMin(profile, 0, size) : Histogram::Min(profile);
    const int higher = profile[lowest] + 1;
    const int before = lowest == 0 ? 0 : Histogram::ReverseScanWhileL(profile, 0, lowest, higher);
    const int after = lowest == size - 1 ? lowest : Histogram::ScanWhileL(profile, lowest, size, higher);
    return (before + after) / 2;
}

} // namespace

CSRect calculateExpandedBySeparatorsRect(const CTableSearchArea& area, CSRect rect,
    const CArray<CSeparatorVariant>& separators, std::initializer_list<TSide> sides, bool trustsLoneSeparator)
{
    for (const TSide side : sides) {
        const CArray<int> ends = fillSeparatorsPoints(area, separators, rect, side);
        const auto bound = calculateSeparatorExpandedHypothesisBound(ends, side, area.InPixels(endsTolerance));
        if (!bound || (ends.size() == 1 && !trustsLoneSeparator))
            return {};
        rect.SetSide(side, *bound);
        specifyHypothesisBound(area, rect, side);
    }
    const TAxis across = CrossAxis(AxisOf(*sides.begin()));
    specifyHypothesisBound(area, rect, StartSide(across));
    specifyHypothesisBound(area, rect, EndSide(across));
    return rect;
}

void specifyHypothesisBound(const CTableSearchArea& area, CSRect& rect, TSide side)
{
    const int margin = area.CalculateMinExpansion();
    const CSRect band = rect.InnerStrip(side, margin + 1).Extended(side, sideReach * margin) & area.Rect();
    if (band.IsEmpty())
        return;
    const TAxis axis = AxisOf(side);
    const auto ruleEdge = findSeparatorsPosition(area.Objects(), band, side);
    rect.SetSide(side, ruleEdge ? *ruleEdge : band.Start(axis) + findEmptiestIndex(area.CreateHisto(band, axis), side));
}

} // namespace Paginax
