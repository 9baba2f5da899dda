// A set of characters of the basic plane, kept in pages of which only those in use take memory.
#pragma once

#include <paginax/platform/base/Namespaces.h>

#include <array>
#include <bitset>
#include <memory>
#include <string_view>

namespace Vexo {

class CUnicodeSet {
public:
    static constexpr int PageCount = 64;
    static constexpr int PageSize = 1024;
    static constexpr wchar_t LastCharacter = PageCount * PageSize - 1;

    CUnicodeSet() = default;
    explicit CUnicodeSet(std::wstring_view characters);
    CUnicodeSet(const CUnicodeSet& other);
    CUnicodeSet(CUnicodeSet&&) noexcept = default;
    CUnicodeSet& operator=(CUnicodeSet other) noexcept;

    bool IsEmpty() const;
    // False for a character beyond the basic plane.
    bool Has(wchar_t character) const;
    // True for an empty text.
    bool HasAll(std::wstring_view text) const;

    // A character beyond the basic plane is the internal error.
    void Add(wchar_t character);
    // Both ends included.
    void AddRange(wchar_t first, wchar_t last);
    CUnicodeSet& operator|=(const CUnicodeSet& other);

private:
    using TPage = std::bitset<PageSize>;

    // A page that exists holds at least one character.
    std::array<std::unique_ptr<TPage>, PageCount> pages;

    TPage& writablePage(int index);
};

} // namespace Vexo
