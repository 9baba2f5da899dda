// The letters of a line fragment and the kernel that they give: the rows from the upper line to the base line on which
// most of them stand. A growing part of a line, as the fragments splitter widens it word by word, keeps its letters
// counted by row, so that its kernel is read off the counts rather than gathered again from all of its words.
#pragma once

#include <paginax/platform/objects/LineFragment.h>

namespace Paginax::LineLetters {

// A component lower than this share of its word is a dot or an accent.
inline constexpr rational MinLetterHeight{ 1, 4 };
// Ascenders and descenders are the minority, so these quantiles of the tops and bottoms fall on the kernel.
inline constexpr rational UpperLineQuantile{ 2, 3 };
inline constexpr rational BaseLineQuantile{ 1, 3 };
// A line far higher than its kernel has none that can be trusted. In kernel heights.
inline constexpr int MaxLineHeight = 4;
// A kernel is borne out by so many letters on both of its lines, each within this many pixels of it.
inline constexpr int MinLettersOnLine = 3;
inline constexpr int MaxLineShift = 1;

// The kernel by the quantiles of the tops and bottoms of the letters, or of the words that have no letters; the line's
// own rows when it has neither or is far higher than that kernel.
CSInterval KernelByMedians(const CLineFragment& line);

// Whether enough letters of the line have their tops on the kernel's upper line and their bottoms on its base line.
bool IsKernelSupported(const CLineFragment& line, CSInterval kernel);

// The letters of the words added so far, of words of one line fragment, and what the two functions above would say of
// a line fragment made of those words.
class CGrowingLetters {
public:
    // Any word of the line may be added.
    explicit CGrowingLetters(const CLineFragment& line);

    void Add(const CWordFragment& word);

    // The rectangle is that of the words added.
    CSInterval KernelByMedians(const CSRect& rect) const;
    bool IsKernelSupported(CSInterval kernel) const;

private:
    // Counts by row from the least row that any letter of the line has.
    struct CRowCounts {
        std::vector<int> counts;
        int total = 0;

        void Add(int row, int origin);
        // The row at place floor(total * quantile) in ascending order; total must not be 0.
        int Quantile(rational quantile, int origin) const;
        int CountNear(int row, int origin) const;
    };

    int origin = 0;
    // Of the letters that the kernel is taken from.
    CRowCounts tops;
    CRowCounts bottoms;
    // Of the letters that bear a kernel out.
    CRowCounts supportTops;
    CRowCounts supportBottoms;
};

} // namespace Paginax::LineLetters
