// An append-only list of objects kept in pages, so that a large one never moves as a whole.
// It is a random-access range of plain pointers: `for (const CWordFragment* word : words)`.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Errors.h>
#include <paginax/platform/base/Object.h>
#include <paginax/platform/objects/BalancedArray.h>

#include <compare>
#include <cstddef>
#include <iterator>
#include <memory>

namespace Paginax {

// By default an entry holds a reference to its object; a page type of plain pointers only borrows.
template<class T, class TPage = CBalancedArray<CPtr<T>>>
class CPagedObjectsContainer {
public:
    // The lookup arithmetic depends on this number: every page except the last holds exactly this
    // many objects, the first page included.
    static constexpr int PageSize = 1024;

    class CIterator;

    // Pages before the last are full, so only the last one's size is asked. With 2500 objects
    // there are two extra pages, the last holding 452: 2 * 1024 + 452.
    int Count() const { return SizeOf(extraPages) * PageSize + lastPage().Size(); }
    // The first page is enough to decide this, since an extra page is opened only once the first
    // is full.
    bool IsEmpty() const { return firstPage.IsEmpty(); }
    T* Object(int index) const
    {
        VEXO_ASSUME(index >= 0 && index < Count());
        // The first page is not in extraPages, hence the minus one: index 2499 gives 2499 / 1024 -
        // 1 = 1, the second extra page, and slot 451 in it.
        return (index < PageSize ? firstPage : *extraPages[index / PageSize - 1])[index % PageSize];
    }

    CIterator begin() const { return { this, 0 }; }
    // The count is taken at the call, so a loop already running does not reach objects added
    // meanwhile.
    CIterator end() const { return { this, Count() }; }
    CArray<T*> ToArray() const { return CArray<T*>(begin(), end()); }

    void AddObject(T* object)
    {
        // A page is opened only when an object is there to go into it: exactly 1024 objects still
        // need no extra page.
        if (lastPage().Size() == PageSize) {
            auto page = std::make_unique<TPage>();
            page->SetBufferSize(PageSize);
            extraPages.push_back(std::move(page));
        }
        lastPage().Add(object);
    }

    // Only reserves room.
    void SetEstimatedObjectsCount(int count)
    {
        if (extraPages.empty() && count <= PageSize) {
            firstPage.SetBufferSize(count);
            return;
        }
        // With extra pages present, a count below 1024 would give -1, which reserve would take as
        // a huge unsigned size; hence the clamp to 0.
        extraPages.reserve(std::max(count / PageSize - 1, 0));
        lastPage().SetBufferSize(PageSize);
    }

private:
    TPage firstPage;
    // Pages are held by pointer, so growing this array moves the pointers and leaves the pages
    // where they are.
    CPointerArray<TPage> extraPages;

    TPage& lastPage() { return extraPages.empty() ? firstPage : *extraPages.back(); }
    const TPage& lastPage() const { return extraPages.empty() ? firstPage : *extraPages.back(); }
};

// A position is the container and an index, looked up anew at each dereference. It survives
// additions, but the container must outlive it and stay in place.
template<class T, class TPage>
class CPagedObjectsContainer<T, TPage>::CIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T*;
    using reference = T*;
    using pointer = void;
    using difference_type = std::ptrdiff_t;

    CIterator() = default;
    CIterator(const CPagedObjectsContainer* owner, difference_type position)
        : container(owner)
        , index(position)
    {
    }

    T* operator*() const { return container->Object(static_cast<int>(index)); }
    T* operator[](difference_type offset) const { return *(*this + offset); }

    CIterator& operator+=(difference_type offset) { return *this = *this + offset; }
    CIterator& operator-=(difference_type offset) { return *this += -offset; }
    CIterator& operator++() { return *this += 1; }
    CIterator& operator--() { return *this -= 1; }
    // Stores the advanced position and returns the one before it.
    CIterator operator++(int) { return std::exchange(*this, *this + 1); }
    CIterator operator--(int) { return std::exchange(*this, *this - 1); }

    friend CIterator operator+(CIterator at, difference_type offset) { return { at.container, at.index + offset }; }
    friend CIterator operator+(difference_type offset, CIterator at) { return at + offset; }
    friend CIterator operator-(CIterator at, difference_type offset) { return at + -offset; }
    // Differences and comparisons look at the index alone, so both iterators must belong to the
    // same container.
    friend difference_type operator-(CIterator a, CIterator b) { return a.index - b.index; }
    friend bool operator==(CIterator a, CIterator b) { return a.index == b.index; }
    friend auto operator<=>(CIterator a, CIterator b) { return a.index <=> b.index; }

private:
    const CPagedObjectsContainer* container = nullptr;
    difference_type index = 0;
};

} // namespace Paginax
