// The two roads through the extractor, and the hypotheses that splitters give.
#include "elements/contents/TablesOfContentsExtractor.Types.h"

#include "elements/contents/LinesAlignment.h"
#include "toolset/geometry/Rects.h"

#include <paginax/platform/base/Sort.h>
#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

using namespace Contents;

namespace {

using CHypothesis = CTablesOfContentsExtractor::CHypothesis;

// A line with a narrower space at the gap, in its usual spaces, runs through it.
constexpr rational minEntrySpaceRatio{ 2 };
// The shares of the lines that may run through the gap, and that may lie on one side of it.
constexpr rational maxCrossingShare{ 2, 3 };
constexpr rational maxOneSidedShare{ 3, 4 };
// The side of the page numbers is narrow: in line heights, and against the other side.
constexpr int maxNarrowSideWidth = 20;
constexpr rational maxSidesRatio{ 2, 3 };
// Lines beside the gap must each be this share of those that run through it to count at all, and so many times as
// many as they to leave them no weight.
constexpr rational minSideLinesShare{ 1, 4 };
constexpr int maxCrossingFactor = 4;
// The lines of a table of contents show a gutter in this share of them at least.
constexpr rational minGutterLinesShare{ 1, 4 };
// Entries are indented by level, so alignment counts one part against these.
constexpr int weightAgainstAlignment = 16;

constexpr CQuality minHypothesisQuality{ 341 };
// Of the quality of a better hypothesis that it overlaps.
constexpr CQuality minRivalShare{ 512 };

// The lines that run through the gap; nothing when too few are split by it.
std::optional<TLines> findCrossingLines(std::span<const CPtr<const CLineDocumentModelObject>> lines, CSInterval gap)
{
    TLines crossing;
    int leftCount = 0;
    int rightCount = 0;
    for (const auto& line : lines) {
        if (line->Right() <= gap.start)
            ++leftCount;
        else if (line->Left() >= gap.end)
            ++rightCount;
        else if (!hasPossibleWideSpace(*line, gap, minEntrySpaceRatio))
            crossing.push_back(line);
    }
    if (maxCrossingShare * SizeOf(lines) < SizeOf(crossing)
        || maxOneSidedShare * SizeOf(lines) < std::max(leftCount, rightCount)) {
        return std::nullopt;
    }
    return crossing;
}

bool hasNarrowSide(const CSRect& rect, CSInterval gap, int lineHeight)
{
    const auto [narrow, wide] = std::minmax({ gap.start - rect.left, rect.right - gap.end });
    return narrow <= maxNarrowSideWidth * lineHeight && narrow <= maxSidesRatio * wide;
}

CSRect calculateHypothesisRect(const CHypothesis& hypothesis)
{
    return GetBoundingRect(hypothesis.LeftLines) | GetBoundingRect(hypothesis.RightLines)
        | GetBoundingRect(hypothesis.CrossingLines);
}

// By the best of the alignments.
CQuality calculateAlignmentPenalty(const TLines& lines, std::initializer_list<TAlignment> alignments)
{
    if (SizeOf(lines) < 2)
        return BestQuality;
    const CAlignmentCalculator calculator = MeasureAlignment(lines);
    const CQuality quality =
        MaxOf(alignments, [&](TAlignment alignment) { return calculator.CalculateAlignmentQuality(alignment); });
    return CQuality::CombineQualities(BestQuality, weightAgainstAlignment, quality, 1);
}

void setLinesQuality(CHypothesis& hypothesis)
{
    const int left = SizeOf(hypothesis.LeftLines);
    const int right = SizeOf(hypothesis.RightLines);
    const int crossing = SizeOf(hypothesis.CrossingLines);
    CQuality quality = BestQuality;
    if (crossing > 0) {
        const CFuzzyThreshold enoughOnSide{ minSideLinesShare.TruncOf(crossing), crossing };
        quality = FallingRamp(crossing, 0, maxCrossingFactor * std::max(left, right)) * enoughOnSide.Above(left)
            * enoughOnSide.Above(right);
    }
    hypothesis.LinesQuality = quality * calculateAlignmentPenalty(hypothesis.LeftLines, { A_Left })
        * calculateAlignmentPenalty(hypothesis.RightLines, { A_Right })
        * calculateAlignmentPenalty(hypothesis.CrossingLines, { A_Left, A_Right, A_Center });
}

void filterLowQualityHypotheses(CArray<CHypothesis>& hypotheses)
{
    std::erase_if(
        hypotheses, [](const CHypothesis& hypothesis) { return hypothesis.GetQuality() < minHypothesisQuality; });
}

// Leaves the best first.
void filterIntersectedHypotheses(CArray<CHypothesis>& hypotheses)
{
    SortDescendingBy(hypotheses, &CHypothesis::GetQuality);
    CArray<CHypothesis> kept;
    for (CHypothesis& hypothesis : hypotheses) {
        const bool isOutdone = std::ranges::any_of(kept, [&](const CHypothesis& better) {
            return better.Rect.Intersects(hypothesis.Rect)
                && hypothesis.GetQuality() < better.GetQuality() * minRivalShare;
        });
        if (!isOutdone)
            kept.push_back(std::move(hypothesis));
    }
    hypotheses = std::move(kept);
}

void filterHypotheses(CArray<CHypothesis>& hypotheses)
{
    filterLowQualityHypotheses(hypotheses);
    filterIntersectedHypotheses(hypotheses);
}

} // namespace

CTablesOfContentsExtractor::CTablesOfContentsExtractor(const Image::IRegion* region,
    const Folimar::IPageObjects* pageObjects, const CRxycPage& rxycPage, const TLines& lines,
    const CArray<CSInterval>& failureIntervals, bool isVerticalCjk, bool isRightToLeft, TNoiseJudge judgeNoise)
    : region(region)
    , pageObjects(pageObjects)
    , objects(*this->pageObjects->ExtractedObjects())
    , rxycPage(rxycPage)
    , lines(lines)
    , failureIntervals(failureIntervals)
    , isVerticalCjk(isVerticalCjk)
    , isRightToLeft(isRightToLeft)
    , judgeNoise(std::move(judgeNoise))
{
    VEXO_ASSUME(region != nullptr);
    VEXO_ASSUME(std::ranges::is_sorted(lines, {}, &CLineDocumentModelObject::GetBaseLine));
}

CTablesOfContentsExtractor::~CTablesOfContentsExtractor() = default;

void CTablesOfContentsExtractor::Extract(TTablesOfContents& tablesOfContents, TWhiteSeparators& whiteSeparators) const
{
    const TSplitters splitters = createSplitters();
    makeWhiteSeparatorsFromSplitters(splitters, whiteSeparators);
    tablesOfContents = createTablesOfContents(createHypotheses(splitters));
}

CPtr<CTableOfContentsDocumentModelObject> CTablesOfContentsExtractor::ExtractSingleTableOfContents() const
{
    if (!failureIntervals.empty())
        return nullptr;
    const auto whole = createSplitter();
    if (!whole)
        return nullptr;
    TSplitters splitters;
    createSplitters(whole->FirstLine(), whole->LastLine() + 1, whole->Interval, splitters);
    return BestBy(
        createTablesOfContents(createHypotheses(splitters)), &CTableOfContentsDocumentModelObject::GetQuality);
}

CTablesOfContentsExtractor::THypotheses CTablesOfContentsExtractor::createHypotheses(const TSplitters& splitters) const
{
    THypotheses hypotheses;
    for (const CSplitter& splitter : splitters) {
        if (auto hypothesis = createHypothesis(splitter.FirstLine(), splitter.LastLine() + 1, splitter.Interval))
            hypotheses.push_back(std::move(*hypothesis));
    }
    filterHypotheses(hypotheses);
    return hypotheses;
}

std::optional<CHypothesis> CTablesOfContentsExtractor::createHypothesis(int first, int end, CSInterval interval) const
{
    const auto ownLines = std::span(lines).subspan(first, end - first);
    const auto isInRegion = [&](const auto& line) { return region->Contains(line->Rect()); };
    if (SizeOf(ownLines) < 2 || !std::ranges::all_of(ownLines, isInRegion))
        return std::nullopt;
    auto crossing = findCrossingLines(ownLines, interval);
    const CSRect linesRect = GetBoundingRect(ownLines);
    const int lineHeight = calculateLineHeight(lines, first, end);
    if (!crossing || !hasNarrowSide(linesRect, interval, lineHeight))
        return std::nullopt;

    const CSRect strip = linesRect.WithInterval(AX_Horizontal, region->Rect().HorzInterval());
    const auto leftBand = region->Intersected(strip.WithSide(SD_Right, interval.start));
    const auto rightBand = region->Intersected(strip.WithSide(SD_Left, interval.end));
    if (leftBand->IsEmpty() || rightBand->IsEmpty())
        return std::nullopt;

    CHypothesis hypothesis;
    TWordFragments leftOver;
    filterLinesBySeparators(interval, *crossing);
    if (!extractLines(leftBand, hypothesis.LeftLines, leftOver)
        || !extractLines(rightBand, hypothesis.RightLines, leftOver)
        || !extractLines(*crossing, hypothesis.CrossingLines, leftOver)) {
        return std::nullopt;
    }
    filterLinesByLines(hypothesis.CrossingLines, hypothesis.LeftLines);
    filterLinesByLines(hypothesis.CrossingLines, hypothesis.RightLines);

    hypothesis.Rect = calculateHypothesisRect(hypothesis);
    setLinesQuality(hypothesis);
    setWhiteSeparatorsQuality(hypothesis);
    setPageSplitQuality(hypothesis);
    hypothesis.NoiseQuality = judgeNoise(Image::MakeRegion(strip), leftOver, lineHeight);
    return hypothesis;
}

// Several gutters make it a table.
void CTablesOfContentsExtractor::setWhiteSeparatorsQuality(CHypothesis& hypothesis) const
{
    const int gutters =
        CountIf(objects.VertWhiteSeparators().GetRectObjects(hypothesis.Rect), [&](const CWhiteSeparator* gutter) {
            VEXO_ASSUME(gutter->IsVertical());
            return gutter->Quality() >= MinSureSeparatorQuality
                && hypothesis.Rect.HorzInterval().Contains(gutter->Rect().HorzInterval());
        });
    const int linesCount =
        SizeOf(hypothesis.LeftLines) + SizeOf(hypothesis.RightLines) + SizeOf(hypothesis.CrossingLines);
    hypothesis.WhiteSeparatorsQuality = FallingRamp(gutters, 1, std::max(minGutterLinesShare.TruncOf(linesCount), 1));
}

// How much of the height of the gap between the two sides is free of words.
void CTablesOfContentsExtractor::setPageSplitQuality(CHypothesis& hypothesis) const
{
    const CSRect left = GetBoundingRect(hypothesis.LeftLines);
    const CSRect right = GetBoundingRect(hypothesis.RightLines);
    const CSRect gap = CSRect::FromIntervals({ left.right, right.left }, left.VertInterval() & right.VertInterval());
    if (gap.IsEmpty()) {
        hypothesis.PageSplitQuality = BestQuality;
        return;
    }
    const int blockedHeight = SumOf(objects.WordFragments().GetRectObjects(gap),
        [&](const CWordFragment* word) { return word->GetRegion()->Intersected(gap)->Rect().Height(); });
    hypothesis.PageSplitQuality = FallingRamp(blockedHeight, 0, gap.Height());
}

} // namespace Paginax
