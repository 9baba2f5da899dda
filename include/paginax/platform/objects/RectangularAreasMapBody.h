// The untyped spatial index: areas numbered in order of addition, and a grid that finds them by position.
// It borrows the areas. An area is filed under the rectangle it has when it is added; one that grows or moves must be
// deleted and added again.
#pragma once

#include <paginax/platform/objects/PagedObjectsContainer.h>
#include <paginax/platform/objects/RectangularArea.h>

#include <functional>
#include <memory>

namespace Paginax {

class CRectangularAreasMapBody {
public:
    using CAreas = CPagedObjectsContainer<const CRectangularArea, CBalancedArray<const CRectangularArea*>>;
    // Defined in ObjectsSet.h.
    struct CObjectsSet;

    CRectangularAreasMapBody();
    CRectangularAreasMapBody(CRectangularAreasMapBody&&) noexcept;
    CRectangularAreasMapBody& operator=(CRectangularAreasMapBody&&) noexcept;
    ~CRectangularAreasMapBody();

    void SetEstimatedObjectsCount(int count);
    void AddObject(const CRectangularArea* area);
    // The area must be in the index. The other areas keep their numbers.
    void DeleteObject(const CRectangularArea* area);

    // All areas by number, the deleted ones too: those must not be looked into.
    const CAreas& GetObjects() const { return areas; }
    // The bounding rectangle of the areas that are not deleted; all zero when there is none.
    CSRect GetObjectsRect() const;

    // The numbers of the areas that pass the strict overlap test, ascending. The query may be empty, reversed or off
    // the page.
    CArray<int> FindRectObjects(const CSRect& rect) const;
    CArray<int> FindHorzStripObjects(int top, int bottom) const;
    CArray<int> FindVertStripObjects(int left, int right) const;
    CArray<int> FindPointObjects(const CSPoint& point) const;

    // The same as sets, which can be united.
    CObjectsSet GetNearbyRectObjectsSet(const CSRect& rect) const;
    CObjectsSet GetNearbyHorzStripObjectsSet(int top, int bottom) const;
    CObjectsSet GetNearbyVertStripObjectsSet(int left, int right) const;
    CObjectsSet GetNearbyPointObjectsSet(const CSPoint& point) const;
    // The numbers in the union of the rectangles' sets, ascending.
    CArray<int> FindNearbyRectsObjects(const CArray<CSRect>& rects) const;

    // Whether one of the areas that FindRectObjects would give passes the test, which is given their numbers. They are
    // tried in no fixed order, and none after the first that passes.
    bool AnyRectObject(const CSRect& rect, const std::function<bool(int)>& passes) const;

private:
    class CGrid;
    struct CEntry {
        CSRect filedRect;
        bool isDeleted = false;
    };

    CAreas areas;
    CArray<CEntry> entries;
    // Built by the first query that would gain from it.
    mutable std::unique_ptr<CGrid> grid;

    CArray<int> find(const CRect& query) const;
    CArray<int> candidatesFor(const CRect& query) const;
    CArray<int> allIndexes() const;
};

} // namespace Paginax
