// The source that finds unruled tables as narrow columns of text that stand side by side, their rows level.
#include "elements/tables/detection/finder/TableHypothesesFinder.h"
#include "elements/tables/detection/finder/TableColumnsBuilder.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/base/Map.h>
#include <paginax/platform/base/Sort.h>

#include <algorithm>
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

struct CColumnWithObjects : CTableColumn {
    CArray<const CRectangularArea*> Objects;
};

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

// Grows groups of columns and separators, one column at a time being the seed.
class CColumnGroupsBuilder {
public:
    CColumnGroupsBuilder(
        CArray<CColumnWithObjects> columns, CArray<CSeparatorVariant> separators, int lineHeight, bool columnMode)
        : columns(std::move(columns))
        , separators(std::move(separators))
        , lineHeight(lineHeight)
        , columnMode(columnMode)
        , pairQualities(this->columns.size())
    {
        indexByLeftEdges();
    }

    // The groups' rectangles, each once.
    CHashTable<CSRect> buildColumnsAndSeparators()
    {
        CHashTable<CSRect> rects;
        for (int i = 0; i < SizeOf(columns); ++i) {
            if (!isGoodTableHypothesisEmbryo(columns[i].Rect))
                continue;
            const CColumnsAndSeparators embryo{ columns[i].Rect, { i }, {} };
            CColumnsAndSeparators group = embryo;
            startGroup();
            for (const CGrowthStage& stage : stagesWithSeparators) {
                grow(group, stage, separators);
                if (isGoodTableHypothesis(group))
                    rects.Add(group.Rect);
            }
            group = embryo;
            startGroup();
            grow(group, stageWithoutSeparators, {});
            if (isGoodTableHypothesis(group))
                rects.Add(group.Rect);
        }
        return rects;
    }

private:
    using CSeparatorsView = std::span<const CSeparatorVariant>;

    const CArray<CColumnWithObjects> columns;
    const CArray<CSeparatorVariant> separators;
    const int lineHeight;
    const bool columnMode;
    // Every seed of a table meets the same pairs again. A pair is kept with its smaller index, among the columns
    // that stand near enough to it to be compared at all, in the order of their indices.
    struct CNearColumns {
        bool IsListed = false;
        CArray<int> Indices;
        CArray<CQuality> Qualities;
    };
    CArray<CNearColumns> pairQualities;
    // The columns' indices in the order of their left edges, and those edges, to find the columns near a group.
    CArray<int> byLeftEdge;
    CArray<int> leftEdges;
    int maxColumnWidth = 0;
    // For each column, a quality that the product of its pair qualities with the members of the growing group
    // cannot exceed. Members are only ever added, and a further factor never raises a product.
    CArray<CQuality> objectsBounds;

    void startGroup() { objectsBounds.assign(columns.size(), BestQuality); }

    void indexByLeftEdges()
    {
        byLeftEdge.resize(columns.size());
        std::iota(byLeftEdge.begin(), byLeftEdge.end(), 0);
        SortBy(byLeftEdge, [&](int index) { return columns[index].Rect.left; });
        for (const int index : byLeftEdge) {
            leftEdges.push_back(columns[index].Rect.left);
            maxColumnWidth = std::max(maxColumnWidth, columns[index].Rect.Width());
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

    void grow(CColumnsAndSeparators& group, const CGrowthStage& stage, CSeparatorsView candidates)
    {
        while (true) {
            CSRect reach = group.Rect;
            for (const int index : group.Separators)
                reach |= candidates[index].GetRect();
            const CDynamicBitSet newColumns = findColumnsToMerge(reach, group.Columns, stage);
            const CDynamicBitSet newSeparators = findSeparatorsToMerge(reach, candidates, group.Separators);
            if (newColumns.IsEmpty() && newSeparators.IsEmpty())
                return;
            group.Columns |= newColumns;
            group.Separators |= newSeparators;
            group.Rect |= calculateColumnsRect(newColumns);
        }
    }

    CSRect calculateColumnsRect(const CDynamicBitSet& selection) const
    {
        return UnionOfRects(selection, [&](int index) { return columns[index].Rect; });
    }

    CDynamicBitSet findColumnsToMerge(const CSRect& reach, const CDynamicBitSet& members, const CGrowthStage& stage)
    {
        const int minHeight = stage.MinHeightShare.RoundedOf(reach.Height());
        // A column whose left edge lies outside this span stands so far aside that the gap alone makes the
        // geometric quality the worst.
        const int farGap = columnGapThreshold().Times(lineHeight).Upper;
        const auto first = std::ranges::upper_bound(leftEdges, reach.left - farGap - maxColumnWidth);
        const auto last = std::ranges::lower_bound(leftEdges, reach.right + farGap);
        CDynamicBitSet joining;
        for (auto place = first; place != last; ++place) {
            const int i = byLeftEdge[place - leftEdges.begin()];
            const CSRect& column = columns[i].Rect;
            if (members.Has(i) || column.Width() > stage.MaxWidth * lineHeight || column.Height() < minHeight)
                continue;
            const CQuality geometry = calculateGeometryCorrelationQuality(reach, column);
            if (geometry >= minJoiningQuality && isObjectsCorrelationGoodEnough(i, members, geometry))
                joining.Set(i);
        }
        return joining;
    }

    CQuality calculateGeometryCorrelationQuality(const CSRect& reach, const CSRect& column) const
    {
        const int overhang = std::max(column.bottom - reach.bottom, reach.top - column.top);
        return columnOverhang.Times(lineHeight).Below(overhang)
            * columnGapThreshold().Times(lineHeight).Below(HorizontalGap(reach, column));
    }

    // Whether the geometric quality times the product of the pair qualities with every member reaches the minimum
    // to join. No factor exceeds the best quality, so the product only falls: once it is below the minimum, the
    // members left cannot lift it again.
    bool isObjectsCorrelationGoodEnough(int index, const CDynamicBitSet& members, CQuality geometry)
    {
        CQuality& bound = objectsBounds[index];
        if (geometry * bound < minJoiningQuality)
            return false;
        CQuality quality = BestQuality;
        for (const int member : members) {
            quality *= calculateObjectsCorrelationQuality(index, member);
            if (geometry * quality < minJoiningQuality)
                break;
        }
        bound = quality;
        return geometry * quality >= minJoiningQuality;
    }

    CQuality calculateObjectsCorrelationQuality(int first, int second)
    {
        if (HorizontalGap(columns[first].Rect, columns[second].Rect) >= rowsComparisonReach * lineHeight)
            return BestQuality;
        const auto [smaller, larger] = std::minmax(first, second);
        CNearColumns& near = nearColumns(smaller);
        const auto place = std::ranges::lower_bound(near.Indices, larger);
        VEXO_ASSUME(place != near.Indices.end() && *place == larger);
        CQuality& quality = near.Qualities[place - near.Indices.begin()];
        if (!quality.IsDefined()) {
            quality = levelRowsQuality(columns[first], columns[second], lineHeight)
                * levelRowsQuality(columns[second], columns[first], lineHeight);
        }
        return quality;
    }

    // The columns of larger index than the given one that stand near enough to compare their rows, listed once.
    CNearColumns& nearColumns(int index)
    {
        CNearColumns& near = pairQualities[index];
        if (!near.IsListed) {
            near.IsListed = true;
            for (int other = index + 1; other < SizeOf(columns); ++other) {
                if (HorizontalGap(columns[index].Rect, columns[other].Rect) < rowsComparisonReach * lineHeight)
                    near.Indices.push_back(other);
            }
            near.Qualities.assign(near.Indices.size(), CQuality::UndefinedQuality);
        }
        return near;
    }

    CDynamicBitSet findSeparatorsToMerge(
        const CSRect& reach, CSeparatorsView candidates, const CDynamicBitSet& members) const
    {
        CDynamicBitSet joining;
        for (int i = 0; i < SizeOf(candidates); ++i) {
            if (members.Has(i) || !candidates[i].IsVertical())
                continue;
            const CSRect& separator = candidates[i].GetRect();
            if (liesBeside(separator, reach) || (columnMode && runsThrough(separator, reach)))
                joining.Set(i);
        }
        return joining;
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

void CTableHypothesesFinder::createHypothesesByText(const CSeparators& rules, const CSeparators& white,
    const CLineFragments& lines, int lineHeight, CTableHypotheses& found) const
{
    if (lineHeight == -1)
        return;
    CSeparators separators = rules;
    AppendArray(white, separators);
    std::erase_if(
        separators, [](const CSeparatorVariant& separator) { return separator.GetQuality() < minSeparatorQuality; });

    CColumnGroupsBuilder builder(
        createColumnsWithObjects(*objects, columnMode, lines, lineHeight), separators, lineHeight, columnMode);
    for (const CSRect& group : builder.buildColumnsAndSeparators()) {
        if (canCreateTableHypothesis())
            createTableHypothesis(correctRectByWords(group & regionRect, lineHeight), THT_TextColumns, found);
    }
}

} // namespace Paginax
