// The run-length format of black-and-white rows.
//
// A line is the black runs of one row in increasing order, at least one white pixel apart, closed by the sentinel.
// A block of lines is several lines back to back, each with its own sentinel.
#pragma once

#include <cstdint>
#include <span>

namespace Image {

// The black pixels Start <= x < End of one row.
struct CRleStroke {
    int16_t Start;
    int16_t End;

    // Closes every line. Its start lies beyond every coordinate.
    static const CRleStroke Sentinel;

    CRleStroke() = default;
    constexpr CRleStroke(int start, int end)
        : Start(static_cast<int16_t>(start))
        , End(static_cast<int16_t>(end))
    {
    }

    constexpr bool operator==(const CRleStroke&) const = default;
    constexpr bool IsSentinel() const { return Start == INT16_MAX && End == -1; }
    constexpr int Length() const { return End - Start; }
};

inline constexpr CRleStroke CRleStroke::Sentinel{ INT16_MAX, -1 };

// The largest coordinate of a stroke, and the largest width and line count of a block.
inline constexpr int MaxRleCoordinate = INT16_MAX - 1;

// The strokes of a line without its sentinel: `for (CRleStroke stroke : Strokes(line))`.
constexpr std::span<const CRleStroke> Strokes(const CRleStroke* line)
{
    const CRleStroke* end = line;
    while (!end->IsSentinel())
        ++end;
    return { line, end };
}

// The line that follows this one in a block.
constexpr const CRleStroke* NextLine(const CRleStroke* line)
{
    return line + Strokes(line).size() + 1;
}

// Room for any line of this width, with its sentinel.
constexpr int MaxLineSize(int width)
{
    return (width + 3) / 2;
}

} // namespace Image

// Its address is an empty line.
inline constexpr Image::CRleStroke SENTINEL_STROKE = Image::CRleStroke::Sentinel;
