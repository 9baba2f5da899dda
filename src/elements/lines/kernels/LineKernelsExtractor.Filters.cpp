// Which peaks of the profile are text lines: merging across weak gaps, and dropping tails, slivers and rubbish.
#include "elements/lines/kernels/LineKernelsExtractor.Hypothesis.h"

#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

using CLine = CLineKernelsExtractor::CLine;
using CInterline = CLineKernelsExtractor::CInterline;
using CHypothesis = CLineKernelsExtractor::CHypothesis;

// Larger type needs no wider gap than this size does. In points.
constexpr int maxGradedLineHeight = 10;
// A row of a gap is light within this share of the way from the gap's lightest row to the lines' darkest.
constexpr rational lightRowLevel{ 1, 4 };
// Two peaks can be one line when the taller exceeds the gap by this factor and neither is twice the other.
constexpr rational minHeightToMergedGap{ 3, 2 };
constexpr int maxMergedPeaksRatio = 2;

// The line that a tail hangs on is darker by this factor, and taller than the tail with its gap by the next.
constexpr rational minOwnerToTailBlack{ 3, 2 };
constexpr rational minOwnerToTailHeight{ 6, 5 };

// The rest finds the rows of vowel and tone marks in Thai. Typical sizes are taken at this quantile.
constexpr rational typicalQuantile{ 2, 3 };
// A row of marks is at most this high, in typical lines; two rows that run together, twice that.
constexpr rational maxMarksHeight{ 3, 4 };
// The letters outweigh the marks by this factor; where the geometry is doubtful, by the strict one.
constexpr rational minLettersToMarks{ 3, 2 };
constexpr rational strictMinLettersToMarks{ 4 };
constexpr CQuality minMarksGeometryQuality{ 257 };
// Marks do not look like good text, their letters do not look like rubbish, and the marks are not much the better.
constexpr CQuality maxMarksTextQuality{ 819 };
constexpr CQuality minLettersTextQuality{ 204 };
constexpr int maxMarksQualityExcess = 300;
// The gap to marks is small against the letters, against the typical gap, and in rank among all gaps.
constexpr int minSizeToMarksGap = 3;
constexpr rational maxMarksGapRank{ 2, 5 };

// No text is smaller. In points.
constexpr int minKernelHeight = 2;

// A fragment counts for a line that holds more than this share of its height. One sure word keeps the line.
constexpr rational minHeightShareOnLine{ 1, 3 };
constexpr CQuality sureTextQuality{ 717 };
// A line is rubbish when it has several fragments and most, by number and by width, are small but no punctuation.
constexpr int minRubbishFragments = 4;
constexpr CQuality minPunctuationQuality{ 512 };
constexpr rational maxSmallCountShare{ 4, 5 };
constexpr rational maxSmallWidthShare{ 1, 2 };

bool isSmallInterline(const CInterline& interline)
{
    return minHeightToMergedGap.TruncOf(interline.Height())
        < std::max(interline.GetUpperLine().Height(), interline.GetLowerLine().Height());
}

bool areLinesAlike(const CLine& first, const CLine& second)
{
    const auto areAlike = [](int a, int b) { return std::max(a, b) < maxMergedPeaksRatio * std::min(a, b); };
    return areAlike(first.GetMaximumStrokesProfile(), second.GetMaximumStrokesProfile())
        || areAlike(first.GetMaximumBlackProfile(), second.GetMaximumBlackProfile());
}

// The heights of all interlines, ascending.
CArray<int> fillInterlineHisto(const CHypothesis& hypothesis)
{
    CArray<int> heights = Mapped(hypothesis.GetInterlines(), &CInterline::Height);
    std::ranges::sort(heights);
    return heights;
}

int density(const CLine& line)
{
    return line.Height() == 0 ? 0 : static_cast<int>(line.GetBlackCount() / line.Height());
}

bool checkDiacriticsByProfile(const CLine& line, const CLine& other, bool strict)
{
    const rational factor = strict ? strictMinLettersToMarks : minLettersToMarks;
    return factor * line.GetMaximumBlackProfile() < other.GetMaximumBlackProfile()
        && factor * line.GetMaximumStrokesProfile() < other.GetMaximumStrokesProfile()
        && factor * density(line) < density(other);
}

bool isEnoughSmall(int gap, const CArray<int>& interlines)
{
    return minSizeToMarksGap * gap <= Histogram::FindSyMedianSorted(interlines, typicalQuantile)
        && Histogram::FindSyMedianReverse(interlines, gap) <= maxMarksGapRank;
}

// Two rows of marks that have run into one peak.
bool checkMergedDiacritics(const CLine& line, const CLine& other, int gap, const CArray<int>& interlines)
{
    return checkDiacriticsByProfile(line, other, true) && line.Height() >= gap
        && minSizeToMarksGap * gap <= other.Height() && isEnoughSmall(gap, interlines);
}

// The gap on either side of a row of marks that would stand in the middle of the given one.
int gapBesideMissingMarks(const CLine& line, int gap)
{
    return (gap - line.Height()) / 2;
}

// An upper row of marks above a lower one that left no peak.
bool checkJumpedDiacritics(const CLine& line, const CLine& other, int gap, const CArray<int>& interlines)
{
    const int reach = line.Height() + gap;
    const int innerGap = gapBesideMissingMarks(line, gap);
    return 2 * other.Height() >= reach && 2 * reach >= other.Height() && minSizeToMarksGap * innerGap <= other.Height()
        && checkDiacriticsByProfile(line, other, true) && isEnoughSmall(innerGap, interlines);
}

// Marks are much lower than their letters and lie close to them.
CQuality marksGeometryQuality(int height, int lettersHeight, int gap)
{
    const int sureGap = std::min(3 * height / 2, lettersHeight / 4);
    const int maxGap = std::min(3 * height, lettersHeight / 2);
    return FallingRamp(height, lettersHeight / 4, lettersHeight) * FallingRamp(gap, sureGap, maxGap);
}

CLine lowerHalfOf(const CLine& line)
{
    return { { line.GetKernelTop() + line.Height() / 2, line.GetLineKernel().BaseLine }, line.GetMaximumBlackProfile(),
        line.GetMaximumStrokesProfile(), line.GetBlackCount() };
}

void deleteLinesIf(CHypothesis& hypothesis, const auto& shouldDelete)
{
    for (CLine* line : hypothesis.GetLines().Nodes()) {
        if (shouldDelete(*line))
            hypothesis.DeleteLine(*line);
    }
}

} // namespace

void CLineKernelsExtractor::filterHypothesis(CHypothesis& hypothesis) const
{
    hypothesis.SortInterlinesByHeight();
    const auto isWeak = [this](const CInterline& interline) { return shouldMerge(interline); };
    while (CInterline* interline = FirstThat(hypothesis.GetInterlines(), isWeak))
        hypothesis.DeleteInterline(*interline);

    filterLineTails(hypothesis);
    filterSmallLines(hypothesis);
    filterLinesWithNoWordFragments(hypothesis);
}

// How surely the gap parts two lines: it is light, has several light rows and, unless that settles it, is high.
CQuality CLineKernelsExtractor::estimateInterlineQuality(const CInterline& interline) const
{
    const CLine& upper = interline.GetUpperLine();
    const CLine& lower = interline.GetLowerLine();
    const CInterval rows = interline.Rows();

    const int lineBlack = std::min(upper.GetMaximumBlackProfile(), lower.GetMaximumBlackProfile());
    const int gapBlack = blackProfile[Histogram::Min(blackProfile, rows.start, rows.end)];
    const CQuality lightness =
        FallingRamp(gapBlack, gapBlackLowRatio.FloorOf(lineBlack), gapBlackHighRatio.CeilOf(lineBlack));

    const int maxLightBlack = gapBlack + lightRowLevel.TruncOf(lineBlack - gapBlack);
    const int lightRows = CountIf(
        std::span(blackProfile).subspan(rows.start, rows.Length()), [=](int black) { return black <= maxLightBlack; });
    const int heightLimit = FromPunctsToPixels(maxGradedLineHeight, resolution);
    const int minHeight = std::min({ upper.Height(), lower.Height(), heightLimit });
    const int maxHeight = std::min(std::max(upper.Height(), lower.Height()), heightLimit);
    const CQuality quality =
        lightness * RisingRamp(lightRows, lightRowsLowRatio.FloorOf(minHeight), lightRowsHighRatio.CeilOf(maxHeight));
    if (quality == BestQuality && hasGoodLineKernels(script))
        return BestQuality;
    return quality
        * RisingRamp(rows.Length(), gapHeightLowRatio.FloorOf(minHeight), gapHeightHighRatio.CeilOf(maxHeight));
}

bool CLineKernelsExtractor::shouldMerge(const CInterline& interline) const
{
    return isSmallInterline(interline) && areLinesAlike(interline.GetUpperLine(), interline.GetLowerLine())
        && estimateInterlineQuality(interline) < minInterlineQuality;
}

// A tail is the ascenders, descenders or accents of a neighbouring line.
void CLineKernelsExtractor::filterLineTails(CHypothesis& hypothesis) const
{
    TLines lines = hypothesis.GetLines().Nodes();
    TLines tails = ExtractIf(lines, [this](const CLine* line) { return isTail(*line); });
    if (script == Folimar::TGT_Thai) {
        if (const auto typicalHeight = QuantileOf(lines, typicalQuantile, &CLine::Height)) {
            aggressiveTailFiltration(hypothesis, *typicalHeight, tails, false);
            aggressiveTailFiltration(hypothesis, *typicalHeight, tails, true);
        }
    }
    VEXO_ASSUME(!hasDuplicates(tails));
    for (CLine* tail : tails)
        hypothesis.DeleteLine(*tail);
}

bool CLineKernelsExtractor::isTail(const CLine& line) const
{
    return (line.GetUpperInterline() != nullptr && isTailFor(line, *line.GetUpperLine(), *line.GetUpperInterline()))
        || (line.GetLowerInterline() != nullptr && isTailFor(line, *line.GetLowerLine(), *line.GetLowerInterline()));
}

bool CLineKernelsExtractor::isTailFor(const CLine& line, const CLine& other, const CInterline& interline) const
{
    return minOwnerToTailBlack * line.GetMaximumBlackProfile() <= other.GetMaximumBlackProfile()
        && (!hasGoodLineKernels(script)
            || minOwnerToTailHeight * (line.Height() + interline.Height()) <= other.Height())
        && estimateInterlineQuality(interline) < maxTailInterlineQuality;
}

// The first pass adds the rows of marks next to letters, the second those stacked on top of such a row.
void CLineKernelsExtractor::aggressiveTailFiltration(
    const CHypothesis& hypothesis, int typicalHeight, TLines& tails, bool secondPass) const
{
    const CArray<int> interlines = fillInterlineHisto(hypothesis);
    const int maxHeight = maxMarksHeight.TruncOf(typicalHeight);
    TLines newTails;

    const auto isLetters = [&](const CLine* line) {
        return line != nullptr && line->Height() > maxHeight && !HasItem(tails, line) && !HasItem(newTails, line);
    };
    const auto isBesideLetters = [&](const CLine& line) {
        const CLine* above = line.GetUpperLine();
        const CLine* below = line.GetLowerLine();
        return (line.Height() <= 2 * maxHeight && isLetters(below)
                   && isPossibleUpperTailFor(line, *below, line.GetLowerInterline()->Height(), interlines))
            || (line.Height() <= maxHeight && isLetters(above)
                && isPossibleTailFor(line, *above, line.GetUpperInterline()->Height()));
    };
    const auto isOnMarks = [&](const CLine& line) {
        const CLine* marks = line.GetLowerLine();
        if (line.Height() > maxHeight || !HasItem(tails, marks) || marks->Height() > maxHeight)
            return false;
        const CLine* letters = marks->GetLowerLine();
        return letters != nullptr && isPossibleTailFor(*marks, *letters, marks->GetLowerInterline()->Height())
            && isPossibleTailFor(line, *letters, line.GetLowerInterline()->Height());
    };

    for (CLine& line : hypothesis.GetLines()) {
        if (!HasItem(tails, &line) && (secondPass ? isOnMarks(line) : isBesideLetters(line)))
            newTails.push_back(&line);
    }
    AppendArray(newTails, tails);
    SortBy(tails, &CLine::GetKernelTop);
}

bool CLineKernelsExtractor::isPossibleTailFor(const CLine& line, const CLine& other, int gap) const
{
    return checkDiacriticsByProfile(line, other, false) && checkDiacriticsByQuality(line, other)
        && marksGeometryQuality(line.Height(), other.Height(), gap) >= minMarksGeometryQuality;
}

// Above the letters marks come in two rows, which may have merged or of which the lower may be missing.
bool CLineKernelsExtractor::isPossibleUpperTailFor(
    const CLine& line, const CLine& other, int gap, const CArray<int>& interlines) const
{
    if (!checkDiacriticsByProfile(line, other, false) || !checkDiacriticsByQuality(line, other))
        return false;
    const int jumpedGap = std::max(gapBesideMissingMarks(line, gap), gap / 3);
    return isPossibleTailFor(line, other, gap)
        || (isPossibleTailFor(lowerHalfOf(line), other, gap) && checkMergedDiacritics(line, other, gap, interlines))
        || (isPossibleTailFor(line, other, jumpedGap) && checkJumpedDiacritics(line, other, gap, interlines));
}

bool CLineKernelsExtractor::checkDiacriticsByQuality(const CLine& line, const CLine& other) const
{
    const CQuality marksQuality = calcLineQuality(line);
    if (marksQuality > maxMarksTextQuality)
        return false;
    const CQuality lettersQuality = calcLineQuality(other);
    return lettersQuality >= minLettersTextQuality
        && marksQuality.Value() - lettersQuality.Value() <= maxMarksQualityExcess;
}

// The text quality of the fragments that lie on the line and reach no farther than its height beyond it.
CQuality CLineKernelsExtractor::calcLineQuality(const CLine& line) const
{
    const CInterval rows = line.GetLineKernel().Rows().Shifted(regionRect.top);
    CArray<CQualityPerPiece> pieces;
    for (const CWordFragment* fragment : wordFragments) {
        const CInterval fragmentRows = fragment->Rect().VertInterval();
        const int sharedRows = rows.Overlap(fragmentRows);
        if (sharedRows > 0 && rows.Inflated(line.Height()).Contains(fragmentRows))
            pieces.emplace_back(fragment->TextQuality(), WideProduct(fragment->Width(), sharedRows));
    }
    return CQuality::CombineQualities(pieces);
}

bool CLineKernelsExtractor::hasDuplicates(const TLines& lines)
{
    return std::ranges::adjacent_find(lines) != lines.end();
}

void CLineKernelsExtractor::filterSmallLines(CHypothesis& hypothesis) const
{
    const rational minHeight(minKernelHeight * resolution, PunctsPerInch);
    deleteLinesIf(hypothesis, [&](const CLine& line) { return line.Height() < minHeight; });
}

void CLineKernelsExtractor::filterLinesWithNoWordFragments(CHypothesis& hypothesis) const
{
    const CWordFragmentsMap fragments(wordFragments);
    deleteLinesIf(hypothesis, [&](const CLine& line) { return hasNoText(line, fragments); });
}

bool CLineKernelsExtractor::hasNoText(const CLine& line, const CWordFragmentsMap& fragments) const
{
    const CInterval rows = line.GetLineKernel().Rows().Shifted(regionRect.top);
    CArray<const CWordFragment*> onLine;
    CArray<const CWordFragment*> small;
    // Only those that share rows with the line can count, and the strip gives them in the order of the array.
    for (const CWordFragment* fragment : fragments.GetHorzStripObjects(rows.start, rows.end)) {
        const int sharedRows = rows.Overlap(fragment->Rect().VertInterval());
        if (sharedRows == 0 || sharedRows <= minHeightShareOnLine * fragment->Height())
            continue;
        if (fragment->TextQuality() >= sureTextQuality)
            return false;
        onLine.push_back(fragment);
        if (2 * sharedRows < line.Height() && fragment->PunctuationQuality() < minPunctuationQuality)
            small.push_back(fragment);
    }
    return SizeOf(onLine) >= minRubbishFragments && SizeOf(small) > maxSmallCountShare * SizeOf(onLine)
        && SumOf(small, WidthOf) > maxSmallWidthShare * SumOf(onLine, WidthOf);
}

} // namespace Paginax
