// Sets of small non-negative numbers or of enumerators. Both kinds iterate over their elements in increasing order.
#pragma once

#include <paginax/platform/base/Errors.h>

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <type_traits>
#include <vector>

namespace Vexo {

// What the searches answer when there is no element.
inline constexpr int NotFound = -1;

// Element i is bit i % 32 of word i / 32.
inline constexpr int BitsPerWord = 32;

// An element, given as any integer or enumerator.
struct CBitIndex {
    int Value;

    template<class T>
    requires std::is_integral_v<T> || std::is_enum_v<T>
    constexpr CBitIndex(T value)
        : Value(static_cast<int>(value))
    {
    }

    constexpr int Word() const { return Value / BitsPerWord; }
    constexpr std::uint32_t Mask() const { return std::uint32_t{ 1 } << (Value % BitsPerWord); }
};

// The smallest element that is not below the given one, or NotFound.
constexpr int FindBitFrom(std::span<const std::uint32_t> words, int from)
{
    std::uint32_t mask = ~(CBitIndex(from).Mask() - 1);
    for (int word = from / BitsPerWord; word < std::ssize(words); ++word, mask = ~std::uint32_t{}) {
        if ((words[word] & mask) != 0)
            return word * BitsPerWord + std::countr_zero(words[word] & mask);
    }
    return NotFound;
}

constexpr int CountBits(std::span<const std::uint32_t> words)
{
    int count = 0;
    for (const std::uint32_t word : words)
        count += std::popcount(word);
    return count;
}

template<class Set>
class CBitSetIterator {
public:
    using value_type = int;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = int;
    using iterator_category = std::forward_iterator_tag;

    constexpr CBitSetIterator() = default;
    constexpr explicit CBitSetIterator(const Set& set)
        : set(&set)
        , element(set.FindFirstElement())
    {
    }

    constexpr int operator*() const { return element; }
    constexpr CBitSetIterator& operator++()
    {
        element = set->FindNextElement(element);
        return *this;
    }
    constexpr CBitSetIterator operator++(int)
    {
        const CBitSetIterator previous = *this;
        ++*this;
        return previous;
    }
    constexpr bool operator==(const CBitSetIterator& other) const { return element == other.element; }

private:
    const Set* set = nullptr;
    int element = NotFound;
};

// Elements 0 to Capacity - 1; any other raises the internal error.
template<int Capacity>
class CBitSet {
public:
    constexpr CBitSet() = default;
    constexpr CBitSet(std::initializer_list<CBitIndex> elements)
    {
        for (const CBitIndex element : elements)
            Set(element);
    }
    static constexpr CBitSet Full()
    {
        CBitSet full;
        for (int element = 0; element < Capacity; ++element)
            full.Set(element);
        return full;
    }

    constexpr bool Has(CBitIndex element) const
    {
        VEXO_ASSUME(0 <= element.Value && element.Value < Capacity);
        return (words[element.Word()] & element.Mask()) != 0;
    }
    constexpr bool Contains(const CBitSet& other) const { return (*this & other) == other; }
    constexpr bool Intersects(const CBitSet& other) const { return !(*this & other).IsEmpty(); }
    constexpr bool IsEmpty() const { return *this == CBitSet(); }
    constexpr int ElementsCount() const { return CountBits(words); }
    constexpr int FindFirstElement() const { return FindBitFrom(words, 0); }
    constexpr int FindNextElement(int element) const { return FindBitFrom(words, element + 1); }
    constexpr auto begin() const { return CBitSetIterator(*this); }
    constexpr auto end() const { return CBitSetIterator<CBitSet>(); }

    constexpr void Set(CBitIndex element, bool isPresent = true)
    {
        if (Has(element) != isPresent)
            words[element.Word()] ^= element.Mask();
    }
    constexpr void Reset(CBitIndex element) { Set(element, false); }
    constexpr void DeleteAll() { words = {}; }

    constexpr CBitSet& operator|=(const CBitSet& other)
    {
        for (int word = 0; word < wordCount; ++word)
            words[word] |= other.words[word];
        return *this;
    }
    constexpr CBitSet& operator-=(const CBitSet& other)
    {
        for (int word = 0; word < wordCount; ++word)
            words[word] &= ~other.words[word];
        return *this;
    }
    constexpr CBitSet& operator&=(const CBitSet& other) { return *this -= *this - other; }
    constexpr CBitSet operator~() const { return Full() - *this; }
    friend constexpr CBitSet operator|(CBitSet first, const CBitSet& second) { return first |= second; }
    friend constexpr CBitSet operator&(CBitSet first, const CBitSet& second) { return first &= second; }
    friend constexpr CBitSet operator-(CBitSet first, const CBitSet& second) { return first -= second; }
    constexpr bool operator==(const CBitSet&) const = default;

private:
    static constexpr int wordCount = (Capacity + BitsPerWord - 1) / BitsPerWord;

    std::array<std::uint32_t, wordCount> words{};
};

// Grows as elements are set, and reads clear beyond its length. Setting a negative element raises the internal error.
class CDynamicBitSet {
public:
    CDynamicBitSet() = default;
    CDynamicBitSet(std::initializer_list<CBitIndex> elements);
    static CDynamicBitSet FromWords(std::vector<std::uint32_t> words);

    bool Has(CBitIndex element) const
    {
        return element.Value >= 0 && element.Word() < std::ssize(words)
            && (words[element.Word()] & element.Mask()) != 0;
    }
    bool Contains(const CDynamicBitSet& other) const;
    bool Intersects(const CDynamicBitSet& other) const;
    bool IsEmpty() const { return words.empty(); }
    int ElementsCount() const { return CountBits(words); }
    int FindFirstElement() const { return FindBitFrom(words, 0); }
    int FindNextElement(int element) const { return FindBitFrom(words, element + 1); }
    int FindLastElement() const;
    CBitSetIterator<CDynamicBitSet> begin() const { return CBitSetIterator(*this); }
    CBitSetIterator<CDynamicBitSet> end() const { return {}; }
    // Up to and including the last word that is not zero.
    std::span<const std::uint32_t> Words() const { return words; }

    void Set(CBitIndex element, bool isPresent = true);
    void Reset(CBitIndex element) { Set(element, false); }
    void DeleteAll() { words.clear(); }

    CDynamicBitSet& operator|=(const CDynamicBitSet& other);
    CDynamicBitSet& operator&=(const CDynamicBitSet& other);
    CDynamicBitSet& operator-=(const CDynamicBitSet& other);
    friend CDynamicBitSet operator|(CDynamicBitSet first, const CDynamicBitSet& second) { return first |= second; }
    friend CDynamicBitSet operator&(CDynamicBitSet first, const CDynamicBitSet& second) { return first &= second; }
    friend CDynamicBitSet operator-(CDynamicBitSet first, const CDynamicBitSet& second) { return first -= second; }
    bool operator==(const CDynamicBitSet&) const = default;

private:
    std::vector<std::uint32_t> words;

    void dropTrailingZeroWords();
};

} // namespace Vexo
