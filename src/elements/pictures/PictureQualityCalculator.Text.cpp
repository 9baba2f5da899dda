// How surely a line fragment, a line or a paragraph is real text.
#include "elements/pictures/PictureQualityCalculator.h"

#include "elements/paragraphs/ParagraphDocumentModelObject.h"
#include "elements/pictures/PictureQualityCalculator.Words.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

using namespace PictureQuality;
using CWordList = CArray<const CWordFragment*>;

constexpr CQuality minTextWordQuality{ 512 };
constexpr CQuality minMarkQuality{ 512 };
constexpr int maxTextHeightInPuncts = 32;

// Where a word's top and bottom lie, from the upper line and from the base line, in kernel heights.
constexpr CFuzzyInterval wordTopInLine{ rational(-3, 2), rational(-1, 2), rational(1, 6), rational(1, 3) };
constexpr CFuzzyInterval wordBottomInLine{ rational(-1, 3), rational(-1, 6), rational(1, 2), rational(3, 2) };
// The same from a fragment's own top and bottom, in its heights.
constexpr CFuzzyInterval wordTopInFragment{ rational(-1, 6), rational(0), rational(1, 3), rational(1, 2) };
constexpr CFuzzyInterval wordBottomInFragment{ rational(-1, 2), rational(-1, 3), rational(0), rational(1, 6) };

// Words of real text do not lie on each other.
constexpr CFuzzyThreshold overlappingWordsCount{ 0, 2 };
// Words overlap when they reach this share of a line height into each other across the line, and one that another
// covers by this share of its area is lost.
constexpr rational overlapDepth{ 1, 6 };
constexpr rational coveredWordShare{ 1, 4 };
// The rest are in line heights.
constexpr CFuzzyThreshold maxSpaceWidth{ 16, 64 };
constexpr CFuzzyThreshold maxFragmentHeight{ 2, 32 };
// A fragment is high enough from this share of the line height, and long enough from so many of its heights.
constexpr rational fullFragmentHeight{ 3, 4 };
constexpr int fullFragmentElongation = 4;
// The words that place a line's columns: no smaller than this share of the line height, nor lower than this share of
// the line.
constexpr rational minColumnWordSize{ 1, 5 };
constexpr rational minColumnWordHeight{ 1, 3 };
// Gaps of such widths suggest labels that happen to line up; wider ones are tabs.
constexpr int minSuspiciousGap = 13;
constexpr int minTabGap = 20;

bool hasTextQuality(const CWordFragment* word)
{
    return word->TextQuality() >= minTextWordQuality;
}

bool isNoMark(const CWordFragment* word)
{
    return word->PunctuationQuality() < minMarkQuality;
}

CQuality calculateOverlapPenalty(const CWordFragment* word, const CWordList& neighbours, int lineHeight)
{
    CQuality byArea = BestQuality;
    int textCount = 0;
    for (const CWordFragment* other : neighbours) {
        if (other == word || !word->Overlaps(*other, -overlapDepth.TruncOf(lineHeight), 0))
            continue;
        textCount += IsTextLike(other);
        byArea *= FallingRamp(IntersectionArea(word->Rect(), other->Rect()), 0, coveredWordShare.TruncOf(word->Area()));
    }
    return byArea * overlappingWordsCount.Below(textCount);
}

// How well the text words sit on their line and keep clear of the neighbours.
CQuality calculateTextWordsQuality(
    const CWordList& words, const CWordList& neighbours, int lineHeight, const auto& correlationOf)
{
    const auto qualityOf = [&](const CWordFragment* word) {
        return correlationOf(*word) * calculateOverlapPenalty(word, neighbours, lineHeight);
    };
    return CQuality::CombineQualities(QualityPiecesOf(Filtered(words, hasTextQuality), qualityOf, AreaOf));
}

CQuality calculateShapeQuality(const CSRect& rect, int lineHeight)
{
    const int height = rect.Height();
    const int fullHeight = fullFragmentHeight.TruncOf(lineHeight);
    return maxFragmentHeight.Times(lineHeight).Below(height) * RisingRamp(height, -fullHeight, fullHeight)
        * RisingRamp(rect.Width(), -2 * height, fullFragmentElongation * height);
}

// The columns of the sizeable words that lie within no other's, from left to right.
CArray<CSInterval> findWordIntervals(const CLineFragment& line, int lineHeight)
{
    CWordList words = Filtered(PointersOf(line.WordFragments()), [&](const CWordFragment* word) {
        return word->Rect().MaxDimension() >= minColumnWordSize.TruncOf(lineHeight)
            && word->Height() >= minColumnWordHeight.CeilOf(line.Height());
    });
    SortDescendingBy(words, WidthOf);

    CArray<CSInterval> intervals;
    for (const CSInterval interval : IntervalsOf(words, AX_Horizontal)) {
        if (std::ranges::none_of(intervals, [&](CSInterval wider) { return wider.Contains(interval); }))
            intervals.push_back(interval);
    }
    SortBy(intervals, &CSInterval::Start);
    return intervals;
}

CQuality calculateGapsQuality(const CLineFragment& line, int lineHeight)
{
    if (line.IsVertical())
        return BestQuality;
    const CArray<CSInterval> intervals = findWordIntervals(line, lineHeight);
    int suspiciousWidth = 0;
    for (int i = 1; i < SizeOf(intervals); ++i) {
        const int gap = intervals[i - 1].Gap(intervals[i]);
        if (minSuspiciousGap * lineHeight <= gap && gap < minTabGap * lineHeight)
            suspiciousWidth += gap;
    }
    return { line.Width() - suspiciousWidth, line.Width() };
}

} // namespace

bool PictureQuality::IsTextLike(const CWordFragment* word)
{
    return hasTextQuality(word) && isNoMark(word);
}

int PictureQuality::MeanTextHeight(const CArray<CSRect>& rects, int resolution)
{
    const CMean height = WeightedMeanOf(rects, HeightOf, AreaOf);
    if (height.IsEmpty())
        return -1;
    return std::min(height.RoundHalfAway(), FromPunctsToPixels(maxTextHeightInPuncts, resolution));
}

CQuality CPictureQualityCalculator::CalculateLineFragmentQuality(const CLineFragment& line, int lineHeight)
{
    const CWordList words = PointersOf(line.WordFragments());
    VEXO_ASSUME(!words.empty());
    const CQuality allWords = CQuality::CombineQualities(QualityPiecesOf(words, &CWordFragment::TextQuality, AreaOf));
    const CQuality textWords =
        calculateTextWordsQuality(words, Filtered(words, isNoMark), lineHeight, [&](const CWordFragment& word) {
            return line.CalculateWordFragmentCorrelationQuality(word, wordTopInFragment, wordBottomInFragment);
        });
    return calculateGapsQuality(line, lineHeight)
        * (CQuality::CombineQualities(allWords, 1, textWords, 1) * calculateShapeQuality(line.Rect(), lineHeight));
}

CQuality CPictureQualityCalculator::CalculateLineQuality(const CLineDocumentModelObject& line)
{
    const CWordList words = PointersOf(line.GetWordFragments());
    const int kernelHeight = line.GetKernelHeight();
    const CQuality textWords = calculateTextWordsQuality(words, words, kernelHeight, [&](const CWordFragment& word) {
        return line.CalculateWordFragmentKernelCorrelationQuality(word, wordTopInLine, wordBottomInLine);
    });
    return CQuality::CombineQualities(line.GetQuality(), 1, textWords, 1)
        * maxSpaceWidth.Times(kernelHeight).Below(line.GetSpaceWidth());
}

CQuality CPictureQualityCalculator::CalculateParagraphQuality(const CParagraphDocumentModelObject& paragraph)
{
    const auto qualityOf = [](const auto& line) { return CalculateLineQuality(*line); };
    return CQuality::CombineQualities(QualityPiecesOf(paragraph.GetLines(), qualityOf, AreaOf));
}

} // namespace Paginax
