// The order in which image objects and document nodes are kept: by top, then by left.
#pragma once

#include <paginax/platform/base/List.h>
#include <paginax/platform/objects/RectangularArea.h>

namespace Pgx7 {

// Negative when the first goes before the second.
inline int CompareTopDown(const Paginax::CRectangularArea& first, const Paginax::CRectangularArea& second)
{
    return first.Top() != second.Top() ? first.Top() - second.Top() : first.Left() - second.Left();
}

// Stable. Inserts what is out of place for as long as that stays linear, then gives way to a full sort.
template<class T>
void ResortTopDown(CList<T>& list)
{
    constexpr int maxStepsPerNode = 4;
    const auto goesBefore = [](const T* first, const T* second) { return CompareTopDown(*first, *second) < 0; };
    int stepsLeft = maxStepsPerNode * list.Size();
    for (T* next = list.First(); next != nullptr;) {
        T* const node = std::exchange(next, next->Next());
        T* place = node;
        for (; place->Prev() != nullptr && goesBefore(node, place->Prev()); place = place->Prev()) {
            if (--stepsLeft < 0)
                return list.Sort(goesBefore);
        }
        if (place != node)
            list.InsertBefore(place, node->Detach());
    }
}

} // namespace Pgx7
