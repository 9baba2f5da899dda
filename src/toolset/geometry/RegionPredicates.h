// How an object that may have a shape of its own lies to a rectangle or a region.
//
// An object, given by reference or by any pointer, has Rect(). One that can be shaped also has HasIrregularShape() and
// GetRegion(); without GetRegion() it is its rectangle. Rectangles are compared first, so that regions are consulted
// only for the few objects that pass. `regionRect` is the bounding rectangle of the region as the caller knows it;
// every predicate also has a form that asks the region for it.
#pragma once

#include "toolset/geometry/RectOf.h"

#include <paginax/platform/image/Region.h>

namespace Paginax {

// The object's region, or null when its rectangle stands for it.
template<class Object>
CPtr<const Image::IRegion> IrregularShapeOf(const Object& object)
{
    if constexpr (requires { *object; }) {
        return IrregularShapeOf(*object);
    } else if constexpr (requires { object.GetRegion(); }) {
        if (!object.HasIrregularShape())
            return nullptr;
        CPtr<const Image::IRegion> shape = object.GetRegion();
        VEXO_ASSUME(shape != nullptr);
        return shape;
    } else {
        return nullptr;
    }
}

template<class Object>
std::int64_t GetObjectArea(const Object& object)
{
    const auto shape = IrregularShapeOf(object);
    return shape ? shape->Area() : RectOf(object).Size().Area();
}

// An object and a rectangle

template<class Object>
bool HasObjectRectIntersection(const Object& object, const CSRect& rect)
{
    if (!RectOf(object).Intersects(rect))
        return false;
    const auto shape = IrregularShapeOf(object);
    return !shape || shape->HasIntersection(CRect(rect));
}

template<class Object>
std::int64_t ObjectRectIntersectionArea(const Object& object, const CSRect& rect)
{
    if (!RectOf(object).Intersects(rect))
        return 0;
    const auto shape = IrregularShapeOf(object);
    return shape ? shape->IntersectionArea(CRect(rect)) : IntersectionArea(RectOf(object), rect);
}

template<class Object>
bool ObjectContainsRect(const Object& object, const CSRect& rect)
{
    if (!RectOf(object).Contains(rect))
        return false;
    const auto shape = IrregularShapeOf(object);
    return !shape || shape->Contains(CRect(rect));
}

// An object and a region

template<class Object>
bool HasObjectRegionIntersection(const Object& object, const Image::IRegion* region, const CSRect& regionRect)
{
    if (!RectOf(object).Intersects(regionRect))
        return false;
    const auto shape = IrregularShapeOf(object);
    return shape ? region->HasIntersection(shape) : region->HasIntersection(CRect(RectOf(object)));
}

template<class Object>
std::int64_t ObjectRegionIntersectionArea(const Object& object, const Image::IRegion* region, const CSRect& regionRect)
{
    if (!RectOf(object).Intersects(regionRect))
        return 0;
    const auto shape = IrregularShapeOf(object);
    return shape ? region->IntersectionArea(shape) : region->IntersectionArea(CRect(RectOf(object)));
}

template<class Object>
bool IsObjectInsideRegion(const Object& object, const Image::IRegion* region, const CSRect& regionRect)
{
    if (!regionRect.Contains(RectOf(object)))
        return false;
    const auto shape = IrregularShapeOf(object);
    return shape ? region->Contains(shape) : region->Contains(CRect(RectOf(object)));
}

template<class Object>
bool ObjectContainsRegion(const Object& object, const Image::IRegion* region, const CSRect& regionRect)
{
    if (!RectOf(object).Contains(regionRect))
        return false;
    const auto shape = IrregularShapeOf(object);
    return !shape || shape->Contains(region);
}

// Takes the area as its rectangle, whatever shape it has.
template<class Area>
bool HasRegionIntersection(const Area& area, const Image::IRegion* region, const CSRect& regionRect)
{
    return HasObjectRegionIntersection(RectOf(area), region, regionRect);
}

template<class Object>
bool HasObjectRegionIntersection(const Object& object, const Image::IRegion* region)
{
    return HasObjectRegionIntersection(object, region, region->Rect());
}

template<class Object>
std::int64_t ObjectRegionIntersectionArea(const Object& object, const Image::IRegion* region)
{
    return ObjectRegionIntersectionArea(object, region, region->Rect());
}

template<class Object>
bool IsObjectInsideRegion(const Object& object, const Image::IRegion* region)
{
    return IsObjectInsideRegion(object, region, region->Rect());
}

template<class Object>
bool ObjectContainsRegion(const Object& object, const Image::IRegion* region)
{
    return ObjectContainsRegion(object, region, region->Rect());
}

template<class Object>
bool HasRegionIntersection(const Object& object, const Image::IRegion* region)
{
    return HasRegionIntersection(object, region, region->Rect());
}

// Two objects

template<class Inner, class Outer>
bool IsObject1InsideObject2(const Inner& inner, const Outer& outer)
{
    if (!RectOf(outer).Contains(RectOf(inner)))
        return false;
    const auto outerShape = IrregularShapeOf(outer);
    return !outerShape || IsObjectInsideRegion(inner, outerShape, RectOf(outer));
}

} // namespace Paginax
