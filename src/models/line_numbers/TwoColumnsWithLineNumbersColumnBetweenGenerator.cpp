/*
 * Looks for a narrow column of line numbers, in the middle of the text or at its right edge, and
 * builds one instance from it and the text columns beside it. Initialization finds the numbers by
 * geometry alone and leaves their place in lineNumbersRect and their quality in maxQuality;
 * generation then weighs that quality by recognition, extracts the columns and rates them.
 * Initialization must therefore come first, and it stops the generator when the search fails.
 */
#include "models/line_numbers/TwoColumnsWithLineNumbersColumnBetweenGenerator.h"

#include "elements/columns/quality/TextColumnQualityCalculator.h"
#include "elements/xycut/RxycPage.h"
#include "models/line_numbers/TwoColumnsWithLineNumbersColumnBetweenInstance.h"
#include "models/single_column/ColumnAnalysis.h"
#include "toolset/geometry/Rects.h"
#include "toolset/profiles/Histogram.h"
#include "toolset/profiles/Profiles.h"

namespace Paginax {
namespace {

constexpr CQuality rejectQuality{ 64 };
constexpr CQuality badColumnQuality{ 128 };
constexpr CQuality idealQuality{ 768 };
constexpr CQuality idealLineNumbersQuality{ 682 };
constexpr CQuality minSplitQuality{ 768 };
constexpr CQuality garbageThreshold{ 768 };

// Widths, in digits.
constexpr int minTwoColumnsWidth = 16;
// To each side of the center. The strip is 10 digits wide, so it fits inside a kernel of the least
// width, 16.
constexpr int centerSearchRadius = 5;
constexpr int minOneColumnWidth = 8;
constexpr int rightSearchWidth = 3;

// The measures of the search, in pixels.
struct CScale {
    // Must stay the first field, since the defaults below are computed from it. A digit of 26
    // pixels gives 6 for the ink and 4 for the gap.
    int Digit;
    // The most ink that a column of a gap may hold.
    int MaxGapInk = Digit / 4;
    int MinGapWidth = Digit / 8 + 1;
};

CScale scaleAt(int resolution)
{
    constexpr int digitInPuncts = 6;
    // The added pixel keeps the digit above 0 where the conversion rounds down to 0.
    return { FromPunctsToPixels(digitInPuncts, resolution) + 1 };
}

} // namespace

void CTwoColumnsWithLineNumbersColumnBetweenGenerator::DoInitialize()
{
    setKernelRect();
    if (!findLineNumbersColumn())
        Stop();
}

CPtr<CDocumentModelInstance> CTwoColumnsWithLineNumbersColumnBetweenGenerator::DoGenerate()
{
    // Called before the checks, so the early returns below end the work too.
    Stop();
    const CQuality numbersQuality =
        maxQuality * numbersCalculator().GetQualityByRecognition(lineNumbersRect, Context().GetRecognizedObjects());
    if (numbersQuality < rejectQuality)
        return nullptr;

    const CRatedColumn left = extractColumn(Context().GetRect().WithSide(SD_Right, lineNumbersRect.left - 1));
    if (left.Quality < badColumnQuality)
        return nullptr;
    CRatedColumn right;
    CQuality columnsQuality = left.Quality;
    // Numbers at the right edge have no second column. For numbers 40 pixels wide, the kernel must
    // reach at least 20 pixels beyond them before one is sought.
    if (kernelRect.right - lineNumbersRect.right >= lineNumbersRect.Width() / 2) {
        right = extractColumn(Context().GetRect().WithSide(SD_Left, lineNumbersRect.right + 1));
        if (right.Quality < badColumnQuality)
            return nullptr;
        columnsQuality = CQuality::CombineGeometricQualities(
            left.Quality, left.Column->Height(), right.Quality, right.Column->Height());
    }

    const CSRect refined = calcRefinedLineNumbersColumn();
    VEXO_ASSUME(!refined.IsEmpty());
    // The region need not fill its rectangle, so being inside the rectangle isn't enough.
    if (!Context().GetRegion()->Contains(refined))
        return nullptr;
    const auto instance = MakeObject<CTwoColumnsWithLineNumbersColumnBetweenInstance>(
        *this, left.Column, right.Column, columnsQuality, refined, numbersQuality);
    isIdealInstanceFound = numbersQuality >= idealLineNumbersQuality
        && std::min({ instance->GetEstimatedQuality(), left.Quality, right.Quality }) >= idealQuality;
    return instance;
}

CQuality CTwoColumnsWithLineNumbersColumnBetweenGenerator::DoGetMaxPossibleQuality() const
{
    // Holds once initialization has found a candidate. Recognition is applied later, as a factor
    // on this value.
    VEXO_ASSUME(maxQuality.IsDefined());
    return maxQuality;
}

CLineNumbersColumnQualityCalculator CTwoColumnsWithLineNumbersColumnBetweenGenerator::numbersCalculator() const
{
    return { Context().GetPageObjects(), Context().Has(DMCA_RtlText) };
}

void CTwoColumnsWithLineNumbersColumnBetweenGenerator::setKernelRect()
{
    CArray<const CRxycBlock*> garbage;
    const auto coverage = CreateCoverageWithoutGarbage(Context(), minSplitQuality, garbageThreshold, garbage);
    kernelRect = UnionOfRects(coverage->Blocks(), &CRxycBlock::GetObjectsRect) & Context().GetRect();
}

bool CTwoColumnsWithLineNumbersColumnBetweenGenerator::findLineNumbersColumn()
{
    // The right edge is tried when the center gives nothing, and that search relies on maxQuality
    // being still undefined.
    if (!findLineNumbersColumnInCenter() && !findLineNumbersColumnInRight())
        return false;
    VEXO_ASSUME(!lineNumbersRect.IsEmpty() && maxQuality > WorstQuality);
    // A rule across the chosen candidate ends the search: a rejected center candidate isn't
    // replaced by one at the right edge.
    return checkLineNumbersColumnBySeparators();
}

// Each stretch between two gaps near the middle is a candidate.
bool CTwoColumnsWithLineNumbersColumnBetweenGenerator::findLineNumbersColumnInCenter()
{
    const CScale scale = scaleAt(Context().Resolution());
    if (kernelRect.Width() < minTwoColumnsWidth * scale.Digit)
        return false;
    const int center = kernelRect.CenterX();
    const int radius = centerSearchRadius * scale.Digit;
    const CSRect strip = kernelRect.WithInterval(AX_Horizontal, { center - radius, center + radius });
    auto gaps = FindRuns(createWordsHistogram(strip), strip.left, [&](int ink) { return ink <= scale.MaxGapInk; });
    // Narrow runs, such as spaces between words, must not split a column. With a digit of 26
    // pixels, runs of up to 4 are dropped.
    std::erase_if(gaps, [&](CSInterval gap) { return gap.Length() <= scale.MinGapWidth; });

    // Text that touches the edge of the strip has a gap on one side at most and is no candidate;
    // this keeps the neighboring columns out.
    for (const CSInterval& dense : IntervalTools::GapsBetween(gaps)) {
        const CSRect candidate = strip.WithInterval(AX_Horizontal, dense.Inflated(1));
        // Negative when the candidate straddles the center. With a center of 1000, 900 to 950
        // gives 50, 1040 to 1090 gives 40, and 980 to 1030 gives -30.
        const int distance = candidate.left < center ? center - candidate.right : candidate.left - center;
        const CQuality quality =
            FallingRamp(distance, 0, radius + 1) * numbersCalculator().GetQualityWithoutRecognition(candidate);
        // A tie keeps the earlier candidate.
        if (quality > std::max(rejectQuality, maxQuality)) {
            lineNumbersRect = candidate;
            maxQuality = quality;
        }
    }
    return maxQuality.IsDefined();
}

bool CTwoColumnsWithLineNumbersColumnBetweenGenerator::findLineNumbersColumnInRight()
{
    VEXO_ASSUME(!maxQuality.IsDefined());
    const CScale scale = scaleAt(Context().Resolution());
    if (kernelRect.Width() < minOneColumnWidth * scale.Digit)
        return false;
    const CSRect strip = kernelRect.InnerStrip(SD_Right, rightSearchWidth * scale.Digit);
    const auto profile = createWordsHistogram(strip);
    const int lastOfGap = Histogram::ReverseScanWhileG(profile, 0, SizeOf(profile), scale.MaxGapInk);
    // The second scan is bounded by MaxGapInk + 1 so that it runs over exactly the ink values that
    // stopped the first: with a limit of 6, the numbers have 7 or more and the gap 6 or less.
    if (lastOfGap <= scale.Digit / 2
        || lastOfGap - Histogram::ReverseScanWhileL(profile, 0, lastOfGap, scale.MaxGapInk + 1) < scale.MinGapWidth)
        return false;

    const CSRect candidate = strip.WithSide(SD_Left, strip.left + lastOfGap - 1);
    const CQuality quality = numbersCalculator().GetQualityWithoutRecognition(candidate);
    if (quality <= rejectQuality)
        return false;
    lineNumbersRect = candidate;
    maxQuality = quality;
    return true;
}

CArray<int> CTwoColumnsWithLineNumbersColumnBetweenGenerator::createWordsHistogram(const CSRect& rect) const
{
    CProfileBuilder profile(rect.HorzInterval());
    for (const CWordFragment* word : Context().ExtractedObjects().WordFragments().GetRectObjects(rect)) {
        if (word->IsInsideRect(Context().GetRect()))
            profile.Add(word->Rect().HorzInterval(), word->Height());
    }
    return profile.Build();
}

// No rule runs across the numbers.
bool CTwoColumnsWithLineNumbersColumnBetweenGenerator::checkLineNumbersColumnBySeparators() const
{
    const auto rules = Context().ExtractedObjects().HorzBlackSeparators().GetRectObjects(lineNumbersRect);
    // A rule counts when it lies within the height of the numbers and spans their full width. For
    // numbers from 500 to 540, one from 300 to 900 rejects them and one from 510 to 530 doesn't.
    return std::ranges::none_of(rules, [&](const CBlackSeparator* rule) {
        return lineNumbersRect.VertInterval().Contains(rule->Rect().VertInterval())
            && rule->ContainsHorizontally(lineNumbersRect);
    });
}

CSRect CTwoColumnsWithLineNumbersColumnBetweenGenerator::calcRefinedLineNumbersColumn() const
{
    // More than half of a word must lie inside: of an area of 400, 200 isn't enough and 201 is.
    const auto numbers = Filtered(Context().ExtractedObjects().WordFragments().GetRectObjects(lineNumbersRect),
        [&](const CWordFragment* word) { return 2 * IntersectionArea(word->Rect(), lineNumbersRect) > word->Area(); });
    return numbers.empty() ? CSRect() : GetBoundingRect(numbers).Inflated(1) & Context().GetRect();
}

auto CTwoColumnsWithLineNumbersColumnBetweenGenerator::extractColumn(const CSRect& rect) const -> CRatedColumn
{
    const auto region = Context().GetRegion()->Intersected(rect);
    // The result then has no column, so callers test the quality before they use the column.
    if (region->IsEmpty())
        return {};
    CTextColumnExtractor extractor = CreateTextColumnExtractor(region, Context());
    extractor.SetExtractHiddenText(false);
    extractor.SetAggressiveTableExtraction(false);
    CArray<CTextColumnIncut> incuts;
    const auto column = extractor.Extract(*Context().GetRxycPage(), {}, {}, incuts);
    VEXO_ASSUME(incuts.empty());
    if (column == nullptr)
        return {};
    return { column, calculateColumnQuality(region, *column) };
}

CQuality CTwoColumnsWithLineNumbersColumnBetweenGenerator::calculateColumnQuality(
    const Image::IRegion* region, const CTextColumnDocumentModelObject& column) const
{
    const CTextColumnQualityCalculator calculator(Context().GetPageObjects(), Context().Has(DMCA_CjkText));
    // Starts from the best quality, which the penalties then lower.
    return ApplyColumnPenalties(BestQuality, calculator, column, region);
}

} // namespace Paginax
