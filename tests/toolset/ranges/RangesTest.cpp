/*
 * Checks selection, statistics, sorting and measuring on one shared list of four rectangles,
 * rects, whose sizes and positions give ties and touching edges. The helpers are fed plain
 * rectangles, raw and owning pointers, and views, with free functions or members as keys, and must
 * answer alike however the items are held. Ties make the order of equal items part of what is
 * checked. At the end a pruned backward search is compared with a full one on random rectangles.
 */
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/objects/RectangularArea.h>

#include <gmock/gmock.h>

#include <random>

namespace Paginax {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using TObjects = std::vector<CPtr<CRectangularObject>>;

TObjects makeObjects(const std::vector<CSRect>& rects)
{
    return Mapped(rects, [](const CSRect& rect) { return MakeObject<CRectangularObject>(rect); });
}

// Widths 10, 30, 30 and 10; heights 2, 4, 6 and 9.
const std::vector<CSRect> rects{ { 0, 0, 10, 2 }, { 5, 10, 35, 14 }, { 50, 20, 80, 26 }, { 0, 30, 10, 39 } };

TEST(Selection, PicksTheFirstOfEqualsHoweverItemsAreHeld)
{
    const TObjects objects = makeObjects(rects);
    EXPECT_EQ(BestBy(rects, WidthOf), &rects[1]);
    // Equal widths go to the first item met, so reversing the view gives the other one of width
    // 30.
    EXPECT_EQ(BestBy(rects | std::views::reverse, WidthOf), &rects[2]);
    EXPECT_EQ(LeastBy(objects, &CRectangularArea::Width), objects[0]);
    EXPECT_EQ(BestBy(PointersOf(objects), HeightOf), objects[3].Ptr());
    EXPECT_EQ(BestBy(makeObjects(rects), AreaOf)->Rect(), rects[2]);
    EXPECT_EQ(BestBy(TObjects(), AreaOf), nullptr);

    CPointerArray<CRectangularArea> owned;
    owned.push_back(std::make_unique<CRectangularArea>(rects[0]));
    EXPECT_EQ(BestBy(owned, WidthOf), owned[0].get());
    EXPECT_EQ(FirstThat(owned, [](const auto& area) { return area->Width() > 10; }), nullptr);

    EXPECT_EQ(IndexOfBest(objects, WidthOf), 1);
    EXPECT_EQ(IndexOfLeast(TObjects(), WidthOf), -1);
    EXPECT_EQ(IndexOf(objects, objects[2].Ptr()), 2);
    EXPECT_TRUE(HasItem(PointersOf(objects), objects[3]));
}

TEST(Selection, FoldsAndSplits)
{
    EXPECT_EQ(MaxOf(rects, HeightOf), 9);
    // The third argument takes part as one more value: 12 beats 9 here, while 100 below loses to
    // 10.
    EXPECT_EQ(MaxOf(rects, HeightOf, 12), 12);
    EXPECT_EQ(MinOf(makeObjects(rects), &CRectangularArea::Bottom), 2);
    EXPECT_EQ(MinOf(rects, &CSRect::Right, 100), 10);
    EXPECT_THROW(MaxOf(std::vector<int>()), CInternalError);
    EXPECT_EQ(SumOf(std::vector<std::int16_t>{ 30000, 30000 }), 60000);

    std::vector numbers{ 1, 2, 3, 4, 5 };
    EXPECT_THAT(ExtractIf(numbers, [](int number) { return number % 2 == 0; }), ElementsAre(2, 4));
    EXPECT_THAT(numbers, ElementsAre(1, 3, 5));
}

TEST(Statistics, GivesTheUpperMedianAndTheLowWeightedOne)
{
    EXPECT_EQ(MedianOf(rects, HeightOf), 6);
    // The weights 10 and 30 reach exactly half of 80, so the lower height, 4, is taken.
    EXPECT_EQ(WeightedMedianOf(makeObjects(rects), HeightOf, WidthOf), 4);
    EXPECT_EQ(WeightedMedianOf(rects, HeightOf, AreaOf), 6);
    EXPECT_EQ(QuantileOf(rects, rational(1, 4), HeightOf), 4);
    EXPECT_EQ(MedianOf(TObjects(), HeightOf), std::nullopt);
    EXPECT_EQ(WeightedMedianOf(TObjects(), HeightOf, WidthOf), std::nullopt);
}

TEST(Statistics, RoundsAMeanAsAsked)
{
    // The mean is -5 / 2, a negative half, where the five ways of rounding split between -2 and
    // -3.
    const CMean mean = MeanOf(std::vector{ -2, -3 });
    EXPECT_THAT((std::array{ mean.Trunc(), mean.Floor(), mean.Ceil(), mean.RoundHalfUp(), mean.RoundHalfAway() }),
        ElementsAre(-2, -3, -2, -2, -3));
    // The heights times the widths add up to 20 + 120 + 180 + 90 = 410, and 410 / 80 = 41 / 8.
    EXPECT_EQ(WeightedMeanOf(rects, HeightOf, WidthOf).Exact(), rational(41, 8));
    EXPECT_THROW(CMean().Trunc(), CInternalError);
}

TEST(ArrayExt, CompressesAndAppendsInOrder)
{
    const TObjects objects = makeObjects(rects);
    TObjects sparse{ objects[0], nullptr, objects[1], nullptr, nullptr, objects[2] };
    CompressArray(sparse);
    EXPECT_THAT(sparse, ElementsAre(objects[0], objects[1], objects[2]));
    // One reference is held by objects and one by sparse, so closing the gaps left no extra
    // reference behind.
    EXPECT_EQ(objects[2]->RefCount(), 2);

    std::vector<const CRectangularArea*> areas{ nullptr };
    AppendArray(sparse, areas);
    CompressArray(areas);
    EXPECT_THAT(RectsOf(areas), ElementsAre(rects[0], rects[1], rects[2]));
}

TEST(Rects, MeasuresARange)
{
    const TObjects objects = makeObjects(rects);
    EXPECT_EQ(GetBoundingRect(objects), CSRect(0, 0, 80, 39));
    // An empty rectangle does not stretch the box, which would otherwise begin at 0, 0.
    EXPECT_EQ(GetBoundingRect(std::vector<CSRect>{ { 0, 0, 0, 5 }, { 2, 3, 4, 6 } }), CSRect(2, 3, 4, 6));
    EXPECT_EQ(GetBoundingRect(std::vector<CSRect>{ { 5, 5, 5, 5 } }), CSRect());
    EXPECT_EQ(TotalArea(objects), 410);
    EXPECT_EQ(TotalAreaInside(objects, { 0, 0, 10, 12 }), 30);
    EXPECT_EQ(TotalLength(objects, AX_Horizontal), 80);
    // Covered from 0 to 35 and from 50 to 80; shared columns count once, unlike in TotalLength.
    EXPECT_EQ(CoveredLength(objects, AX_Horizontal), 65);
    EXPECT_THAT(ItemsOverlapping(rects, { 0, 0, 10, 30 }), ElementsAre(rects[0], rects[1]));
    EXPECT_THAT(ItemsInside(rects, { 0, 0, 10, 30 }), ElementsAre(rects[0]));
    EXPECT_FALSE(AnyOverlaps(objects, { 35, 0, 50, 40 }));
}

TEST(RectComparers, CompareKeysInTurnAndTransposed)
{
    // With false the coordinates are transposed, so the left sides 5 and 10 are compared, not the
    // tops 90 and 0.
    EXPECT_TRUE(SRectComparerByTop::Predicate({ 5, 90, 6, 91 }, { 10, 0, 11, 1 }, false));
    EXPECT_TRUE(SRectComparerByTopLeft::Predicate({ 10, 5, 11, 9 }, { 3, 6, 4, 9 }));
    EXPECT_TRUE(SRectComparerByTopLeft::Predicate({ -3, 5, 11, 9 }, { 3, 5, 4, 9 }));
    // Transposed, the keys run top, left, bottom, right, and 4 < 5 decides. In the next line the
    // right sides 9 and 5 decide the other way.
    EXPECT_TRUE(SRectComparerByLeftTopRightBottom::Predicate({ 0, 0, 9, 4 }, { 0, 0, 5, 5 }, false));
    EXPECT_FALSE(SRectComparerByLeftTopRightBottom::Predicate({ 0, 0, 9, 4 }, { 0, 0, 5, 5 }, true));
    // Equal keys must give false in descending order too, since sorting needs a strict order;
    // negating the ascending test would give true.
    EXPECT_FALSE(SRectComparerDescending<SRectComparerByLeft>::Predicate(rects[0], rects[3]));
}

TEST(RectComparers, SortStably)
{
    TObjects objects = makeObjects(rects);
    SortByLeft(objects);
    EXPECT_THAT(RectsOf(objects), ElementsAre(rects[0], rects[3], rects[1], rects[2]));
    SortDescendingBy(objects, &CRectangularArea::Width);
    EXPECT_THAT(RectsOf(objects), ElementsAre(rects[1], rects[2], rects[0], rects[3]));
    // Transposed, the right side stands for the bottom: 39, 26, 14, 2.
    SortByRect<SRectComparerDescending<SRectComparerByRight>>(objects, false);
    EXPECT_THAT(RectsOf(objects), ElementsAre(rects[3], rects[2], rects[1], rects[0]));
    SortBySide(objects, SD_Top);
    EXPECT_EQ(RectsOf(objects), rects);
}

TEST(Ranges, RunningMaximaRiseWithTheItems)
{
    EXPECT_THAT(RunningMaxima(std::vector<int>{ 3, 1, 4, 1, 5 }, std::identity()), ElementsAre(3, 3, 4, 4, 5));
    EXPECT_THAT(RunningMaxima(std::vector<int>{}, std::identity()), IsEmpty());
}

// The walk back that stops where nothing before reaches the bound, against any_of over all items: as a line is
// lowered by each fragment that meets its kernel, in turn, until it is ruined.
TEST(Ranges, AnyFromLastAboveAsksWhatAnyOfAsks)
{
    // The seed fixes the generator, but distributions and the order of evaluating arguments may
    // differ between compilers, and so may the rectangles. The comparison must hold for whatever
    // comes out.
    std::mt19937 random(20261229);
    const auto between = [&](int min, int max) { return std::uniform_int_distribution<int>(min, max)(random); };
    for (int round = 0; round < 500; ++round) {
        std::vector<CSRect> rects;
        for (int count = between(0, 30); count > 0; --count) {
            const int top = between(0, 100);
            // About one rectangle in four may be up to 80 tall and so reach the kernel from far
            // above; a height of 0 can occur too.
            rects.emplace_back(between(0, 50), top, between(50, 100), top + between(0, between(0, 3) == 0 ? 80 : 12));
        }
        std::ranges::stable_sort(rects, {}, &CSRect::top);
        const int kernelTop = between(0, 110);
        const CSRect kernel(20, kernelTop, 80, kernelTop + between(0, 15));
        const int ruin = between(1, 6);

        // The rectangles that the test was asked about and met the kernel, in order; and the answer.
        const auto walk = [&](auto anyOf) {
            std::vector<int> asked;
            const bool answer = anyOf([&](const CSRect& rect) {
                if (!rect.Intersects(kernel))
                    return false;
                asked.push_back(static_cast<int>(&rect - rects.data()));
                // The answer depends on how many items have already met the kernel, so the order
                // and number of the questions matter, not just the items.
                return SizeOf(asked) >= ruin;
            });
            return std::pair(asked, answer);
        };
        const auto everyItem = walk([&](auto test) { return std::ranges::any_of(rects | std::views::reverse, test); });
        // The maxima never fall. Once one no longer reaches past the kernel's top, no item from
        // there to the front can meet the kernel, and the walk back may stop.
        const auto maxima = RunningMaxima(rects, &CSRect::bottom);
        const auto pruned = walk([&](auto test) {
            return AnyFromLastAbove(std::span(rects), std::span<const int16_t>(maxima), kernel.top, test);
        });
        EXPECT_EQ(pruned, everyItem) << round;
    }
}

} // namespace
} // namespace Paginax
