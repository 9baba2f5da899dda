/*
 * Scores a pair of overlapping table hypotheses by adding up signed rules, where a positive sum
 * speaks for the first. Some rules compare plain numbers: quality, gap quality and size. The
 * others look at the geometry of the pair: where the edges of one fall on the boundaries of the
 * other, whether one includes the other, and whether what the larger one adds looks like its
 * continuation. calculateDifference runs the entries of the rules array on the same data and sums
 * them. The rules share no state, so their order does not matter, and one that does not apply
 * returns 0.
 */
#include "elements/tables/detection/filters/TableHypothesesComparator.h"

#include "elements/grid/TableTools.h"
#include "elements/tables/detection/GridQueries.h"
#include "elements/tables/detection/filters/TableContinuationBonusCalculator.h"
#include "toolset/fuzzy/FuzzyInterval.h"

namespace Paginax {
namespace {

using CData = CTableHypothesesComparatorData;

// The most that each consideration is worth.
constexpr int qualityScore = 100;
constexpr int gapQualityScore = 64;
// The cap holds for rows and columns together.
constexpr int maxSizeScore = 16;
// Charged per side, so a table can lose up to 16 points over its four sides.
constexpr int needlessColumnPenalty = 4;
constexpr int ownBorderBonus = 2;
// This limits one bonus. Where neither table includes the other, two of them are subtracted, so
// the rule as a whole can reach 112.
constexpr int maxContinuationBonus = 56;
// Charged for each of the two joints along an axis. With crowding, one axis can cost 18 + 18 + 8 =
// 44 points.
constexpr int maxJointPenalty = 18;
constexpr int maxCrowdingPenalty = 8;
// Reached from the third added boundary on, since 3 * 3 is already more than 8.
constexpr int maxRuledRowsBonus = 8;

// The pieces of one rule are not spread wider. In line heights.
constexpr int maxRuleSpread = 2;
// A frame is strong evidence, so a continuation that speaks against it counts so many times less.
constexpr int framedTableDivisor = 3;
// A rule that sticks out of a frame further belongs to something larger. In line heights.
constexpr int maxRuleOverhang = 2;
// How far an included table may stick out, in the sum of both line heights.
constexpr rational inclusionTolerance{ 3, 5 };
// For each usual distance between cells by which a joint is wider than that.
constexpr int jointPenalty = 6;
// Added cells are crowded when they stand closer than both: line heights, and a share of the usual distance.
constexpr int crowdedGapLineHeights = 2;
constexpr rational crowdedGapShare{ 3, 4 };
// For each line height by which they stand closer.
constexpr int crowdingPenalty = 4;
// For each boundary that is added to a table with ruled rows.
constexpr int ruledRowBonus = 3;

// Both qualities are turned into whole points before the subtraction, so differences of less than
// a point can vanish.
int compareByQuality(const IExtractedObjects&, const CData& first, const CData& second)
{
    return first.Quality.ConvertToInt(0, qualityScore) - second.Quality.ConvertToInt(0, qualityScore);
}

// A point for every further multiple of the other's rows or columns.
int calcSizeScore(const CTableStructure& table, const CTableStructure& other)
{
    // Integer division makes only whole multiples count: 9 rows against 3 give 9 / 3 - 1 = 2
    // points, but 5 against 3 give none. A smaller table would give -1, which is raised to 0. The
    // other table must have at least one row and one column.
    const int rows = std::max(table.GetRowsCount() / other.GetRowsCount() - 1, 0);
    const int columns = std::max(table.GetColumnsCount() / other.GetColumnsCount() - 1, 0);
    return std::min(rows + columns, maxSizeScore);
}

// Each table can score in its own direction, so one with more rows and one with more columns may
// cancel out.
int compareBySize(const IExtractedObjects&, const CData& first, const CData& second)
{
    return calcSizeScore(first.Structure, second.Structure) - calcSizeScore(second.Structure, first.Structure);
}

int compareByGap(const IExtractedObjects&, const CData& first, const CData& second)
{
    return first.GapQuality.ConvertToInt(0, gapQualityScore) - second.GapQuality.ConvertToInt(0, gapQualityScore);
}

// Bounds

int findContainingSplitPoint(const CTableSplitPoints& splits, int position)
{
    // Both ends of the interval across the boundary count as hits, and the first matching boundary
    // is taken.
    return IndexOfFirst(splits, [&](const auto& split) {
        const CSInterval across = split->SplitPoint->Across();
        return across.start <= position && position <= across.end;
    });
}

// It joins the borders of two tables.
bool isSplitSuspiciousToBeDouble(const CSplitPoint& split, int lineHeight)
{
    // Only drawn pieces are measured, across the boundary. With a line height of 20, pieces that
    // together spread over more than 40 are too far apart to be a single rule.
    const CSRect drawn = UnionOfRects(Filtered(split.GetSplitRects(), &CSplitRect::IsExplicit), &CSplitRect::Rect);
    return split.IsExplicit() && drawn.Length(split.PositionAxis()) > maxRuleSpread * lineHeight;
}

// Whether anything lies in the column or row that follows an inner boundary, at the given edge, toward the side.
bool hasContentsBeyond(const CTableStructure& table, int index, int edge, TSide side)
{
    // A cell that starts at the boundary counts if its contents begin before the next boundary. A
    // cell that spans the boundary must also have contents past the edge, because text that ends
    // before the edge says nothing about the column or row beyond it.
    const TAxis axis = AxisOf(side);
    const TSide back = OppositeSide(side);
    const CTableSplitPoint& split = *table.GetGridStructure().SplitPointsAlong(axis)[index];
    const int next = boundaryPosition(table, axis, index + OutwardSign(side));
    const auto startsInTime = [&](const CSRect& contents) {
        return distanceBeyond(contents.Side(back), next, side) < 0;
    };
    const auto reachesInto = [&](const CSRect& contents) {
        return startsInTime(contents) && distanceBeyond(contents.Side(side), edge, side) > 0;
    };
    return std::ranges::any_of(contentsOf(split.CellsBoundedOn(back)), startsInTime)
        || std::ranges::any_of(contentsOf(split.SpanningCells), reachesInto);
}

// What it costs a table to reach past that side of the other.
int calcBoundPenalty(const CTableStructure& table, const CTableStructure& other, TSide side)
{
    // The edge of the other table is looked up among this table's own boundaries. On a boundary,
    // the part beyond it may be needless and cost points. Off any boundary, the result can only be
    // zero or negative, which is a bonus for this table.
    const int edge = other.Rect().Side(side);
    // An edge outside this table means that the other one reaches further there. The call with the
    // tables swapped judges that case.
    if (!table.Rect().Interval(AxisOf(side)).Contains(edge))
        return 0;
    const int lineHeight = table.GetLineHeight();
    const CTableSplitPoints& splits = table.GetGridStructure().SplitPointsAlong(AxisOf(side));
    if (const int index = findContainingSplitPoint(splits, edge); index != NotFound) {
        // A boundary that looks like two borders joined counts against the table even if there are
        // contents beyond it.
        const bool isNeedless = isSplitSuspiciousToBeDouble(*splits[index]->SplitPoint, lineHeight)
            || !hasContentsBeyond(table, index, edge, side);
        return isNeedless ? needlessColumnPenalty : 0;
    }
    // The bonus is only for a border that this table has and the other lacks.
    if (other.GetGridStructure().GetBorder(side) != nullptr || table.GetGridStructure().GetBorder(side) == nullptr)
        return 0;
    // The other stops just short of this one's border.
    const int distance = Inset(table.Rect(), side, other.Rect());
    // Negative because it lowers the penalty. With a line height of 20, the bonus fades between
    // distances of 5 and 10.
    return -FallingRamp(distance, lineHeight / 4, lineHeight / 2).ConvertToInt(0, ownBorderBonus);
}

// A penalty of the second table counts for the first, so the subtraction runs the opposite way
// from the rules that compare qualities.
int compareByBound(const IExtractedObjects&, const CData& first, const CData& second)
{
    return SumOf(AllSides, [&](TSide side) {
        return calcBoundPenalty(second.Structure, first.Structure, side)
            - calcBoundPenalty(first.Structure, second.Structure, side);
    });
}

// Nested tables

bool isInsideWithAllDrawn(const CTableStructure& table, const CSRect& bounds)
{
    // Only drawn boundaries have to lie within the bounds, with their whole thickness. Unruled
    // ones may stick out, since their place is not fixed by anything visible.
    for (const TAxis axis : AllAxes) {
        for (const CTableSplitPoint* split : table.GetGridStructure().BoundariesAlong(axis)) {
            if (split->IsExplicit() && !bounds.Interval(axis).Contains(split->SplitPoint->Across()))
                return false;
        }
    }
    // A cell may stick out if it is empty or if its contents still lie within the bounds.
    return std::ranges::all_of(table.GetCellsStructure().Cells(), [&](const CTableCell* cell) {
        return bounds.Contains(cell->Rect()) || !isFilled(cell) || bounds.Contains(cell->GetObjectsRect());
    });
}

// Strict containment is tried in both directions before the tolerance, so a table that lies wholly
// inside another is not taken for the outer one. For equal or nearly equal rectangles the answer
// can be true both ways, and callers then treat the table they ask about first as the outer one.
bool isIncludes(const CTableStructure& outer, const CTableStructure& inner)
{
    if (outer.Rect().Contains(inner.Rect()))
        return true;
    if (inner.Rect().Contains(outer.Rect()))
        return false;
    // Line heights of 20 and 20 give a tolerance of 3/5 of 40, which is 24.
    const int tolerance = inclusionTolerance.TruncOf(outer.GetLineHeight() + inner.GetLineHeight());
    return outer.Rect().Inflated(tolerance).Contains(inner.Rect()) || isInsideWithAllDrawn(inner, outer.Rect());
}

// Looks for a rule that runs along the axis within the table's breadth but goes on well past its
// ends. With a line height of 20 and a table from 100 to 500, the reach is 60 to 540, so a rule
// that ends at 545 sticks out and one that ends at 530 does not.
bool hasRuleStickingOut(const IExtractedObjects& objects, const CTableStructure& table, TAxis axis)
{
    const CSInterval reach = table.Rect().Interval(axis).Inflated(maxRuleOverhang * table.GetLineHeight());
    const CSInterval breadth = table.Rect().Interval(CrossAxis(axis));
    const auto rules = objects.BlackSeparators(axis == AX_Vertical).GetRectObjects(table.Rect());
    return std::ranges::any_of(rules, [&](const CBlackSeparator* rule) {
        const CSInterval along = rule->Rect().Interval(axis);
        return breadth.Contains(rule->Rect().Interval(CrossAxis(axis))) && reach.Intersects(along)
            && !reach.Contains(along);
    });
}

// The table needs drawn outer borders, and none of its rules may run on into something larger in
// either direction.
bool isGoodFramedTable(const IExtractedObjects& objects, const CTableStructure& table)
{
    return table.GetGridStructure().IsBoundExplicit() && !hasRuleStickingOut(objects, table, AX_Horizontal)
        && !hasRuleStickingOut(objects, table, AX_Vertical);
}

// Positive speaks for the table passed first, negative for the other. The sum of both directions
// is limited before the frame is considered, so a framed table loses at most 56 / 3 = 18 points
// here.
int calcContinuationBonus(const IExtractedObjects& objects, const CTableStructure& table, const CTableStructure& other)
{
    const CTableContinuationBonusCalculator calculator(table, other);
    const int bonus =
        std::clamp(calculator.EstimateVerticalContinuation() + calculator.EstimateHorizontalContinuation(),
            -maxContinuationBonus, maxContinuationBonus);
    const bool isLarger = table.Area() > other.Area();
    // A bonus against the larger table is one that denies the continuation. If the larger table
    // has a good frame, -30 becomes -10. With equal areas the other table takes the part of the
    // larger.
    const bool favoursSmaller = isLarger ? bonus < 0 : bonus > 0;
    return favoursSmaller && isGoodFramedTable(objects, isLarger ? table : other) ? bonus / framedTableDivisor : bonus;
}

// Takes the worse of the two ends, so a small result means that both ends nearly coincide.
int maxEndsDifference(const CTableStructure& first, const CTableStructure& second, TAxis axis)
{
    return std::max(std::abs(first.Rect().Start(axis) - second.Rect().Start(axis)),
        std::abs(first.Rect().End(axis) - second.Rect().End(axis)));
}

int compareIncludingByDivision(const IExtractedObjects& objects, const CData& firstData, const CData& secondData)
{
    const CTableStructure& first = firstData.Structure;
    const CTableStructure& second = secondData.Structure;
    // The inclusion of the second in the first is tested first. The sign is turned in the swapped
    // case because the bonus always speaks for its first table.
    if (isIncludes(first, second))
        return calcContinuationBonus(objects, first, second);
    if (isIncludes(second, first))
        return -calcContinuationBonus(objects, second, first);

    // Otherwise they can be compared only when one is the other shifted along an axis.
    const int tolerance = (first.GetLineHeight() + second.GetLineHeight()) / 8 + 1;
    // At least one axis must have both ends closer than the tolerance, which is 40 / 8 + 1 = 6 for
    // two line heights of 20. If the tables differ along both axes, there is no common direction
    // in which to compare them.
    if (std::ranges::all_of(AllAxes, [&](TAxis axis) { return maxEndsDifference(first, second, axis) >= tolerance; }))
        return 0;
    return calcContinuationBonus(objects, first, second) - calcContinuationBonus(objects, second, first);
}

// Unruled additions to a table

// Whether the outer table reaches beyond the inner one along the axis, and has nothing drawn there.
bool isContinuedByWhiteOnly(const CTableStructure& outer, const CTableStructure& inner, TAxis axis)
{
    // Reaching out by half a line height or less is not a continuation, so slight differences
    // between the rectangles do not start the penalty.
    const int slack = inner.GetLineHeight() / 2;
    const CSRect core = inner.Rect().InflatedAlong(axis, slack);
    bool isContinued = false;
    for (const TSide side : { StartSide(axis), EndSide(axis) }) {
        if (Inset(outer.Rect(), side, inner.Rect()) <= slack)
            continue;
        isContinued = true;
        const auto isRuleBeyond = [&](const auto& split) {
            return split->IsExplicit() && distanceBeyond(split->GetPosition(), core.Side(side), side) >= 0;
        };
        // One drawn border or boundary in an added part on either side is enough to reject the
        // whole axis.
        if (hasExplicitBorder(outer, side)
            || std::ranges::any_of(outer.GetGridStructure().SplitPointsAlong(axis), isRuleBeyond))
            return false;
    }
    // Rules along the axis are checked as well: a row rule that runs into added columns means that
    // the columns are not merely white.
    const auto runsBeyond = [&](const CTableSplitPoint* split) {
        return split->SplitPoint->HasCauseOutOfInterval(core.Start(axis), core.End(axis), SC_Explicit);
    };
    return isContinued && std::ranges::none_of(outer.GetGridStructure().BoundariesAlong(CrossAxis(axis)), runsBeyond);
}

// The inner boundary nearest to the position, if it is nearer than the table's edges.
const CTableSplitPoint* findSplitPoint(const CTableStructure& table, TAxis axis, int position)
{
    const auto distanceTo = [&](const auto& split) { return std::abs(split->GetPosition() - position); };
    const CTableSplitPoint* nearest = LeastBy(table.GetGridStructure().SplitPointsAlong(axis), distanceTo);
    // For a position outside the table this distance is negative, so no boundary is returned. The
    // same happens when an edge is as near as the boundary, since there is then no real joint
    // inside the table.
    const int edgeDistance = std::min(position - table.Rect().Start(axis), table.Rect().End(axis) - position);
    return nearest != nullptr && distanceTo(nearest) < edgeDistance ? nearest : nullptr;
}

// A joint as wide as usual or narrower costs nothing. With a usual distance of 10, a joint of 25
// is 1.5 times wider than that and costs 9 points, and from 40 on the cap of 18 applies.
int calcJointPenalty(const CTableSplitPoint* joint, int usualDistance)
{
    if (joint == nullptr)
        return 0;
    const int distance = TableTools::CalcIntercellDistance(*joint);
    // Here -1 means that no distance could be determined, which is charged as the worst joint.
    if (distance == -1)
        return maxJointPenalty;
    // The contents of cells may touch.
    const rational excess = rational(distance, std::max(usualDistance, 1)) - 1;
    return std::clamp((excess * jointPenalty).RoundHalfAway(), 0, maxJointPenalty);
}

// Added cells that stand as close as words do are running text.
int calcCrowdingPenalty(const CTableStructure& outer, const CTableStructure& inner, TAxis axis, int usualDistance)
{
    const int lineHeight = inner.GetLineHeight();
    // With a line height of 20 and a usual distance of 40, the limit is the smaller of 40 and 30.
    // A smallest gap of 10 then lies 20 below it and costs 4 points.
    const int limit = std::min(crowdedGapLineHeights * lineHeight, crowdedGapShare.TruncOf(usualDistance));
    // Gaps are measured across the axis of continuation: down the rows for added columns, sideways
    // for added rows. Looking toward one side is enough to meet each pair of neighbours.
    const TSide next = EndSide(CrossAxis(axis));
    int minGap = limit;
    for (const CTableCell* cell : outer.GetCellsStructure().Cells()) {
        const int center = cell->Rect().Center(axis);
        // A cell belongs to the added part when its centre lies outside the inner table. Empty
        // cells have no contents to measure from.
        if (!isFilled(cell) || (inner.Rect().Start(axis) <= center && center <= inner.Rect().End(axis)))
            continue;
        for (const CSRect& neighbour : contentsOf(outer.GetCellsStructure().GetNeighbours(cell, next)))
            minGap = std::min(minGap, GapBeyond(cell->GetObjectsRect(), next, neighbour));
    }
    return std::min(RoundDivHalfAway(crowdingPenalty * (limit - minGap), lineHeight), maxCrowdingPenalty);
}

// The distances are the usual ones between the inner table's cells, along each axis.
int calcPenaltyForBlackToWhiteContinuation(
    const CTableStructure& outer, const CTableStructure& inner, CSize distances, TAxis axis)
{
    // Applies only where the addition is white. The inner table's two ends are looked up as
    // boundaries of the outer one, and one joint is enough to charge a penalty, since a missing
    // one costs nothing.
    if (!isContinuedByWhiteOnly(outer, inner, axis))
        return 0;
    const CTableSplitPoint* start = findSplitPoint(outer, axis, inner.Rect().Start(axis));
    const CTableSplitPoint* end = findSplitPoint(outer, axis, inner.Rect().End(axis));
    if (start == nullptr && end == nullptr)
        return 0;
    return calcJointPenalty(start, distances.Along(axis)) + calcJointPenalty(end, distances.Along(axis))
        + calcCrowdingPenalty(outer, inner, axis, distances.Along(CrossAxis(axis)));
}

int calcPenaltyForBlackToWhiteContinuation(const CTableStructure& outer, const CTableStructure& inner)
{
    const CSize distances(
        TableTools::CalcIntercellDistance(inner, true), TableTools::CalcIntercellDistance(inner, false));
    // Without a usual distance along both axes there is nothing to compare the joints with, so no
    // penalty is given.
    if (distances.cx == -1 || distances.cy == -1)
        return 0;
    return SumOf(
        AllAxes, [&](TAxis axis) { return calcPenaltyForBlackToWhiteContinuation(outer, inner, distances, axis); });
}

// Can only speak against the outer table: the penalty is subtracted when the first is the outer
// one and added when the second is.
int compareWhiteTableIncludesBlack(const IExtractedObjects&, const CData& first, const CData& second)
{
    if (isIncludes(first.Structure, second.Structure))
        return -calcPenaltyForBlackToWhiteContinuation(first.Structure, second.Structure);
    if (isIncludes(second.Structure, first.Structure))
        return calcPenaltyForBlackToWhiteContinuation(second.Structure, first.Structure);
    return 0;
}

// Rows added to a table with ruled rows

CArray<const CTableSplitPoint*> findRowBoundariesBeyond(const CTableStructure& table, const CSRect& core)
{
    const CTableGridStructure& grid = table.GetGridStructure();
    return Filtered(grid.BoundariesAlong(AX_Vertical), [&](const CTableSplitPoint* split) {
        return (split->GetPosition() < core.top && split != grid.GetBottomBorder())
            || (split->GetPosition() > core.bottom && split != grid.GetTopBorder());
    });
}

// Positive when the added rows are mostly ruled too, negative when they are not.
int getExplicitHorzSepTableVertContinuationBonus(const CTableStructure& outer, const CTableStructure& inner)
{
    // The weight is high only if both tables have nearly the same left and right ends and the
    // inner one is mostly ruled. Its limit grows with the added boundaries: 3 points for one, 6
    // for two, 8 from three on.
    const int lineHeight = inner.GetLineHeight();
    const auto rows = TableTools::GetSeparatorsOfCausePercentage(
        PointersOf(inner.GetGridStructure().GetHorzSplitPoints()), SC_Explicit);
    const CQuality sameWidth =
        FallingRamp(maxEndsDifference(outer, inner, AX_Horizontal), lineHeight / 2, lineHeight + 1);
    const CQuality isRuled = RisingRamp(rows.Covered, rows.Total / 2, 3 * rows.Total / 4 + 1);

    const auto added = findRowBoundariesBeyond(outer, inner.Rect().Inflated(0, lineHeight / 2));
    const int weight =
        (sameWidth * isRuled).ConvertToInt(0, std::min(ruledRowBonus * SizeOf(added), maxRuledRowsBonus));
    const auto [covered, total] = TableTools::GetSeparatorsOfCausePercentage(added, SC_Explicit);
    // The share of ruled length sets the sign. With a weight of 8 and a total of 100, 75 covered
    // give 8 * 50 / 101 = 3, and 0 covered give -7. The added 1 prevents a division by zero when
    // the total is zero.
    return MulDivTrunc(weight, 2 * covered - total, total + 1);
}

// Compares tables of which one covers the rows of the other and goes further up or down. A line
// height of -1 means that it is not known, and tables with nearly the same top and bottom have no
// added rows to judge.
int compareExplHorzSepTableAndVertCont(const IExtractedObjects&, const CData& firstData, const CData& secondData)
{
    const CTableStructure& first = firstData.Structure;
    const CTableStructure& second = secondData.Structure;
    const int tolerance = (first.GetLineHeight() + second.GetLineHeight()) / 4;
    if (first.GetLineHeight() == -1 || second.GetLineHeight() == -1
        || maxEndsDifference(first, second, AX_Vertical) < tolerance)
        return 0;
    if (first.Rect().VertInterval().Inflated(tolerance).Contains(second.Rect().VertInterval()))
        return getExplicitHorzSepTableVertContinuationBonus(first, second);
    if (second.Rect().VertInterval().Inflated(tolerance).Contains(first.Rect().VertInterval()))
        return -getExplicitHorzSepTableVertContinuationBonus(second, first);
    return 0;
}

// An added rule must be positive for the first table and keep to the scale of a hundred points for
// full quality, because the results are summed without weights.
constexpr CTableHypothesesComparatorMapEntry rules[]{
    { L"CompareByQuality", compareByQuality },
    { L"CompareBySize", compareBySize },
    { L"CompareByGap", compareByGap },
    { L"CompareByBound", compareByBound },
    { L"CompareIncludingByDivision", compareIncludingByDivision },
    { L"CompareWhiteTableIncludesBlack", compareWhiteTableIncludesBlack },
    { L"compareExplHorzSepTableAndVertCont", compareExplHorzSepTableAndVertCont },
};

} // namespace

// The span only points at the array, which has static storage and so lives as long as the program.
const std::span<const CTableHypothesesComparatorMapEntry> CTableHypothesesComparator::comparatorMap = rules;

CTableHypothesesComparator::CTableHypothesesComparator(const IExtractedObjects* objects)
    : objects(objects)
{
}

// Every rule is run and none has a veto, so a strong score can be outweighed by several weak ones.
// The objects must not be null, since they are dereferenced here.
int CTableHypothesesComparator::calculateDifference(const CData& first, const CData& second) const
{
    return SumOf(comparatorMap, [&](const auto& entry) { return entry.Rule(*objects, first, second); });
}

} // namespace Paginax
