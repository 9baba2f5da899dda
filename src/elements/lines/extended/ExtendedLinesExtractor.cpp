/*
 * Reads lines with CLinesExtractor and then corrects those that were joined across a channel
 * between two blocks. Each pass finds the possible splits, reads the two sides of a split anew and
 * asks findBadCorrespondingLines for a stretch where they do not match. There the better side's
 * lines replace the old ones, and the other side's fragments become left-overs. A pass ends at its
 * first correction, since splits refer to lines by index. The table of rejected rectangles lives
 * across passes and forgets only the rows that a correction touched.
 */
#include "elements/lines/extended/ExtendedLinesExtractor.h"

#include "elements/lines/LinesExtractor.h"
#include "elements/lines/extended/LineCorrespondence.h"
#include "elements/lines/extended/LinesReextractor.h"
#include "elements/lines/extended/LinesSplitsFinder.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/image/Region.h>
#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {

using namespace ExtendedLines;

namespace {

using CLinesReextractor = CExtendedLinesExtractor::CLinesReextractor;
using TLineSpan = std::span<const CPtr<const CLineDocumentModelObject>>;

// A side was read well when all its lines are fair, they are good on average, and it dropped at most this many squares
// of the kernel height of what was in lines before.
constexpr CQuality minSideLineQuality{ 512 };
constexpr CQuality minSideMeanQuality{ 682 };
constexpr rational maxAbandonedArea{ 1, 2 };
// A split is in the middle of its lines when it keeps this share of their width from both ends.
constexpr rational middleMargin{ 1, 5 };

// One side of a split, read anew.
struct CSide {
    // Kept after the reading, because isGoodResult asks it which left-overs it took and
    // replaceBySides hands it to the cleaner.
    CLinesReextractor reextractor;
    CLineExtractionResult result;

    CSide(const CExtendedLinesExtractor& owner, const CLineExtractionResult& source, const CSRect& rect)
        : reextractor(owner, source, rect)
    {
        reextractor.Reextract(result);
    }
};

CSRect getLinesRect(TLineSpan lines, CLineRange range)
{
    VEXO_ASSUME(0 <= range.first && range.first <= range.last && range.last < SizeOf(lines));
    // Both ends of the range are inclusive, so {2, 4} covers three lines.
    return GetBoundingRect(lines.subspan(range.first, range.last - range.first + 1));
}

bool isGoodResult(const CSide& side)
{
    const CLineExtractionResult& result = side.result;
    // This also ensures that the minimum and the mean below have at least one line to work on.
    if (result.Lines.empty() || !result.FailureIntervals.empty())
        return false;
    const CHashTable<const CWordFragment*> known = side.reextractor.TakenLeftOvers();
    // Fragments that were left over before this reading are no loss, so only the newly dropped
    // ones count.
    const auto abandoned = Filtered(result.WordFragments, [&](const auto& fragment) { return !known.Has(fragment); });
    const int kernelHeight = MinOf(result.Lines, &CLineDocumentModelObject::GetKernelHeight);
    const auto qualities =
        QualityPiecesOf(result.Lines, &CLineDocumentModelObject::GetQuality, [](const auto&) { return 1; });
    // The smallest kernel among the lines sets the strictest area limit: at 20 pixels, 200 square
    // pixels may be abandoned. Each line has the same weight in the mean, whatever its length.
    return TotalArea(abandoned) <= maxAbandonedArea.TruncOf(Square(kernelHeight))
        && MinOf(qualities, &CQualityPerPiece::quality) >= minSideLineQuality
        && CQuality::CombineQualities(qualities) >= minSideMeanQuality;
}

bool isInTheMiddle(const CSRect& channel, const CSRect& linesRect)
{
    // For lines that span 100 to 600, the centre of the channel must lie from 200 to 500, ends
    // included.
    const rational position(channel.CenterX() - linesRect.left, linesRect.Width());
    return middleMargin <= position && position <= 1 - middleMargin;
}

// To the nearest of the other lines that share columns with this one.
std::optional<int> findNearestGap(const CLineDocumentModelObject& line, TLineSpan others)
{
    std::optional<int> nearest;
    for (const auto& other : others) {
        const int gap = VerticalGap(line.Rect(), other->Rect());
        if (line.OverlapsHorizontally(other->Rect()) && (!nearest || gap < *nearest))
            nearest = gap;
    }
    return nearest;
}

// The gaps that part a side from the text above and below the stretch together; nothing when it continues neither.
std::optional<int> distanceToContext(TLineSpan side, TLineSpan lines, CLineRange stretch)
{
    // The side must not be empty, and its lines must run from top to bottom, so that front and
    // back are the outer ones. Gaps of 10 above and 15 below give 25; a missing neighbour adds
    // nothing.
    const auto above = findNearestGap(*side.front(), lines.first(stretch.first));
    const auto below = findNearestGap(*side.back(), lines.subspan(stretch.last + 1));
    return above ? *above + below.value_or(0) : below;
}

// The side that continues the surrounding text wins, else the wider.
bool isLeftResultBetter(TLineSpan left, TLineSpan right, TLineSpan lines, CLineRange stretch)
{
    // This must come first, since distanceToContext reads the first and last lines. A side
    // narrowed to the stretch can come out empty even though the full one was good.
    if (left.empty() || right.empty())
        return !left.empty();
    const auto leftDistance = distanceToContext(left, lines, stretch);
    const auto rightDistance = distanceToContext(right, lines, stretch);
    // A side that continues no text loses to one that does, at whatever distance. Equal distances,
    // or none on both sides, leave the choice to the width, and equal widths favour the right.
    if (leftDistance != rightDistance)
        return leftDistance && (!rightDistance || *leftDistance < *rightDistance);
    return GetBoundingRect(left).Width() > GetBoundingRect(right).Width();
}

void addToResult(const CLineExtractionResult& side, CLineExtractionResult& result, bool asWordFragments)
{
    // The losing side's lines and drop caps are taken apart, so their fragments stay in the result
    // as left-overs instead of vanishing.
    if (asWordFragments) {
        for (const auto& line : side.Lines)
            AppendArray(line->GetWordFragments(), result.WordFragments);
        for (const auto& dropCap : side.DropCaps)
            AppendArray(dropCap->GetWordFragments(), result.WordFragments);
    } else {
        AppendArray(side.Lines, result.Lines);
        AppendArray(side.DropCaps, result.DropCaps);
    }
    AppendArray(side.WordFragments, result.WordFragments);
    // Line ranges are indices into Lines, and the lines before and after a stretch are taken as
    // those above and below it, so the order must be restored after each addition.
    SortBy(result.Lines, &CLineDocumentModelObject::GetBaseLine);
    SortByTop(result.WordFragments);
    SortByTop(result.DropCaps);
}

void replaceBySides(const CSide& left, const CSide& right, bool isLeftBetter, CLineExtractionResult& result)
{
    // What the two sides were read from must leave the result before the new reading goes in, or
    // the same fragments would be there twice.
    CExtendedLinesExtractor::CLineExtractionResultCleaner cleaner(result);
    cleaner.AddReextractor(left.reextractor);
    cleaner.AddReextractor(right.reextractor);
    cleaner.Clean();
    addToResult(left.result, result, !isLeftBetter);
    addToResult(right.result, result, isLeftBetter);
}

} // namespace

CExtendedLinesExtractor::CExtendedLinesExtractor(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
    const CArray<CSInterval>& barrierIntervals, bool isInverted, bool isVerticalCjk, bool isRightToLeft)
    : region(region)
    , pageObjects(pageObjects)
    , barrierIntervals(barrierIntervals)
    , isInverted(isInverted)
    , isVerticalCjk(isVerticalCjk)
    , isRightToLeft(isRightToLeft)
{
    VEXO_ASSUME(region != nullptr && !region->IsEmpty());
    VEXO_ASSUME(std::ranges::is_sorted(barrierIntervals, {}, &CSInterval::Start));
}

CExtendedLinesExtractor::~CExtendedLinesExtractor() = default;

void CExtendedLinesExtractor::Extract(CLineExtractionResult& result) const
{
    VEXO_ASSUME(result.IsEmpty());
    CLinesExtractor extractor(region, pageObjects, barrierIntervals, isInverted, isVerticalCjk, isRightToLeft);
    extractor.CopyOptionsOf(*this);
    // The work is done on a local result, so the caller's is filled only after the corrections.
    CLineExtractionResult found;
    extractor.Extract(found);
    correctResult(found);
    found.MoveTo(result);
}

void CExtendedLinesExtractor::correctResult(CLineExtractionResult& result) const
{
    if (pageObjects->ExtractionParams()->IsCjk())
        return;
    // Every correction takes fragments out of the lines, so more passes than fragments can only be going in circles.
    const int maxPasses = SumOf(result.Lines, [](const auto& line) { return SizeOf(line->GetWordFragments()); });
    // Kept across passes, so that a refused split is not read again while its rows are unchanged.
    CHashTable<CSRect> rejected;
    for (int pass = 0; pass < maxPasses; ++pass) {
        const CSRect corrected = findSplitAndCorrectResult(rejected, result);
        if (corrected.IsEmpty())
            break;
        // The lines in these rows have changed, so splits refused there earlier may now succeed
        // and get another try.
        removeIntersectedRects(rejected, corrected.VertInterval());
    }
}

// The rectangle of the split that corrected the result, or an empty one.
CSRect CExtendedLinesExtractor::findSplitAndCorrectResult(
    CHashTable<CSRect>& rejected, CLineExtractionResult& result) const
{
    // Found afresh in each pass, because a correction changes the lines and their indices.
    const CLinesSplitsFinder finder(result);
    CArray<CLinesSplit> splits = finder.createLinesSplits();
    filterSubSplits(splits);
    removeSelectedSplits(rejected, splits);
    StableSort(splits, CSplitsComparerByPriority());
    // After the reversal the split that the comparer puts first stands last, where pop_back takes
    // it cheaply. Splits of equal priority are still tried in the order they had before sorting.
    std::ranges::reverse(splits);

    while (!splits.empty()) {
        const CLinesSplit split = std::move(splits.back());
        splits.pop_back();
        const TSplitOutcome outcome = correctResultBySplit(split, result);
        // The remaining splits index the lines as they were before the correction, so they must
        // not be used any more.
        if (outcome == SO_Corrected)
            return split.Rect();
        rejected.Add(split.Rect());
        if (outcome == SO_RefusedWithIncluded)
            filterVerticallyIncluded(split.Rect().VertInterval(), splits);
    }
    return {};
}

CExtendedLinesExtractor::TSplitOutcome CExtendedLinesExtractor::correctResultBySplit(
    const CLinesSplit& split, CLineExtractionResult& result) const
{
    const CSRect linesRect = getLinesRect(result.Lines, split.Lines());
    // The channel itself belongs to neither side: the left one ends where it starts, and the right
    // one starts where it ends.
    const CSRect leftRect = linesRect.WithSide(SD_Right, split.Rect().left);
    const CSRect rightRect = linesRect.WithSide(SD_Left, split.Rect().right);
    const CSide left(*this, result, leftRect);
    const CSide right(*this, result, rightRect);
    const bool isLeftGood = isGoodResult(left);
    const bool isRightGood = isGoodResult(right);
    // One good side is enough, because the other can be given up as left-overs.
    if (!isLeftGood && !isRightGood)
        return SO_Refused;

    const auto stretch = findBadCorrespondingLines(split, left.result, right.result, pageObjects->Resolution());
    // No stretch means that the two sides match up well enough for the joined lines to stay.
    if (!stretch)
        return isInTheMiddle(split.Rect(), linesRect) ? SO_RefusedWithIncluded : SO_Refused;
    VEXO_ASSUME(split.Lines().first <= stretch->first && stretch->last <= split.Lines().last);

    const auto correct = [&](const CSide& newLeft, const CSide& newRight) {
        // Whether a side is good was settled over the full height of the split; the readings
        // passed in only decide between two good sides. The choice is made before replaceBySides,
        // because the stretch indexes the old lines.
        const bool isLeftBetter = isLeftGood
            && (!isRightGood
                || isLeftResultBetter(newLeft.result.Lines, newRight.result.Lines, result.Lines, *stretch));
        replaceBySides(newLeft, newRight, isLeftBetter, result);
    };
    if (*stretch == split.Lines()) {
        correct(left, right);
    } else {
        const CSInterval rows = getLinesRect(result.Lines, *stretch).VertInterval();
        const CSide narrowedLeft(*this, result, leftRect.WithInterval(AX_Vertical, rows));
        const CSide narrowedRight(*this, result, rightRect.WithInterval(AX_Vertical, rows));
        correct(narrowedLeft, narrowedRight);
    }
    return SO_Corrected;
}

} // namespace Paginax
