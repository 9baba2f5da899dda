#include "elements/columns/incuts/TextColumnIncutsFinder.Noise.h"

#include "toolset/geometry/RectComparers.h"

#include <paginax/platform/objects/RasterComponent.h>
#include <paginax/platform/objects/RectangularObjectsMap.h>

#include <gtest/gtest.h>

#include <random>
#include <span>

namespace Paginax {
namespace {

using CWords = CArray<CPtr<const CWordFragment>>;

// What the grouping and the merging must give, as the plain walk of every fragment against every other gives it.
CArray<CSRect> groupByWalkingAll(const CArray<const CWordFragment*>& noise)
{
    CArray<CSRect> rects;
    for (auto seed = noise.begin(); seed != noise.end(); ++seed) {
        if ((*seed)->Scratch() != 0)
            continue;
        CSRect& rect = rects.emplace_back();
        rect |= (*seed)->Rect();
        (*seed)->SetScratch(1);
        for (const CWordFragment* later : std::span(seed + 1, noise.end())) {
            if (later->Scratch() == 0 && later->Rect().Intersects(rect)) {
                rect |= later->Rect();
                later->SetScratch(1);
            }
        }
    }
    return rects;
}

void mergeByWalkingAll(const CWords& leftOver, CArray<CSRect>& rects)
{
    for (CSRect& rect : rects) {
        const CSRect before = rect;
        for (const auto& fragment : leftOver) {
            if (fragment->Rect().Intersects(before)) {
                rect |= fragment->Rect();
                fragment->SetScratch(1);
            }
        }
    }
}

// The left-over fragments, and the noise among them in their order.
struct CNoise {
    CWords leftOver;
    CArray<const CWordFragment*> noise;

    // Without a choice, every left-over is noise. Those repeated are listed again at the end of the noise.
    CNoise(const CArray<CSRect>& rects, const CArray<bool>& isNoise, const CArray<int>& repeated)
    {
        for (const CSRect& rect : rects)
            leftOver.push_back(MakeObject<CWordFragment>(rect));
        for (size_t index = 0; index < leftOver.size(); ++index) {
            if (isNoise.empty() || isNoise[index])
                noise.push_back(leftOver[index]);
        }
        for (const int index : repeated)
            noise.push_back(leftOver.at(index));
    }

    void SetMarks(const CArray<intptr_t>& marks) const
    {
        for (size_t index = 0; index < leftOver.size(); ++index)
            leftOver[index]->SetScratch(marks.empty() ? 0 : marks[index]);
    }
    CArray<intptr_t> Marks() const
    {
        CArray<intptr_t> marks;
        for (const auto& fragment : leftOver)
            marks.push_back(fragment->Scratch());
        return marks;
    }
};

// Groups and then merges the same fragments both ways, from the same marks, and compares rectangles and marks.
void expectSameAsWalkingAll(const CNoise& fragments, const CArray<intptr_t>& marks = {})
{
    fragments.SetMarks(marks);
    CArray<CSRect> expected = groupByWalkingAll(fragments.noise);
    const CArray<intptr_t> expectedGroupMarks = fragments.Marks();
    mergeByWalkingAll(fragments.leftOver, expected);
    const CArray<intptr_t> expectedMergeMarks = fragments.Marks();

    fragments.SetMarks(marks);
    CArray<CSRect> rects = groupNoise(fragments.noise);
    EXPECT_EQ(fragments.Marks(), expectedGroupMarks);
    mergeCutNoiseRects(fragments.leftOver, rects);
    EXPECT_EQ(rects, expected);
    EXPECT_EQ(fragments.Marks(), expectedMergeMarks);
}

struct CNoiseCase {
    const char* name;
    CArray<CSRect> rects;
    // Fragments listed a second time, at the end of the noise.
    CArray<int> repeated = {};
    // Fragments taken before the grouping starts.
    CArray<intptr_t> marks = {};
    // Which left-overs are noise; all when empty.
    CArray<bool> isNoise = {};
};

const CNoiseCase noiseCases[] = {
    { "overlapping pairs", { { 0, 0, 10, 10 }, { 5, 5, 15, 15 }, { 40, 0, 50, 10 }, { 45, 5, 55, 15 } } },
    { "touching is not meeting", { { 0, 0, 10, 10 }, { 10, 0, 20, 10 }, { 0, 10, 10, 20 }, { 10, 10, 20, 20 } } },
    { "equal rectangles", { { 3, 3, 9, 9 }, { 3, 3, 9, 9 }, { 3, 3, 9, 9 }, { 8, 8, 12, 12 } } },
    // The third meets the first only once the fourth has grown it, and comes before the fourth.
    { "no look back", { { 0, 0, 10, 10 }, { 30, 0, 40, 10 }, { 20, 20, 30, 30 }, { 5, 5, 25, 25 } } },
    { "a chain in order", { { 0, 0, 10, 10 }, { 8, 0, 18, 10 }, { 16, 0, 26, 10 }, { 24, 0, 34, 10 } } },
    { "a chain against order", { { 24, 0, 34, 10 }, { 16, 0, 26, 10 }, { 8, 0, 18, 10 }, { 0, 0, 10, 10 } } },
    { "growth in every direction",
        { { 50, 50, 60, 60 }, { 40, 55, 52, 58 }, { 58, 52, 70, 54 }, { 52, 40, 54, 52 }, { 55, 58, 57, 75 },
            { 35, 35, 41, 41 }, { 69, 74, 80, 80 } } },
    { "nested", { { 10, 10, 20, 20 }, { 0, 0, 30, 30 }, { 12, 12, 14, 14 }, { 29, 29, 40, 40 } } },
    { "listed twice", { { 0, 0, 10, 10 }, { 5, 0, 15, 10 }, { 30, 0, 40, 10 } }, { 1, 0, 2 } },
    { "taken before", { { 0, 0, 10, 10 }, { 5, 0, 15, 10 }, { 12, 0, 20, 10 } }, {}, { 0, 1, 0 } },
    // Merging takes in left-overs that are not noise, and those taken by another rectangle.
    { "not noise", { { 0, 0, 10, 10 }, { 8, 0, 30, 10 }, { 20, 0, 40, 10 }, { 50, 0, 60, 10 }, { 55, 0, 65, 10 } }, {},
        {}, { true, false, true, true, false } },
    // Empty rectangles meet a rectangle that they lie strictly across, and add nothing to it.
    { "empty ones",
        { { 5, 0, 5, 10 }, { 0, 2, 10, 8 }, { 10, 0, 10, 10 }, { 3, 5, 30, 5 }, { 20, 0, 30, 10 }, { 7, 1, 7, 9 } } },
    { "an empty one on the seam of growth", { { 0, 0, 10, 10 }, { 8, 0, 20, 10 }, { 10, 2, 10, 8 } } },
    { "an empty seed", { { 5, 5, 5, 5 }, { 0, 0, 10, 10 }, { 5, 0, 5, 20 } } },
    // An empty rectangle is the zero one, which a fragment across the origin meets.
    { "an empty seed at the origin", { { 5, 5, 5, 5 }, { -5, -5, 5, 5 }, { 3, 3, 8, 8 }, { -9, 0, -4, 2 } } },
};

TEST(TextColumnIncutsNoise, GroupsAndMergesAsTheWalkOfAllAgainstAll)
{
    for (const CNoiseCase& noiseCase : noiseCases) {
        SCOPED_TRACE(noiseCase.name);
        expectSameAsWalkingAll(CNoise(noiseCase.rects, noiseCase.isNoise, noiseCase.repeated), noiseCase.marks);
    }
}

// Many small fragments, also more than the spatial index takes before it lays its grid, among left-overs that are not
// noise; sizes and places are drawn so that fragments often meet, touch and repeat.
TEST(TextColumnIncutsNoise, GroupsAndMergesRandomFragmentsAsTheWalkOfAllAgainstAll)
{
    std::mt19937 random(20261229);
    const auto between = [&](int min, int max) { return std::uniform_int_distribution(min, max)(random); };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int count = between(1, 400);
        const int spread = between(20, 600);
        const int maxSize = between(1, 40);
        CArray<CSRect> rects;
        for (int index = 0; index < count; ++index) {
            const int left = between(0, spread) / 2 * 2;
            const int top = between(0, spread) / 2 * 2;
            rects.emplace_back(left, top, left + between(1, maxSize), top + between(1, maxSize));
        }
        const int noiseShare = between(0, 4);
        CArray<bool> isNoise;
        for (int index = 0; index < count; ++index)
            isNoise.push_back(between(1, 4) <= noiseShare);
        CArray<int> repeated;
        for (int index = between(-8, 3); index > 0; --index)
            repeated.push_back(between(0, count - 1));
        expectSameAsWalkingAll(CNoise(rects, isNoise, repeated));
    }
}

// Words of every size in random bands: the search outward from a side finds a passing word exactly when the band holds
// one.
TEST(TextColumnIncutsNoise, FindsAWordNearAsInTheWholeBand)
{
    std::mt19937 random(20261230);
    const auto between = [&](int min, int max) { return std::uniform_int_distribution(min, max)(random); };
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        CWordFragments words;
        CArray<CPtr<CWordFragment>> held;
        for (int count = between(0, 300); count > 0; --count) {
            const int left = between(0, 2000);
            const int top = between(0, 300);
            held.push_back(
                MakeObject<CWordFragment>(CSRect(left, top, left + between(1, between(1, 120)), top + between(1, 60))));
            words.AddObject(held.back());
        }
        const int minSize = between(1, 60);
        const auto passes = [&](const CWordFragment* word) { return word->Rect().MaxDimension() >= minSize; };
        for (int band = 0; band < 20; ++band) {
            const int left = between(-50, 2000);
            const int top = between(-20, 300);
            const CSRect rect(left, top, left + between(1, 2100), top + between(1, 80));
            const bool expected = std::ranges::any_of(words.GetRectObjects(rect), passes);
            for (const TSide side : { SD_Left, SD_Right })
                EXPECT_EQ(AnyWordNear(words, rect, side, between(-2, 60), passes), expected);
        }
    }
}

// Whether a fragment may join a noise rectangle, drawn for each fragment and size of the rectangle; one that may not
// stops the walk when it lies across the rectangle's columns.
struct CExpansionLog {
    CArray<std::pair<const CWordFragment*, CSRect>> offers;

    bool TakeOrPass(const CWordFragment* candidate, CSRect& rect, int refusals)
    {
        offers.emplace_back(candidate, rect);
        const auto hash =
            reinterpret_cast<uintptr_t>(candidate) / sizeof(CWordFragment) + 7 * rect.Width() + 13 * rect.Height();
        if (static_cast<int>(hash % 10) < refusals)
            return !candidate->OverlapsHorizontally(rect);
        rect |= candidate->Rect();
        candidate->SetScratch(1);
        return true;
    }
};

// The growth as it was made: the list sorted again by top and by bottom for each rectangle, walked from its start.
bool expandByWalkingAll(CArray<const CWordFragment*>& candidates, CSRect& rect, int maxGap, auto takeOrPass)
{
    SortByTop(candidates);
    for (const CWordFragment* candidate : candidates) {
        if (candidate->Top() < rect.top)
            continue;
        if (candidate->Top() > rect.bottom + maxGap || !takeOrPass(candidate))
            break;
    }
    SortBySide(candidates, SD_Bottom);
    for (const CWordFragment* candidate : candidates | std::views::reverse) {
        if (candidate->Bottom() > rect.top || candidate->Bottom() < rect.top - maxGap)
            continue;
        if (!takeOrPass(candidate))
            break;
    }
    return std::erase_if(candidates, [](const CWordFragment* fragment) { return fragment->Scratch() != 0; }) > 0;
}

// Rectangles grown in turn over fragments on a coarse lattice, so that tops and bottoms tie often, both ways: the same
// fragments are offered in the same order to the same rectangles, and the same are taken.
TEST(TextColumnIncutsNoise, GrowsRectanglesAsSortingTheLeftOversForEachDid)
{
    std::mt19937 random(20261230);
    const auto between = [&](int min, int max) { return std::uniform_int_distribution(min, max)(random); };
    int takenCount = 0;
    int stoppedCount = 0;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int spread = between(2, 40);
        CArray<CSRect> fragmentRects;
        for (int count = between(0, 200); count > 0; --count) {
            const int left = 4 * between(0, spread);
            const int top = 4 * between(0, spread);
            fragmentRects.emplace_back(left, top, left + 4 * between(0, 4), top + 4 * between(0, 3));
        }
        CArray<CSRect> seeds;
        for (int count = between(1, 12); count > 0; --count) {
            const int left = 4 * between(0, spread);
            const int top = 4 * between(0, spread);
            seeds.emplace_back(left, top, left + 4 * between(1, 6), top + 4 * between(1, 6));
        }
        const CNoise fragments(fragmentRects, {}, {});
        CArray<intptr_t> marks;
        for (size_t index = 0; index < fragmentRects.size(); ++index)
            marks.push_back(between(0, 5) == 0 ? 1 : 0);
        const int maxGap = between(0, 12);
        const int refusals = between(0, 6);

        fragments.SetMarks(marks);
        CArray<CSRect> expected = seeds;
        CExpansionLog expectedLog;
        CArray<bool> expectedGrowth;
        CArray<const CWordFragment*> candidates;
        for (const auto& fragment : fragments.leftOver) {
            if (fragment->Scratch() == 0)
                candidates.push_back(fragment.get());
        }
        const CArray<const CWordFragment*> untaken = candidates;
        for (CSRect& rect : expected) {
            expectedGrowth.push_back(expandByWalkingAll(candidates, rect, maxGap,
                [&](const CWordFragment* candidate) { return expectedLog.TakeOrPass(candidate, rect, refusals); }));
        }
        const CArray<intptr_t> expectedMarks = fragments.Marks();

        fragments.SetMarks(marks);
        CArray<CSRect> rects = seeds;
        CExpansionLog log;
        CArray<bool> growth;
        CNoiseExpansion expansion(untaken);
        for (CSRect& rect : rects) {
            const auto takeOrPass = [&](const CWordFragment* candidate) {
                return log.TakeOrPass(candidate, rect, refusals);
            };
            expansion.WalkDown(rect, maxGap, takeOrPass);
            expansion.WalkUp(rect, maxGap, takeOrPass);
            growth.push_back(expansion.EndTurn());
        }

        EXPECT_EQ(log.offers, expectedLog.offers);
        EXPECT_EQ(rects, expected);
        EXPECT_EQ(growth, expectedGrowth);
        EXPECT_EQ(fragments.Marks(), expectedMarks);
        takenCount += static_cast<int>(std::ranges::count(expectedGrowth, true));
        stoppedCount += static_cast<int>(
            std::ranges::count_if(expectedLog.offers, [&](const auto& offer) { return offer.first->Scratch() == 0; }));
    }
    EXPECT_GT(takenCount, 500);
    EXPECT_GT(stoppedCount, 500);
}

// The growth by gradient components as it was made: those of the free space filtered once, then all of them walked from
// the last, again and again until none adds anything.
CSRect growByWalkingAll(const CRectangularObjectsMap<const CRasterComponent>& components, const CSRect& freeSpace,
    const CSRect& regionRect, CSRect rect)
{
    CArray<const CRasterComponent*> inFreeSpace;
    for (const CRasterComponent* component : components.GetRectObjects(freeSpace)) {
        if (component->IsInsideRect(regionRect) && freeSpace.VertInterval().Contains(component->Rect().VertInterval()))
            inFreeSpace.push_back(component);
    }
    for (CSRect before; before != rect;) {
        before = rect;
        for (const CRasterComponent* component : inFreeSpace | std::views::reverse) {
            if (component->Overlaps(rect) && HorizontalOverlap(component->Rect(), rect) > component->Width() / 2)
                rect |= component->Rect();
        }
    }
    return rect;
}

// Tints on a coarse lattice, some empty, some off the region or across the free space's rows; rectangles of every kind,
// empty ones too: each grows as the walk of all the tints again and again grew it.
TEST(TextColumnIncutsNoise, GrowsByGradientComponentsAsTheRepeatedWalkOfAllDid)
{
    std::mt19937 random(58);
    const auto between = [&](int min, int max) { return std::uniform_int_distribution(min, max)(random); };
    int grownCount = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        CArray<CPtr<CRasterComponent>> held;
        CRectangularObjectsMap<const CRasterComponent> components;
        const int spread = between(4, 60);
        for (int count = between(0, 300); count > 0; --count) {
            const int left = 4 * between(0, spread);
            const int top = 4 * between(0, spread);
            held.push_back(
                MakeObject<CRasterComponent>(CSRect(left, top, left + 4 * between(0, 8), top + 4 * between(0, 8))));
            components.AddObject(held.back());
        }
        const CSRect regionRect(
            4 * between(-2, 5), 4 * between(-2, 5), 4 * spread - 4 * between(-2, 5), 4 * spread - 4 * between(-2, 5));
        for (int query = 0; query < 40; ++query) {
            const int freeTop = 4 * between(-2, spread);
            const int freeLeft = 4 * between(-2, spread);
            const CSRect freeSpace(
                freeLeft, freeTop, freeLeft + 4 * between(0, spread), freeTop + 4 * between(spread / 2, 2 * spread));
            const int left = 4 * between(0, spread);
            const int top = 4 * between(0, spread);
            const CSRect rect(left, top, left + 4 * between(-1, 12), top + 4 * between(-1, 6));
            const CSRect expected = growByWalkingAll(components, freeSpace, regionRect, rect);
            EXPECT_EQ(GrowByGradientComponents(components, freeSpace, regionRect, rect), expected);
            grownCount += expected != rect ? 1 : 0;
        }
    }
    EXPECT_GT(grownCount, 200);
}

} // namespace
} // namespace Paginax
