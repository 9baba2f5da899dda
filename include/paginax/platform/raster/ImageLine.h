// Lines of one value a position: the integer steps that the resampling of run-length images is made of.
#pragma once

#include <paginax/platform/raster/RleStroke.h>

namespace ImageLine {

// projection[x] becomes the number of strokes that cover x, each widened to the right by `extension`.
// The array must have room for the index end + extension of every stroke.
void CalculateProjection(const Image::CRleStroke* lines, short* projection, int length, int lineCount, int extension);
// The runs of non-zero values as a line. Returns the position after its sentinel.
Image::CRleStroke* ImageLine2RLE(const short* values, int length, Image::CRleStroke* destination);
// sums[i] becomes the sum of the values up to division[i + 1] that no earlier sum took.
void ShrinkImageLine(const short* values, short* sums, int sumCount, const int* division);
// A value becomes 1 when it reaches its threshold, else 0.
void BinarizeImageLine(short* values, int length, int threshold);
void BinarizeImageLine(short* values, int length, const short* thresholds);
// Divides `total` evenly: writes parts + 1 positions from 0 on. With an error in [0, parts) the last one is `total`.
void CreateBrezenhamDivisionEx(int total, int parts, int* division, int initialError);

} // namespace ImageLine
