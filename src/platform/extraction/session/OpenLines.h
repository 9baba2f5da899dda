// The lines that a sweep from left to right still holds open, found by the rows that they span across the sweep rather
// than by asking every open line of the page.
#pragma once

#include <paginax/platform/base/Geometry.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace Paginax::Extraction {

// A line is open from the moment it is added until the sweep passes its reach: no piece that begins further on can
// join it. Lines are numbered in the order in which they were added, and that order settles ties.
class COpenLines {
public:
    // The rows of every line lie mostly within the span; a band should hold a few lines.
    COpenLines(CInterval span, int bandHeight);

    // The new line's number is the count of lines added before it.
    int Add(int reach, CInterval rows);
    // After the line has taken a piece.
    void Update(int line, int reach, CInterval rows);

    // Of the open lines whose rows share a row with the given ones, the one of least cost, the first added among equal
    // ones; none when no line has a cost. cost(line) gives an std::optional<int>. A line whose reach lies before
    // the left edge is closed for good, so the left edges asked must not decrease.
    template<class TCost>
    std::optional<int> Best(int left, CInterval rows, TCost&& cost)
    {
        collect(left, rows);
        std::optional<int> best;
        int leastCost = 0;
        for (const int line : candidates) {
            const std::optional<int> found = cost(line);
            if (found && (!best || *found < leastCost)) {
                best = line;
                leastCost = *found;
            }
        }
        return best;
    }

private:
    struct CLine {
        int reach;
        CInterval rows;
        // Entries of an older placing are dropped when met.
        int placing = 0;
    };
    struct CEntry {
        int line;
        int placing;
    };

    CInterval span;
    int bandHeight;
    std::vector<CLine> lines;
    std::vector<std::vector<CEntry>> bands;
    std::vector<int> candidates;

    // The bands that the rows meet, clamped to the span; empty rows meet none.
    CInterval bandsOf(CInterval rows) const;
    void place(int line);
    // The open lines that share a row with the given ones, in the order in which they were added.
    void collect(int left, CInterval rows);
};

} // namespace Paginax::Extraction
