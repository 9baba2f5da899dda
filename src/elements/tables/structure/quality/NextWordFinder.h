// The next word to the right of a word among a set of words: the nearest one that begins at or after its right edge
// and shares enough of its rows. Found in time near the number of words on the way, for a set as large as a page.
#pragma once

#include <paginax/platform/objects/WordFragment.h>

namespace Paginax {

class CNextWordFinder {
public:
    // Borrows the words.
    explicit CNextWordFinder(const CArray<const CWordFragment*>& words);

    // The word of the set whose left edge is the least of those that begin at or after the word's right edge and
    // overlap it vertically by more than a sixteenth of their two heights; of equals, the first in the set. Null when
    // there is none.
    const CWordFragment* Find(const CWordFragment& word) const;

    // Whether the other word may follow the word, as above.
    static bool CanFollow(const CWordFragment& word, const CWordFragment& other);

private:
    struct CEntry {
        int left;
        int order;
        const CWordFragment* word;
    };
    // The rows that a chain of vertically overlapping words covers; no word overlaps two bands.
    struct CBand {
        int top;
        int bottom;
        // Its words, in entries, by left edge and then by their order in the set.
        int firstEntry;
        int endEntry;
    };

    CArray<CEntry> entries;
    // From the top.
    CArray<CBand> bands;
};

} // namespace Paginax
