// What a region is made of: horizontal strips, each one list of runs that holds for all of its rows.
//
// The strips cover the whole plane, from MinusInfinity to PlusInfinity. The runs of a strip increase and never touch,
// and neighbouring strips differ, so a set of pixels has exactly one form.
#pragma once

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/raster/RleStroke.h>

#include <climits>
#include <cstdint>
#include <span>
#include <vector>

namespace Rgn {

inline constexpr int MinusInfinity = INT_MIN;
inline constexpr int PlusInfinity = INT_MAX;

// The pixels Start <= x < End of a strip.
struct CIntRLEStroke {
    int Start;
    int End;

    // Closes every run list. Its start lies beyond every coordinate.
    static const CIntRLEStroke Sentinel;

    constexpr bool operator==(const CIntRLEStroke&) const = default;
    constexpr bool IsSentinel() const { return End == MinusInfinity; }
};

inline constexpr CIntRLEStroke CIntRLEStroke::Sentinel{ PlusInfinity, MinusInfinity };

// Where a strip begins; it ends where the next one begins.
struct CVerticalInterval {
    int Top;
    int FirstStroke;

    constexpr bool operator==(const CVerticalInterval&) const = default;
};

// The strips of a region, or those built so far. They are added from the top and then closed.
struct CStrips {
    // When closed, the last one is only a terminator: { PlusInfinity, number of strokes }.
    std::vector<CVerticalInterval> Intervals;
    // The run lists with their sentinels, strip after strip.
    std::vector<CIntRLEStroke> Strokes;

    bool operator==(const CStrips&) const = default;

    // Reading closed strips

    int Count() const { return static_cast<int>(Intervals.size()) - 1; }
    int Top(int strip) const { return Intervals[strip].Top; }
    int Bottom(int strip) const { return Intervals[strip + 1].Top; }
    // The run list, closed by its sentinel.
    const CIntRLEStroke* Line(int strip) const { return &Strokes[Intervals[strip].FirstStroke]; }
    // The length of the run list with its sentinel.
    int EntryCount(int strip) const { return Intervals[strip + 1].FirstStroke - Intervals[strip].FirstStroke; }
    std::span<const CIntRLEStroke> Runs(int strip) const
    {
        return { Line(strip), Line(strip) + EntryCount(strip) - 1 };
    }
    bool IsEmpty(int strip) const { return EntryCount(strip) == 1; }
    // The strip that covers the row.
    int Find(int y) const;

    // Building

    // Opens a strip and returns room for `count` entries.
    CIntRLEStroke* reserveStrip(int top, int count);
    // Ends the open strip after `count` entries, the sentinel included. If it equals the one above, that one grows.
    void commitStrip(int count);
    // Opens and ends a strip without runs.
    void AddEmptyStrip(int top);
    // Appends the strips [from, to) of other, closed, strips as they are.
    void copyStrips(const CStrips& source, int from, int to);
    // Appends what other strips hold above a row, or from a row on.
    void CopyAbove(const CStrips& source, int y);
    void CopyFrom(const CStrips& source, int y);
    void Close();
    // Takes the terminator and the last strip away again.
    void ReopenLastStrip();
};

// Whether the strips are closed and in their one proper form.
bool isValid(const CStrips& strips);

// Operations on run lists. Those that write one return its length with the sentinel.

// `out` needs room for the entries of both lists and one more.
using TBinaryOperation = int (*)(const CIntRLEStroke* first, const CIntRLEStroke* second, CIntRLEStroke* out);
int andOp(const CIntRLEStroke* first, const CIntRLEStroke* second, CIntRLEStroke* out);
int orOp(const CIntRLEStroke* first, const CIntRLEStroke* second, CIntRLEStroke* out);
int xorOp(const CIntRLEStroke* first, const CIntRLEStroke* second, CIntRLEStroke* out);
int subOp(const CIntRLEStroke* first, const CIntRLEStroke* second, CIntRLEStroke* out);
// The complement within [MinusInfinity, PlusInfinity); it may be one entry longer.
int invertOp(const CIntRLEStroke* in, CIntRLEStroke* out);

// Moves both ends of every run outward; inward when the distance is negative.
int expandLine(const CIntRLEStroke* in, CIntRLEStroke* out, int distance);
// Halves the coordinates, rounding down after the additions. May work in place.
using TStretchOperation = int (*)(const CIntRLEStroke* in, CIntRLEStroke* out);
int stretch(const CIntRLEStroke* in, CIntRLEStroke* out, int addToStart, int addToEnd);
// Black where both pixels of a pair are, and where either is.
int stretchAnd(const CIntRLEStroke* in, CIntRLEStroke* out);
int stretchOr(const CIntRLEStroke* in, CIntRLEStroke* out);

// The runs of an image line, moved by dx.
int buildStrip(CIntRLEStroke* out, const Image::CRleStroke* line, int dx = 0);
// The columns of rectangles that are ordered by their left sides.
int buildMask(std::span<const CRect> rects, CIntRLEStroke* out);

// Of a rectangle only the columns count here.
bool hasIntersection(const CIntRLEStroke* strip, const CRect& rect);
bool hasIntersection(const CIntRLEStroke* first, const CIntRLEStroke* second);
bool isInStrip(const CIntRLEStroke* strip, int x);
bool isInStrip(const CIntRLEStroke* strip, const CRect& rect);
bool isInStrip(const CIntRLEStroke* strip, const CIntRLEStroke* inner);
// The length of the overlap.
int64_t getIntersection(const CIntRLEStroke* strip, const CRect& rect);
int64_t getIntersection(const CIntRLEStroke* first, const CIntRLEStroke* second);

} // namespace Rgn
