/*
 * Sweeps the words from the top into bands of rows that do not overlap, then sorts each band by
 * left edge, so that a search opens just the bands a word's rows reach. The constructor fixes both
 * orders, and Find relies on them for its binary searches. Entries keep pointers to the words,
 * which must outlive the finder.
 */
#include "elements/tables/structure/quality/NextWordFinder.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace Paginax {

CNextWordFinder::CNextWordFinder(const CArray<const CWordFragment*>& words)
{
    CArray<int> byTop(words.size());
    std::iota(byTop.begin(), byTop.end(), 0);
    std::ranges::stable_sort(byTop, std::less(), [&](int index) { return words[index]->Top(); });

    entries.reserve(words.size());
    for (const int index : byTop) {
        const CWordFragment* word = words[index];
        if (bands.empty() || word->Top() >= bands.back().bottom)
            bands.push_back({ word->Top(), word->Bottom(), SizeOf(entries), SizeOf(entries) });
        CBand& band = bands.back();
        // A tall word may reach below later ones: rows 0 to 50, then 10 to 20, leave the bottom at
        // 50, so a word at 40 still joins.
        band.bottom = std::max(band.bottom, word->Bottom());
        entries.push_back({ word->Left(), index, word });
        ++band.endEntry;
    }
    for (const CBand& band : bands) {
        std::sort(entries.begin() + band.firstEntry, entries.begin() + band.endEntry,
            [](const CEntry& first, const CEntry& second) {
                return std::tie(first.left, first.order) < std::tie(second.left, second.order);
            });
    }
}

bool CNextWordFinder::CanFollow(const CWordFragment& word, const CWordFragment& other)
{
    // The division rounds down: two heights of 20 give 2, so 3 shared rows are needed.
    return other.Left() >= word.Right()
        && VerticalOverlap(word.Rect(), other.Rect()) > (word.Height() + other.Height()) / 16;
}

const CWordFragment* CNextWordFinder::Find(const CWordFragment& word) const
{
    // A word that follows overlaps the word's rows, so it lies in a band that does.
    auto band = std::ranges::upper_bound(bands, word.Top(), std::less(), &CBand::bottom);
    const CEntry* best = nullptr;
    for (; band != bands.end() && band->top < word.Bottom(); ++band) {
        const auto first = entries.begin() + band->firstEntry;
        const auto end = entries.begin() + band->endEntry;
        for (auto entry = std::partition_point(first, end, [&](const CEntry& e) { return e.left < word.Right(); });
             entry != end; ++entry) {
            // Entries ascend, so once one sorts after the best of an earlier band, nothing further
            // in this band can win.
            if (best != nullptr && std::tie(best->left, best->order) < std::tie(entry->left, entry->order))
                break;
            if (CanFollow(word, *entry->word)) {
                best = &*entry;
                break;
            }
        }
    }
    return best == nullptr ? nullptr : best->word;
}

} // namespace Paginax
