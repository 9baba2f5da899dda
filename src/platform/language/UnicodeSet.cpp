/*
 * Stores a set of characters as pages of bits, each allocated when its first character is added,
 * so that a null page means that none of its characters are in the set. A character's page is its
 * code divided by PageSize, and its bit is the remainder. Add and operator|= get their pages from
 * writablePage, while lookups do not allocate.
 */
#include <paginax/platform/language/UnicodeSet.h>

#include <paginax/platform/base/Errors.h>

#include <algorithm>

namespace Vexo {
namespace {

bool fitsSet(wchar_t character)
{
    return character >= 0 && character <= CUnicodeSet::LastCharacter;
}

} // namespace

CUnicodeSet::CUnicodeSet(std::wstring_view characters)
{
    for (const wchar_t character : characters)
        Add(character);
}

// Pages have a single owner, so the copy gets pages of its own through a union with the empty set.
CUnicodeSet::CUnicodeSet(const CUnicodeSet& other)
{
    *this |= other;
}

CUnicodeSet& CUnicodeSet::operator=(CUnicodeSet other) noexcept
{
    pages.swap(other.pages);
    return *this;
}

bool CUnicodeSet::IsEmpty() const
{
    return std::ranges::all_of(pages, [](const auto& page) { return page == nullptr; });
}

bool CUnicodeSet::Has(wchar_t character) const
{
    if (!fitsSet(character))
        return false;
    const auto& page = pages[character / PageSize];
    return page != nullptr && page->test(character % PageSize);
}

bool CUnicodeSet::HasAll(std::wstring_view text) const
{
    return std::ranges::all_of(text, [this](wchar_t character) { return Has(character); });
}

// The character must be within the set's range, whereas Has simply answers false outside it.
void CUnicodeSet::Add(wchar_t character)
{
    VEXO_ASSUME(fitsSet(character));
    writablePage(character / PageSize).set(character % PageSize);
}

void CUnicodeSet::AddRange(wchar_t first, wchar_t last)
{
    for (wchar_t character = first; character <= last; ++character)
        Add(character);
}

CUnicodeSet& CUnicodeSet::operator|=(const CUnicodeSet& other)
{
    for (int index = 0; index < PageCount; ++index) {
        if (other.pages[index] != nullptr)
            writablePage(index) |= *other.pages[index];
    }
    return *this;
}

CUnicodeSet::TPage& CUnicodeSet::writablePage(int index)
{
    if (pages[index] == nullptr)
        pages[index] = std::make_unique<TPage>();
    return *pages[index];
}

} // namespace Vexo
