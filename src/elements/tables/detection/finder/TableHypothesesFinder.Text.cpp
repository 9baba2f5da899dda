// The source that finds unruled tables as narrow columns of text that stand side by side, their rows level.
#include "elements/tables/detection/finder/TableHypothesesFinder.h"
#include "elements/tables/detection/finder/TableColumnsBuilder.h"
#include "elements/tables/detection/finder/TableHypothesesFinder.Text.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/base/Map.h>
#include <paginax/platform/base/Sort.h>

#include <algorithm>
#include <array>
#include <climits>
#include <numeric>

namespace Paginax {
namespace {

// All lengths are in line heights.

constexpr CQuality minSeparatorQuality{ 614 };
// Anything taller is no row of a column.
constexpr int maxObjectHeight = 4;

// The column that starts a table is narrow and tall; a short one may be a little stouter.
constexpr int maxEmbryoWidth = 12;
constexpr int maxEmbryoWidthInColumn = 16;
constexpr int maxShortEmbryoHeight = 8;
constexpr rational minShortEmbryoAspect{ 3, 2 };
constexpr rational minTallEmbryoAspect{ 15, 8 };

// The wider a joining column, the more of the group's height it must fill.
struct CGrowthStage {
    int MaxWidth;
    rational MinHeightShare;
};
constexpr CGrowthStage stagesWithSeparators[]{ { 10, 0 }, { 20, { 1, 4 } }, { 100, { 3, 4 } } };
constexpr CGrowthStage stageWithoutSeparators{ 8, { 7, 8 } };

constexpr CQuality minJoiningQuality{ 512 };
// How far a joining column reaches above or below the group, and how far it stands aside.
constexpr CFuzzyThreshold columnOverhang{ 0, 4 };
constexpr CFuzzyThreshold columnGap{ 2, 8 };
constexpr CFuzzyThreshold columnGapInColumn{ 4, 16 };
// Only so near columns must have level rows, and only so many of a column's lines may stand beside two of the other's.
constexpr int rowsComparisonReach = 8;
constexpr rational minRowsGap{ 1, 16 };
constexpr CFuzzyThreshold staggeredRowsShare{ rational(1, 20), rational(1, 4) };

// How far a joining separator reaches above or below the group.
constexpr int maxSeparatorOverhang = 6;
// In a text column a longer one joins too, when it runs through most of the group and the group holds much of it.
constexpr rational minSeparatedShareOfGroup{ 3, 4 };
constexpr rational minShareOfSeparator{ 1, 2 };

struct CColumnsAndSeparators {
    // Around the columns alone.
    CSRect Rect;
    CDynamicBitSet Columns;
    CDynamicBitSet Separators;
};

CArray<CColumnWithObjects> createColumnsWithObjects(
    const IExtractedObjects& objects, bool columnMode, const CLineFragments& lines, int lineHeight)
{
    CTableColumnsBuilder builder(objects, columnMode, lineHeight);
    for (const CLineFragment* line : lines)
        builder.AddLineFragment(*line);

    CArray<CColumnWithObjects> columns;
    for (const CTableColumn& built : builder.Build()) {
        CColumnWithObjects column{ built, {} };
        for (const CLineFragment* line : lines.GetRectObjects(built.Rect)) {
            const bool isRow = 2 * line->Height() >= lineHeight && line->Height() <= maxObjectHeight * lineHeight;
            if (isRow && line->IsInsideRect(built.Rect))
                column.Objects.push_back(line);
        }
        if (!column.Objects.empty())
            columns.push_back(std::move(column));
    }
    return columns;
}

// Three columns, or two with a separator.
bool isGoodTableHypothesis(const CColumnsAndSeparators& group)
{
    return group.Columns.ElementsCount() >= (group.Separators.IsEmpty() ? 3 : 2);
}

bool standsBesideTwoRows(const CRectangularArea& object, const CColumnWithObjects& column, int dx, int dy)
{
    CSRect row;
    for (const CRectangularArea* other : column.Objects) {
        if (!object.Overlaps(*other, dx, 0))
            continue;
        if (!row.IsEmpty() && SignedGap(other->Rect(), row, AX_Vertical) >= dy)
            return true;
        row |= other->Rect();
    }
    return false;
}

struct CCorrelationCount {
    int Compared = 0;
    int Staggered = 0;
};

CCorrelationCount calculateObjectsCorrelationCount(
    const CColumnWithObjects& column, const CColumnWithObjects& other, int dx, int dy)
{
    CCorrelationCount count;
    for (const CRectangularArea* object : column.Objects) {
        if (object->Overlaps(other.Rect, dx, dy)) {
            ++count.Compared;
            count.Staggered += standsBesideTwoRows(*object, other, dx, dy);
        }
    }
    return count;
}

CQuality levelRowsQuality(const CColumnWithObjects& column, const CColumnWithObjects& other, int lineHeight)
{
    const auto [compared, staggered] = calculateObjectsCorrelationCount(
        column, other, rowsComparisonReach * lineHeight, minRowsGap.RoundedOf(lineHeight));
    return compared == 0 ? BestQuality : staggeredRowsShare.Below(rational(staggered, compared));
}

// Rectangles held in a tree that halves them alternately across and down the page. Each node knows the extremes of
// every edge below it and how many of its rectangles have not been taken yet, so that taking the rectangles whose edges
// lie within given bounds passes by every branch that holds none or holds only rectangles taken before.
class CUntakenRects {
public:
    // The bounds of each edge, inclusive, in the order left, top, right, bottom.
    struct CEdgeBounds {
        std::array<int, 4> Least{ INT_MIN, INT_MIN, INT_MIN, INT_MIN };
        std::array<int, 4> Most{ INT_MAX, INT_MAX, INT_MAX, INT_MAX };
    };

    CUntakenRects(const CArray<CSRect>& rects, CArray<int> indices)
        : order(std::move(indices))
        , placeOf(rects.size(), -1)
        , extremes(order.size())
        , sizes(order.size())
        , untaken(order.size())
        , taken(order.size())
    {
        build(rects, 0, SizeOf(order), AX_Horizontal);
        for (int place = 0; place < SizeOf(order); ++place)
            placeOf[order[place]] = place;
        PutAllBack();
    }

    void PutAllBack()
    {
        untaken = sizes;
        std::ranges::fill(taken, 0);
    }

    // A rectangle that is not held is ignored.
    void Take(int index)
    {
        const int place = placeOf[index];
        if (place == -1 || taken[place])
            return;
        taken[place] = 1;
        for (int first = 0, last = SizeOf(order);;) {
            const int middle = (first + last) / 2;
            --untaken[middle];
            if (middle == place)
                return;
            if (place < middle)
                last = middle;
            else
                first = middle + 1;
        }
    }

    // Takes every rectangle not yet taken whose edges lie within the bounds, and appends its index.
    void TakeWithin(const CArray<CSRect>& rects, const CEdgeBounds& bounds, CArray<int>& result)
    {
        takeWithin(rects, bounds, 0, SizeOf(order), result);
    }

private:
    struct CExtremes {
        std::array<int, 4> Least;
        std::array<int, 4> Most;
    };

    // The rectangles' indices, each node's own at the middle of its span.
    CArray<int> order;
    CArray<int> placeOf;
    CArray<CExtremes> extremes;
    CArray<int> sizes;
    CArray<int> untaken;
    CArray<std::uint8_t> taken;

    static std::array<int, 4> edgesOf(const CSRect& rect) { return { rect.left, rect.top, rect.right, rect.bottom }; }

    void build(const CArray<CSRect>& rects, int first, int last, TAxis axis)
    {
        if (first >= last)
            return;
        const int middle = (first + last) / 2;
        const auto centre = [&](int index) { return std::pair(rects[index].Interval(axis).Center(), index); };
        std::ranges::nth_element(order.begin() + first, order.begin() + middle, order.begin() + last,
            [&](int one, int other) { return centre(one) < centre(other); });
        const TAxis cross = axis == AX_Horizontal ? AX_Vertical : AX_Horizontal;
        build(rects, first, middle, cross);
        build(rects, middle + 1, last, cross);

        const auto own = edgesOf(rects[order[middle]]);
        CExtremes& node = extremes[middle];
        node = { own, own };
        for (const auto& [childFirst, childLast] : { std::pair(first, middle), std::pair(middle + 1, last) }) {
            if (childFirst >= childLast)
                continue;
            const CExtremes& child = extremes[(childFirst + childLast) / 2];
            for (int edge = 0; edge < 4; ++edge) {
                node.Least[edge] = std::min(node.Least[edge], child.Least[edge]);
                node.Most[edge] = std::max(node.Most[edge], child.Most[edge]);
            }
        }
        sizes[middle] = last - first;
    }

    static bool mayHoldAny(const CExtremes& node, const CEdgeBounds& bounds)
    {
        for (int edge = 0; edge < 4; ++edge) {
            if (node.Least[edge] > bounds.Most[edge] || node.Most[edge] < bounds.Least[edge])
                return false;
        }
        return true;
    }

    static bool isWithin(const CSRect& rect, const CEdgeBounds& bounds)
    {
        const auto edges = edgesOf(rect);
        for (int edge = 0; edge < 4; ++edge) {
            if (edges[edge] < bounds.Least[edge] || edges[edge] > bounds.Most[edge])
                return false;
        }
        return true;
    }

    int takeWithin(const CArray<CSRect>& rects, const CEdgeBounds& bounds, int first, int last, CArray<int>& result)
    {
        if (first >= last)
            return 0;
        const int middle = (first + last) / 2;
        if (untaken[middle] == 0 || !mayHoldAny(extremes[middle], bounds))
            return 0;
        int count = takeWithin(rects, bounds, first, middle, result);
        if (!taken[middle] && isWithin(rects[order[middle]], bounds)) {
            taken[middle] = 1;
            result.push_back(order[middle]);
            ++count;
        }
        count += takeWithin(rects, bounds, middle + 1, last, result);
        untaken[middle] -= count;
        return count;
    }
};

// Grows groups of columns and separators, one column at a time being the seed.
//
// Within one growth the group only grows, so a column's geometric quality never falls, the minimum height never falls
// and the product of its pair qualities with the members never rises. A column is therefore looked at from the step in
// which it first stands near enough to the reach to have any geometric quality, and is let go for the rest of the
// growth once it is too wide or too low, or once its product fails while its geometric quality is already the best.
// A separator is looked at from the step in which it first comes near enough to the reach to join.
class CColumnGroupsBuilder {
public:
    CColumnGroupsBuilder(
        CArray<CColumnWithObjects> columns, CArray<CSeparatorVariant> separators, int lineHeight, bool columnMode)
        : columns(std::move(columns))
        , separators(std::move(separators))
        , lineHeight(lineHeight)
        , columnMode(columnMode)
        , columnRects(RectsOf(this->columns))
        , separatorRects(
              Mapped(this->separators, [](const CSeparatorVariant& separator) { return separator.GetRect(); }))
        , rowsSpans(Mapped(this->columns, rowsSpanOf))
        , rowsGap(minRowsGap.RoundedOf(lineHeight))
        , verticalSeparators(Filtered(
              allIndices(SizeOf(this->separators)), [&](int index) { return this->separators[index].IsVertical(); }))
        , unlistedSeparators(
              Filtered(verticalSeparators, [&](int index) { return separatorRects[index].IsRectEmpty(); }))
        , untakenColumns(columnRects, allIndices(SizeOf(columnRects)))
        , untakenSeparators(separatorRects,
              Filtered(verticalSeparators, [&](int index) { return !separatorRects[index].IsRectEmpty(); }))
        , nearColumns(this->columns.size())
    {
        indexByLeftEdges();
    }

    // The groups' rectangles, each once.
    CHashTable<CSRect> Build()
    {
        CHashTable<CSRect> rects;
        for (int i = 0; i < SizeOf(columns); ++i) {
            if (!isGoodTableHypothesisEmbryo(columnRects[i]))
                continue;
            PollAnalysisCancellation();
            const CColumnsAndSeparators embryo{ columnRects[i], { i }, {} };
            CColumnsAndSeparators group = embryo;
            startGroup();
            for (const CGrowthStage& stage : stagesWithSeparators) {
                grow(group, stage, true);
                if (isGoodTableHypothesis(group))
                    rects.Add(group.Rect);
            }
            group = embryo;
            startGroup();
            grow(group, stageWithoutSeparators, false);
            if (isGoodTableHypothesis(group))
                rects.Add(group.Rect);
        }
        return rects;
    }

private:
    const CArray<CColumnWithObjects> columns;
    const CArray<CSeparatorVariant> separators;
    const int lineHeight;
    const bool columnMode;
    const CArray<CSRect> columnRects;
    const CArray<CSRect> separatorRects;
    // Down each column, from the highest top to the lowest bottom of its rectangle and of its lines.
    const CArray<CInterval> rowsSpans;
    const int rowsGap;

    // Only vertical separators join. Those whose rectangles are empty have no place in the tree and are looked at in
    // every step.
    const CArray<int> verticalSeparators;
    const CArray<int> unlistedSeparators;
    // The columns and the vertical separators that the growth under way has not looked at yet.
    CUntakenRects untakenColumns;
    CUntakenRects untakenSeparators;
    // Those looked at that are not members and may still join in this growth.
    CArray<int> waitingColumns;
    CArray<int> waitingSeparators;
    int membersCount = 0;

    // For each column, the columns that stand near enough to it to compare their rows, in the order of their indices,
    // listed when first needed. The quality of a pair is kept with its smaller index.
    struct CNearColumns {
        bool IsListed = false;
        CArray<int> Indices;
        CArray<CQuality> Qualities;
    };
    CArray<CNearColumns> nearColumns;
    // The columns' indices in the order of their left edges, and those edges, to list the columns near one.
    CArray<int> byLeftEdge;
    CArray<int> leftEdges;
    int maxColumnWidth = 0;
    // For each column, a quality that the product of its pair qualities with the members of the growing group
    // cannot exceed. Members are only ever added, and a further factor never raises a product.
    CArray<CQuality> objectsBounds;

    static CInterval rowsSpanOf(const CColumnWithObjects& column)
    {
        CInterval span{ column.Rect.top, column.Rect.bottom };
        for (const CRectangularArea* object : column.Objects)
            span = { std::min(span.start, object->Top()), std::max(span.end, object->Bottom()) };
        return span;
    }

    static CArray<int> allIndices(int count)
    {
        CArray<int> indices(count);
        std::iota(indices.begin(), indices.end(), 0);
        return indices;
    }

    void startGroup() { objectsBounds.assign(columns.size(), BestQuality); }

    void indexByLeftEdges()
    {
        byLeftEdge = allIndices(SizeOf(columns));
        SortBy(byLeftEdge, [&](int index) { return columnRects[index].left; });
        for (const int index : byLeftEdge) {
            leftEdges.push_back(columnRects[index].left);
            maxColumnWidth = std::max(maxColumnWidth, columnRects[index].Width());
        }
    }

    const CFuzzyThreshold<int>& columnGapThreshold() const { return columnMode ? columnGapInColumn : columnGap; }

    bool isGoodTableHypothesisEmbryo(const CSRect& column) const
    {
        if (column.Width() > (columnMode ? maxEmbryoWidthInColumn : maxEmbryoWidth) * lineHeight)
            return false;
        const bool isShort = column.Height() <= maxShortEmbryoHeight * lineHeight;
        return column.Height()
            >= (isShort ? minShortEmbryoAspect.CeilOf(column.Width()) : minTallEmbryoAspect.TruncOf(column.Width()));
    }

    void grow(CColumnsAndSeparators& group, const CGrowthStage& stage, bool withSeparators)
    {
        CSRect separatorsReach = UnionOfRects(group.Separators, [&](int index) { return separatorRects[index]; });
        bool isTracked = false;
        while (true) {
            PollAnalysisCancellation();
            // Uniting the separators one by one with the columns' rectangle leaves an empty one as it is when there
            // is none to unite.
            const CSRect reach = group.Separators.IsEmpty() ? group.Rect : group.Rect | separatorsReach;
            if (!isTracked) {
                isTracked = !reach.IsRectEmpty();
                startLooking(group, withSeparators, isTracked);
            }
            const CDynamicBitSet newColumns = findColumnsToMerge(reach, group.Columns, stage, isTracked);
            const CDynamicBitSet newSeparators =
                withSeparators ? findSeparatorsToMerge(reach, isTracked) : CDynamicBitSet();
            if (newColumns.IsEmpty() && newSeparators.IsEmpty())
                return;
            group.Columns |= newColumns;
            group.Separators |= newSeparators;
            membersCount = group.Columns.ElementsCount();
            group.Rect |= UnionOfRects(newColumns, [&](int index) { return columnRects[index]; });
            separatorsReach |= UnionOfRects(newSeparators, [&](int index) { return separatorRects[index]; });
        }
    }

    // Each growth may take columns that the one before let go. The reach only grows once it is not empty; an empty
    // one does not lie within the next, so while it is empty every column and separator is looked at in every step.
    void startLooking(const CColumnsAndSeparators& group, bool withSeparators, bool isTracked)
    {
        untakenColumns.PutAllBack();
        for (const int member : group.Columns)
            untakenColumns.Take(member);
        waitingColumns.clear();
        membersCount = group.Columns.ElementsCount();
        untakenSeparators.PutAllBack();
        waitingSeparators.clear();
        if (!isTracked) {
            for (int i = 0; i < SizeOf(columns); ++i) {
                if (!group.Columns.Has(i))
                    waitingColumns.push_back(i);
            }
        }
        if (!withSeparators)
            return;
        for (const int member : group.Separators)
            untakenSeparators.Take(member);
        for (const int i : isTracked ? unlistedSeparators : verticalSeparators) {
            if (!group.Separators.Has(i))
                waitingSeparators.push_back(i);
        }
    }

    // Once the reach is tracked, a column that cannot join in any later step of the growth is let go.
    CDynamicBitSet findColumnsToMerge(
        const CSRect& reach, const CDynamicBitSet& members, const CGrowthStage& stage, bool isTracked)
    {
        if (isTracked)
            untakenColumns.TakeWithin(columnRects, columnsInReach(reach), waitingColumns);
        const int minHeight = stage.MinHeightShare.RoundedOf(reach.Height());
        CDynamicBitSet joining;
        std::erase_if(waitingColumns, [&](int i) {
            const CSRect& column = columnRects[i];
            if (column.Width() > stage.MaxWidth * lineHeight || column.Height() < minHeight)
                return isTracked;
            const CQuality geometry = calculateGeometryCorrelationQuality(reach, column);
            if (geometry < minJoiningQuality)
                return false;
            if (isObjectsCorrelationGoodEnough(i, members, geometry)) {
                joining.Set(i);
                return true;
            }
            return isTracked && geometry == BestQuality;
        });
        return joining;
    }

    // Around the columns that stand near enough to the reach to have any geometric quality: within the largest
    // overhang above and below it, and within the largest gap beside it.
    CUntakenRects::CEdgeBounds columnsInReach(const CSRect& reach) const
    {
        const CFuzzyThreshold<int> overhang = columnOverhang.Times(lineHeight);
        const CFuzzyThreshold<int> gap = columnGapThreshold().Times(lineHeight);
        const int maxOverhang = std::max(overhang.Lower, overhang.Upper);
        const int maxGap = std::max(gap.Lower, gap.Upper);
        CUntakenRects::CEdgeBounds bounds;
        bounds.Most[0] = reach.right + maxGap;
        bounds.Least[1] = reach.top - maxOverhang;
        bounds.Least[2] = reach.left - maxGap;
        bounds.Most[3] = reach.bottom + maxOverhang;
        return bounds;
    }

    CQuality calculateGeometryCorrelationQuality(const CSRect& reach, const CSRect& column) const
    {
        const int overhang = std::max(column.bottom - reach.bottom, reach.top - column.top);
        return columnOverhang.Times(lineHeight).Below(overhang)
            * columnGapThreshold().Times(lineHeight).Below(HorizontalGap(reach, column));
    }

    // Whether the geometric quality times the product of the pair qualities with every member reaches the minimum
    // to join. No factor exceeds the best quality, so the product only falls: once it is below the minimum, the
    // members left cannot lift it again. A member too far aside to compare rows with gives the best quality, which
    // leaves the product as it is.
    bool isObjectsCorrelationGoodEnough(int index, const CDynamicBitSet& members, CQuality geometry)
    {
        CQuality& bound = objectsBounds[index];
        if (geometry * bound < minJoiningQuality)
            return false;
        CQuality quality = BestQuality;
        const auto multiply = [&](int member) {
            quality *= calculateObjectsCorrelationQuality(index, member);
            return geometry * quality >= minJoiningQuality;
        };
        const CNearColumns& near = listNearColumns(index);
        if (membersCount < SizeOf(near.Indices)) {
            for (const int member : members) {
                if (isNear(index, member) && !multiply(member))
                    break;
            }
        } else {
            for (const int other : near.Indices) {
                if (members.Has(other) && !multiply(other))
                    break;
            }
        }
        bound = quality;
        return geometry * quality >= minJoiningQuality;
    }

    // Whether the rows of two columns are compared at all. Columns farther aside than the reach of the comparison give
    // the best quality without it; so do columns none of whose lines stand level with the other, within the gap of
    // rows, since then no line of either is compared.
    bool isNear(int first, int second) const
    {
        return HorizontalGap(columnRects[first], columnRects[second]) < rowsComparisonReach * lineHeight
            && rowsSpans[first].start < rowsSpans[second].end + rowsGap
            && rowsSpans[second].start < rowsSpans[first].end + rowsGap;
    }

    CQuality calculateObjectsCorrelationQuality(int first, int second)
    {
        const auto [smaller, larger] = std::minmax(first, second);
        CNearColumns& near = listNearColumns(smaller);
        const auto place = std::ranges::lower_bound(near.Indices, larger);
        VEXO_ASSUME(place != near.Indices.end() && *place == larger);
        CQuality& quality = near.Qualities[place - near.Indices.begin()];
        if (!quality.IsDefined()) {
            quality = LevelRowsQuality(columns[first], columns[second], lineHeight);
        }
        return quality;
    }

    CNearColumns& listNearColumns(int index)
    {
        CNearColumns& near = nearColumns[index];
        if (!near.IsListed) {
            near.IsListed = true;
            const CSRect& column = columnRects[index];
            const int reach = rowsComparisonReach * lineHeight;
            const auto first = std::ranges::upper_bound(leftEdges, column.left - reach - maxColumnWidth);
            const auto last = std::ranges::lower_bound(leftEdges, column.right + reach);
            for (auto place = first; place != last; ++place) {
                const int other = byLeftEdge[place - leftEdges.begin()];
                if (other != index && isNear(index, other))
                    near.Indices.push_back(other);
            }
            std::ranges::sort(near.Indices);
            near.Qualities.assign(near.Indices.size(), CQuality::UndefinedQuality);
        }
        return near;
    }

    CDynamicBitSet findSeparatorsToMerge(const CSRect& reach, bool isTracked)
    {
        if (isTracked)
            untakenSeparators.TakeWithin(separatorRects, separatorsInReach(reach), waitingSeparators);
        CDynamicBitSet joining;
        std::erase_if(waitingSeparators, [&](int i) {
            const CSRect& separator = separatorRects[i];
            if (!liesBeside(separator, reach) && !(columnMode && runsThrough(separator, reach)))
                return false;
            joining.Set(i);
            return true;
        });
        return joining;
    }

    // Around the separators that may lie beside the reach or run through it: within a line height beside it and within
    // the largest overhang above and below it, overlapping the band.
    CUntakenRects::CEdgeBounds separatorsInReach(const CSRect& reach) const
    {
        CUntakenRects::CEdgeBounds bounds;
        bounds.Most[0] = reach.right + lineHeight - 1;
        bounds.Most[1] = reach.bottom + maxSeparatorOverhang * lineHeight - 1;
        bounds.Least[2] = reach.left - lineHeight + 1;
        bounds.Least[3] = reach.top - maxSeparatorOverhang * lineHeight + 1;
        return bounds;
    }

    bool liesBeside(const CSRect& separator, const CSRect& reach) const
    {
        return reach.VertInterval().Inflated(maxSeparatorOverhang * lineHeight).Contains(separator.VertInterval())
            && HorizontalGap(separator, reach) < lineHeight;
    }

    bool runsThrough(const CSRect& separator, const CSRect& reach) const
    {
        const int overlap = VerticalOverlap(separator, reach);
        return reach.HorzInterval().Inflated(-lineHeight).Contains(separator.HorzInterval())
            && overlap > minSeparatedShareOfGroup * reach.Height()
            && overlap > minShareOfSeparator * separator.Height();
    }
};

} // namespace

CQuality LevelRowsQuality(const CColumnWithObjects& first, const CColumnWithObjects& second, int lineHeight)
{
    return levelRowsQuality(first, second, lineHeight) * levelRowsQuality(second, first, lineHeight);
}

CHashTable<CSRect> BuildColumnGroups(
    CArray<CColumnWithObjects> columns, CArray<CSeparatorVariant> separators, int lineHeight, bool columnMode)
{
    return CColumnGroupsBuilder(std::move(columns), std::move(separators), lineHeight, columnMode).Build();
}

void CTableHypothesesFinder::createHypothesesByText(const CSeparators& rules, const CSeparators& white,
    const CLineFragments& lines, int lineHeight, CTableHypotheses& found) const
{
    if (lineHeight == -1)
        return;
    CSeparators separators = rules;
    AppendArray(white, separators);
    std::erase_if(
        separators, [](const CSeparatorVariant& separator) { return separator.GetQuality() < minSeparatorQuality; });

    const CHashTable<CSRect> groups =
        BuildColumnGroups(createColumnsWithObjects(*objects, columnMode, lines, lineHeight), std::move(separators),
            lineHeight, columnMode);
    for (const CSRect& group : groups) {
        PollAnalysisCancellation();
        if (canCreateTableHypothesis())
            createTableHypothesis(correctRectByWords(group & regionRect, lineHeight), THT_TextColumns, found);
    }
}

} // namespace Paginax
