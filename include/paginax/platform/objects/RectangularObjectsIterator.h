// Walks a set of objects strip by strip along one axis, without looking at all of them for every strip.
//
//   iterator.SetNextEnd(end); iterator.SetNextStart(start); iterator.GetObjects(objects);
//
// gives the objects that overlap [start, end), in order of their starts. Strips should come in increasing order; a step
// back costs a new walk. The objects are borrowed.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/objects/RectangularArea.h>

#include <climits>

namespace Paginax {

class CRectangularAreaIterator {
public:
    // Null entries are in no strip.
    void Initialize(const CArray<const CRectangularArea*>& areas);
    void SetNextEnd(int end);
    void SetNextStart(int start);
    const CArray<const CRectangularArea*>& GetObjects() const { return current; }

protected:
    explicit CRectangularAreaIterator(CRectangularAreaAccessor walkAxis)
        : axis(walkAxis)
    {
    }

private:
    CRectangularAreaAccessor axis;
    CArray<const CRectangularArea*> byStart;
    CArray<const CRectangularArea*> current;
    size_t reachedCount = 0;
    int stripStart = INT_MIN;
    int stripEnd = INT_MIN;

    void moveTo(int start, int end);
};

// Strips of rows.
class CRectangularAreaVertIterator : public CRectangularAreaIterator {
public:
    CRectangularAreaVertIterator()
        : CRectangularAreaIterator({ .IsHorizontal = false })
    {
    }
};

// Strips of columns.
class CRectangularAreaHorzIterator : public CRectangularAreaIterator {
public:
    CRectangularAreaHorzIterator()
        : CRectangularAreaIterator({ .IsHorizontal = true })
    {
    }
};

template<class T, class TAreaIterator>
class CRectangularObjectsIterator : public TAreaIterator {
public:
    void Initialize(const CArray<const T*>& objects) { TAreaIterator::Initialize({ objects.begin(), objects.end() }); }

    // Appends the objects of the current strip.
    void GetObjects(CArray<const T*>& objects) const
    {
        objects.reserve(objects.size() + TAreaIterator::GetObjects().size());
        for (const CRectangularArea* area : TAreaIterator::GetObjects())
            objects.push_back(static_cast<const T*>(area));
    }
};

template<class T>
using CRectangularObjectsVertIterator = CRectangularObjectsIterator<T, CRectangularAreaVertIterator>;
template<class T>
using CRectangularObjectsHorzIterator = CRectangularObjectsIterator<T, CRectangularAreaHorzIterator>;

} // namespace Paginax
