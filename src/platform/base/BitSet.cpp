/*
 * Holds a set of non-negative integers as bits in a vector of 32-bit words that grows with the
 * largest element. Operations that can clear bits finish by dropping zero words from the back, so
 * the last word, if there is one, is never zero. Contains and FindLastElement depend on this.
 */
#include <paginax/platform/base/BitSet.h>

#include <algorithm>

namespace Vexo {

CDynamicBitSet::CDynamicBitSet(std::initializer_list<CBitIndex> elements)
{
    for (const CBitIndex element : elements)
        Set(element);
}

CDynamicBitSet CDynamicBitSet::FromWords(std::vector<std::uint32_t> words)
{
    CDynamicBitSet set;
    set.words = std::move(words);
    set.dropTrailingZeroWords();
    return set;
}

bool CDynamicBitSet::Contains(const CDynamicBitSet& other) const
{
    const auto isSubset = [](std::uint32_t part, std::uint32_t whole) { return (part & ~whole) == 0; };
    // A set with more words has an element beyond the end of this one, so it cannot be a subset.
    // The size test also keeps std::equal within this set's words.
    return other.words.size() <= words.size()
        && std::equal(other.words.begin(), other.words.end(), words.begin(), isSubset);
}

bool CDynamicBitSet::Intersects(const CDynamicBitSet& other) const
{
    for (std::size_t word = 0; word < std::min(words.size(), other.words.size()); ++word) {
        if ((words[word] & other.words[word]) != 0)
            return true;
    }
    return false;
}

int CDynamicBitSet::FindLastElement() const
{
    if (IsEmpty())
        return NotFound;
    // For words { 0, 5 } this is 63 - 29 = 34, since 5 has 29 leading zeros.
    return static_cast<int>(words.size() * BitsPerWord - 1) - std::countl_zero(words.back());
}

void CDynamicBitSet::Set(CBitIndex element, bool isPresent)
{
    VEXO_ASSUME(element.Value >= 0);
    if (Has(element) == isPresent)
        return;
    if (element.Word() >= std::ssize(words))
        words.resize(element.Word() + 1);
    // The bit is known to differ from the wanted state here, so flipping it both adds and removes.
    words[element.Word()] ^= element.Mask();
    dropTrailingZeroWords();
}

CDynamicBitSet& CDynamicBitSet::operator|=(const CDynamicBitSet& other)
{
    words.resize(std::max(words.size(), other.words.size()));
    for (std::size_t word = 0; word < other.words.size(); ++word)
        words[word] |= other.words[word];
    // Nothing to drop: the longer operand's last word was not zero, and OR clears no bits.
    return *this;
}

CDynamicBitSet& CDynamicBitSet::operator&=(const CDynamicBitSet& other)
{
    words.resize(std::min(words.size(), other.words.size()));
    for (std::size_t word = 0; word < words.size(); ++word)
        words[word] &= other.words[word];
    dropTrailingZeroWords();
    return *this;
}

CDynamicBitSet& CDynamicBitSet::operator-=(const CDynamicBitSet& other)
{
    for (std::size_t word = 0; word < std::min(words.size(), other.words.size()); ++word)
        words[word] &= ~other.words[word];
    dropTrailingZeroWords();
    return *this;
}

void CDynamicBitSet::dropTrailingZeroWords()
{
    while (!words.empty() && words.back() == 0)
        words.pop_back();
}

} // namespace Vexo
