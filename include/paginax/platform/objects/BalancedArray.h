// A growable array for the many lists that mostly hold one element: the first slots lie inside the object, and the
// buffer grows by half, so that short lists stay tight.
#pragma once

#include <algorithm>
#include <memory>
#include <utility>

namespace Paginax {

// T is a pointer or a counted reference. Elements are released from the last to the first.
template<class T, int InlineSlots = 1>
class CBalancedArray {
public:
    CBalancedArray() = default;
    CBalancedArray(const CBalancedArray& other) { *this = other; }
    CBalancedArray& operator=(const CBalancedArray& other)
    {
        if (this != &other) {
            DeleteAll();
            SetBufferSize(other.count);
            std::copy(other.begin(), other.end(), begin());
            count = other.count;
        }
        return *this;
    }

    int Size() const { return count; }
    bool IsEmpty() const { return count == 0; }
    int BufferSize() const { return capacity; }

    T* begin() { return heapSlots ? heapSlots.get() : inlineSlots; }
    T* end() { return begin() + count; }
    const T* begin() const { return heapSlots ? heapSlots.get() : inlineSlots; }
    const T* end() const { return begin() + count; }
    T& operator[](int index) { return begin()[index]; }
    const T& operator[](int index) const { return begin()[index]; }

    void Add(T element)
    {
        grow(count + 1);
        begin()[count++] = std::move(element);
    }

    void DeleteAll()
    {
        while (count > 0)
            begin()[--count] = T();
    }

    // Makes room for exactly this many elements, unless there is already.
    void SetBufferSize(int size)
    {
        if (size <= capacity)
            return;
        auto slots = std::make_unique<T[]>(size);
        std::move(begin(), end(), slots.get());
        heapSlots = std::move(slots);
        capacity = size;
    }

    // Makes room for at least this many elements, growing by no less than half.
    void grow(int size)
    {
        if (size > capacity)
            SetBufferSize(std::max(size, capacity + std::max(capacity / 2, 1)));
    }

private:
    T inlineSlots[InlineSlots]{};
    std::unique_ptr<T[]> heapSlots;
    int count = 0;
    int capacity = InlineSlots;
};

} // namespace Paginax
