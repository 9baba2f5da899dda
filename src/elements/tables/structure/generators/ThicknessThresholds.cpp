#include "elements/tables/structure/generators/ThicknessThresholds.h"

#include "toolset/profiles/Histogram.h"
#include "toolset/profiles/IntervalTools.h"
#include "toolset/profiles/Profiles.h"

#include <algorithm>
#include <optional>

namespace Paginax {
namespace {

// A cluster stands out by its weight times its distance to the nearest one. Below the first bound it joins that
// neighbour, below the second it is a stray. In line heights.
constexpr rational minSeparateScore{ 1, 4 };
constexpr rational minSignificantScore{ 1, 2 };
// Clusters closer than this are one, however heavy. In line heights.
constexpr rational minClusterDistance{ 1, 6 };

struct CNearestRun {
    int Index;
    int64_t Score;
};

// The right one when both are equally near.
std::optional<CNearestRun> findNearestRun(std::span<const int> histogram, const CArray<CSInterval>& runs, int index)
{
    const CSInterval run = runs[index];
    const int64_t weight = Histogram::Sum64(histogram, run.start, run.end);
    std::optional<CNearestRun> nearest;
    for (const int other : { index + 1, index - 1 }) {
        if (other < 0 || other >= SizeOf(runs))
            continue;
        const int64_t score = run.Gap(runs[other]) * weight;
        if (!nearest || score < nearest->Score)
            nearest = { other, score };
    }
    return nearest;
}

void absorbLightRuns(std::span<const int> histogram, CArray<CSInterval>& runs, int minScore)
{
    for (int i = SizeOf(runs) - 1; i >= 0; --i) {
        const auto nearest = findNearestRun(histogram, runs, i);
        if (nearest && nearest->Score < minScore) {
            runs[nearest->Index] |= runs[i];
            runs.erase(runs.begin() + i);
        }
    }
}

} // namespace

CArray<int> findHorzSplitPointsThicknessThresholds(std::span<const int> histogram, int lineHeight)
{
    VEXO_ASSUME(!histogram.empty());
    CArray<CSInterval> runs = FindRuns(histogram, 0, [](int count) { return count > 0; });
    absorbLightRuns(histogram, runs, minSeparateScore.TruncOf(lineHeight));
    IntervalTools::MergeSortedIntervals(runs, minClusterDistance.TruncOf(lineHeight) - 1);

    CArray<int> significant;
    for (int i = 0; i < SizeOf(runs); ++i) {
        const auto nearest = findNearestRun(histogram, runs, i);
        if (!nearest || nearest->Score >= minSignificantScore.TruncOf(lineHeight))
            significant.push_back(i);
    }
    if (significant.size() < 2)
        return {};

    const int first = significant[0];
    const int second = significant[1];
    CArray<int> thresholds{ runs[first].start, runs[first].end };
    if (second > first + 1)
        thresholds.push_back(runs[second].start);
    return thresholds;
}

} // namespace Paginax
