#include "models/pgx7/splitter/LineExtractor.h"

#include "models/pgx7/objects/QXGlobal.h"
#include "toolset/profiles/Histogram.h"

#include <paginax/platform/image/Image.h>
#include <paginax/platform/raster/RleLine.h>

namespace Pgx7 {
namespace {

constexpr int minLineRows = 2;
// A band whose strokes are nearly as wide as it is high is an underline or a row of serifs, not a line.
constexpr rational maxStrokeWidthToHeight{ 4, 5 };
// With fewer runs to a row than this, two close bands are the halves of a few dot-matrix letters.
constexpr int sparseRunsPerRow = 6;

} // namespace

CLineExtractor::CLineExtractor(const Image::IImage* image, const CSRect& rect, const CLineExtractorParams& params)
    : params(params)
    , rect(rect)
{
    buildProfile(image);
    analyze();
}

void CLineExtractor::buildProfile(const Image::IImage* image)
{
    const auto reader = image->GetImageReader<Image::IRLEImageReader>();
    for (int y = rect.top; y < rect.bottom; ++y)
        RLELine::ScanStripInfo(
            reader->Line(y), rect.left, rect.right, runProfile.emplace_back(), pixelProfile.emplace_back(), 1);
}

void CLineExtractor::analyze()
{
    const int rows = SizeOf(pixelProfile);
    for (int row = 0; row < rows;)
        row = getNext(row, rows);
    merge();
    std::erase_if(lines, [&](const CLineDescription& line) { return line.Height() <= params.MinLineHeight; });
}

// Adds the next line, if there is one, and answers the row at which the search goes on.
int CLineExtractor::getNext(int from, int rows)
{
    int peakRow = from;
    for (int row = from; row + 1 < rows; ++row) {
        const int next = row + 1;
        const bool isValley =
            pixelProfile[next] > pixelProfile[row] && params.ValleyRatio * pixelProfile[peakRow] > pixelProfile[row];
        if (isValley || next == rows - 1) {
            const CLineDescription line = trimLine(from, isValley ? row : next, peakRow, std::min(row, peakRow + 1));
            if (line.Height() >= minLineRows) {
                lines.push_back(line);
                return next;
            }
        } else if (pixelProfile[next] > pixelProfile[peakRow]) {
            peakRow = next;
        }
    }
    return rows;
}

// The rows from `from` to `last` without their faint ends.
CLineDescription CLineExtractor::trimLine(int from, int last, int peakRow, int lastRowToKeep) const
{
    const int threshold = params.EdgeRatio.CeilOf(pixelProfile[peakRow]);
    int start = std::max(peakRow - 1, from);
    while (start > from && pixelProfile[start] >= threshold)
        --start;
    while (last > lastRowToKeep && pixelProfile[last] <= threshold)
        --last;
    return { start, last + 1, pixelProfile[start], pixelProfile[last], pixelProfile[peakRow] };
}

void CLineExtractor::merge()
{
    for (int i = 0; i < SizeOf(lines);) {
        if (i > 0 && shouldMerge(lines[i - 1], lines[i]))
            mergeTwo(i - 1, i);
        else if (i + 1 < SizeOf(lines) && shouldMerge(lines[i], lines[i + 1]))
            mergeTwo(i, i + 1);
        else
            ++i;
    }
}

void CLineExtractor::mergeTwo(int upper, int lower)
{
    lines[upper].End = lines[lower].End;
    lines[upper].LastValue = lines[lower].LastValue;
    lines[upper].Peak = std::max(lines[upper].Peak, lines[lower].Peak);
    lines.erase(lines.begin() + lower);
}

bool CLineExtractor::shouldMerge(const CLineDescription& upper, const CLineDescription& lower) const
{
    const int span = lower.End - upper.Start;
    const int leastRunsInGap = runProfile[Histogram::Min(runProfile, upper.End, lower.Start + 1)];
    if (Histogram::Sum64(runProfile, upper.Start, lower.End) < WideProduct(span, leastRunsInGap))
        return true;
    for (const CLineDescription& line : { upper, lower }) {
        if (getAverageStrokeWidth(line.Start, line.End) > maxStrokeWidthToHeight * line.Height())
            return true;
    }
    if (IsTextExtractionMode())
        return isMatrixPrinterLines(upper, lower);
    return std::max(upper.Height(), lower.Height()) >= params.OverlapRatio.FloorOf(span)
        && params.JunctionRatio.FloorOf(std::min(upper.Peak, lower.Peak))
        <= std::max(upper.LastValue, lower.StartValue);
}

bool CLineExtractor::isMatrixPrinterLines(const CLineDescription& upper, const CLineDescription& lower) const
{
    const int gap = lower.Start - upper.End;
    const int span = lower.End - upper.Start;
    if (gap >= RoundDivHalfUp(WorkingResolution(), params.DotGapDivisor)
        || span >= RoundDivHalfUp(WorkingResolution(), params.DotSpanDivisor))
        return false;
    if (gap > 1
        && pixelProfile[Histogram::Max(pixelProfile, upper.End, lower.Start)] * params.DotGapFactor
            <= std::max(lower.StartValue, upper.LastValue))
        return false;
    const int64_t runs = Histogram::Sum64(runProfile, upper.Start, lower.End);
    if (RoundDivHalfUp(runs, span) < sparseRunsPerRow)
        return true;

    // Rows with half the mean number of runs must come right up to the gap from both sides.
    const auto isWeak = [&](int row) { return 2 * WideProduct(runProfile[row], span) < runs; };
    int above = lower.Start - 1;
    while (above > upper.Start && isWeak(above))
        --above;
    int below = upper.End + 1;
    while (below < lower.End && isWeak(below))
        ++below;
    return above >= upper.End - 1 && below - 1 <= lower.Start;
}

rational CLineExtractor::getAverageStrokeWidth(int from, int to) const
{
    const int64_t runs = Histogram::Sum64(runProfile, from, to);
    return runs == 0 ? rational() : rational(Histogram::Sum64(pixelProfile, from, to), runs);
}

} // namespace Pgx7
