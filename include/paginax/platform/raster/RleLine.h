// Operations on valid run-length lines (see RleStroke.h). They take one pass and never allocate.
//
// Those with a line count work on a block and do nothing for a count below one. Those that write lines return the
// position after the last sentinel written. The caller sizes the destination: a line never gets more strokes than its
// source unless said otherwise. The caller also keeps the resulting coordinates within 0 to MaxRleCoordinate.
// "In place" means that the destination may be the source, or lie before it.
#pragma once

#include <paginax/platform/raster/RleStroke.h>

namespace RLELine {

using Image::CRleStroke;

// Positioning

// Line number `lineCount` counted from `begin`, or null when the buffer ends first.
const CRleStroke* FindNextLine(const CRleStroke* begin, const CRleStroke* end, int lineCount);
// Counts the sentinels of the buffer; returns the position after the last one, or `begin`.
const CRleStroke* CalculateLinesNumber(const CRleStroke* begin, const CRleStroke* end, int& lineCount);

// Copying and geometry

// In place.
CRleStroke* CopyLine(const CRleStroke* source, CRleStroke* destination, int lineCount);
// In place.
CRleStroke* ShiftLine(const CRleStroke* source, CRleStroke* destination, int dx, int lineCount);
// The white runs within [0, width). A line may gain one stroke.
CRleStroke* Invert(const CRleStroke* source, CRleStroke* destination, int width, int lineCount);
// In place.
CRleStroke* Mirror(const CRleStroke* source, CRleStroke* destination, int width, int lineCount);
// The part inside [left, right), shifted by dx. In place.
CRleStroke* Mid(const CRleStroke* source, int left, int right, CRleStroke* destination, int dx, int lineCount);

// Two lines into one, which may have as many strokes as both together

CRleStroke* And(const CRleStroke* first, const CRleStroke* second, CRleStroke* destination);
CRleStroke* Or(const CRleStroke* first, const CRleStroke* second, CRleStroke* destination);
CRleStroke* Xor(const CRleStroke* first, const CRleStroke* second, CRleStroke* destination);
// The union at half the horizontal resolution; a half-covered pair at its edge is black only if both lines cover it.
CRleStroke* StretchTwoLines(const CRleStroke* first, const CRleStroke* second, CRleStroke* destination);

// Scaling

// Halves: black where both pixels of a pair are.
CRleStroke* StretchAnd(const CRleStroke* source, CRleStroke* destination, int lineCount);
// Halves: black where either pixel of a pair is.
CRleStroke* StretchOr(const CRleStroke* source, CRleStroke* destination, int lineCount);
// Doubles.
CRleStroke* Zoom(const CRleStroke* source, CRleStroke* destination, int lineCount);
// Replaces every coordinate x by table[x]; the table covers 0 to the width inclusive.
CRleStroke* ZoomLine(const CRleStroke* source, CRleStroke* destination, const int* table, int lineCount);

// Filters; all work in place

// Drops the strokes not longer than `length`.
CRleStroke* FilterBlack(const CRleStroke* source, CRleStroke* destination, int length, int lineCount);
// Closes the gaps between strokes that are not longer than `length`.
CRleStroke* FilterWhite(const CRleStroke* source, CRleStroke* destination, int length, int lineCount);
// Moves the ends right, past any width, and joins what meets.
CRleStroke* ExpandStrokes(const CRleStroke* source, CRleStroke* destination, int distance, int lineCount);
// Moves the ends right but keeps a white pixel before the next stroke.
CRleStroke* ExpandStrokesPreserveWhite(const CRleStroke* source, CRleStroke* destination, int distance, int lineCount);
// Moves the ends left; strokes may vanish.
CRleStroke* ContractStrokes(const CRleStroke* source, CRleStroke* destination, int distance, int lineCount);
// Moves the ends left but keeps the first pixel of every stroke.
CRleStroke* ContractStrokesPreserveBlack(
    const CRleStroke* source, CRleStroke* destination, int distance, int lineCount);
// Moves both ends outward within [0, width) and joins what meets.
CRleStroke* ExpandStrokesSymmetrically(
    const CRleStroke* source, CRleStroke* destination, int distance, int width, int lineCount);
// Moves both ends outward within [0, width) but keeps the middle pixel of every gap.
CRleStroke* ExpandStrokesPreserveWhiteSymmetrically(
    const CRleStroke* source, CRleStroke* destination, int distance, int width, int lineCount);
// Moves both ends inward; strokes may vanish.
CRleStroke* ContractStrokesSymmetrically(
    const CRleStroke* source, CRleStroke* destination, int distance, int lineCount);
// Moves both ends inward but keeps the middle pixel of every stroke.
CRleStroke* ContractStrokesPreserveBlackSymmetrically(
    const CRleStroke* source, CRleStroke* destination, int distance, int lineCount);

// Measurements

struct CLineInfo {
    int RightWhite; // after the last stroke; the width for an empty line
    int LeftWhite; // before the first stroke; the width for an empty line
    int StrokeCount;
    int BlackCount;

    bool operator==(const CLineInfo&) const = default;
};

// counts[x] becomes the number of vertical black runs of column x. The array has width + 1 entries, the last is
// scratch.
void NumberOfVerticalStrokes(const CRleStroke* source, int* counts, int width, int lineCount);
// One record a line; from three lines on, the stroke counts are smoothed by a median of three.
// Returns the position after the block.
const CRleStroke* ScanLineInfo(const CRleStroke* source, CLineInfo* info, int width, int lineCount);
// The stroke pieces and black pixels inside [left, right).
void ScanStripInfo(const CRleStroke* source, int left, int right, int& strokeCount, int& blackCount, int lineCount);
// The black pixels inside [left, right).
int BlackInRect(const CRleStroke* source, int lineCount, int left, int right);
// The numbers of empty lines that begin and end the block, its smallest start and its largest end.
// A blank block gives lineCount, 0, INT_MAX, 0.
void CalculateWhiteFields(const CRleStroke* source, int& top, int& bottom, int& left, int& right, int lineCount);
// Whether the width and the count are in range and every line is valid.
bool Check(const CRleStroke* source, int width, int lineCount);

// Packed bitmaps: one bit a pixel, the highest bit first, rows padded to a multiple of `alignment` bytes

CRleStroke* BMP2RLE(
    const unsigned char* bits, int width, CRleStroke* destination, bool blackIsOne, int alignment, int lineCount);
// The padding comes out white. Returns the position after the block.
const CRleStroke* RLE2BMP(
    const CRleStroke* source, unsigned char* bits, int width, bool blackIsOne, int alignment, int lineCount);

} // namespace RLELine
