#include "elements/tables/detection/finder/TableHypothesesFinder.Text.h"
#include "support/PatientCallback.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/Rects.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/base/BitSet.h>
#include <paginax/platform/objects/Separators.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <numeric>
#include <random>

namespace Paginax {
namespace {

// The growth as it was: every step looks at every column whose left edge lies within reach and at every separator, and
// multiplies over every member.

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
// Only so near columns must have level rows.
constexpr int rowsComparisonReach = 8;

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

// Three columns, or two with a separator.
bool isGoodTableHypothesis(const CColumnsAndSeparators& group)
{
    return group.Columns.ElementsCount() >= (group.Separators.IsEmpty() ? 3 : 2);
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

    int GrowthSteps = 0;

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
            ++GrowthSteps;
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
            quality = LevelRowsQuality(columns[first], columns[second], lineHeight);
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

CArray<CSRect> groupsByWalkingAll(const CArray<CColumnWithObjects>& columns,
    const CArray<CSeparatorVariant>& separators, int lineHeight, bool columnMode)
{
    CColumnGroupsBuilder builder(columns, separators, lineHeight, columnMode);
    const CHashTable<CSRect> groups = builder.buildColumnsAndSeparators();
    return CArray<CSRect>(groups.begin(), groups.end());
}

CArray<CSRect> groupsAsBuilt(const CArray<CColumnWithObjects>& columns, const CArray<CSeparatorVariant>& separators,
    int lineHeight, bool columnMode)
{
    const CHashTable<CSRect> groups = BuildColumnGroups(columns, separators, lineHeight, columnMode);
    return CArray<CSRect>(groups.begin(), groups.end());
}

// Text columns and rules as a page of unruled tables gives them: blocks of columns side by side whose rows are level or
// drift apart, stray columns, rules beside and through the blocks, and rules of no extent.
class CRandomPage {
public:
    CRandomPage(unsigned seed)
        : random(seed)
    {
        LineHeight = number(8, 20);
        ColumnMode = number(0, 2) == 0;
        for (int blocks = number(1, 4); blocks > 0; --blocks)
            addBlock();
        for (int strays = number(0, 8); strays > 0; --strays)
            addColumn(
                number(0, 1200), number(0, 1600), number(1, 16) * LineHeight / 2, number(1, 20), 2 * LineHeight, 0);
        for (int rules = number(0, 12); rules > 0; --rules)
            addRule();
        std::ranges::shuffle(Columns, random);
    }

    int LineHeight = 0;
    bool ColumnMode = false;
    CArray<CColumnWithObjects> Columns;
    CArray<CSeparatorVariant> Separators;

private:
    std::mt19937 random;
    std::deque<CRectangularArea> lines;
    CArray<CPtr<CBlackSeparator>> rules;
    CArray<CSRect> blocks;

    int number(int least, int most) { return std::uniform_int_distribution(least, most)(random); }

    void addBlock()
    {
        const int left = number(0, 1000);
        const int top = number(0, 1400);
        const int rows = number(2, 30);
        const int pitch = LineHeight + number(0, LineHeight);
        int x = left;
        for (int columns = number(1, 7); columns > 0; --columns) {
            const int width = number(1, 14) * LineHeight / 2;
            const int drift = number(0, 3) == 0 ? number(1, pitch) : 0;
            addColumn(
                x, top + number(-1, 1) * number(0, 3 * LineHeight), width, rows + number(-rows / 2, 2), pitch, drift);
            x += width + number(0, 10) * LineHeight / 2;
        }
        blocks.push_back({ left, top, x, top + rows * pitch });
    }

    // A column of lines, each shifted down by the drift more than the one before.
    void addColumn(int left, int top, int width, int rows, int pitch, int drift)
    {
        CColumnWithObjects column{ { {}, A_Left, left }, {} };
        for (int row = 0, y = top; row < rows; ++row, y += pitch + drift) {
            if (number(0, 9) == 0)
                continue;
            const int height = number(0, 8) == 0 ? number(1, 5 * LineHeight) : LineHeight;
            const CRectangularArea& line =
                lines.emplace_back(CSRect(left, y, left + number(width / 2, width) + 1, y + height));
            column.Objects.push_back(&line);
            column.Rect |= line.Rect();
        }
        if (column.Objects.empty())
            return;
        if (number(0, 5) == 0)
            column.Rect.Inflate(number(-LineHeight, LineHeight), number(-LineHeight, LineHeight));
        Columns.push_back(std::move(column));
    }

    void addRule()
    {
        CSRect rect;
        const bool isVertical = number(0, 4) != 0;
        if (!blocks.empty() && number(0, 2) != 0) {
            const CSRect& block = blocks[number(0, SizeOf(blocks) - 1)];
            const int x = number(block.left - 2 * LineHeight, block.right + 2 * LineHeight);
            const int overhang = number(-4, 10) * LineHeight;
            rect = { x, block.top - overhang, x + number(0, 4), block.bottom + number(-4, 10) * LineHeight };
        } else {
            const int x = number(0, 1300);
            const int y = number(0, 1600);
            rect = isVertical ? CSRect(x, y, x + number(0, 4), y + number(0, 800))
                              : CSRect(x, y, x + number(0, 800), y + 3);
        }
        rules.push_back(MakeObject<CBlackSeparator>(rect, isVertical, BestQuality));
        Separators.push_back(CSeparatorVariant(rules.back().Ptr()));
    }
};

TEST(TextColumnGroups, AreThoseOfLookingAtEveryColumnAndSeparatorInEveryStep)
{
    int groupsFound = 0;
    for (unsigned seed = 0; seed < 3000; ++seed) {
        const CRandomPage page(seed);
        const CArray<CSRect> expected =
            groupsByWalkingAll(page.Columns, page.Separators, page.LineHeight, page.ColumnMode);
        ASSERT_EQ(groupsAsBuilt(page.Columns, page.Separators, page.LineHeight, page.ColumnMode), expected)
            << "seed " << seed;
        groupsFound += SizeOf(expected);
    }
    // The pages are no tables of nothing.
    EXPECT_GT(groupsFound, 3000);
}

TEST(TextColumnGroups, AskTheHostAtEveryGrowthStepAndStopAtItsFirstRefusal)
{
    // The first page with a few groups.
    unsigned seed = 0;
    for (;; ++seed) {
        const CRandomPage page(seed);
        if (SizeOf(groupsByWalkingAll(page.Columns, page.Separators, page.LineHeight, page.ColumnMode)) >= 4)
            break;
    }
    const CRandomPage page(seed);
    CColumnGroupsBuilder walk(page.Columns, page.Separators, page.LineHeight, page.ColumnMode);
    const CHashTable<CSRect> walked = walk.buildColumnsAndSeparators();

    CPatientCallback accepting(INT_MAX);
    {
        const CAnalysisCancellationScope scope(&accepting);
        const CHashTable<CSRect> asked =
            BuildColumnGroups(page.Columns, page.Separators, page.LineHeight, page.ColumnMode);
        EXPECT_EQ(CArray<CSRect>(asked.begin(), asked.end()), CArray<CSRect>(walked.begin(), walked.end()));
    }
    EXPECT_GE(accepting.Questions, walk.GrowthSteps);

    const int stride = std::max(1, accepting.Questions / 40);
    for (int patience = 0; patience < accepting.Questions; patience += stride) {
        CPatientCallback refusing(patience);
        const CAnalysisCancellationScope scope(&refusing);
        EXPECT_THROW(BuildColumnGroups(page.Columns, page.Separators, page.LineHeight, page.ColumnMode),
            CAnalysisCancelException)
            << patience;
        EXPECT_EQ(refusing.Questions, patience + 1);
    }
}

} // namespace
} // namespace Paginax
