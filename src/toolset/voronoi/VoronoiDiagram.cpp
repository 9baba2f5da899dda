/*
 * Gathers sites, sweeps them once and answers from the stored result. AddPoint fills the list,
 * Build runs once, and only then may neighbours be asked for. Build sorts the sites by y, then x,
 * lets the sweep turn them into edges whose ends may be open, cuts each edge to the rectangle and
 * rounds it to pixels. A border that survives is stored under both of its sites, so a query is one
 * look-up by point.
 */
#include "toolset/voronoi/VoronoiDiagram.h"

#include "toolset/graphs/PriorityQueue.h"
#include "toolset/runtime/AnalysisCancellation.h"
#include "toolset/voronoi/ParabolicFront.h"

#include <array>
#include <cmath>

namespace Paginax {
namespace {

using namespace Voronoi;

// A planar graph has fewer than three edges a site, so a site has six neighbours on average.
constexpr int edgesPerSite = 3;
// Only a reservation: a site with more neighbours makes its list grow.
constexpr int usualMaxNeighbourCount = 8;
// The host is asked whether to go on once for so many events of the sweep: an event alone is too little work.
constexpr int eventsPerQuestion = 4096;

// Ends stand in LiesBefore order, which clipEdge needs to tell which side of the chord is cut.
struct CChord {
    CDoublePoint Start;
    CDoublePoint End;
};

struct CBorder {
    CSPoint Start;
    CSPoint End;
};

// Fortune's sweep over sites sorted by y, then x.
std::vector<CVoronoiEdgeInfo> findEdges(const std::vector<CSPoint>& sites)
{
    CParabolicFront front(edgesPerSite * sites.size());
    CPointerPriorityQueue<CCircleEvent, AscendingBy<&CCircleEvent::SweeplinePosition>> events;
    std::vector<CCircleEvent> newEvents;
    auto site = sites.begin();
    for (int handled = 1; site != sites.end() || !events.IsEmpty(); ++handled) {
        if (handled % eventsPerQuestion == 0)
            PollAnalysisCancellation();
        // A circle event goes first when it lies at or before the next site's y: one at 5.0
        // precedes a site in row 5, one at 5.5 follows it. Once the sites have run out, the
        // remaining events are drained. The emptiness test must stay ahead of Top.
        if (site == sites.end() || (!events.IsEmpty() && events.Top()->SweeplinePosition <= site->y)) {
            front.HandleCircleEvent(*events.DetachTop(), newEvents);
        } else {
            front.HandleSite(*site, newEvents);
            // Sorting puts equal points side by side, so the front receives each place once and no
            // edge has two equal sites.
            site = std::find_if(site, sites.end(), [swept = *site](CSPoint next) { return next != swept; });
        }
        for (const CCircleEvent& event : newEvents)
            events.Add(std::make_unique<CCircleEvent>(event));
        // The buffer is reused, and events left in it would be queued again after the next step.
        newEvents.clear();
    }
    return front.Finish();
}

// The sites must differ in both x and y, since a and b are divisors. For (0, 0) and (4, 2) the
// line is 8x + 4y = 20; in a rectangle of 10 by 10 pixels from the origin it crosses the left
// column at (0, 5) and the top row at (2.5, 0), which are the ends returned.
CChord findSlantingChord(CPoint first, CPoint second, const CSRect& rect)
{
    // The bisector is a x + b y = c.
    const double a = 2.0 * (second.x - first.x);
    const double b = 2.0 * (second.y - first.y);
    const auto c = static_cast<double>(SquaredDistance(second, {}) - SquaredDistance(first, {}));
    const auto atColumn = [&](double x) { return CDoublePoint{ x, (c - a * x) / b }; };
    const auto atRow = [&](double y) { return CDoublePoint{ (c - b * y) / a, y }; };
    // The interval's end is exclusive, so the last pixel is end - 1. The tolerance keeps a
    // crossing at a corner that rounding moved slightly outside.
    const auto isWithin = [](double value, CSInterval range) {
        return range.start - Epsilon < value && value < range.end - 1 + Epsilon;
    };

    std::optional<CDoublePoint> start;
    for (const CDoublePoint& crossing :
        { atColumn(rect.left), atColumn(rect.right - 1), atRow(rect.top), atRow(rect.bottom - 1) }) {
        if (!isWithin(crossing.x, rect.HorzInterval()) || !isWithin(crossing.y, rect.VertInterval()))
            continue;
        // A line through a corner crosses two sides at one point.
        if (!start)
            start = crossing;
        else if (std::abs(crossing.x - start->x) >= Epsilon || std::abs(crossing.y - start->y) >= Epsilon)
            return start->LiesBefore(crossing) ? CChord{ *start, crossing } : CChord{ crossing, *start };
    }
    // The point midway between the sites lies strictly inside the outermost pixels, so a line
    // through it meets the sides at two distinct points.
    VEXO_UNREACHABLE();
}

// The part of the sites' bisector between the rectangle's outermost pixels.
CChord findChord(const CPointPair& sites, const CSRect& rect)
{
    const auto [first, second] = sites;
    VEXO_ASSUME(rect.Contains(first) && rect.Contains(second));
    const CDoublePoint middle{ (first.x + second.x) / 2.0, (first.y + second.y) / 2.0 };
    // Equal y gives an upright bisector and equal x a level one; each would make a divisor zero in
    // findSlantingChord.
    if (first.y == second.y)
        return { { middle.x, static_cast<double>(rect.top) }, { middle.x, rect.bottom - 1.0 } };
    if (first.x == second.x)
        return { { static_cast<double>(rect.left), middle.y }, { rect.right - 1.0, middle.y } };
    return findSlantingChord(first, second, rect);
}

// Halves go away from zero, so a border at 3.5, midway between columns 2 and 5, falls on pixel 4.
CSPoint nearestPixel(const CDoublePoint& point)
{
    return { static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y)) };
}

// None when the edge misses the rectangle or rounds to one pixel.
std::optional<CBorder> clipEdge(const CVoronoiEdgeInfo& edge, const CSRect& rect)
{
    // A missing end means that the edge runs on without limit there, so the chord's own end
    // stands. With a level chord from x = 0 to 9 and edge ends at 3 and 12, the part from 3 to 9
    // is kept; a first end at 9 or beyond leaves nothing.
    const CChord chord = findChord(edge.Sites, rect);
    CChord clipped = chord;
    if (edge.FirstEnd && !edge.FirstEnd->LiesBefore(chord.Start)) {
        if (!edge.FirstEnd->LiesBefore(chord.End))
            return std::nullopt;
        clipped.Start = *edge.FirstEnd;
    }
    if (edge.SecondEnd && !chord.End.LiesBefore(*edge.SecondEnd)) {
        if (!chord.Start.LiesBefore(*edge.SecondEnd))
            return std::nullopt;
        clipped.End = *edge.SecondEnd;
    }

    const CBorder border{ nearestPixel(clipped.Start), nearestPixel(clipped.End) };
    VEXO_ASSUME(rect.Contains(border.Start) && rect.Contains(border.End));
    return border.Start == border.End ? std::nullopt : std::optional(border);
}

} // namespace

CVoronoiDiagram::CVoronoiDiagram(const CSRect& rect)
    : rect(rect)
{
}

void CVoronoiDiagram::AddPoint(CSPoint point)
{
    // A point added after the build would have no entry in the map.
    VEXO_ASSUME(!isBuilt && rect.Contains(point));
    sites.push_back(point);
}

void CVoronoiDiagram::Build()
{
    // A second build would append every neighbour again.
    VEXO_ASSUME(!isBuilt);
    // Transposing makes the x-first order compare y first, as the sweep requires: (5, 1) comes
    // before (2, 3).
    std::ranges::stable_sort(sites, PrecedesByXThenY, [](CSPoint site) { return site.Transposed(); });
    neighbours.reserve(sites.size());
    // Every site gets an entry, even one without neighbours, so GetNeighbours can tell a lonely
    // site from an unknown point. Repeated points share one entry.
    for (const CSPoint site : sites)
        neighbours[site].reserve(usualMaxNeighbourCount);

    for (const CVoronoiEdgeInfo& edge : findEdges(sites)) {
        if (const auto border = clipEdge(edge, rect)) {
            neighbours[edge.Sites.Left].push_back({ edge.Sites.Right, border->Start, border->End });
            neighbours[edge.Sites.Right].push_back({ edge.Sites.Left, border->Start, border->End });
        }
    }
    isBuilt = true;
}

int CVoronoiDiagram::GetPointsCount() const
{
    return SizeOf(sites);
}

CSPoint CVoronoiDiagram::GetPoint(int index) const
{
    return At(sites, index);
}

const std::vector<CVoronoiDiagram::CNeighbour>& CVoronoiDiagram::GetNeighbours(CSPoint site) const
{
    // The reference stays valid as long as the diagram, because the map no longer changes after
    // the build.
    const auto entry = neighbours.find(site);
    VEXO_ASSUME(isBuilt && entry != neighbours.end());
    return entry->second;
}

int CVoronoiDiagram::GetNeighbourCount(CSPoint site) const
{
    return SizeOf(GetNeighbours(site));
}

CSPoint CVoronoiDiagram::GetNeighbour(CSPoint site, int index) const
{
    return At(GetNeighbours(site), index).Site;
}

CSPoint CVoronoiDiagram::GetNeighbour(CSPoint site, int index, CSPoint& borderStart, CSPoint& borderEnd) const
{
    const CNeighbour& neighbour = At(GetNeighbours(site), index);
    borderStart = neighbour.BorderStart;
    borderEnd = neighbour.BorderEnd;
    return neighbour.Site;
}

} // namespace Paginax
