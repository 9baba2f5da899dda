// The merge of split points against the merge that made its line coverage before any gap asked for it: on random
// split points of both directions and causes, with and without lines, both give the same split points in the same
// order.
#include "TestGrid.h"
#include "toolset/geometry/Rects.h"
#include "toolset/profiles/Histogram.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/base/Sort.h>

#include <random>

namespace Paginax {
namespace {
namespace old {
using namespace TableTools;

// In line heights.
constexpr rational closeDistance{ 1, 4 };
// A line lies between two split points when they share this much of the narrower of the line and the gap.
constexpr rational minLineInGapShare{ 3, 4 };

// The walk over the white gaps steps through both lists by where split points start across, so
// each list has to be in that order; equal starts pass.
void assertGeometryValid(const CSplitPoints& splitPoints)
{
    VEXO_ASSUME(std::ranges::is_sorted(splitPoints, {}, [](const auto& point) { return point->Across().start; }));
}

// The partners' pieces follow the split point's own, the last partner's first.
CPtr<const CSplitPoint> createMerged(const CSplitPoint* splitPoint, const CSplitPoints& partners)
{
    CSplitPoints sources{ splitPoint };
    AppendArray(partners | std::views::reverse, sources);
    CArray<CSplitRect> pieces;
    for (const auto& source : sources)
        AppendArray(source->GetSplitRects(), pieces);

    // The merged split point is a new object and the sources stay as they were, so arrays that
    // still hold a source are not affected.
    const auto merged = MakeObject<CSplitPoint>(splitPoint->IsVertical(), pieces);
    // Quality is worked out from the sources as wholes, each with its own quality and rectangle,
    // not from their single pieces, and has to be set after the object is made.
    merged->SetQuality(CSplitPoint::CalculateMergedQuality(
        splitPoint->IsVertical(), Mapped(sources, &CSplitPoint::GetQuality), RectsOf(sources)));
    return merged;
}

// Merges split points of one direction.
class CSplitPointsMerger {
public:
    // The line fragments may be null.
    CSplitPointsMerger(TAxis positionAxis, int distance, TSplitPointsMergeMode mode, const CLineFragments* lines);

    CSplitPoints Merge(CSplitPoints splitPoints) const;

private:
    const TAxis positionAxis;
    const int distance;
    const TSplitPointsMergeMode mode;
    // Borrowed: the fragments must outlive the merger, which goes back to them whenever the
    // coverage shows something in a gap.
    const CLineFragments* const lines;
    // Running totals of the number of lines over each coordinate, from the origin on. Empty without lines.
    CArray<int> coverage;
    // The coordinate that the first entry of the coverage stands for; it is subtracted from a
    // coordinate before indexing.
    int coverageOrigin = 0;

    void mergeAlike(CSplitPoints& splitPoints) const;
    void dropWhiteBetweenExplicit(CSplitPoints& white, const CSplitPoints& drawn) const;
    void mergeWhiteIntoExplicit(CSplitPoints& white, CSplitPoints& drawn) const;
    bool areCausesCompatible(unsigned first, unsigned second) const;
    bool shouldMergeSplitPoints(const CSplitPoint& first, const CSplitPoint& second) const;
    bool hasLineBetween(const CSplitPoint& first, const CSplitPoint& second) const;
};

CSplitPointsMerger::CSplitPointsMerger(
    TAxis positionAxis, int distance, TSplitPointsMergeMode mode, const CLineFragments* lines)
    : positionAxis(positionAxis)
    , distance(distance)
    , mode(mode)
    , lines(lines)
{
    // Without lines the coverage stays empty, and hasLineBetween then answers false at once, so
    // only causes and distance decide.
    if (lines == nullptr || lines->GetObjectsRect().IsEmpty())
        return;
    const CInterval extent = lines->GetObjectsRect().Interval(positionAxis);
    // The profile is one coordinate longer than the extent, so that a gap that ends exactly at the
    // extent's end still has an entry to read.
    CProfileBuilder profile({ extent.start, extent.end + 1 });
    for (const CLineFragment* line : *lines)
        profile.Add(line->Rect().Interval(positionAxis));
    coverage = profile.Build();
    // Once the counts are running totals, two equal totals mean that no line adds anything between
    // the two coordinates, and one comparison replaces a search through the lines.
    Histogram::Integrate(coverage);
    coverageOrigin = extent.start;
}

// Explicit split points are merged among themselves before white ones can join them, so a white
// gap does not act as a bridge between two explicit ones. Every split point given must have the
// direction the merger was made for.
CSplitPoints CSplitPointsMerger::Merge(CSplitPoints splitPoints) const
{
    SortBy(splitPoints, &CSplitPoint::GetPosition);
    CSplitPoints drawn = ExtractIf(splitPoints, &CSplitPoint::IsExplicit);
    CSplitPoints white = std::move(splitPoints);
    mergeAlike(drawn);
    mergeAlike(white);
    // This has to come before the white ones join the explicit ones: a white gap between two rules
    // may be close enough to merge with just one of them, and would then widen it instead of
    // vanishing.
    if (mode == SPMM_AnyCause)
        dropWhiteBetweenExplicit(white, drawn);
    mergeWhiteIntoExplicit(white, drawn);

    CSplitPoints merged = std::move(white);
    AppendArray(drawn, merged);
    SortBy(merged, &CSplitPoint::GetPosition);
    // Only with any cause allowed is this order expected: in the other modes split points of
    // different causes may overlap and stay apart, so sorting by position need not sort their
    // starts.
    if (mode == SPMM_AnyCause)
        assertGeometryValid(merged);
    return merged;
}

// From the last to the first, each swallows all its partners, again and again until it has none; one that has
// grown goes to the end. The settled ones can meet new partners only in a grown one, which looks for them itself.
void CSplitPointsMerger::mergeAlike(CSplitPoints& splitPoints) const
{
    // Both from the first to the last; every pending one stands before every settled one.
    CSplitPoints pending = std::exchange(splitPoints, {});
    // The result is gathered in the caller's array itself, which the exchange above has just
    // emptied.
    CSplitPoints& settled = splitPoints;
    while (!pending.empty()) {
        CPtr<const CSplitPoint> current = pending.back();
        pending.pop_back();
        // The current split point is captured by reference, so after each merge the test measures
        // from the grown one.
        const auto isPartner = [&](const auto& other) { return shouldMergeSplitPoints(*current, *other); };
        auto place = settled.begin();
        // Growth can bring new partners into reach. With distance 10 and white gaps 4 wide at 100,
        // 108, 116 and 124, the last takes 116 and covers 114..126; widened by 6 it reaches 108,
        // then 100, and one split point of 98..126 is left.
        while (std::ranges::any_of(pending, isPartner) || std::ranges::any_of(settled, isPartner)) {
            CSplitPoints partners = ExtractIf(pending, isPartner);
            AppendArray(ExtractIf(settled, isPartner), partners);
            current = createMerged(current, partners);
            // Extracting from the settled ones may move their elements, so the place is taken anew
            // after every round.
            place = settled.end();
        }
        settled.insert(place, current);
    }
    // Grown split points were put at the end, out of order, so the order by position is restored
    // here.
    SortBy(splitPoints, &CSplitPoint::GetPosition);
}

void CSplitPointsMerger::dropWhiteBetweenExplicit(CSplitPoints& white, const CSplitPoints& drawn) const
{
    assertGeometryValid(white);
    assertGeometryValid(drawn);
    // The index only moves down, since the white ones are visited from the last to the first; this
    // is why both lists must be sorted.
    int nearest = SizeOf(drawn) - 1;
    for (auto& splitPoint : white | std::views::reverse) {
        const CInterval reach = CInterval(splitPoint->Across()).Inflated(distance);
        const auto isReached = [&](int index) {
            return 0 <= index && index < SizeOf(drawn) && reach.Overlap(drawn[index]->Across()) > 0;
        };
        while (nearest >= 0 && drawn[nearest]->Across().start >= reach.end)
            --nearest;
        // A white gap goes when it reaches two neighbouring explicit split points. With distance
        // 10, a gap of 110..114 reaches 100..124 and overlaps rules of 98..102 and 122..126 by 2
        // each. It is only set to null here, as erasing would disturb the walk.
        if (isReached(nearest) && (isReached(nearest - 1) || isReached(nearest + 1)))
            splitPoint = nullptr;
    }
    // The nulls must be gone before mergeWhiteIntoExplicit, which dereferences every element.
    CompressArray(white);
}

// An explicit split point that has grown may reach white ones that it did not before, so the walk starts anew.
void CSplitPointsMerger::mergeWhiteIntoExplicit(CSplitPoints& white, CSplitPoints& drawn) const
{
    // mergeAlike leaves no two white split points that should still merge, and dropping some of
    // them cannot change that.
    for (int i = 0; i < SizeOf(white); ++i) {
        for (int j = 0; j < i; ++j)
            VEXO_ASSUME(!shouldMergeSplitPoints(*white[i], *white[j]));
    }

    for (int i = SizeOf(white) - 1; i >= 0; --i) {
        // A pointer of its own, not a reference into the array: the element is erased below while
        // the partner test still uses it.
        const CPtr<const CSplitPoint> current = white[i];
        const auto isPartner = [&](const auto& other) { return shouldMergeSplitPoints(*current, *other); };
        const int partnersCount = CountIf(drawn, isPartner);
        // A white split point with several explicit partners is removed without being merged,
        // since joining it would tie together explicit ones that mergeAlike has kept apart.
        if (partnersCount > 0)
            white.erase(white.begin() + i);
        if (partnersCount == 1) {
            const CSplitPoints partner = ExtractIf(drawn, isPartner);
            drawn.push_back(createMerged(current, partner));
            // The loop's decrement turns this into the last index. The walk still ends, because
            // each new start follows the removal of one white split point.
            i = SizeOf(white);
        }
    }
}

bool CSplitPointsMerger::areCausesCompatible(unsigned first, unsigned second) const
{
    switch (mode) {
    case SPMM_AnyCause:
        return true;
    case SPMM_EqualCause:
        return IsEqualSplitCause(first, second);
    case SPMM_SameCause:
        return IsSameSplitCause(first, second);
    }
    VEXO_UNREACHABLE();
}

bool CSplitPointsMerger::shouldMergeSplitPoints(const CSplitPoint& first, const CSplitPoint& second) const
{
    if (!areCausesCompatible(first.GetCause(), second.GetCause()))
        return false;
    VEXO_ASSUME(first.IsVertical() == second.IsVertical());
    // Either the edges or the positions may be close. With distance 10 the first is widened by 6
    // on each side, while positions have to be less than 10 apart; the latter joins thin ones at
    // 100 and 109 whose edges are too far apart.
    const bool areClose = CInterval(first.Across()).Inflated(distance / 2 + 1).Intersects(second.Across())
        || std::abs(first.GetPosition() - second.GetPosition()) < distance;
    return areClose && !hasLineBetween(first, second);
}

bool CSplitPointsMerger::hasLineBetween(const CSplitPoint& first, const CSplitPoint& second) const
{
    // Split points that overlap across have no gap between them for a line to lie in.
    if (coverage.empty() || first.Across().Overlap(second.Across()) > 0)
        return false;

    // The gap runs from the end of the one with the lower position to the start of the other,
    // whichever was passed first.
    const CSInterval across = first.GetPosition() < second.GetPosition()
        ? CSInterval(first.Across().end, second.Across().start)
        : CSInterval(second.Across().end, first.Across().start);
    // The gap is clamped to the extent of the lines. One that lies wholly before or after it ends
    // up with from at or beyond to, and so holds no line.
    const int from = std::max(0, across.start - coverageOrigin);
    const int to = std::min(SizeOf(coverage) - 1, across.end - coverageOrigin);
    if (from >= to || coverage[from] == coverage[to])
        return false;

    const CSRect gap = CSRect::FromAxis(positionAxis, across, first.Along() | second.Along());
    // The line must lie within the joint length of the two split points and fill enough of the gap
    // across. In a gap of 102..124 a line of 103..123 overlaps by 20, more than 15, three quarters
    // of its own 20, so it keeps them apart.
    return !gap.IsEmpty() && std::ranges::any_of(lines->GetRectObjects(gap), [&](const CLineFragment* line) {
        const CSInterval lineAcross = line->Rect().Interval(positionAxis);
        return gap.Interval(first.Axis()).Contains(line->Rect().Interval(first.Axis()))
            && across.Overlap(lineAcross) > minLineInGapShare.TruncOf(std::min(across.Length(), lineAcross.Length()));
    });
}

void MergeSplitPointsWithoutLinesBetween(
    CSplitPoints& splitPoints, int distance, TSplitPointsMergeMode mode, const CLineFragments* lineFragments)
{
    CSplitPoints merged;
    // Rows, whose positions run vertically, come first in the result, then columns. Each direction
    // needs a merger of its own, because the coverage is measured along one axis.
    for (const TAxis positionAxis : { AX_Vertical, AX_Horizontal }) {
        CSplitPoints group =
            Filtered(splitPoints, [&](const auto& point) { return point->PositionAxis() == positionAxis; });
        if (group.size() > 1)
            group = CSplitPointsMerger(positionAxis, distance, mode, lineFragments).Merge(std::move(group));
        AppendArray(group, merged);
    }
    splitPoints = std::move(merged);
}

} // namespace old

bool areSame(const CSplitPoints& found, const CSplitPoints& expected)
{
    // Merged split points are new objects in each result, so values are compared instead of
    // pointers; of the pieces only the count is.
    return std::ranges::equal(found, expected, [](const auto& first, const auto& second) {
        return first->IsVertical() == second->IsVertical() && first->Rect() == second->Rect()
            && first->GetPosition() == second->GetPosition() && first->GetCause() == second->GetCause()
            && first->GetQuality() == second->GetQuality()
            && SizeOf(first->GetSplitRects()) == SizeOf(second->GetSplitRects());
    });
}

TEST(TableTools, MergesSplitPointsAsTheMergeThatMadeItsLineCoverageFirst)
{
    static constexpr unsigned causes[] = { SC_WhiteGap, SC_BlackSeparator, SC_WhiteGap | SC_BlackSeparator };
    static constexpr TableTools::TSplitPointsMergeMode modes[] = { TableTools::SPMM_AnyCause,
        TableTools::SPMM_EqualCause, TableTools::SPMM_SameCause };
    // Counts the cases in which lines left more split points than a merge without lines would, so
    // that the test cannot pass with lines that hardly ever matter.
    int keptApart = 0;
    for (unsigned seed = 1; seed <= 2000; ++seed) {
        SCOPED_TRACE(seed);
        // Seeding with the case number makes each case repeatable from the seed in the failure
        // trace.
        std::mt19937 random(seed);
        const auto upTo = [&](int last) { return std::uniform_int_distribution(0, last)(random); };
        CSplitPoints splitPoints;
        for (int i = upTo(10); i > 0; --i) {
            // Each draw gets its own statement because the order in which function arguments are
            // evaluated is not fixed, and the cases would then depend on the compiler.
            const unsigned cause = causes[upTo(2)];
            const int position = upTo(200);
            const int start = upTo(150);
            const int end = start + upTo(150);
            splitPoints.push_back(upTo(2) == 0 ? Vert(position, cause, start, end) : Horz(position, cause, start, end));
        }
        // About a quarter of the cases keep their random order, so unsorted input is tried too.
        if (upTo(3) != 0)
            SortBy(splitPoints, [](const auto& point) { return point->Across().start; });
        CArray<CSRect> lineRects;
        for (int i = upTo(6); i > 0; --i) {
            const int left = upTo(200);
            const int top = upTo(200);
            lineRects.push_back({ left, top, left + upTo(120), top + upTo(30) });
        }
        // One case in six or so passes null instead of line fragments; an empty list of lines can
        // come up as well.
        const CPtr<CLineFragments> lines = upTo(5) == 0 ? nullptr : LinesOf(lineRects);
        const int distance = upTo(30);
        const auto mode = modes[upTo(2)];

        // Both merges replace the contents of the array they are given, so each works on its own
        // copy.
        CSplitPoints merged = splitPoints;
        CSplitPoints expected = splitPoints;
        TableTools::MergeSplitPointsWithoutLinesBetween(merged, distance, mode, lines.Ptr());
        old::MergeSplitPointsWithoutLinesBetween(expected, distance, mode, lines.Ptr());
        ASSERT_TRUE(areSame(merged, expected));

        CSplitPoints unhindered = splitPoints;
        TableTools::MergeSplitPointsWithoutLinesBetween(unhindered, distance, mode, nullptr);
        keptApart += SizeOf(unhindered) < SizeOf(merged);
    }
    // The lines keep split points apart in some of the cases.
    EXPECT_GT(keptApart, 50);
}

} // namespace
} // namespace Paginax
