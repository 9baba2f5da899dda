// The search: seeds, their growth, joins and conflicts.
#include "models/running_titles/horizontal/RunningTitleHypothesesFinder.h"

#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

using CTitle = CHorzRunningTitleHypothesis;
using CTitles = CArray<CPtr<CTitle>>;

// Titles start within this share of the height from an edge.
constexpr rational edgeStripShare{ 1, 4 };
// Seeds lie at most so many line heights beyond the first line that is better than this.
constexpr int maxSeedDistance = 3;
constexpr CQuality doubtfulLineQuality{ 512 };
// Pieces of one title stand level and close. In kernel heights.
constexpr rational minVerticalOverlapRatio{ 3, 4 };
// The unit is the smaller mean line height of the two pieces. At 20 pixels they must share at
// least 15 rows and stand at most 30 pixels apart.
constexpr rational maxHorizontalDistanceRatio{ 3, 2 };
// Titles in different rows exclude each other within this many kernel heights.
constexpr rational conflictDistance{ 3, 2 };
constexpr CQuality minTitleQuality{ 512 };

template<class Range>
void sortFromEdge(Range& items, TSide edge)
{
    SortDescendingBy(items, [edge](const auto& item) { return OutwardSign(edge) * item->Rect().Side(edge); });
}

// Says whether two titles of one edge exclude each other. Titles that share rows never do, so a
// title at the left and a page number at the right can both stay. The reach comes from the first
// title alone and is cut to whole pixels: a mean line height of 15 gives 22. The answer can
// therefore depend on the order of the arguments.
bool areConflictedHypotheses(const CTitle& first, const CTitle& second)
{
    VEXO_ASSUME(first.isTop == second.isTop);
    if (first.isInverted != second.isInverted || first.OverlapsVertically(second.Rect()))
        return false;
    const int distance = conflictDistance.TruncOf(first.CalculateMeanLinesHeight());
    return first.ContainsHorizontally(second.Rect()) || second.ContainsHorizontally(first.Rect())
        || first.Overlaps(second, distance, distance);
}

// Fewer rows win, and a tie goes to the first title, which in solveConflicts is the one nearer the
// edge. Both counts must be known, so -1 may not reach the comparison.
bool isFirstHypothesisBetter(const CTitle& first, const CTitle& second)
{
    VEXO_ASSUME(first.isTop == second.isTop && first.isInverted == second.isInverted);
    const int firstRows = first.CalculateStringsCount();
    const int secondRows = second.CalculateStringsCount();
    VEXO_ASSUME(firstRows != -1 && secondRows != -1);
    return firstRows <= secondRows;
}

// A title only ever displaces those farther from the edge. Their lines stay marked as used.
void solveConflicts(CTitles& titles, TSide edge)
{
    // The order decides who may displace whom, as the inner loop looks only at titles after the
    // outer one.
    sortFromEdge(titles, edge);
    for (auto outer = titles.begin(); outer != titles.end(); ++outer) {
        // A title that was itself displaced no longer displaces others: once A has removed B, C is
        // not removed on account of B. Entries are only set to null here, which keeps both
        // iterators valid until the array is compressed.
        for (auto inner = outer + 1; *outer != nullptr && inner != titles.end(); ++inner) {
            if (*inner != nullptr && areConflictedHypotheses(**outer, **inner)
                && isFirstHypothesisBetter(**outer, **inner))
                *inner = nullptr;
        }
    }
    CompressArray(titles);
}

} // namespace

void CRunningTitleHypothesesFinder::Find(CRunningTitleHypotheses& top, CRunningTitleHypotheses& bottom)
{
    CTitles headers;
    CTitles footers;
    find(headers, footers);
    top.assign(headers.begin(), headers.end());
    bottom.assign(footers.begin(), footers.end());
}

// Dropped titles give their lines back, which the next penalties see at both edges: so each stage ends for both before
// the next begins.
void CRunningTitleHypothesesFinder::find(CTitles& top, CTitles& bottom)
{
    using CFinder = CRunningTitleHypothesesFinder;
    const auto onBoth = [&](auto stage) {
        std::invoke(stage, this, top);
        std::invoke(stage, this, bottom);
    };
    const auto onEach = [&](auto penalize) {
        for (const CTitles* titles : { &top, &bottom }) {
            for (const auto& title : *titles)
                std::invoke(penalize, this, *title);
        }
    };

    // Both searches mark lines in the same set and the top goes first, so a line taken by a header
    // can neither start a footer nor join one.
    top = findTopRunningTitles();
    bottom = findBottomRunningTitles();
    // Joining comes before the filters, so that a title is kept or dropped as a whole and not
    // piece by piece.
    onBoth(&CFinder::mergeRunningTitlesHypotheses);

    penalizeForVertWhiteSeparators(top);
    penalizeForVertWhiteSeparators(bottom);
    onEach(&CFinder::penalizeRunningTitleForGarbage);
    onEach(&CFinder::penalizeForTableRegion);
    onBoth(&CFinder::filterByQuality);

    onEach(&CFinder::penalizeForNonIsolation);
    onBoth(&CFinder::filterForInputField);
    onBoth(&CFinder::filterByQuality);

    onEach(&CFinder::penalizeForLostLines);
    onBoth(&CFinder::filterByQuality);

    // Only titles that passed the filters so far take part, so a weak title cannot displace a good
    // one and then be dropped itself for its earlier penalties.
    solveConflicts(top, SD_Top);
    solveConflicts(bottom, SD_Bottom);
    if (isCjkScript || extractionParams->IsArabic())
        return;

    penalizeForDeviationFromMeanY(top);
    penalizeForDeviationFromMeanY(bottom);
    onBoth(&CFinder::filterByQuality);
}

CTitles CRunningTitleHypothesesFinder::findTopRunningTitles()
{
    const int depth = edgeStripShare.TruncOf(bounds.Height());
    return findRunningTitles(lines->GetHorzStripObjects(bounds.top, bounds.top + depth), SD_Top);
}

CTitles CRunningTitleHypothesesFinder::findBottomRunningTitles()
{
    const int contentBottom = findContextBottomPosition(bounds.Height() / 2);
    // With a region from row 0 to 1000 and the lowest ink at 800, the content ends at 801 and the
    // strip covers rows 601 to 801. When components were found but none lies wholly in the region,
    // the content bottom comes out as 1, which may be above the region's top; the depth is then
    // held at zero.
    const int depth = std::max(0, edgeStripShare.TruncOf(contentBottom - bounds.top));
    return findRunningTitles(lines->GetHorzStripObjects(contentBottom - depth, contentBottom), SD_Bottom);
}

// Just under the lowest ink of the region, looking from the given row on.
int CRunningTitleHypothesesFinder::findContextBottomPosition(int searchTop) const
{
    const auto components = extractedObjects->RasterComponents().GetHorzStripObjects(searchTop, bounds.bottom);
    if (components.empty())
        return bounds.bottom;

    int lowest = 0;
    for (const CRasterComponent* component : components) {
        if (component->Bottom() > lowest && component->IsInsideRect(bounds) && region->Contains(component->Rect()))
            lowest = component->Bottom();
    }
    return lowest + 1;
}

CTitles CRunningTitleHypothesesFinder::findRunningTitles(CLines candidates, TSide edge)
{
    CTitles titles = findInitialRunningTitles(std::move(candidates), edge);
    // Growth begins only when all seeds of this edge are marked as used, so no title can swallow
    // the start of another. The seeds farthest from the edge grow first.
    for (const auto& title : titles)
        buildRunningTitleHypothesis(*title);
    return titles;
}

// The lines near the edge that no other line hides from it, the farthest first.
CTitles CRunningTitleHypothesesFinder::findInitialRunningTitles(CLines candidates, TSide edge)
{
    // The reference line below is read by index, so there must be at least one candidate.
    if (candidates.empty())
        return {};
    const auto session = CreateObjectsExtraction()->CreateSession(*extractionParams);
    const int lineHeight = session->EstimateLineHeight(candidates, true, extractedObjects->Resolution());

    sortFromEdge(candidates, edge);
    // Without a good line the index is -1, and the line nearest the edge becomes the reference.
    const int firstGood = std::max(0, IndexOfFirst(candidates, [](const CLineFragment* line) {
        return line->GetTextQuality() > doubtfulLineQuality;
    }));
    const CSRect reference = candidates[firstGood]->Rect();
    // Only lines after the reference can be cut off; doubtful ones nearer the edge stay. With a
    // line height of 20, a line more than 60 pixels inward of the reference goes.
    const auto tooFar = std::remove_if(candidates.begin() + firstGood + 1, candidates.end(),
        [&](const CLineFragment* line) { return Inset(reference, edge, line->Rect()) > maxSeedDistance * lineHeight; });
    candidates.erase(tooFar, candidates.end());

    CTitles seeds;
    for (const CLineFragment* line : candidates | std::views::reverse) {
        const CSRect toEdge = line->Rect().OuterStrip(edge, Inset(bounds, edge, line->Rect()));
        // The strip between the line and the edge is checked against all lines of the finder, not
        // only against the candidates that remain.
        if (!usedLineFragments.Has(line) && lines->GetRectObjects(toEdge).empty()) {
            seeds.push_back(MakeObject<CTitle>(extractedObjects, isCjkScript, edge == SD_Top, line));
            usedLineFragments.Add(line);
        }
    }
    return seeds;
}

// Grows a title from its seed. The attraction zone is taken once, before anything is merged, so
// lines that only the grown title would attract are not looked at. Merge also gets the line that
// follows, or null after the last one; that next line may already belong to another title.
void CRunningTitleHypothesesFinder::buildRunningTitleHypothesis(CTitle& title)
{
    CLines candidates = lines->GetRectObjects(title.CalculateAttractionZone());
    sortFromEdge(candidates, title.Edge());
    for (auto line = candidates.begin(); line != candidates.end(); ++line) {
        if (usedLineFragments.Has(*line))
            continue;
        // The first refusal ends the growth, and lines farther in are not tried.
        if (!title.Merge(*line, line + 1 == candidates.end() ? nullptr : *(line + 1)))
            return;
        usedLineFragments.Add(*line);
    }
}

// From the right, so that joins chain.
void CRunningTitleHypothesesFinder::mergeRunningTitlesHypotheses(CTitles& titles) const
{
    SortByLeft(titles);
    // Only neighbours in left order are compared. With A, B and C, first C may join B, and then A
    // is tested against B with C already in it.
    for (int i = SizeOf(titles) - 1; i > 0; --i) {
        CTitle& left = *titles[i - 1];
        CTitle& right = *titles[i];
        if (canMerge(left, right)) {
            // This penalty needs the two pieces while they are still apart, so it comes before the
            // join. The lines of the right piece stay marked as used when its entry is cleared.
            penalizeForVertWhiteSeparators(left, right);
            left.ForcedMerge(right);
            titles[i] = nullptr;
        }
    }
    CompressArray(titles);
}

bool CRunningTitleHypothesesFinder::canMerge(const CTitle& first, const CTitle& second) const
{
    const int lineHeight = std::min(first.CalculateMeanLinesHeight(), second.CalculateMeanLinesHeight());
    return first.isInverted == second.isInverted
        && VerticalOverlap(first.Rect(), second.Rect()) >= minVerticalOverlapRatio * lineHeight
        && HorizontalGap(first.Rect(), second.Rect()) <= maxHorizontalDistanceRatio * lineHeight
        && !hasVerticalBlackSeparatorsInBetween(first.Rect(), second.Rect());
}

// The dropped titles give their lines back.
void CRunningTitleHypothesesFinder::dropIf(CTitles& titles, const std::function<bool(const CTitle&)>& shouldDrop)
{
    // The titles are taken out of the array but live on in the returned one, so their lines can
    // still be released.
    for (const auto& dropped : ExtractIf(titles, [&](const auto& title) { return shouldDrop(*title); }))
        dropped->DeleteLineFragments(usedLineFragments);
}

void CRunningTitleHypothesesFinder::filterByQuality(CTitles& titles)
{
    // A title of exactly the minimum quality stays.
    dropIf(titles, [](const CTitle& title) { return title.quality < minTitleQuality; });
}

} // namespace Paginax
