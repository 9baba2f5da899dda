/*
 * Sorts, filters, copies and measures lists of image objects. The sums, counts and unions run over
 * one lazy filtered view, so they build no list of their own. The overlap functions walk the
 * children in top-down order and stop at the first one that starts too low, so a list that was
 * changed by hand has to be sorted again before they are called.
 */
#include "models/pgx7/objects/ImageObjectLists.h"

#include "models/pgx7/objects/TopDownOrder.h"
#include "toolset/geometry/Rects.h"

namespace Pgx7 {
namespace {

using Paginax::SumOf;

bool isSelected(const CImageObject& object, CImageObjectType mask)
{
    // IOT_ANY needs its own test: a Type of 0 shares no bit with any mask, so HasAny would turn it
    // down.
    return mask == IOT_ANY || object.HasAny(mask);
}

auto selected(const CImageObjectList& list, CImageObjectType mask)
{
    // The mask is captured by value because the view outlives this call. The view refers to the
    // list, which must outlive it in turn.
    return list | std::views::filter([mask](const CImageObject& object) { return isSelected(object, mask); });
}

// Over the objects of a top-down list from the given one on.
int64_t overlapFrom(const CImageObject* object, const CSRect& rect)
{
    int64_t area = 0;
    // Later objects start no higher, so the first one at or below the bottom edge ends the walk.
    // Where objects overlap each other, the shared area counts once for each.
    for (; object != nullptr && object->Top() < rect.bottom; object = object->Next())
        area += object->GetIntersectionArea(rect);
    return area;
}

} // namespace

int64_t CImageObjectList::ChildsArea() const
{
    return CalcChildsArea(*this, IOT_ANY);
}

int CImageObjectList::ChildsHeight() const
{
    return CalcChildsHeight(*this, IOT_ANY);
}

int CImageObjectList::ChildsWidth() const
{
    return CalcChildsWidth(*this, IOT_ANY);
}

CSRect CImageObjectList::ChildsRect() const
{
    return CalcChildsRect(*this, IOT_ANY);
}

int CompareImageObjectUpDown(const CImageObject* first, const CImageObject* second)
{
    return CompareTopDown(*first, *second);
}

int CompareImageObjectLeftRight(const CImageObject* first, const CImageObject* second)
{
    return Sign(cmpLeft(first, second));
}

int cmpLeft(const CImageObject* first, const CImageObject* second)
{
    return first->Left() - second->Left();
}

void SortList(CImageObjectList& list, TImageObjectComparer compare)
{
    // The three-way result becomes a strict "less": equal objects compare false both ways, as a
    // sort requires, and being stable it keeps their order.
    if (list.Size() > 1)
        list.Sort(
            [compare](const CImageObject* first, const CImageObject* second) { return compare(first, second) < 0; });
}

void SortListRecursive(CImageObjectList& list, TImageObjectComparer compare)
{
    SortList(list, compare);
    for (CImageObject& object : list)
        SortListRecursive(object.Children, compare);
}

void ResortList(CImageObjectList& list)
{
    ResortTopDown(list);
}

void SelectMove(CImageObjectList& from, CImageObjectList& to, CImageObjectType mask)
{
    // The body detaches the current object from the list being walked, hence Nodes() instead of
    // plain iteration.
    for (CImageObject* object : from.Nodes()) {
        if (isSelected(*object, mask))
            to.AddLast(object->Detach());
    }
    ResortList(to);
}

void SelectCopy(const CImageObjectList& from, CImageObjectList& to, CImageObjectType mask)
{
    // Collected apart first: if both lists were the same one, appending during the walk would make
    // it meet its own copies without end.
    CImageObjectList copies;
    for (const CImageObject& object : selected(from, mask))
        copies.AddLast(object.MakeCopy());
    to.Append(copies);
    ResortList(to);
}

void SelectDelete(CImageObjectList& list, CImageObjectType mask)
{
    list.DeleteIf([mask](const CImageObject& object) { return isSelected(object, mask); });
}

int CalcChildsCount(const CImageObjectList& list, CImageObjectType mask)
{
    return static_cast<int>(std::ranges::distance(selected(list, mask)));
}

int CalcChildsHeight(const CImageObjectList& list, CImageObjectType mask)
{
    return SumOf(selected(list, mask), &CImageObject::Height);
}

int CalcChildsWidth(const CImageObjectList& list, CImageObjectType mask)
{
    return SumOf(selected(list, mask), &CImageObject::Width);
}

int64_t CalcChildsArea(const CImageObjectList& list, CImageObjectType mask)
{
    return SumOf(selected(list, mask), &CImageObject::Area);
}

CSRect CalcChildsRect(const CImageObjectList& list, CImageObjectType mask)
{
    return UnionOfRects(selected(list, mask), &CImageObject::Rect);
}

CSRect CalcChildsRectInRect(const CImageObjectList& list, const CSRect& rect, CImageObjectType mask)
{
    // An object that sticks out gives an empty rectangle, which adds nothing to the union.
    return UnionOfRects(selected(list, mask),
        [&](const CImageObject& object) { return object.IsInsideRect(rect) ? object.Rect() : CSRect(); });
}

int64_t ChildIntersectionArea(const CImageObject* object, const CSRect& rect)
{
    return object->HasChildren() ? overlapFrom(object->Children.First(), rect) : object->GetIntersectionArea(rect);
}

int64_t ChildChildIntersectionArea(const CImageObject* first, const CImageObject* second)
{
    if (!second->HasChildren())
        return ChildIntersectionArea(first, second->Rect());
    int64_t area = 0;
    const CImageObject* cursor = second->Children.First();
    for (const CImageObject& child : first->Children) {
        // A child of the second object that ends above this one also ends above those that follow,
        // as their tops are no higher up. So the cursor never has to go back, and the walk does
        // not restart for each child.
        while (cursor != nullptr && cursor->Bottom() <= child.Top())
            cursor = cursor->Next();
        area += overlapFrom(cursor, child.Rect());
    }
    return area;
}

int64_t RegionIntersectionArea(const CImageObject* object, const CSRect& rect)
{
    // SetRegion must have run on the object before.
    VEXO_ASSUME(!object->Region.IsEmpty());
    return object->Region.IntersectionArea(rect);
}

int64_t RegionIntersectionArea(const CImageObject* first, const CImageObject* second)
{
    if (!second->HasChildren())
        return RegionIntersectionArea(first, second->Rect());
    const CArray<CRect>& steps = first->Region.Steps;
    VEXO_ASSUME(!steps.empty());
    int64_t area = 0;
    auto cursor = steps.begin();
    for (const CImageObject& child : second->Children) {
        // The cursor itself passes just the steps that end above the child. The inner loop moves a
        // copy of it, because a tall step may also meet the next child. Steps that merely touch
        // the child are visited but add 0.
        while (cursor != steps.end() && cursor->bottom < child.Top())
            ++cursor;
        for (auto step = cursor; step != steps.end() && step->top <= child.Bottom(); ++step)
            area += IntersectionArea(*step, child.Rect());
    }
    return area;
}

} // namespace Pgx7
