// How much a rectangle is a picture rather than a block of lines, by the way its lines cover its rows and columns.
#include "elements/pictures/PictureQualityCalculator.h"

#include "elements/pictures/PictureQualityCalculator.Words.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"
#include "toolset/profiles/Profiles.h"

namespace Paginax {
namespace {

using namespace PictureQuality;

// The least quality of good text, in percent. Where a frame or a source image vouches for the picture, it takes more.
constexpr int minGoodPercent = 60;
constexpr int minGoodPercentInSurePicture = 80;
// However large the rectangle, its good lines are compared with no more than this area. In squared line heights.
constexpr int maxComparedArea = 2048;
constexpr CFuzzyThreshold meanLineQuality{ CQuality(256), CQuality(682) };
// Good text is tolerated up to some measure, and rules a picture out at four times that.
constexpr CFuzzyThreshold goodTextExcess{ 1, 4 };
// A column counts as covered when the lines over it are together higher than half a line height, a row when they are
// together wider than a quarter of one; an uncovered one is empty when its ink is no more than a quarter of that.
constexpr rational columnCoverageThreshold{ 1, 2 };
constexpr rational rowCoverageThreshold{ 1, 4 };
constexpr rational maxEmptyInkShare{ 1, 4 };
// Good lines may cover this share of the compared area, and rule a picture out from the second.
constexpr rational minGoodAreaShare{ 1, 8 };
constexpr rational maxGoodAreaShare{ 1, 4 };
// Empty columns, or rows, from a quarter of the rectangle's extent on cost, and from twice it rule a picture out.
constexpr rational minEmptyShare{ 1, 4 };
constexpr int maxEmptyShare = 2;
// The text height against which good text is measured: no more than this part of the rectangle's height, nor than so
// many line heights.
constexpr rational maxTextHeightShare{ 1, 8 };
constexpr int maxTextHeightInLines = 2;
// Lines of the region's type size may cover a third of all lines' area, and rule a picture out from two thirds.
constexpr rational minSimilarAreaShare{ 1, 3 };
constexpr rational maxSimilarAreaShare{ 2, 3 };
// Several lines of the region's own type size are a paragraph.
constexpr CFuzzyThreshold similarLinesCount{ 2, 5 };
constexpr rational maxSimilarHeightRatio{ 5, 2 };

struct CRatedLine {
    const CLineFragment* line;
    CQuality quality;

    const CSRect& Rect() const { return line->Rect(); }
    int Percent() const { return quality.ConvertToInt(0, 100); }
};

// What lies on the columns, or on the rows, of a rectangle.
struct CHistogramProperties {
    int emptyCount = 0;
    int goodCount = 0;
    int badCount = 0;
    // How much text lies on the good ones together.
    int64_t goodCoverage = 0;
    // The length of the stretches from a good one to a good one that no bad one interrupts.
    int goodExtent = 0;
};

// Sums the sizes across the axis of the items that cover each position along it.
CArray<int> buildProfile(const CSRect& rect, TAxis axis, const auto& items, const auto& weightOf)
{
    CProfileBuilder profile(rect.Interval(axis));
    for (const auto& item : items) {
        const CSRect inside = RectOf(item) & rect;
        profile.Add(inside.Interval(axis), inside.Length(CrossAxis(axis)) * weightOf(item));
    }
    return profile.Build();
}

CHistogramProperties calculateHistogramProperties(const CSRect& rect, TAxis axis, const CArray<CRatedLine>& lines,
    const CArray<const CRasterComponent*>& components, int coverageThreshold, int goodPercent)
{
    const auto once = [](const auto&) { return 1; };
    const CArray<int> coverage = buildProfile(rect, axis, lines, once);
    const CArray<int> qualityCoverage = buildProfile(rect, axis, lines, std::mem_fn(&CRatedLine::Percent));
    const CArray<int> ink = buildProfile(rect, axis, components, once);

    CHistogramProperties properties;
    std::optional<int> lastGood;
    for (int i = 0; i < SizeOf(coverage); ++i) {
        if (coverage[i] <= coverageThreshold) {
            properties.emptyCount += ink[i] <= maxEmptyInkShare.TruncOf(coverageThreshold);
        } else if (qualityCoverage[i] >= WideProduct(coverage[i], goodPercent)) {
            ++properties.goodCount;
            properties.goodCoverage += coverage[i];
            properties.goodExtent += lastGood ? i - *lastGood : 1;
            lastGood = i;
        } else {
            ++properties.badCount;
            lastGood.reset();
        }
    }
    return properties;
}

const CWordFragment* onlyWordOf(const CLineFragment& line)
{
    return line.WordFragments().Size() == 1 ? line.WordFragments()[0].Ptr() : nullptr;
}

// Anything but a lone mark or blot.
bool mayBeText(const CLineFragment* line)
{
    const CWordFragment* word = onlyWordOf(*line);
    return word == nullptr || IsTextLike(word);
}

// A picture of the source document, which says nothing of the text around it.
bool isXPicture(const CLineFragment& line)
{
    const CWordFragment* word = onlyWordOf(line);
    return word != nullptr && word->XObjectInfo() != nullptr && word->TextQuality() == WorstQuality;
}

int calculateLineHeight(CPictureQualityCalculator::CLines lines, int resolution)
{
    return MeanTextHeight(RectsOf(Filtered(lines, mayBeText)), resolution);
}

bool areHeightsSimilar(int first, int second)
{
    return first > 0 && second > 0
        && rational(std::max(first, second), std::min(first, second)) < maxSimilarHeightRatio;
}

CQuality calcPenaltyByGoodLineFragmentsArea(const CSRect& rect, int lineHeight, int64_t goodArea)
{
    const int64_t comparedArea = std::min(rect.Area(), maxComparedArea * Square(lineHeight));
    return FallingRamp(goodArea, minGoodAreaShare.TruncOf(comparedArea), maxGoodAreaShare.TruncOf(comparedArea));
}

CQuality calcPenaltyByLineFragments(const CArray<CRatedLine>& lines)
{
    const auto counted = Filtered(lines, [](const CRatedLine& rated) { return !isXPicture(*rated.line); });
    return meanLineQuality.Below(CQuality::CombineQualities(QualityPiecesOf(counted, &CRatedLine::quality, AreaOf)));
}

CQuality calcPenaltyForEmptySpace(const CSRect& rect, int emptyColumns, int emptyRows)
{
    return FallingRamp(emptyColumns, minEmptyShare.TruncOf(rect.Width()), maxEmptyShare * rect.Width())
        * FallingRamp(emptyRows, minEmptyShare.TruncOf(rect.Height()), maxEmptyShare * rect.Height());
}

CQuality calcPenaltyForGoodFragmentsFilling(const CHistogramProperties& columns, const CHistogramProperties& rows)
{
    return goodTextExcess.Times(rows.badCount).Below(rows.goodCount)
        * goodTextExcess.Times(columns.badCount).Below(columns.goodCount);
}

CQuality calcPenaltyForGoodFragmentsHeight(
    int lineHeight, int height, const CHistogramProperties& columns, const CHistogramProperties& rows)
{
    const auto textHeight =
        goodTextExcess.Times(std::min(maxTextHeightShare.TruncOf(height), maxTextHeightInLines * lineHeight));
    const int64_t meanCoverage = columns.goodCount > 0 ? columns.goodCoverage / columns.goodCount : 0;
    return textHeight.Below(meanCoverage) * textHeight.Below(rows.goodExtent);
}

} // namespace

CQuality CPictureQualityCalculator::CalculateLineFragmentsQuality(
    const CSRect& rect, bool hasBoundBox, bool hasXRasterImage, CLines lines) const
{
    const int height = lineHeight != -1 ? lineHeight : calculateLineHeight(lines, objects->Resolution());
    if (height == -1)
        return WorstQuality;
    const bool isVouchedFor = hasBoundBox || hasXRasterImage;
    const int goodPercent = isVouchedFor ? minGoodPercentInSurePicture : minGoodPercent;

    const auto inside = Mapped(ItemsInside(lines, rect), [&](const CLineFragment* line) {
        return CRatedLine{ line, CalculateLineFragmentQuality(*line, height) };
    });
    const auto good = Filtered(inside, [&](const CRatedLine& line) { return line.Percent() >= goodPercent; });
    const auto components = region->Contains(CRect(rect)) ? objects->RasterComponents().GetRectObjects(rect)
                                                          : CArray<const CRasterComponent*>();
    const auto columns = calculateHistogramProperties(
        rect, AX_Horizontal, inside, components, columnCoverageThreshold.TruncOf(height), goodPercent);
    const auto rows = calculateHistogramProperties(
        rect, AX_Vertical, inside, components, rowCoverageThreshold.TruncOf(height), goodPercent);

    CQuality quality = calcPenaltyByGoodLineFragmentsArea(rect, height, TotalArea(good));
    if (!isVouchedFor)
        quality *= calcPenaltyByLineFragments(inside);
    // An image taken straight from the source document has left no ink to measure.
    if (!(hasXRasterImage && params->IsFromSourceDocument()))
        quality *= calcPenaltyForEmptySpace(rect, columns.emptyCount, rows.emptyCount);
    quality *= calcPenaltyForGoodFragmentsFilling(columns, rows);
    quality *= calcPenaltyForGoodFragmentsHeight(height, rect.Height(), columns, rows);
    return quality * calcPenaltyForSimilarLineFragments(lines);
}

CQuality CPictureQualityCalculator::calcPenaltyForSimilarLineFragments(CLines lines) const
{
    const int ownHeight = calculateLineHeight(lines, objects->Resolution());
    if (!areHeightsSimilar(ownHeight, lineHeight))
        return BestQuality;
    const auto similar = Filtered(lines,
        [&](const CLineFragment* line) { return mayBeText(line) && areHeightsSimilar(line->Height(), ownHeight); });
    const int64_t totalArea = TotalArea(lines);
    return similarLinesCount.Below(SizeOf(similar))
        | FallingRamp(
            TotalArea(similar), minSimilarAreaShare.TruncOf(totalArea), maxSimilarAreaShare.TruncOf(totalArea));
}

} // namespace Paginax
