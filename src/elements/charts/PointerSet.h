// A set of pointers that answers whether it holds one. A chart keeps one for each kind of its graphic objects, and on a
// page crossed by many rules a thousand hypotheses may each hold most of them: here a pointer takes one slot of a table
// that is at most three quarters full, where a standard hash set spends a node and a bucket on it. The set is never
// walked, so nothing depends on where the pointers lie.
#pragma once

#include <paginax/platform/base/Containers.h>

#include <bit>
#include <cstdint>
#include <utility>

namespace Paginax {

template<class T>
class CPointerSet {
public:
    bool Contains(const T* pointer) const { return !slots.empty() && slots[find(pointer)] == pointer; }

    // False when the set holds it already.
    bool Insert(const T* pointer)
    {
        VEXO_ASSUME(pointer != nullptr);
        if (4 * (count + 1) > 3 * SizeOf(slots))
            rehash(slots.empty() ? minSlots : 2 * SizeOf(slots));
        const int slot = find(pointer);
        if (slots[slot] == pointer)
            return false;
        slots[slot] = pointer;
        ++count;
        return true;
    }

    // False when the set does not hold it.
    bool Erase(const T* pointer)
    {
        if (!Contains(pointer))
            return false;
        closeGap(find(pointer));
        --count;
        return true;
    }

    int Count() const { return count; }

private:
    static constexpr int minSlots = 8;

    // Empty slots are null; a pointer lies in the first free slot at or after its home, walking round.
    CArray<const T*> slots;
    int count = 0;

    int mask() const { return SizeOf(slots) - 1; }

    int home(const T* pointer) const
    {
        // Fibonacci hashing: the top bits of the product are the well-mixed ones.
        const uint64_t mixed = reinterpret_cast<uintptr_t>(pointer) * 0x9E3779B97F4A7C15ull;
        return static_cast<int>(mixed >> (64 - std::countr_zero(slots.size())));
    }

    // The pointer's slot, or the free slot where it would go.
    int find(const T* pointer) const
    {
        int slot = home(pointer);
        while (slots[slot] != nullptr && slots[slot] != pointer)
            slot = (slot + 1) & mask();
        return slot;
    }

    // Moves back the pointers after the emptied slot that could no longer be found past it.
    void closeGap(int gap)
    {
        for (int slot = (gap + 1) & mask(); slots[slot] != nullptr; slot = (slot + 1) & mask()) {
            const int distanceFromHome = (slot - home(slots[slot])) & mask();
            const int distanceFromGap = (slot - gap) & mask();
            if (distanceFromHome >= distanceFromGap) {
                slots[gap] = slots[slot];
                gap = slot;
            }
        }
        slots[gap] = nullptr;
    }

    void rehash(int slotCount)
    {
        CArray<const T*> old = std::exchange(slots, CArray<const T*>(slotCount, nullptr));
        for (const T* pointer : old) {
            if (pointer != nullptr)
                slots[find(pointer)] = pointer;
        }
    }
};

} // namespace Paginax
