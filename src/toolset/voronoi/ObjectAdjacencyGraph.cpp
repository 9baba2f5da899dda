/*
 * Gives each object a number and hands its outline to the base class as an area of that number,
 * then translates the answers back to objects. Objects with empty rectangles are kept apart and
 * take no number.
 */
#include "toolset/voronoi/ObjectAdjacencyGraph.h"

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/objects/RectangularArea.h>

namespace Paginax {
namespace {

// The corner pixels and the middles of the sides.
std::array<CSPoint, 8> outlinePoints(const CSRect& rect)
{
    const int left = rect.left;
    const int top = rect.top;
    // The right and bottom sides lie just past the last pixels: a rectangle from 10 to 21 gives 10
    // and 20, with the middle at 15.
    const int right = rect.right - 1;
    const int bottom = rect.bottom - 1;
    const int middleX = (left + right) / 2;
    const int middleY = (top + bottom) / 2;
    return { { { left, top }, { right, top }, { left, bottom }, { right, bottom }, { middleX, top }, { left, middleY },
        { middleX, bottom }, { right, middleY } } };
}

} // namespace

void CObjectAdjacencyGraph::AddObject(const CRectangularArea* object)
{
    VEXO_ASSUME(object != nullptr);
    if (object->Rect().IsEmpty()) {
        emptyObjects.insert(object);
        return;
    }
    const int id = SizeOf(objects);
    AddArea(outlinePoints(object->Rect()), id);
    // The number must equal the object's index here, as getObject looks it up that way.
    objects.push_back(object);
    ids[object] = id;
}

int CObjectAdjacencyGraph::GetAdjacentObjectCount(const CRectangularArea* object) const
{
    return emptyObjects.contains(object) ? 0 : GetAdjacentAreaCount(getId(object));
}

const CRectangularArea* CObjectAdjacencyGraph::GetAdjacentObject(
    const CRectangularArea* object, int index, CQuality& quality) const
{
    // An object with an empty rectangle has no number for getId to find, so it must not be passed
    // here.
    return getObject(GetAdjacentArea(getId(object), index, quality));
}

const CRectangularArea* CObjectAdjacencyGraph::getObject(int id) const
{
    return At(objects, id);
}

int CObjectAdjacencyGraph::getId(const CRectangularArea* object) const
{
    const auto entry = ids.find(object);
    VEXO_ASSUME(entry != ids.end() && getObject(entry->second) == object);
    return entry->second;
}

} // namespace Paginax
