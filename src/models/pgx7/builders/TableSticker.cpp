/*
 * Lets a table absorb what it overlaps: an object goes whole, or loses its covered children and
 * shrinks to the rest. The table itself is left as it is.
 */
#include "models/pgx7/builders/TableSticker.h"

#include "models/pgx7/builders/ObjectTools.h"

namespace Pgx7 {
namespace {

constexpr rational maxCoveredShare{ 1, 4 };

} // namespace

bool CTableSticker::TryToMerge(CImageObject*& table, CImageObject* other) const
{
    const auto isCovered = [&](const CImageObject& object) {
        // With an area of 1000, an overlap of 251 covers the object and 250 does not.
        return object.GetIntersectionArea(table) > maxCoveredShare.FloorOf(object.Area());
    };
    if (!table->HasIntersection(other))
        return false;
    if (table->Rect().Contains(other->Rect())
        || (!other->HasChildren() && !other->Rect().Contains(table->Rect()) && isCovered(*other))) {
        other->Delete();
        return true;
    }

    CImageObjectList& children = other->Children;
    const int oldCount = children.Size();
    children.DeleteIf(isCovered);
    if (children.Size() == oldCount)
        return false;
    if (children.Size() > 1) {
        other->SetRect(children.ChildsRect());
        return true;
    }
    // A lone survivor takes its parent's place in the list, and must leave before the parent is
    // deleted.
    if (!children.IsEmpty())
        MoveBefore(*children.First(), *other);
    other->Delete();
    return true;
}

} // namespace Pgx7
