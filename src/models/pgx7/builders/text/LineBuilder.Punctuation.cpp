// A mark joins a line when it has the shape of a quote, a comma, a dash or a plus, and stands where that one would.
#include "models/pgx7/builders/text/LineBuilder.h"

#include "models/pgx7/builders/ObjectTools.h"
#include "toolset/fuzzy/Qualities.h"

namespace Pgx7 {
namespace {

// Limits how far the mean strokes, pixels per run, of line and mark may differ in either
// direction.
constexpr rational maxStrokeWeightRatio{ 2, 1 };
constexpr rational maxCommaStrokeWeightRatio{ 19, 10 };
// A line is less than so many times as tall as a mark is thick.
constexpr int maxLineToMarkRatio = 32;

int64_t runCount(const CImageObject& object)
{
    // Widening the first count makes the sum 64-bit, so it cannot overflow an int.
    return int64_t{ object.HorzRunCount } + object.VertRunCount;
}

bool haveLikeStrokes(const CImageObject& line, const CImageObject& mark)
{
    // Cross products avoid dividing by a run count. A line of 6000 pixels in 2000 runs has strokes
    // of 3, a mark of 100 in 20 has 5; the products 120000 and 200000 keep the ratio of 5/3, which
    // is within 2.
    return Paginax::AreWithinRatio(ExactProduct(line.PixelCount, runCount(mark)),
        ExactProduct(mark.PixelCount, runCount(line)), maxStrokeWeightRatio);
}

// A comma is so small that each of its runs is given a pixel more.
bool haveLikeThickenedStrokes(const CImageObject& line, const CImageObject& mark)
{
    // Strokes of 3 and 1.5 differ by a factor of 2 and would fail, but with the added pixel they
    // are 4 and 2.5, a factor of 1.6, and pass.
    return Paginax::AreWithinRatio(ExactProduct(line.PixelCount + runCount(line), runCount(mark)),
        ExactProduct(mark.PixelCount + runCount(mark), runCount(line)), maxCommaStrokeWeightRatio);
}

bool isFilled(const CImageObject& mark, rational minShare)
{
    // Rounding up keeps the share a true minimum: 2/5 of an area of 42 is 16.8, so 17 pixels are
    // needed.
    return mark.PixelCount >= minShare.CeilOf(mark.Area());
}

// `maxSize` is in line heights.
bool fitsInSize(const CImageObject& line, const CImageObject& mark, rational maxSize)
{
    return mark.Rect().MaxDimension() <= maxSize * line.Height()
        && maxLineToMarkRatio * mark.Rect().MinDimension() > line.Height();
}

bool sharesRows(const CImageObject& line, const CImageObject& mark, rational minShare)
{
    // The overlap is measured against the lower of the two, so a small mark is not refused for
    // covering few of the line's rows.
    return SignedOverlap(line.Rect(), mark.Rect(), AX_Vertical)
        > std::min(minShare, rational(1)) * std::min(line.Height(), mark.Height());
}

} // namespace

bool CLineBuilder::canMergeAsPunctuation(const CImageObject& line, const CImageObject& mark) const
{
    if (isBarred(line, mark) || mark.HasAny(IOT_PICTURE | IOT_SHADOW))
        return false;
    // In text extraction mode a plus is accepted too and white separators are ignored, but black
    // ones still keep a mark out.
    return (isQuotes(line, mark) || isComma(line, mark) || isDash(line, mark)
               || (IsTextExtractionMode() && isPlus(line, mark)))
        && (IsTextExtractionMode() || isNoWhiteSeparatorsBetweenObjects(line, mark))
        && isNoBlackSeparatorsBetweenObjects(line, mark);
}

int CLineBuilder::punctuationSpan(const CImageObject& line) const
{
    return (params.RelativeSpan * params.PunctuationSpanFactor).FloorOf(line.Height());
}

bool CLineBuilder::isQuotes(const CImageObject& line, const CImageObject& mark) const
{
    const int width = mark.Width();
    const int height = mark.Height();
    // Two strokes side by side give about two runs in each row. A mark 10 wide and 12 high needs
    // 20 to 28 horizontal runs.
    const bool hasShape = 2 * height <= 3 * width && 3 * width <= 4 * height && isFilled(mark, { 2, 5 })
        && 5 * height <= 3 * mark.HorzRunCount && 3 * mark.HorzRunCount <= 7 * height
        && 4 * mark.VertRunCount <= 7 * width && 5 * mark.Rect().MaxDimension() <= 2 * WorkingResolution()
        && mark.AuxiliaryCount < 5;
    // The reach grows with the mark but is capped by the line: a mark 10 wide may stand 55 away,
    // if a quarter of the punctuation span allows that.
    return hasShape && haveLikeStrokes(line, mark) && fitsInSize(line, mark, { 2, 3 })
        && Distance(line, mark, AX_Horizontal) <= std::min(punctuationSpan(line) / 4, 5 * width + 5)
        && sharesRows(line, mark, params.PunctuationOverlap);
}

bool CLineBuilder::isComma(const CImageObject& line, const CImageObject& mark) const
{
    const bool isLenient = IsTextExtractionMode();
    const int width = mark.Width();
    const int height = mark.Height();
    // A comma has about one run in each row: 12 to 18 for a height of 15, or up to 27 in text
    // extraction mode, which puts up with more ragged shapes.
    const bool hasShape = height <= 3 * width && 3 * width <= 4 * height && isFilled(mark, { 3, 10 })
        && 5 * mark.HorzRunCount >= 4 * height && 5 * mark.HorzRunCount <= (isLenient ? 9 : 6) * height
        && 4 * mark.VertRunCount <= (isLenient ? 8 : 7) * width && 5 * height <= 2 * WorkingResolution()
        && 3 * width <= WorkingResolution() && mark.AuxiliaryCount < 4;
    if (!hasShape || !haveLikeThickenedStrokes(line, mark) || !fitsInSize(line, mark, { 2, 3 }))
        return false;
    const int maxGap = std::max(std::min(punctuationSpan(line) / 4, 10 * width + 10), 6 * line.Height() / 15);
    // Less overlap is asked than of quotes, since a comma may hang below the line. The mark must
    // lie wholly above the line's middle, as an apostrophe does, or wholly below it; one that
    // crosses the middle can still pass as a dash.
    return Distance(line, mark, AX_Horizontal) <= maxGap
        && sharesRows(line, mark, params.PunctuationOverlap * rational(isLenient ? 1 : 2, 3))
        && (mark.Bottom() < line.CenterY() || mark.Top() > line.CenterY());
}

bool CLineBuilder::isDash(const CImageObject& line, const CImageObject& mark) const
{
    const bool isLenient = IsTextExtractionMode();
    const int width = mark.Width();
    const int height = mark.Height();
    // A dash has about one run in each column: 18 to 22 for a width of 20, or up to 26 in text
    // extraction mode.
    const bool hasShape = 2 * width >= 3 * height && isFilled(mark, { 5, 10 })
        && mark.HorzRunCount < (isLenient ? 4 : 2) * height && 10 * mark.VertRunCount >= 9 * width
        && 10 * mark.VertRunCount <= (isLenient ? 13 : 11) * width && 6 * height <= WorkingResolution()
        && 2 * width <= WorkingResolution() && mark.AuxiliaryCount < 4;
    // The dash must start below the line's top and not end far above its middle: in a line from
    // 100 to 130, with its centre at 115, a dash 4 high must reach down to 111 at least.
    return hasShape && haveLikeStrokes(line, mark) && fitsInSize(line, mark, 2) && isWithinSignReach(line, mark)
        && line.Top() < mark.Top() && line.CenterY() <= mark.Bottom() + height;
}

bool CLineBuilder::isPlus(const CImageObject& line, const CImageObject& mark) const
{
    // The mean number of runs, rounded to the nearest whole, must be one; for a count of 15 that
    // holds from 8 to 22 runs. The test for a positive count comes first and guards the division.
    const auto hasOneRunEach = [](int64_t runs, int count) { return count > 0 && (runs + count / 2) / count == 1; };
    const int width = mark.Width();
    const int height = mark.Height();
    const bool hasShape = height <= width && 3 * height >= 2 * width && mark.AuxiliaryCount == 0
        && hasOneRunEach(mark.HorzRunCount, height) && hasOneRunEach(mark.VertRunCount, width);
    return hasShape && haveLikeStrokes(line, mark) && 2 * height >= line.Height() && 3 * height <= 2 * line.Height()
        && isWithinSignReach(line, mark) && std::abs(mark.CenterY() - line.CenterY()) <= line.Height() / 3;
}

bool CLineBuilder::isWithinSignReach(const CImageObject& line, const CImageObject& mark) const
{
    // A sign 10 wide may stand 33 away, or less where the line's punctuation span is shorter.
    return Distance(line, mark, AX_Horizontal) <= std::min(punctuationSpan(line), 3 * mark.Width() + 3);
}

} // namespace Pgx7
