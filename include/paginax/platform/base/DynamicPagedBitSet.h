// A sparse set of non-negative numbers: only the pages that hold an element are kept, sorted by page number.
// A walk in increasing order resumes from the page of the last answer, so one set is walked by one thread at a time.
#pragma once

#include <paginax/platform/base/BitSet.h>
#include <paginax/platform/base/List.h>

namespace Vexo {

// PageAllocator offers the static functions `void* Alloc(int size)` and `void Free(void*)`.
template<int PageBits, class PageAllocator>
class CDynamicPagedBitSetForQX {
public:
    CDynamicPagedBitSetForQX() = default;
    CDynamicPagedBitSetForQX(const CDynamicPagedBitSetForQX& other) { other.copyTo(*this); }
    CDynamicPagedBitSetForQX(CDynamicPagedBitSetForQX&& other) noexcept
        : pages(std::move(other.pages))
        , cache(std::exchange(other.cache, {}))
    {
    }
    CDynamicPagedBitSetForQX& operator=(CDynamicPagedBitSetForQX other) noexcept
    {
        pages = std::move(other.pages);
        cache = {};
        return *this;
    }

    bool IsEmpty() const { return pages.IsEmpty(); }
    bool Has(int element) const
    {
        const CPage* page = firstPageFrom(element / PageBits);
        return element >= 0 && page != nullptr && page->Number == element / PageBits
            && page->Bits.Has(element % PageBits);
    }
    int ElementsCount() const
    {
        int count = 0;
        for (const CPage& page : pages)
            count += page.Bits.ElementsCount();
        return count;
    }

    int FindFirstElement() const { return FindNextElement(NotFound); }
    // The smallest element above the given number, or NotFound.
    int FindNextElement(int element) const
    {
        const int number = element / PageBits;
        const CPage* page = cache.Element == element && cache.Page != nullptr ? cache.Page : pages.First();
        for (; page != nullptr; page = nextPage(*page)) {
            if (page->Number < number)
                continue;
            const int bit =
                page->Bits.FindNextElement(page->Number == number ? std::max(element % PageBits, NotFound) : NotFound);
            if (bit != NotFound) {
                cache = { page, page->Number * PageBits + bit };
                return cache.Element;
            }
        }
        return NotFound;
    }
    auto begin() const { return CBitSetIterator(*this); }
    auto end() const { return CBitSetIterator<CDynamicPagedBitSetForQX>(); }

    void Set(int element)
    {
        VEXO_ASSUME(element >= 0);
        const int number = element / PageBits;
        CPage* page = firstPageFrom(number);
        if (page == nullptr || page->Number != number)
            page = pages.InsertBefore(page, std::make_unique<CPage>(number));
        page->Bits.Set(element % PageBits);
    }
    void Reset(int element)
    {
        if (!Has(element))
            return;
        CPage* page = firstPageFrom(element / PageBits);
        page->Bits.Reset(element % PageBits);
        if (page->Bits.IsEmpty()) {
            page->Delete();
            cache = {};
        }
    }
    void DeleteAll()
    {
        pages.DeleteAll();
        cache = {};
    }

    CDynamicPagedBitSetForQX& operator|=(const CDynamicPagedBitSetForQX& other)
    {
        CPage* page = pages.First();
        for (const CPage* added = other.pages.First(); added != nullptr; added = nextPage(*added)) {
            while (page != nullptr && page->Number < added->Number)
                page = nextPage(*page);
            if (page != nullptr && page->Number == added->Number)
                page->Bits |= added->Bits;
            else
                pages.InsertBefore(page, std::make_unique<CPage>(*added));
        }
        return *this;
    }

    void copyTo(CDynamicPagedBitSetForQX& dest) const
    {
        if (&dest == this)
            return;
        dest.DeleteAll();
        for (const CPage& page : pages) {
            VEXO_ASSUME(!page.Bits.IsEmpty());
            dest.pages.EmplaceLast(page);
        }
    }

private:
    struct CPage : CListNode<CPage> {
        int Number;
        CBitSet<PageBits> Bits;

        explicit CPage(int number)
            : Number(number)
        {
        }

        static void* operator new(std::size_t size) { return PageAllocator::Alloc(static_cast<int>(size)); }
        static void operator delete(void* page) { PageAllocator::Free(page); }
    };

    // The last answer of FindNextElement.
    struct CPosition {
        const CPage* Page = nullptr;
        int Element = NotFound;
    };

    CList<CPage> pages;
    mutable CPosition cache;

    static CPage* nextPage(const CPage& page)
    {
        VEXO_ASSUME(page.Next() == nullptr || page.Number < page.Next()->Number);
        return page.Next();
    }

    // Searches from the end, where new object indexes go.
    CPage* firstPageFrom(int number) const
    {
        CPage* found = nullptr;
        for (CPage* page = pages.Last(); page != nullptr && page->Number >= number; page = page->Prev())
            found = page;
        return found;
    }
};

} // namespace Vexo
