/*
 * Checks CVoronoiDiagram against a slow but exact reference, then pins down clipping, rounding,
 * large input and the order of calls with small cases worked by hand. CSiteMaker turns a seed into
 * lists of sites, buildDiagram feeds a list to the diagram, and bordersOf turns the answer for one
 * site into a set. bruteForceBorders makes the same kind of set from CExactBorder, so the two
 * compare equal whatever order the neighbours come in. A diagram has to be filled, then built,
 * then asked.
 */
#include "toolset/voronoi/VoronoiDiagram.h"

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Rounding.h>

#include <gmock/gmock.h>

#include <numeric>
#include <random>
#include <set>

namespace Paginax {
namespace {

using TSites = std::vector<CSPoint>;
// The neighbour's x and y, then those of the border's two ends.
using TBorders = std::set<std::array<int, 6>>;

CVoronoiDiagram buildDiagram(const CSRect& rect, const TSites& sites)
{
    CVoronoiDiagram diagram(rect);
    for (const CSPoint site : sites)
        diagram.AddPoint(site);
    diagram.Build();
    return diagram;
}

TBorders bordersOf(const CVoronoiDiagram& diagram, CSPoint site)
{
    TBorders borders;
    // A set would swallow a border reported twice, so the insertion itself is checked.
    for (const auto& [other, start, end] : diagram.GetNeighbours(site))
        EXPECT_TRUE(borders.insert({ other.x, other.y, start.x, start.y, end.x, end.y }).second);
    return borders;
}

// The bisector of two sites, cut by half-planes in exact arithmetic. Its points are (sum + t * direction) / 2.
class CExactBorder {
public:
    // The direction is the vector between the sites turned by a right angle: (10, 5) and (11, 5)
    // give the sum (21, 10) and the direction (0, 1).
    CExactBorder(CPoint first, CPoint second)
        : sum(first + second)
        , direction(first.y - second.y, second.x - first.x)
    {
        // Makes t grow to the right, or downwards on an upright bisector, so that Start is the
        // same end whichever site comes first.
        if (direction.x < 0 || (direction.x == 0 && direction.y < 0))
            direction = -direction;
    }

    // Keeps the part where a x + b y <= c.
    void Cut(std::int64_t a, std::int64_t b, std::int64_t c)
    {
        const std::int64_t slope = a * direction.x + b * direction.y;
        // Putting (sum + t * direction) / 2 into a x + b y <= c and doubling it gives t * slope <=
        // room. With sum (21, 10) and direction (0, 1), the cut y <= 29 has slope 1 and room 58 -
        // 10 = 48, so t is at most 48.
        const std::int64_t room = 2 * c - a * sum.x - b * sum.y;
        // Dividing by a negative slope turns the inequality round, and negating both parts keeps
        // Bottom above zero. With slope 0 the line runs along the cut and is kept or lost whole.
        // As start never falls and end never rises, an emptied border stays empty.
        if (slope > 0)
            end = std::min(end, CFraction{ room, slope });
        else if (slope < 0)
            start = std::max(start, CFraction{ -room, -slope });
        else if (room < 0)
            end = start;
    }

    // A border whose ends round to the same pixel counts as none.
    bool IsEmpty() const { return !(start < end) || Start() == End(); }
    CPoint Start() const { return pixelAt(start); }
    CPoint End() const { return pixelAt(end); }

private:
    struct CFraction {
        std::int64_t Top;
        std::int64_t Bottom;

        // Cross-multiplying keeps the order because both bottoms are positive; the products may
        // need more than 64 bits.
        bool operator<(const CFraction& other) const
        {
            return static_cast<__int128_t>(Top) * other.Bottom < static_cast<__int128_t>(other.Top) * Bottom;
        }
    };

    CPoint sum;
    CPoint direction;
    // These ends stand for infinity until the cuts by the rect bring them in.
    CFraction start{ -1'000'000, 1 };
    CFraction end{ 1'000'000, 1 };

    CPoint pixelAt(CFraction t) const
    {
        return { static_cast<int>(RoundDivHalfAway(sum.x * t.Bottom + direction.x * t.Top, 2 * t.Bottom)),
            static_cast<int>(RoundDivHalfAway(sum.y * t.Bottom + direction.y * t.Top, 2 * t.Bottom)) };
    }
};

TBorders bruteForceBorders(const CSRect& rect, const TSites& sites, CSPoint site)
{
    TBorders borders;
    for (const CSPoint other : sites) {
        if (other == site)
            continue;
        CExactBorder border(site, other);
        // The right and bottom edges are exclusive, hence the - 1 in the last two cuts.
        border.Cut(-1, 0, -rect.left);
        border.Cut(0, -1, -rect.top);
        border.Cut(1, 0, rect.right - 1);
        border.Cut(0, 1, rect.bottom - 1);
        for (const CSPoint third : sites) {
            // A point is no farther from site than from third when 2 p (third - site) <= |third|^2
            // - |site|^2. If third equals site or other, slope and room are both 0 and nothing is
            // cut, so neither has to be skipped.
            border.Cut(WideProduct(2, third.x - site.x), WideProduct(2, third.y - site.y),
                SquaredDistance(third, {}) - SquaredDistance(site, {}));
        }
        if (!border.IsEmpty())
            borders.insert({ other.x, other.y, border.Start().x, border.Start().y, border.End().x, border.End().y });
    }
    return borders;
}

// Sites full of ties, of the kinds that pages give.
class CSiteMaker {
public:
    explicit CSiteMaker(int seed)
        : random(seed)
    {
    }

    TSites Crowd()
    {
        // Up to 40 sites share 4 to 169 places, so many lists hold duplicates.
        const int size = 2 + below(12);
        return make([&] { return CSPoint(below(size), below(size)); });
    }

    TSites Grid()
    {
        const CPoint step(1 + below(900), 1 + below(900));
        // The corners of a grid cell lie on one circle, so four cells can meet in one point.
        return make([&] { return CSPoint(7000 + step.x * below(7), 7000 + step.y * below(7)); });
    }

    TSites Rows()
    {
        return make([&] { return CSPoint(below(30000), 9000 + 41 * below(4)); });
    }

    // Nearly on one line, so that the circles are huge.
    TSites Strip()
    {
        const bool isUpright = below(2) == 0;
        return make(
            [&] { return CSPoint::FromAxis(isUpright ? AX_Vertical : AX_Horizontal, 1500 * below(20), below(4)); });
    }

    TSites Circle()
    {
        // 65 is the hypotenuse of many whole triangles.
        const TSites legs{ { 0, 65 }, { 16, 63 }, { 25, 60 }, { 33, 56 }, { 39, 52 } };
        const int scale = 1 + below(100);
        return make([&] {
            const CSPoint leg = below(2) == 0 ? legs[below(5)] : legs[below(5)].Transposed();
            // Swapped legs and flipped signs give up to 36 different sites on one circle around
            // (7001, 7003). At scale 100 its radius is 6500, which still keeps the coordinates
            // positive.
            return CSPoint(7001 + scale * leg.x * (2 * below(2) - 1), 7003 + scale * leg.y * (2 * below(2) - 1));
        });
    }

    TSites RectCorners()
    {
        TSites corners;
        for (int count = 1 + below(10); count > 0; --count) {
            const CSRect rect =
                CSRect(0, 0, 10 + below(3) * 70, 30).Shifted(6000 + 35 * below(20), 8000 + 50 * below(6));
            corners.insert(corners.end(), { rect.TopLeft(), rect.TopRight(), rect.BottomLeft(), rect.BottomRight() });
        }
        return corners;
    }

private:
    // Every maker draws from this generator, so a list depends on the calls before it as well as
    // on the seed.
    std::mt19937 random;

    // The limit must be above zero. Unlike the standard distributions, a plain remainder gives the
    // same numbers with any standard library.
    int below(int limit) { return static_cast<int>(random() % limit); }

    TSites make(const auto& nextSite)
    {
        TSites sites(1 + below(40));
        std::ranges::generate(sites, nextSite);
        return sites;
    }
};

TEST(VoronoiDiagram, AgreesWithBruteForceOnSitesWithTies)
{
    for (int seed = 0; seed < 150; ++seed) {
        CSiteMaker maker(seed);
        // A braced list is evaluated from left to right, which fixes the order of the draws.
        for (const TSites& sites :
            { maker.Crowd(), maker.Grid(), maker.Rows(), maker.Strip(), maker.Circle(), maker.RectCorners() }) {
            SCOPED_TRACE(testing::PrintToString(sites));
            // Even seeds put the outermost sites right on the edge of the rect; odd seeds leave a
            // margin of 20.
            const CSRect rect = UnionOfRects(sites, CSRect::FromPixel).Inflated(seed % 2 * 20);
            const CVoronoiDiagram diagram = buildDiagram(rect, sites);
            for (const CSPoint site : sites)
                ASSERT_EQ(bordersOf(diagram, site), bruteForceBorders(rect, sites, site)) << "at " << site;
        }
    }
}

TEST(VoronoiDiagram, ClipsAndRoundsBorders)
{
    const CVoronoiDiagram pair = buildDiagram({ 0, 0, 40, 30 }, { { 11, 5 }, { 10, 5 } });
    // The bisector x = 10.5 rounds away from zero to 11 and runs from row 0 to the last row, 29.
    EXPECT_EQ(bordersOf(pair, { 10, 5 }), (TBorders{ { 11, 5, 11, 0, 11, 29 } }));

    // The three borders meet at (20, 17.5), which rounds to (20, 18). The left one leaves the rect
    // at (0, 27.5), hence 28.
    const CVoronoiDiagram triangle = buildDiagram({ 0, 0, 40, 40 }, { { 10, 10 }, { 30, 10 }, { 20, 30 } });
    EXPECT_EQ(bordersOf(triangle, { 20, 30 }), (TBorders{ { 30, 10, 20, 18, 39, 27 }, { 10, 10, 0, 28, 20, 18 } }));

    // All four cells meet at (5, 5), so the sites on a diagonal share a point but no border.
    const CVoronoiDiagram square = buildDiagram({ 0, 0, 11, 11 }, { { 0, 0 }, { 10, 0 }, { 0, 10 }, { 10, 10 } });
    EXPECT_EQ(bordersOf(square, { 0, 0 }), (TBorders{ { 10, 0, 5, 0, 5, 5 }, { 0, 10, 0, 5, 5, 5 } }));
}

TEST(VoronoiDiagram, SweepsLongRows)
{
    TSites sites;
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 16000; ++column)
            sites.emplace_back(2 * column, 40 * row);
    }
    // These are 400000 sites. Diagonal ones touch in a point, which leaves 2 neighbours at the
    // corner and 4 inside.
    const CVoronoiDiagram diagram = buildDiagram({ 0, 0, 32000, 1000 }, sites);
    EXPECT_EQ(diagram.GetNeighbourCount({ 0, 0 }), 2);
    EXPECT_EQ(diagram.GetNeighbourCount({ 20000, 400 }), 4);
}

TEST(VoronoiDiagram, IsFilledThenBuiltThenAsked)
{
    CVoronoiDiagram diagram({ 0, 0, 40, 30 });
    for (const CSPoint site : { CSPoint(5, 20), CSPoint(5, 10), CSPoint(5, 20) })
        diagram.AddPoint(site);
    // Column 40 is already outside. The refused calls must leave the diagram fit to be built.
    EXPECT_THROW(diagram.AddPoint({ 40, 0 }), CInternalError);
    EXPECT_THROW(diagram.GetNeighbourCount({ 5, 10 }), CInternalError);

    diagram.Build();
    // The duplicate counts as a point but not as a second neighbour, and the points come out
    // sorted.
    EXPECT_EQ(diagram.GetPointsCount(), 3);
    EXPECT_EQ(diagram.GetPoint(0), CSPoint(5, 10));
    EXPECT_EQ(diagram.GetNeighbour({ 5, 10 }, 0), CSPoint(5, 20));
    EXPECT_THROW(diagram.GetNeighbour({ 5, 10 }, 1), CInternalError);
    EXPECT_THROW(diagram.GetNeighbours({ 6, 10 }), CInternalError);
    EXPECT_THROW(diagram.AddPoint({ 1, 1 }), CInternalError);
    EXPECT_THROW(diagram.Build(), CInternalError);
    EXPECT_EQ(buildDiagram({}, {}).GetPointsCount(), 0);
}

} // namespace
} // namespace Paginax
