#include <paginax/platform/objects/ObjectsSet.h>

#include <algorithm>
#include <climits>
#include <numeric>

namespace Paginax {
namespace {

// So few areas are tested faster than a grid is built.
constexpr int maxAreasWithoutGrid = 32;
// No cell is smaller than a letter: 2^4 pixels.
constexpr int minCellShift = 4;
// An area that covers more cells, a photo say, is kept apart and offered to every query.
constexpr int maxCellsOfArea = 128;
// A grid is laid anew when it holds this many times the areas it was laid for.
constexpr int maxGridGrowth = 2;
// Room for so many results is made at once.
constexpr int usualFoundCount = 16;
constexpr int noLink = -1;

// The strict overlap test with one branch for four: which way each single comparison goes cannot be predicted.
bool meet(const CRect& query, const CSRect& rect)
{
    return (query.left < rect.right) & (rect.left < query.right) & (query.top < rect.bottom)
        & (rect.top < query.bottom);
}

CRectangularAreasMapBody::CObjectsSet toSet(const CArray<int>& indexes)
{
    CRectangularAreasMapBody::CObjectsSet set;
    for (const int index : indexes)
        set.Set(index);
    return set;
}

} // namespace

// Square cells over the rectangle that the areas had when it was laid. The outer cells reach to infinity.
class CRectangularAreasMapBody::CGrid {
public:
    CGrid(const CRect& bounds, int areasCount);

    // Whether the map's grid is the faster way to answer the query. Lays the grid when there is none yet.
    static bool Serves(const CRectangularAreasMapBody& map, const CRect& query);

    bool IsOutgrownBy(int areasCount) const { return areasCount > maxGridGrowth * plannedCount; }
    void Add(int index, const CRectangularArea* area, const CRect& rect);
    // Calls visit(index, area) once for each area that is not deleted and may meet the query: the large ones first,
    // in the order of addition. Deleted areas are dropped from the cells and from the large ones on the way.
    void ForEachCandidate(const CRect& query, const CArray<CEntry>& entries, auto visit);
    // The same walk, which ends at the first candidate that passes the test.
    bool AnyCandidate(const CRect& query, const CArray<CEntry>& entries, auto passes);

private:
    struct CFiledArea {
        const CRectangularArea* area;
        int index;
    };
    struct CLink : CFiledArea {
        int next;
        // Whether the area lies in the cell to the left too, and in the one above.
        bool comesFromLeft;
        bool comesFromAbove;
    };

    CRect bounds;
    int plannedCount;
    int cellShift = minCellShift;
    CArray<int> firstLinks;
    CArray<CLink> links;
    CArray<CFiledArea> largeAreas;

    static std::unique_ptr<CGrid> lay(const CRectangularAreasMapBody& map);
    // Whether looking into the cells costs more than testing every area.
    bool isSlowFor(const CRect& query) const { return cellsOf(query).Area() * 2 > SizeOf(firstLinks); }
    int cellsAlong(TAxis axis) const { return (bounds.Length(axis) >> cellShift) + 1; }
    int cellAt(TAxis axis, int position) const;
    CRect cellsOf(const CRect& rect) const;
};

CRectangularAreasMapBody::CGrid::CGrid(const CRect& bounds, int areasCount)
    : bounds(bounds)
    , plannedCount(areasCount)
{
    while (cellsAlong(AX_Horizontal) * cellsAlong(AX_Vertical) > areasCount)
        ++cellShift;
    firstLinks.assign(static_cast<size_t>(cellsAlong(AX_Horizontal)) * cellsAlong(AX_Vertical), noLink);
    links.reserve(2 * static_cast<size_t>(areasCount));
}

void CRectangularAreasMapBody::CGrid::Add(int index, const CRectangularArea* area, const CRect& rect)
{
    const CRect cells = cellsOf(rect);
    if (cells.Area() > maxCellsOfArea) {
        largeAreas.push_back({ area, index });
        return;
    }
    for (int row = cells.top; row < cells.bottom; ++row) {
        for (int column = cells.left; column < cells.right; ++column) {
            int& firstLink = firstLinks[row * cellsAlong(AX_Horizontal) + column];
            links.push_back({ { area, index }, firstLink, column > cells.left, row > cells.top });
            firstLink = SizeOf(links) - 1;
        }
    }
}

void CRectangularAreasMapBody::CGrid::ForEachCandidate(const CRect& query, const CArray<CEntry>& entries, auto visit)
{
    AnyCandidate(query, entries, [&](int index, const CRectangularArea* area) { return visit(index, area), false; });
}

bool CRectangularAreasMapBody::CGrid::AnyCandidate(const CRect& query, const CArray<CEntry>& entries, auto passes)
{
    // Merging builders delete large areas as often as they add them: those go, so that a query meets only the live.
    std::erase_if(largeAreas, [&](const CFiledArea& filed) { return entries[filed.index].isDeleted; });
    for (const auto& [area, index] : largeAreas) {
        if (passes(index, area))
            return true;
    }
    const CRect cells = cellsOf(query);
    const int columns = cellsAlong(AX_Horizontal);
    for (int row = cells.top; row < cells.bottom; ++row) {
        for (int column = cells.left; column < cells.right; ++column) {
            for (int* place = &firstLinks[row * columns + column]; *place != noLink;) {
                CLink& link = links[*place];
                if (entries[link.index].isDeleted) {
                    *place = link.next;
                    continue;
                }
                const bool wasMet =
                    (link.comesFromLeft && column > cells.left) || (link.comesFromAbove && row > cells.top);
                if (!wasMet && passes(link.index, link.area))
                    return true;
                place = &link.next;
            }
        }
    }
    return false;
}

std::unique_ptr<CRectangularAreasMapBody::CGrid> CRectangularAreasMapBody::CGrid::lay(
    const CRectangularAreasMapBody& map)
{
    auto grid = std::make_unique<CGrid>(map.GetObjectsRect(), SizeOf(map.entries));
    for (int index = 0; index < SizeOf(map.entries); ++index) {
        if (!map.entries[index].isDeleted)
            grid->Add(index, map.areas.Object(index), map.entries[index].filedRect);
    }
    return grid;
}

bool CRectangularAreasMapBody::CGrid::Serves(const CRectangularAreasMapBody& map, const CRect& query)
{
    if (SizeOf(map.entries) <= maxAreasWithoutGrid)
        return false;
    if (!map.grid)
        map.grid = lay(map);
    return !map.grid->isSlowFor(query);
}

int CRectangularAreasMapBody::CGrid::cellAt(TAxis axis, int position) const
{
    return (std::clamp(position, bounds.Start(axis), bounds.End(axis)) - bounds.Start(axis)) >> cellShift;
}

// The far edges are included, so that empty and reversed rectangles, which can pass the overlap test, have cells too.
CRect CRectangularAreasMapBody::CGrid::cellsOf(const CRect& rect) const
{
    const CRect edges = rect.Normalized();
    return { cellAt(AX_Horizontal, edges.left), cellAt(AX_Vertical, edges.top), cellAt(AX_Horizontal, edges.right) + 1,
        cellAt(AX_Vertical, edges.bottom) + 1 };
}

CRectangularAreasMapBody::CRectangularAreasMapBody() = default;
CRectangularAreasMapBody::CRectangularAreasMapBody(CRectangularAreasMapBody&&) noexcept = default;
CRectangularAreasMapBody& CRectangularAreasMapBody::operator=(CRectangularAreasMapBody&&) noexcept = default;
CRectangularAreasMapBody::~CRectangularAreasMapBody() = default;

void CRectangularAreasMapBody::SetEstimatedObjectsCount(int count)
{
    areas.SetEstimatedObjectsCount(count);
    entries.reserve(count);
}

void CRectangularAreasMapBody::AddObject(const CRectangularArea* area)
{
    VEXO_ASSUME(area != nullptr);
    areas.AddObject(area);
    entries.push_back({ .filedRect = area->Rect() });
    if (grid && grid->IsOutgrownBy(SizeOf(entries)))
        grid.reset();
    if (grid)
        grid->Add(SizeOf(entries) - 1, area, area->Rect());
}

void CRectangularAreasMapBody::DeleteObject(const CRectangularArea* area)
{
    VEXO_ASSUME(area != nullptr);
    const auto deleteAmong = [&](const CArray<int>& indexes) {
        const auto found = std::ranges::find_if(
            indexes, [&](int index) { return !entries[index].isDeleted && areas.Object(index) == area; });
        if (found != indexes.end())
            entries[*found].isDeleted = true;
        return found != indexes.end();
    };
    // The area may have left the place where it was filed.
    const bool isDeleted = deleteAmong(candidatesFor(area->Rect())) || deleteAmong(allIndexes());
    VEXO_ASSUME(isDeleted);
}

CSRect CRectangularAreasMapBody::GetObjectsRect() const
{
    return UnionOfRects(entries, [](const CEntry& entry) { return entry.isDeleted ? CSRect() : entry.filedRect; });
}

CArray<int> CRectangularAreasMapBody::FindRectObjects(const CSRect& rect) const
{
    return find(rect);
}

CArray<int> CRectangularAreasMapBody::FindHorzStripObjects(int top, int bottom) const
{
    return find({ INT_MIN, top, INT_MAX, bottom });
}

CArray<int> CRectangularAreasMapBody::FindVertStripObjects(int left, int right) const
{
    return find({ left, INT_MIN, right, INT_MAX });
}

CArray<int> CRectangularAreasMapBody::FindPointObjects(const CSPoint& point) const
{
    return find(CRect::FromPixel(point));
}

CRectangularAreasMapBody::CObjectsSet CRectangularAreasMapBody::GetNearbyRectObjectsSet(const CSRect& rect) const
{
    return toSet(FindRectObjects(rect));
}

CRectangularAreasMapBody::CObjectsSet CRectangularAreasMapBody::GetNearbyHorzStripObjectsSet(int top, int bottom) const
{
    return toSet(FindHorzStripObjects(top, bottom));
}

CRectangularAreasMapBody::CObjectsSet CRectangularAreasMapBody::GetNearbyVertStripObjectsSet(int left, int right) const
{
    return toSet(FindVertStripObjects(left, right));
}

CRectangularAreasMapBody::CObjectsSet CRectangularAreasMapBody::GetNearbyPointObjectsSet(const CSPoint& point) const
{
    return toSet(FindPointObjects(point));
}

CArray<int> CRectangularAreasMapBody::FindNearbyRectsObjects(const CArray<CSRect>& rects) const
{
    CObjectsSet nearby;
    for (const CSRect& rect : rects)
        nearby |= GetNearbyRectObjectsSet(rect);

    CArray<int> indexes;
    for (const int index : nearby)
        indexes.push_back(index);
    return indexes;
}

CArray<int> CRectangularAreasMapBody::find(const CRect& query) const
{
    CArray<int> indexes;
    const auto addIfMet = [&indexes, query](int index, const CRectangularArea* area) {
        if (meet(query, area->Rect())) {
            indexes.reserve(usualFoundCount);
            indexes.push_back(index);
        }
    };
    if (CGrid::Serves(*this, query)) {
        grid->ForEachCandidate(query, entries, addIfMet);
        std::ranges::sort(indexes);
        return indexes;
    }
    for (int index = 0; index < SizeOf(entries); ++index) {
        if (!entries[index].isDeleted)
            addIfMet(index, areas.Object(index));
    }
    return indexes;
}

bool CRectangularAreasMapBody::AnyRectObject(const CSRect& rect, const std::function<bool(int)>& passes) const
{
    const CRect query = rect;
    const auto metAndPasses = [&](int index, const CRectangularArea* area) {
        return meet(query, area->Rect()) && passes(index);
    };
    if (CGrid::Serves(*this, query))
        return grid->AnyCandidate(query, entries, metAndPasses);
    for (int index = 0; index < SizeOf(entries); ++index) {
        if (!entries[index].isDeleted && metAndPasses(index, areas.Object(index)))
            return true;
    }
    return false;
}

CArray<int> CRectangularAreasMapBody::candidatesFor(const CRect& query) const
{
    if (!CGrid::Serves(*this, query))
        return allIndexes();
    CArray<int> candidates;
    grid->ForEachCandidate(query, entries, [&](int index, const CRectangularArea*) { candidates.push_back(index); });
    return candidates;
}

CArray<int> CRectangularAreasMapBody::allIndexes() const
{
    CArray<int> indexes(entries.size());
    std::iota(indexes.begin(), indexes.end(), 0);
    return indexes;
}

} // namespace Paginax
