/*
 * Compares FormRegionsInTurn with a plain reference that forms every region against all the
 * others. Both get the same frame, margin and regions, first for layouts chosen by hand and then
 * for random ones, and the results must agree in number, order, bounds and shape. The regions are
 * formed one after another, and each sees the earlier ones as already formed, so their order
 * matters.
 */
#include "elements/division/structure/FinalRegions.h"

#include "toolset/regions/RegionFormer.h"

#include <paginax/platform/image/Region.h>

#include <gmock/gmock.h>

#include <random>

namespace Paginax {
namespace {

using TRegions = CArray<CPtr<const Image::IRegion>>;

constexpr int resolution = 300;

// Each region handed all the others, as the areas' regions were formed before the former was asked only of those
// that can reach it.
TRegions formEachAgainstAllOthers(const Image::IRegion* frame, int margin, TRegions regions)
{
    // Each result replaces its region at once. Of three regions, the second is formed against the
    // finished first and the still unformed third. The list is a copy, so the caller's regions
    // stay as they were for the other computation.
    for (int index = 0; index < SizeOf(regions); ++index) {
        const TRegions own{ regions[index] };
        TRegions others = regions;
        others.erase(others.begin() + index);
        regions[index] = CRegionFormer(frame, resolution, -1, own, others).FormRegion(margin, true, true);
    }
    return regions;
}

void expectFormedAlike(const Image::IRegion* frame, int margin, const TRegions& regions)
{
    const TRegions expected = formEachAgainstAllOthers(frame, margin, regions);
    const TRegions formed = FormRegionsInTurn(frame, resolution, margin, regions);
    // A difference in number ends this function here, before the loop could read past the end of
    // the shorter list.
    ASSERT_EQ(formed.size(), expected.size());
    for (int index = 0; index < SizeOf(formed); ++index) {
        // The bounds are compared first because a mismatch prints readable numbers; the shapes may
        // still differ within equal bounds.
        EXPECT_EQ(formed[index]->Rect(), expected[index]->Rect()) << index;
        EXPECT_TRUE(formed[index]->IsEqualTo(expected[index])) << index;
    }
}

CPtr<const Image::IRegion> regionOf(CArray<CRect> rects)
{
    return Image::MakeRegion(rects);
}

TEST(FinalRegions, EachIsFormedAsAgainstAllTheOthers)
{
    const auto frame = Image::MakeRegion(CRect(0, 0, 1000, 800));
    const struct {
        const char* name;
        TRegions regions;
    } cases[]{
        { "none", {} },
        { "one", { regionOf({ { 100, 100, 300, 200 } }) } },
        { "equal", { regionOf({ { 100, 100, 300, 200 } }), regionOf({ { 100, 100, 300, 200 } }) } },
        { "touching",
            { regionOf({ { 100, 100, 300, 200 } }), regionOf({ { 300, 100, 500, 200 } }),
                regionOf({ { 100, 200, 300, 260 } }) } },
        { "within the margin", { regionOf({ { 100, 100, 300, 200 } }), regionOf({ { 320, 100, 500, 200 } }) } },
        { "far apart", { regionOf({ { 10, 10, 60, 40 } }), regionOf({ { 900, 700, 990, 790 } }) } },
        { "an outline around another",
            { regionOf({ { 100, 100, 600, 130 }, { 100, 130, 130, 400 }, { 570, 130, 600, 400 } }),
                regionOf({ { 200, 200, 400, 300 } }), regionOf({ { 100, 400, 600, 430 } }) } },
        { "at the frame's edges",
            { regionOf({ { 0, 0, 50, 800 } }), regionOf({ { 950, 0, 1000, 800 } }),
                regionOf({ { 60, 0, 940, 20 } }) } },
    };
    for (const auto& [name, regions] : cases) {
        SCOPED_TRACE(name);
        for (const int margin : { 0, 12, 50 })
            expectFormedAlike(frame, margin, regions);
    }
}

TEST(FinalRegions, SeededPagesAreFormedAsAgainstAllTheOthers)
{
    for (unsigned seed = 0; seed < 150; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto between = [&](int min, int max) { return std::uniform_int_distribution<int>(min, max)(random); };
        const CRect page(0, 0, between(200, 900), between(200, 900));
        auto frame = Image::MakeRegion(page);
        // About half of the frames have a hole from a third to a half of each side, 200 to 300 on
        // a page 600 wide, so the frame is not always a plain rectangle.
        if (between(0, 1) == 1)
            frame->Subtract(CRect(page.right / 3, page.bottom / 3, page.right / 2, page.bottom / 2));
        TRegions regions;
        for (int count = between(0, 30); count > 0; --count) {
            CArray<CRect> rects;
            for (int parts = between(1, 3); parts > 0; --parts) {
                // The left side stays at least 2 short of the page's right and the width is at
                // least 1, so a part never comes out empty, even after it is clipped to the page.
                const int left = between(0, page.right - 2);
                const int top = between(0, page.bottom - 2);
                rects.push_back({ left, top, std::min<int>(page.right, left + between(1, 120)),
                    std::min<int>(page.bottom, top + between(1, 60)) });
            }
            auto region = Image::MakeRegion(rects);
            // Cutting to the frame can leave nothing of a region that lies wholly in the hole, and
            // such a region is left out.
            region->Intersect(frame);
            if (!region->IsEmpty())
                regions.push_back(region);
        }
        expectFormedAlike(frame, between(0, 40), regions);
    }
}

} // namespace
} // namespace Paginax
