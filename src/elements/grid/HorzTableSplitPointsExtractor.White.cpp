#include "elements/grid/HorzTableSplitPointsExtractor.h"

#include "elements/grid/SplitPointsExtraction.h"
#include "toolset/profiles/Histogram.h"
#include "toolset/profiles/IntervalTools.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {
namespace {

// The white between two text lines is a row boundary only probably.
constexpr CQuality whiteSplitPointQuality{ 778 };

struct CValleyParams {
    // Peaks up to this share of the profile's mean are noise.
    rational Level;
    // A valley lies below this share of both its peaks.
    rational Depth;
    // Its gap reaches this share of the way up each slope.
    rational Shoulder;
};
constexpr CValleyParams coverageValleys{ { 1, 10 }, { 1, 3 }, { 1, 4 } };
constexpr CValleyParams tentValleys{ { 1, 6 }, { 1, 2 }, { 1, 8 } };

// The positions of the peaks above the level and of the deepest valleys between them, in turn.
CArray<int> findPeaksAndValleys(const CArray<int>& profile, rational levelRatio)
{
    CArray<int> turns;
    for (const auto& extremum : Histogram::FindExtremums(profile, 0, SizeOf(profile), true, true)) {
        VEXO_ASSUME(extremum.IsMax == (turns.size() % 2 == 0));
        turns.push_back(extremum.Position);
    }
    if (turns.empty())
        return turns;
    VEXO_ASSUME(turns.size() % 2 == 1);

    const int64_t level = (levelRatio / SizeOf(profile)).RoundedOf(Histogram::Sum64(profile));
    const auto valueAt = [&](int turn) { return profile[turns[turn]]; };
    const auto erasePair = [&](int first) { turns.erase(turns.begin() + first, turns.begin() + first + 2); };
    for (int peak = SizeOf(turns) - 3; peak >= 2; peak -= 2) {
        if (valueAt(peak) <= level)
            erasePair(valueAt(peak - 1) < valueAt(peak + 1) ? peak : peak - 1);
    }
    if (turns.size() > 1 && valueAt(0) <= level)
        erasePair(0);
    if (turns.size() > 1 && valueAt(SizeOf(turns) - 1) <= level)
        erasePair(SizeOf(turns) - 2);
    return turns;
}

// The origin is the coordinate of the profile's first entry.
CArray<CSInterval> findProfileGaps(const CArray<int>& profile, int origin, const CValleyParams& params)
{
    const CArray<int> turns = findPeaksAndValleys(profile, params.Level);
    CArray<CSInterval> gaps;
    for (int i = 1; i < SizeOf(turns); i += 2) {
        const int before = turns[i - 1];
        const int valley = turns[i];
        const int after = turns[i + 1];
        const int bottom = profile[valley];
        const int lowerPeak = std::min(profile[before], profile[after]);
        VEXO_ASSUME(bottom <= lowerPeak);
        if (bottom >= params.Depth * lowerPeak)
            continue;

        const auto shoulder = [&](int peak) { return bottom + params.Shoulder.FloorOf(profile[peak] - bottom); };
        const CSInterval gap(Histogram::ReverseScanWhileL(profile, before, valley, shoulder(before)) + 1,
            Histogram::ScanWhileL(profile, valley, after, shoulder(after)));
        if (!gap.IsEmpty())
            gaps.push_back(gap.Shifted(origin));
    }
    return gaps;
}

} // namespace

// The gaps neither touch nor overlap, so the split points need no merging; each lies in the middle of its gap.
CChangeableSplitPoints CHorzTableSplitPointsExtractor::createWhiteSplitPoints() const
{
    CChangeableSplitPoints splitPoints;
    for (const CSInterval gap : findWhiteGaps()) {
        splitPoints.push_back(SplitPointsExtraction::CreateSplitPoint(
            AX_Horizontal, rect.WithInterval(AX_Vertical, gap), SC_WhiteGap, whiteSplitPointQuality));
    }
    return splitPoints;
}

// Two profiles of the words' kernels are read. In one a kernel counts evenly. In the other it is a tent, highest in
// its middle, which leaves a valley even between kernels that touch.
CArray<CSInterval> CHorzTableSplitPointsExtractor::findWhiteGaps() const
{
    CProfileBuilder coverage(rect.VertInterval());
    CProfileBuilder tentSlopes(rect.VertInterval());
    for (const CLineFragment* line : lines->GetRectObjects(rect)) {
        for (const auto& word : line->WordFragments()) {
            const CSRect kernel = word->CalculateRoughKernelRect() & rect;
            if (kernel.IsEmpty())
                continue;
            coverage.Add(kernel.VertInterval(), kernel.Width());
            tentSlopes.Add({ kernel.top, kernel.top + CeilDiv(kernel.Height(), 2) }, kernel.Width());
            tentSlopes.Add({ kernel.top + kernel.Height() / 2 + 1, kernel.bottom + 1 }, -kernel.Width());
        }
    }
    CArray<int> tents = tentSlopes.Build();
    Histogram::Integrate(tents);

    CArray<CSInterval> gaps = findProfileGaps(coverage.Build(), rect.top, coverageValleys);
    AppendArray(findProfileGaps(tents, rect.top, tentValleys), gaps);
    IntervalTools::MergeAndSortIntervals(gaps, 0);
    std::erase_if(gaps, [&](CSInterval gap) { return gap.start <= rect.top || gap.end >= rect.bottom; });
    return gaps;
}

} // namespace Paginax
