// Finds the text lines stacked in a rectangle of the working image, at the valleys of its rows' ink.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/Rational.h>

namespace Image {
class IImage;
}

namespace Pgx7 {

struct CLineExtractorParams {
    // Shares of a line's peak: it closes in a valley below the first, and its rows reach the second.
    rational ValleyRatio;
    rational EdgeRatio;
    // Two lines merge when the taller has this share of their span, and they meet at this share of the lower peak.
    rational OverlapRatio;
    rational JunctionRatio;
    // In dot-matrix print the gap inside a line has at least this part of the ink of the rows beside it.
    int DotGapFactor = 6;
    // Lines no taller than this are dropped.
    int MinLineHeight = 0;
    // A dot-matrix line, and a gap inside it, are lower than these parts of an inch.
    int DotSpanDivisor = 8;
    int DotGapDivisor = 50;
};

struct CLineDescription {
    // The rows [Start, End), counted from the rectangle's top.
    int Start = 0;
    int End = 0;
    // Black pixels in the first, the last and the strongest row.
    int StartValue = 0;
    int LastValue = 0;
    int Peak = 0;

    int Height() const { return End - Start; }
};

class CLineExtractor {
public:
    CLineExtractor(const Image::IImage* image, const CSRect& rect, const CLineExtractorParams& params);

    // From the top.
    const CArray<CLineDescription>& Lines() const { return lines; }
    const CSRect& Rect() const { return rect; }

private:
    const CLineExtractorParams params;
    const CSRect rect;
    CArray<int> pixelProfile;
    CArray<int> runProfile;
    CArray<CLineDescription> lines;

    void buildProfile(const Image::IImage* image);
    void analyze();
    int getNext(int from, int rows);
    CLineDescription trimLine(int from, int last, int peakRow, int lastRowToKeep) const;
    void merge();
    bool shouldMerge(const CLineDescription& upper, const CLineDescription& lower) const;
    void mergeTwo(int upper, int lower);
    bool isMatrixPrinterLines(const CLineDescription& upper, const CLineDescription& lower) const;
    rational getAverageStrokeWidth(int from, int to) const;
};

} // namespace Pgx7
