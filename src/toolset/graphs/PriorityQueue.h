// Binary heaps of owned items. The comparer is a function object: comparer(first, second), given two const T&, is
// true when the first must leave the queue before the second. AscendingBy and DescendingBy serve.
//
// The standard heap is of no use here: items are withdrawn from the middle, and results depend on how ties fall.
// Tied items never pass each other upward, and of two tied children the right one moves up.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Sort.h>

#include <memory>
#include <unordered_map>
#include <utility>

namespace Paginax {

template<class T, class Comparer>
class CPointerPriorityQueue {
public:
    explicit CPointerPriorityQueue(Comparer comparer = {})
        : precedes(std::move(comparer))
    {
    }
    CPointerPriorityQueue(const CPointerPriorityQueue&) = delete;
    CPointerPriorityQueue& operator=(const CPointerPriorityQueue&) = delete;
    virtual ~CPointerPriorityQueue() = default;

    int Size() const { return SizeOf(items); }
    bool IsEmpty() const { return items.empty(); }
    // The item that leaves next; null when the queue is empty.
    T* Top() const { return items.empty() ? nullptr : items.front().get(); }

    // Returns the item, which the queue now owns.
    T* Add(std::unique_ptr<T> item)
    {
        T* added = items.emplace_back(std::move(item)).get();
        OnNotifyItemPosition(added, Size() - 1);
        upHeap(Size() - 1);
        return added;
    }

    std::unique_ptr<T> DetachTop() { return DetachAt(0); }

    std::unique_ptr<T> DetachAt(int index)
    {
        VEXO_ASSUME(0 <= index && index < Size());
        std::unique_ptr<T> detached = std::move(items.back());
        items.pop_back();
        const bool leavesHole = index < Size();
        if (leavesHole) {
            std::swap(detached, items[index]);
            OnNotifyItemPosition(items[index].get(), index);
        }
        OnNotifyItemPosition(detached.get(), NoPosition);
        if (leavesHole && !upHeap(index))
            downHeap(index);
        return detached;
    }

protected:
    static constexpr int NoPosition = -1;

    // Told of every new index of an item, and of NoPosition when it leaves.
    virtual void OnNotifyItemPosition(T* /*item*/, int /*position*/) { }

private:
    std::vector<std::unique_ptr<T>> items;
    [[no_unique_address]] Comparer precedes;

    bool isAhead(int first, int second) const
    {
        return precedes(std::as_const(*items[first]), std::as_const(*items[second]));
    }

    void swapItems(int first, int second)
    {
        std::swap(items[first], items[second]);
        OnNotifyItemPosition(items[first].get(), first);
        OnNotifyItemPosition(items[second].get(), second);
    }

    // Whether the item moved.
    bool upHeap(int start)
    {
        int index = start;
        while (index > 0 && isAhead(index, (index - 1) / 2)) {
            swapItems(index, (index - 1) / 2);
            index = (index - 1) / 2;
        }
        return index != start;
    }

    void downHeap(int index)
    {
        for (int left = 2 * index + 1; left < Size(); left = 2 * index + 1) {
            const int right = left + 1;
            const bool hasRight = right < Size();
            if (!isAhead(left, index) && !(hasRight && isAhead(right, index)))
                return;
            const int child = hasRight && !isAhead(left, right) ? right : left;
            swapItems(index, child);
            index = child;
        }
    }
};

// A queue from which any item can be withdrawn in logarithmic time.
template<class T, class Comparer>
class CDeletionPriorityQueue : public CPointerPriorityQueue<T, Comparer> {
public:
    using CPointerPriorityQueue<T, Comparer>::CPointerPriorityQueue;

    bool Has(const T* item) const { return positions.contains(item); }

    // The item must be in the queue.
    std::unique_ptr<T> Detach(const T* item)
    {
        const auto position = positions.find(item);
        VEXO_ASSUME(position != positions.end());
        std::unique_ptr<T> detached = this->DetachAt(position->second);
        VEXO_ASSUME(detached.get() == item);
        return detached;
    }

protected:
    void OnNotifyItemPosition(T* item, int position) override
    {
        if (position == this->NoPosition)
            positions.erase(item);
        else
            positions[item] = position;
    }

private:
    std::unordered_map<const T*, int> positions;
};

} // namespace Paginax
