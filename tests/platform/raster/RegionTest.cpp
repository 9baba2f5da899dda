/*
 * Checks CRegion by brute force: random shapes are held both as regions and as plain sets of
 * pixels, and an operation on the region must give the pixels that a per-pixel formula predicts.
 * Expected sets come from asking the formula about a small fixed square, actual ones from the
 * region's rectangles, whose strips are validated on the way. The random generators have constant
 * seeds, so a failing round can be repeated. Tests with hand-worked coordinates cover what pixels
 * can't show, such as component order, linking chains, infinite bounds, exceptions and the stored
 * format.
 */
#include <paginax/platform/base/Archive.h>
#include <paginax/platform/raster/Region.h>

#include <gmock/gmock.h>

#include <functional>
#include <random>
#include <set>

namespace Rgn {
namespace {

using Image::CRleStroke;
using testing::ElementsAre;
using TPixels = std::set<std::pair<int, int>>;

// Random shapes lie well within this square, also after a transform.
constexpr CRect plane(-26, -26, 26, 26);

// A result reaching beyond the plane would be cut off here but not in pixelsOf, so the two sets
// would differ and the check would fail.
TPixels pixelsWhere(const std::function<bool(int x, int y)>& isBlack)
{
    TPixels pixels;
    for (int x = plane.left; x < plane.right; ++x) {
        for (int y = plane.top; y < plane.bottom; ++y) {
            if (isBlack(x, y))
                pixels.emplace_hint(pixels.end(), x, y);
        }
    }
    return pixels;
}

TPixels pixelsOf(const CArray<CRect>& rects)
{
    TPixels pixels;
    for (const CRect& rect : rects) {
        for (int x = rect.left; x < rect.right; ++x) {
            for (int y = rect.top; y < rect.bottom; ++y)
                pixels.emplace(x, y);
        }
    }
    return pixels;
}

// Tests that read a region through here or through pixelsOf also check its inner form. EXPECT is
// used because the ASSERT macros need a function that returns void.
CArray<CRect> rectsOf(const CRegion& region)
{
    EXPECT_TRUE(isValid(region.Strips()));
    CArray<CRect> rects;
    region.GetRects(rects);
    return rects;
}

TPixels pixelsOf(const CRegion& region)
{
    return pixelsOf(rectsOf(region));
}

// A random shape, as a region and as plain pixels.
struct CShape {
    CArray<CRect> Rects;
    CRegion Region;
    TPixels Pixels;

    // Draws one to maxRects rectangles that may overlap, touch or be empty. Corners run from -10
    // to 4 and sides reach 7, so pixels stay between -10 and 10.
    CShape(std::mt19937& random, int maxRects)
    {
        const auto between = [&](int low, int high) { return low + static_cast<int>(random() % (high - low + 1)); };
        for (int count = between(1, maxRects); count > 0; --count) {
            const CPoint corner(between(-10, 4), between(-10, 4));
            const int maxSide = maxRects > 10 ? 3 : 7;
            Rects.emplace_back(corner.x, corner.y, corner.x + between(0, maxSide), corner.y + between(0, maxSide));
        }
        Region = CRegion(Rects);
        Pixels = pixelsOf(Rects);
    }

    bool Has(int x, int y) const { return Pixels.contains({ x, y }); }
    int CountIn(const CRect& rect) const
    {
        return std::ranges::count_if(
            Pixels, [&](auto pixel) { return rect.Contains(CPoint(pixel.first, pixel.second)); });
    }
};

// Splits pixels into parts joined by their sides; meeting at a corner doesn't join. The set is
// passed by value because the search uses it up.
std::set<TPixels> floodComponents(TPixels pixels)
{
    std::set<TPixels> components;
    while (!pixels.empty()) {
        TPixels component;
        for (std::vector pending{ *pixels.begin() }; !pending.empty();) {
            const auto [x, y] = pending.back();
            pending.pop_back();
            // Erasing doubles as the visited test: it returns 0 for a pixel outside the shape or
            // already taken, as several neighbours may queue the same one.
            if (pixels.erase({ x, y }) == 0)
                continue;
            component.emplace(x, y);
            pending.insert(pending.end(), { { x - 1, y }, { x + 1, y }, { x, y - 1 }, { x, y + 1 } });
        }
        components.insert(component);
    }
    return components;
}

// Drops the order of the regions. The check on insert fails when two regions cover the same
// pixels, which the set alone would hide.
std::set<TPixels> pixelSets(const CArray<CRegion>& regions)
{
    std::set<TPixels> sets;
    for (const CRegion& region : regions)
        EXPECT_TRUE(sets.insert(pixelsOf(region)).second);
    return sets;
}

TEST(Region, SetOperationsAndQuestionsAgreeWithPixels)
{
    std::mt19937 random(1);
    for (int round = 0; round < 200; ++round) {
        const CShape first(random, 10);
        const CShape second(random, 4);
        const CRegion& region = first.Region;
        const auto combined = [&](auto operation) {
            return pixelsWhere([&](int x, int y) { return operation(first.Has(x, y), second.Has(x, y)); });
        };
        const TPixels common = combined(std::logical_and());
        ASSERT_EQ(pixelsOf(region), first.Pixels);
        ASSERT_EQ(pixelsOf(region & second.Region), common);
        ASSERT_EQ(pixelsOf(region | second.Region), combined(std::logical_or()));
        ASSERT_EQ(pixelsOf(region ^ second.Region), combined(std::not_equal_to()));
        // On truth values, greater holds only for true against false: black in the first shape and
        // white in the second.
        ASSERT_EQ(pixelsOf(region - second.Region), combined(std::greater()));
        ASSERT_EQ(region.IntersectionArea(second.Region), SizeOf(common));
        ASSERT_EQ(region.HasIntersection(second.Region), !common.empty());
        ASSERT_EQ(region.IsRegionInRegion(second.Region), common == second.Pixels);
        ASSERT_EQ(region.Area(), SizeOf(first.Pixels));
        ASSERT_EQ(region.SurroundingRect(), UnionOfRects(first.Rects));
        ASSERT_EQ(second.Region.IsRectangular(), second.Region.SurroundingRect().Area() == SizeOf(second.Pixels));

        CRegion grown = region;
        for (const CRect& rect : second.Rects) {
            ASSERT_EQ(region.IntersectionArea(rect), first.CountIn(rect));
            ASSERT_EQ(region.HasIntersection(rect), first.CountIn(rect) > 0);
            ASSERT_TRUE(rect.IsEmpty() || region.IsRectInRegion(rect) == (first.CountIn(rect) == rect.Area()));
            ASSERT_EQ(region.IsInRect(rect.Inflated(8)), first.CountIn(rect.Inflated(8)) == SizeOf(first.Pixels));
            ASSERT_EQ(region.IsPointInRegion(rect.TopLeft()), first.Has(rect.left, rect.top));
            grown |= rect;
            ASSERT_EQ(grown.Area(), SizeOf(pixelsOf(grown)));
        }
        ASSERT_TRUE(grown == (region | second.Region));
    }
}

TEST(Region, TransformsAgreeWithPixels)
{
    std::mt19937 random(2);
    for (int round = 0; round < 60; ++round) {
        const CShape shape(random, 8);
        const auto after = [&](auto transform, auto... arguments) {
            CRegion region = shape.Region;
            (region.*transform)(arguments...);
            return pixelsOf(region);
        };
        const auto quadCount = [&](int x, int y) {
            return shape.Has(2 * x, 2 * y) + shape.Has(2 * x + 1, 2 * y) + shape.Has(2 * x, 2 * y + 1)
                + shape.Has(2 * x + 1, 2 * y + 1);
        };
        ASSERT_EQ(after(&CRegion::Offset, 3, -2), pixelsWhere([&](int x, int y) { return shape.Has(x - 3, y + 2); }));
        ASSERT_EQ(after(&CRegion::Transpose), pixelsWhere([&](int x, int y) { return shape.Has(y, x); }));
        // The shift rounds down for negative coordinates too: -1 >> 1 is -1, while -1 / 2 is 0 and
        // would draw pixel -1 from source pixel 0.
        ASSERT_EQ(after(&CRegion::Zoom), pixelsWhere([&](int x, int y) { return shape.Has(x >> 1, y >> 1); }));
        ASSERT_EQ(after(&CRegion::Scale, rational(2), rational(2)), after(&CRegion::Zoom));
        ASSERT_EQ(after(&CRegion::StretchAnd), pixelsWhere([&](int x, int y) { return quadCount(x, y) == 4; }));
        ASSERT_EQ(after(&CRegion::StretchOr), pixelsWhere([&](int x, int y) { return quadCount(x, y) > 0; }));

        // The list starts at row -4, so it covers rows -4 to 1 and the others stay put. Row -1
        // reads shifts[3], which is -3, and its pixel x comes from x + 3.
        const CArray<int> shifts{ 2, 2, 0, -3, 1, 1 };
        ASSERT_EQ(after(&CRegion::ShiftHorizontally, shifts, -4),
            pixelsWhere([&](int x, int y) { return shape.Has(y >= -4 && y < 2 ? x - shifts[y + 4] : x, y); }));
        ASSERT_EQ(after(&CRegion::ShiftHorizontally, CArray<int>(), 0), shape.Pixels);

        // Nine rounds in a row go through each pairing of -1, 0 and 1; round 5 gives dx 1 and dy
        // 0.
        const int dx = round % 3 - 1;
        const int dy = round / 3 % 3 - 1;
        const auto morph = [](int amount, bool before, bool here, bool beyond) {
            return amount > 0 ? before || here || beyond : here && (amount == 0 || (before && beyond));
        };
        // Rows come before columns, which matters when the signs differ. Take the diagonal (0, 0),
        // (1, 1), (2, 2) with dx 1 and dy -1: widened first, column 1 is black in all three rows
        // and (1, 1) survives; shrunk first, nothing would.
        const auto inRow = [&](int x, int y) {
            return morph(dx, shape.Has(x - 1, y), shape.Has(x, y), shape.Has(x + 1, y));
        };
        ASSERT_EQ(after(&CRegion::Inflate, dx, dy),
            pixelsWhere([&](int x, int y) { return morph(dy, inRow(x, y - 1), inRow(x, y), inRow(x, y + 1)); }));
    }
}

TEST(Region, ComponentsAndHolesAgreeWithFlooding)
{
    std::mt19937 random(3);
    int holeCount = 0;
    for (int round = 0; round < 100; ++round) {
        const CShape shape(random, 120);
        CArray<CRegion> parts;
        shape.Region.GetConnectedRegions(parts);
        ASSERT_EQ(pixelSets(parts), floodComponents(shape.Pixels));

        // One pixel of margin joins the white around the shape into a single part, even where the
        // shape touches its bounding box.
        const CRect around = shape.Region.SurroundingRect().Inflated(1);
        auto holes = floodComponents(
            pixelsWhere([&](int x, int y) { return around.Contains(CPoint(x, y)) && !shape.Has(x, y); }));
        // Sets compare by their smallest pixel first, and the outside holds the top left corner of
        // the frame, so it comes first.
        holes.erase(holes.begin()); // the outside
        shape.Region.GetHolesRegions(parts);
        ASSERT_EQ(pixelSets(parts), holes);
        holeCount += SizeOf(holes);

        CArray<CRect> chain;
        // The chain must be linked without breaks and cover the shape, but it may cover more,
        // since links fill white space between parts.
        shape.Region.GetCompatibleRects(chain);
        ASSERT_TRUE(CRegion::IsCompatibleRects(chain));
        ASSERT_TRUE(CRegion(chain).IsRegionInRegion(shape.Region));
    }
    EXPECT_GT(holeCount, 50);
}

// From the top, the cup's right arm starts in row 0, the dot in row 1 and the left arm in row 2;
// row 5 joins the arms. The joined part is listed after the dot, where its left arm stands,
// although its right arm starts first. Arrays are compared here because pixelSets would lose the
// order.
TEST(Region, AJoinedComponentTakesThePlaceOfItsLeftmostArm)
{
    const CRect dot(20, 1, 21, 2);
    const CRegion cup(CArray<CRect>{ { 8, 0, 9, 5 }, { 0, 2, 1, 5 }, { 0, 5, 9, 6 } });
    CArray<CRegion> parts;
    (cup | CRegion(dot)).GetConnectedRegions(parts);
    EXPECT_TRUE(parts == (CArray<CRegion>{ CRegion(dot), cup }));
}

TEST(Region, LinksDistantRectangles)
{
    const auto chainOf = [](const CArray<CRect>& rects) {
        CArray<CRect> chain;
        CRegion(rects).GetCompatibleRects(chain);
        return chain;
    };
    // The rectangles are 3 columns and 2 rows apart. The last row of the upper one is stretched
    // right to 6, row 2 bridges the gap, and row 3 extends the lower one upwards from column 3.
    EXPECT_THAT(chainOf({ { 0, 0, 3, 2 }, { 6, 4, 10, 6 } }),
        ElementsAre(CRect(0, 0, 3, 1), CRect(0, 1, 6, 2), CRect(3, 2, 6, 3), CRect(3, 3, 10, 4), CRect(6, 4, 10, 6)));
    EXPECT_THAT(chainOf({ { 3, 0, 5, 1 }, { 0, 2, 3, 3 } }),
        ElementsAre(CRect(2, 0, 5, 1), CRect(2, 1, 3, 2), CRect(0, 2, 3, 3)));
    // Row 1 is missing between these two, and such a vertical gap makes the call throw.
    CArray<CRect> broken{ { 0, 0, 1, 1 }, { 0, 2, 1, 3 } };
    EXPECT_THROW(CRegion::FillSpacesHorizontally(broken), CInternalError);
}

TEST(Region, ScalingKeepsThinRunsWithinTheBounds)
{
    // The bounds 0 to 6 shrink to 0 to 2. Each run becomes thinner than a pixel yet leaves ink,
    // and together they fill the bounds.
    CRegion region(CArray<CRect>{ { 0, 0, 1, 1 }, { 5, 0, 6, 1 } });
    region.Scale(rational(1, 3), 1);
    EXPECT_THAT(rectsOf(region), ElementsAre(CRect(0, 0, 2, 1)));
    // Alone, this run gets the bounds 4/3 and 5/3, with no whole pixel between them, and vanishes.
    region = CRegion(CRect(4, 0, 5, 1));
    region.Scale(rational(1, 3), 1);
    EXPECT_TRUE(region.IsEmpty());
}

TEST(Region, IsRebuiltFromItsLinesAndBits)
{
    constexpr int side = 24;
    std::mt19937 random(4);
    for (int round = 0; round < 100; ++round) {
        const CShape shape(random, 12);
        CRegion moved = shape.Region;
        // GetLine throws for a region that reaches left of column 0, as checked below, so the
        // shape is first moved to positive columns and rows.
        moved.Offset(35, 10);
        CArray<CRleStroke> block;
        CArray<CDynamicBitSet> bits(side);
        CRegion appended;
        // Starts out black in all rows, which shows whether AddLine replaces a row or merely adds
        // to it.
        CRegion overwritten(CRect(0, 0, 99, side));
        for (int y = 0; y < side; ++y) {
            std::copy(moved.GetLine(y), Image::NextLine(moved.GetLine(y)), std::back_inserter(block));
            appended.AddLine(moved.GetLine(y), y, 1);
            // 7 and 24 share no factor, so this reaches each row once but out of order: 0, 7, 14,
            // 21, 4 and so on.
            overwritten.AddLine(moved.GetLine(y * 7 % side), y * 7 % side, 1);
        }
        for (const auto& [x, y] : shape.Pixels)
            bits[y + 10].Set(x + 35);
        ASSERT_EQ(pixelsOf(CRegion::FromLines(block.data(), side, { -35, -10 })), shape.Pixels);
        ASSERT_EQ(pixelsOf(CRegion::FromBits(bits, { -35, -10 })), shape.Pixels);
        ASSERT_TRUE(appended == moved && overwritten == moved);
    }
    // Bits 30 and 31 of the first word are set and the other two words are full, so the group ends
    // at 95, the index of its last set bit.
    EXPECT_EQ(findEndGroupElement(CDynamicBitSet::FromWords({ 0xC0000000, ~0U, ~0U }), 30), 95);
    EXPECT_THROW(findEndGroupElement({ 3 }, 2), CInternalError);
    EXPECT_THROW(CRegion::FromLines(&SENTINEL_STROKE, 0, {}), CInternalError);
    EXPECT_THROW(CRegion(CRect(-1, 0, 3, 3)).GetLine(1), CInternalError);
}

// A shape given as the runs of a scan, row by row, is the same region, strips and all, whether it is made from a
// one-row rectangle for each run or from the rows as lines; rows may repeat the row above or hold no run, but the first
// and the last hold one, as those of a connected component do.
TEST(Region, FromTheRunsOfAScanIsTheSameAsFromARectangleForEachRun)
{
    std::mt19937 random(58);
    const auto between = [&](int low, int high) { return low + static_cast<int>(random() % (high - low + 1)); };
    for (int round = 0; round < 300; ++round) {
        const CPoint origin(between(-20, 20), between(-20, 20));
        const int rows = between(1, 30);
        CArray<CRleStroke> block;
        CArray<CRect> rects;
        CArray<CRleStroke> row;
        for (int y = 0; y < rows; ++y) {
            // Of six equal chances, one repeats the row above and one leaves an inner row empty.
            // An empty row is never repeated, which also keeps the last row from being empty.
            const int kind = between(0, 5);
            if (kind == 0 && !row.empty()) {
                // The row above once more.
            } else {
                row.clear();
                const bool isEmpty = kind == 1 && y > 0 && y + 1 < rows;
                for (int x = between(0, 3); !isEmpty && x < 60; x += between(1, 4)) {
                    const int end = x + between(1, 5);
                    row.emplace_back(x, end);
                    x = end;
                }
                if (row.empty() && !isEmpty)
                    row.emplace_back(0, 1);
            }
            for (const CRleStroke& run : row)
                rects.emplace_back(origin.x + run.Start, origin.y + y, origin.x + run.End, origin.y + y + 1);
            block.insert(block.end(), row.begin(), row.end());
            block.push_back(SENTINEL_STROKE);
        }
        const CRegion fromRects(rects);
        const CRegion fromLines = CRegion::FromLines(block.data(), rows, origin);
        ASSERT_TRUE(fromLines == fromRects) << "round " << round;
        ASSERT_EQ(rectsOf(fromLines), rectsOf(fromRects)) << "round " << round;
        ASSERT_EQ(fromLines.Strips().Count(), fromRects.Strips().Count()) << "round " << round;
    }
}

TEST(Region, MayBeEmptyOrUnbounded)
{
    // An empty region reports an upside-down range, so taking the minimum and maximum with another
    // range leaves that one unchanged.
    EXPECT_EQ(std::pair(CRegion().GetTop(), CRegion().GetBottom()), std::pair(PlusInfinity, MinusInfinity));
    const CRect endless(0, MinusInfinity, 4, PlusInfinity);
    CRegion region(CArray<CRect>{ endless });
    EXPECT_TRUE(region == CRegion(endless) && region.IsRectangular() && region.IsRectInRegion(endless));
    EXPECT_EQ(region.SurroundingRect(), endless);
    EXPECT_EQ(region.IntersectionArea(CRect(2, 0, 9, 5)), 10);
    EXPECT_THROW(region.Area(), CInternalError);
    region.StretchOr();
    EXPECT_THAT(rectsOf(region), ElementsAre(CRect(0, MinusInfinity / 2, 2, PlusInfinity / 2)));
}

TEST(Region, LoadsOnlySoundArchives)
{
    const auto load = [](const CArray<int>& words, CRegion& region) {
        CMemoryFile file;
        file.Write(words.data(), SizeOf(words) * sizeof(int));
        CMemoryFile source(file.Bytes());
        CArchive archive(source, CArchive::AD_Load);
        region.Serialize(archive);
    };
    // The number of rectangles comes first, then left, top, right and bottom of each, with
    // infinite bounds stored as they are.
    const CArray<int> stored{ 2, 0, MinusInfinity, 4, 10, 6, 10, 7, 12 };
    CRegion region;
    load(stored, region);
    // These are a negative count, a left edge 5 beyond the right edge 4, and a count far larger
    // than the data behind it. The region must keep its earlier content.
    for (const CArray<int>& bad : CArray<CArray<int>>{ { -1 }, { 1, 5, 0, 4, 1 }, { PlusInfinity, 0, 0, 1, 1 } })
        EXPECT_THROW(load(bad, region), CCheckException);
    EXPECT_THAT(rectsOf(region), ElementsAre(CRect(0, MinusInfinity, 4, 10), CRect(6, 10, 7, 12)));

    CMemoryFile file;
    CArchive archive(file, CArchive::AD_Store);
    region.Serialize(archive);
    EXPECT_TRUE(std::ranges::equal(std::as_bytes(std::span(file.Bytes())), std::as_bytes(std::span(stored))));
}

} // namespace
} // namespace Rgn
