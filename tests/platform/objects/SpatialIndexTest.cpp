/*
 * Checks the spatial index against brute force: the same random areas go into a map and into a
 * plain list, and each query must give what a test of every live area gives. The select helper
 * makes that expected list in order of insertion, so the map's order is checked along with its
 * contents. Further tests cover deletion, the container of counted objects, the growth of an array
 * and the strip iterator. Areas are held by pointer, so their storage must not move them while a
 * map refers to them.
 */
#include "support/Matchers.h"

#include <paginax/platform/objects/RectangularObjectsIterator.h>
#include <paginax/platform/objects/WordFragment.h>

#include <deque>
#include <random>

namespace Paginax {
namespace {

using testing::ElementsAre;
using CAreas = CArray<const CRectangularArea*>;

class CRandomRects {
public:
    // Both ends are included.
    int Between(int min, int max) { return std::uniform_int_distribution(min, max)(random); }
    // Mostly small, sometimes huge, empty or reversed.
    CSRect Next(int range)
    {
        // One rectangle in sixteen may be as large as the range, the others at most 60. Sizes
        // start at -5, which is where the empty and reversed ones come from.
        const int maxSize = Between(0, 15) == 0 ? range : 60;
        const int left = Between(-range / 4, range);
        const int top = Between(-range / 4, range);
        return { left, top, left + Between(-5, maxSize), top + Between(-5, maxSize) };
    }

private:
    // The fixed seed makes the engine repeat its numbers in each run, though the distribution may
    // map them differently in another standard library.
    std::mt19937 random{ 7 };
};

// Works on its own copy of the list, so the caller's live areas are untouched and the order is
// kept.
CAreas select(CAreas areas, const std::function<bool(const CRectangularArea&)>& passes)
{
    std::erase_if(areas, [&](const CRectangularArea* area) { return !passes(*area); });
    return areas;
}

TEST(RectangularArea, OverlapIsStrictAndContainmentIsNot)
{
    const CRectangularArea area({ 0, 0, 10, 10 });
    EXPECT_FALSE(area.Overlaps(CSRect(10, 0, 20, 10)));
    // A margin of 1 turns touching edges into an overlap. In the next line a margin of -5 turns
    // 4-6 inside out to 9-1, and the edge comparisons 0 < 1 and 9 < 10 still hold.
    EXPECT_TRUE(area.Overlaps(CSRect(10, 0, 20, 10), 1, 0));
    EXPECT_TRUE(area.Overlaps(CSRect(4, 0, 6, 10), -5, 0));
    EXPECT_TRUE(area.Overlaps(CSRect(30000, 0, 30001, 10), 40000, 0));
    EXPECT_TRUE(area.IsInsideRect(area.Rect()));
    EXPECT_FALSE(area.IsInsideRect(area.Rect(), 1, 0));
    // Only x counts here, and the margin of 1 makes up for the edges at -1 and 11.
    EXPECT_TRUE(area.ContainsHorizontally({ -1, 50, 11, 60 }, 1));
    // Width and height are both -3 for this reversed rectangle, and their product is 9.
    EXPECT_EQ(CRectangularArea({ 5, 4, 2, 1 }).Area(), 9);
}

TEST(SpatialIndex, AgreesWithBruteForceWhileObjectsComeAndGo)
{
    CRandomRects random;
    // A deque keeps the addresses of its elements when it grows at the end, so the pointers in
    // live and map stay valid.
    std::deque<CRectangularArea> storage;
    CAreas live;
    CRectangularObjectsMap<const CRectangularArea> map;
    for (int round = 0; round < 1500; ++round) {
        // Later objects lie outside every grid laid so far.
        const int range = 200 + 2 * round;
        live.push_back(&storage.emplace_back(random.Next(range)));
        map.AddObject(live.back());
        // Four of five additions remain, so the map keeps growing while deletions hit old and new
        // areas alike.
        if (round % 5 == 4) {
            const auto victim = live.begin() + random.Between(0, SizeOf(live) - 1);
            map.DeleteObject(*victim);
            live.erase(victim);
        }

        const CSRect query = random.Next(range + 300);
        const CSRect other = random.Next(range);
        ASSERT_EQ(map.GetRectObjects(query), select(live, [&](auto& area) { return area.Overlaps(query); }));
        ASSERT_EQ(map.GetHorzStripObjects(query.top, query.bottom),
            select(live, [&](auto& area) { return area.OverlapsVertically(query); }));
        ASSERT_EQ(map.GetVertStripObjects(query.left, query.right),
            select(live, [&](auto& area) { return area.OverlapsHorizontally(query); }));
        ASSERT_EQ(map.GetPointObjects(query.TopLeft()),
            select(live, [&](auto& area) { return area.Rect().Contains(query.TopLeft()); }));
        // The same query is passed twice, yet an area that overlaps it must be listed once.
        ASSERT_EQ(map.GetNearbyRectsObjects({ query, other, query }),
            select(live, [&](auto& area) { return area.Overlaps(query) || area.Overlaps(other); }));
    }
    // The bounds must match the live areas alone, without what deleted ones used to cover.
    EXPECT_EQ(map.GetObjectsRect(), UnionOfRects(live, &CRectangularArea::Rect));
}

// As a merging builder uses it: two neighbours go and their union comes, until the areas are as tall as the page and
// are kept apart from the grid, while the queries keep agreeing with a test of every live area.
TEST(SpatialIndex, AgreesWithBruteForceWhileAreasMergeIntoLargeOnes)
{
    CRandomRects random;
    std::deque<CRectangularArea> storage;
    CAreas live;
    CRectangularObjectsMap<const CRectangularArea> map;
    // Four columns of 500 areas, each 10 high at a step of 20, so a fully merged column is 499 *
    // 20 + 10 = 9990 high.
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 500; ++row) {
            live.push_back(&storage.emplace_back(CSRect(160 * column, 20 * row, 160 * column + 150, 20 * row + 10)));
            map.AddObject(live.back());
        }
    }
    // With more than four areas left, at least two share one of the four left edges, so a pair to
    // merge exists and the loop can end.
    while (SizeOf(live) > 4) {
        const int first = random.Between(0, SizeOf(live) - 2);
        const CRectangularArea* upper = live[first];
        // The search runs forward in the list, not down the page: a merged area goes to the end,
        // so the one found may also lie above.
        const auto lower = std::ranges::find_if(live.begin() + first + 1, live.end(),
            [&](const CRectangularArea* area) { return area->Left() == upper->Left(); });
        // The chosen area may be the last of its column in the list; another one is drawn then.
        if (lower == live.end())
            continue;
        const CSRect merged = upper->Rect() | (*lower)->Rect();
        map.DeleteObject(*lower);
        // The later element goes first. Erasing the earlier one before it would invalidate the
        // iterator lower and shift the elements behind it.
        live.erase(lower);
        map.DeleteObject(upper);
        live.erase(live.begin() + first);
        live.push_back(&storage.emplace_back(merged));
        map.AddObject(live.back());

        const CSRect query = random.Next(10000);
        ASSERT_EQ(map.GetRectObjects(query), select(live, [&](auto& area) { return area.Overlaps(query); }));
        ASSERT_EQ(map.GetVertStripObjects(query.left, query.right),
            select(live, [&](auto& area) { return area.OverlapsHorizontally(query); }));
    }
    EXPECT_EQ(map.GetObjectsRect(), UnionOfRects(live, &CRectangularArea::Rect));
}

// Whether a word that counts as text overlaps a rectangle, asked as the separators frames ask it, against collecting
// every overlapping word first; and whether one particular word does, which the query must find for each word that
// overlaps, wherever it is filed, and for no other. Words come and go, some of them as wide as the page, and the map is
// small at first, then has a grid.
TEST(SpatialIndex, FindsAnyObjectThatPassesATestAsCollectingThemAllDid)
{
    CRandomRects random;
    // The words live on the heap, so the array may move its pointers as it grows without changing
    // the addresses kept in live and map.
    CArray<CPtr<CWordFragment>> storage;
    CArray<const CWordFragment*> live;
    CRectangularObjectsMap<const CWordFragment> map;
    const auto isText = [](const CWordFragment* word) { return word->TextQuality() > WorstQuality; };
    const auto collectingAny = [&](const CSRect& rect, const auto& passes) {
        return std::ranges::any_of(map.GetRectObjects(rect), passes);
    };
    int foundCount = 0;
    for (int round = 0; round < 1500; ++round) {
        const int range = 200 + 2 * round;
        // About a third of the words get the worst quality and fail isText, so an overlap alone
        // does not decide the answer.
        const CQuality quality = random.Between(0, 2) == 0 ? WorstQuality : CQuality(random.Between(1, 1024));
        live.push_back(storage.emplace_back(MakeObject<CWordFragment>(random.Next(range), quality)));
        map.AddObject(live.back());
        if (round % 4 == 3) {
            const auto victim = live.begin() + random.Between(0, SizeOf(live) - 1);
            map.DeleteObject(*victim);
            live.erase(victim);
        }

        for (const CSRect& query : { random.Next(range + 300), random.Next(range) }) {
            const bool found = map.AnyRectObject(query, isText);
            ASSERT_EQ(found, collectingAny(query, isText)) << round;
            foundCount += found;
            CArray<const CWordFragment*> targets = map.GetRectObjects(query);
            // The extra word is drawn from all live ones and often lies outside the query, which
            // tests the negative answer too.
            targets.push_back(live[random.Between(0, SizeOf(live) - 1)]);
            for (const CWordFragment* target : targets) {
                const auto isTarget = [&](const CWordFragment* word) { return word == target; };
                ASSERT_EQ(map.AnyRectObject(query, isTarget), target->Overlaps(query)) << round;
            }
        }
    }
    // Both answers came often enough to tell the two queries apart.
    EXPECT_GT(foundCount, 300);
    // There are 3000 queries in all, so each answer must make up more than a tenth of them.
    EXPECT_LT(foundCount, 2700);
}

// An area added twice is deleted once at a time.
TEST(SpatialIndex, DeletesATwiceAddedLargeAreaOnceAtATime)
{
    std::deque<CRectangularArea> areas;
    CRectangularObjectsMap<CRectangularArea> map;
    for (int i = 0; i < 100; ++i)
        map.AddObject(&areas.emplace_back(CSRect(10 * i, 10 * i, 10 * i + 5, 10 * i + 5)));
    CRectangularArea& large = areas.emplace_back(CSRect(0, 0, 1000, 1000));
    map.AddObject(&large);
    map.AddObject(&large);
    // The small areas lie on the diagonal and miss the point (500, 600), so both hits are the
    // large one.
    ASSERT_EQ(SizeOf(map.GetPointObjects({ 500, 600 })), 2);
    map.DeleteObject(&large);
    EXPECT_THAT(map.GetPointObjects({ 500, 600 }), ElementsAre(&large));
    map.DeleteObject(&large);
    EXPECT_THAT(map.GetPointObjects({ 500, 600 }), testing::IsEmpty());
    // A third deletion finds nothing left and throws.
    EXPECT_THROW(map.DeleteObject(&large), CInternalError);
}

TEST(SpatialIndex, DeletesAnObjectThatHasMovedButNotAStranger)
{
    std::deque<CRectangularArea> areas;
    CRectangularObjectsMap<CRectangularArea> map;
    for (int i = 0; i < 100; ++i)
        map.AddObject(&areas.emplace_back(CSRect(30 * i, 30 * i, 30 * i + 10, 30 * i + 10)));

    // The area moves while the map still files it under its old place, so deletion cannot rely on
    // its present rectangle.
    areas[0].SetRect({ 2000, 5, 2010, 15 });
    map.DeleteObject(&areas[0]);

    // Both the old and the new place of areas[0] cross this strip, so a leftover entry would
    // appear beside areas[1].
    EXPECT_THAT(map.GetHorzStripObjects(0, 35), ElementsAre(&areas[1]));
    EXPECT_THROW(map.DeleteObject(&areas[0]), CInternalError);
}

TEST(ObjectsContainer, HoldsObjectsAcrossPagesAndReleasesThem)
{
    CArray<CPtr<const CWordFragment>> words;
    for (int i = 0; i < 2049; ++i)
        words.push_back(MakeObject<CWordFragment>(CSRect(10 * i, 0, 10 * i + 10, 10)));
    auto collection = MakeObject<CWordFragments>();
    // The estimate is lower than the 2049 words added, so it must not act as a limit.
    collection->SetEstimatedObjectsCount(1500);
    collection->AddObjects(words);

    EXPECT_TRUE(std::ranges::equal(*collection, words));
    EXPECT_THROW(collection->Object(2049), CInternalError);
    CArray<CPtr<const CWordFragment>> found{ words[7] };
    // Results are appended after what the array already holds. The word that ends at 10240 only
    // touches the query and is left out.
    collection->GetRectObjects({ 10240, 0, 10251, 5 }, found);
    EXPECT_THAT(found, ElementsAre(words[7], words[1024], words[1025]));

    // This array holds references of its own and must let go before the counts are compared with
    // 1.
    found.clear();
    collection = nullptr;
    EXPECT_TRUE(std::ranges::all_of(words, [](const auto& word) { return word->RefCount() == 1; }));
}

TEST(BalancedArray, GrowsByHalf)
{
    CBalancedArray<int> array;
    std::set<int> capacities;
    for (int i = 0; i < 20; ++i) {
        array.Add(i);
        capacities.insert(array.BufferSize());
    }
    // The buffer grows by half, rounded down, but by at least one: 1 to 2, 4 to 6, 9 to 13. The
    // twentieth element no longer fits in 19, hence 28.
    EXPECT_THAT(capacities, ElementsAre(1, 2, 3, 4, 6, 9, 13, 19, 28));
    EXPECT_TRUE(std::ranges::equal(CBalancedArray<int>(array), std::views::iota(0, 20)));
}

TEST(StripIterator, GivesTheObjectsOfEachStrip)
{
    CRandomRects random;
    std::deque<CRectangularArea> storage;
    CAreas areas;
    for (int i = 0; i < 200; ++i)
        areas.push_back(&storage.emplace_back(random.Next(1000)));
    CRectangularObjectsVertIterator<CRectangularArea> iterator;
    iterator.Initialize(areas);

    // The strips overlap, leave gaps, and the last one goes back up from 600 to 100, so the
    // iterator must drop objects and also take earlier ones in again.
    for (const CInterval strip : { CInterval(-50, 0), { 0, 40 }, { 30, 200 }, { 600, 610 }, { 100, 300 } }) {
        iterator.SetNextEnd(strip.end);
        iterator.SetNextStart(strip.start);
        CAreas found;
        iterator.GetObjects(found);
        // The order within a strip is left open, unlike in the map's queries.
        EXPECT_THAT(found, testing::UnorderedElementsAreArray(select(areas, [&](auto& area) {
            return strip.Intersects(area.Rect().VertInterval());
        })));
    }
}

} // namespace
} // namespace Paginax
