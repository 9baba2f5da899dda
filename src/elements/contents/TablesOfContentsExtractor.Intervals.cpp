// Where a range of lines has its wide spaces: first roughly, then narrowed to the columns that words leave free.
#include "elements/contents/TablesOfContentsExtractor.Types.h"

#include "toolset/profiles/Histogram.h"
#include "toolset/profiles/IntervalTools.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {

using namespace Contents;

namespace {

// The spaces of a worse line mean nothing.
constexpr CQuality minLineQuality{ 512 };
// What is wide, in the line's usual spaces. A gap must show very clearly in two lines before the others are asked.
constexpr rational coarseSpaceRatio{ 6 };
constexpr rational refinedSpaceRatio{ 3 };
constexpr int minCoarseLinesCount = 2;
// A gap's plateau reaches down from its peak by this share of the peak, by no more than two lines in the rough search,
// and by no more than the second share and a line in the narrowed one.
constexpr rational plateauDropShare{ 1, 8 };
constexpr int maxCoarsePlateauDrop = 2;
constexpr rational maxRefinedPlateauDropShare{ 1, 16 };
// A narrowed gap shows in this share of the lines at least, and is wider than this share of their line height.
constexpr rational minGapLinesShare{ 1, 4 };
constexpr rational minGapWidth{ 3, 4 };
// Few lines cover a valley with words: no more than this share of them. Failing a valley, a run where no more than
// this factor of that cover them serves. A valley that few lines cover is wide enough from this share of the gap's
// least width on.
constexpr rational valleyCoverageShare{ 1, 8 };
constexpr rational lowCoverageFactor{ 5, 3 };
constexpr rational minValleyWidthShare{ 1, 4 };

// For each column of the extent, the number of lines that have a wide space there.
CArray<int> fillWideWordSpacesHistogram(
    const TLines& lines, int first, int end, CSInterval extent, int minWidth, rational ratio)
{
    VEXO_ASSUME(0 <= first && first < end && end <= SizeOf(lines));
    CProfileBuilder builder(extent);
    for (const auto& line : std::span(lines).subspan(first, end - first)) {
        if (line->GetQuality() < minLineQuality)
            continue;
        const int wideSpace = std::max(minWidth, WideSpaceOf(*line, ratio));
        for (const CSInterval space : FindWordSpaces(*line)) {
            if (space.Length() >= wideSpace)
                builder.Add(space);
        }
    }
    return builder.Build();
}

// For each column of the extent, the number of words that cover it.
CArray<int> fillWordsHistogram(const TLines& lines, int first, int end, CSInterval extent)
{
    CProfileBuilder builder(extent);
    for (const auto& line : std::span(lines).subspan(first, end - first)) {
        for (const auto& word : line->GetWordFragments())
            builder.Add(word->Rect().HorzInterval());
    }
    return builder.Build();
}

// The positions of the peaks or of the valleys; for a profile without either, that of its extreme value.
CArray<int> findExtremums(const CArray<int>& profile, CSInterval bounds, bool isMax)
{
    const auto extremums = Histogram::FindExtremums(profile, bounds.start, bounds.end, false, false);
    if (extremums.empty()) {
        return { isMax ? Histogram::Max(profile, bounds.start, bounds.end)
                       : Histogram::Min(profile, bounds.start, bounds.end) };
    }
    return Mapped(Filtered(extremums, [&](const auto& extremum) { return extremum.IsMax == isMax; }),
        &Histogram::CExtremumInfo::Position);
}

CArray<int> findHistogramMaximums(const CArray<int>& profile, int minValue)
{
    if (profile.empty())
        return {};
    return Filtered(findExtremums(profile, { 0, SizeOf(profile) }, true),
        [&](int position) { return profile[position] >= minValue; });
}

// The stretch around the position in which the profile reaches the level.
CSInterval findPlateau(const CArray<int>& profile, int position, int level)
{
    return { Histogram::ReverseScanWhileG(profile, 0, position, level - 1) + 1,
        Histogram::ScanWhileG(profile, position, SizeOf(profile), level - 1) };
}

// The stretch around the position, within the bounds, in which the profile is no higher than there.
CSInterval findValley(const CArray<int>& profile, int position, CSInterval bounds)
{
    const int rim = profile[position] + 1;
    return { Histogram::ReverseScanWhileL(profile, bounds.start, position, rim) + 1,
        Histogram::ScanWhileL(profile, position, bounds.end, rim) };
}

// The widest stretch within the bounds that few of the lines cover with words.
std::optional<CSInterval> findFreeStretch(const CArray<int>& coverage, CSInterval bounds, int linesCount, int minWidth)
{
    const int maxValleyCoverage = valleyCoverageShare.TruncOf(linesCount);
    CArray<CSInterval> stretches;
    for (const int position : findExtremums(coverage, bounds, false)) {
        const CSInterval valley = findValley(coverage, position, bounds);
        if (coverage[position] == 0
            || (coverage[position] <= maxValleyCoverage && valley.Length() > minValleyWidthShare.TruncOf(minWidth)))
            stretches.push_back(valley);
    }
    if (stretches.empty()) {
        stretches = FindRuns(std::span(coverage).subspan(bounds.start, bounds.Length()), bounds.start,
            [&](int words) { return words <= lowCoverageFactor.TruncOf(maxValleyCoverage); });
        std::erase_if(stretches, [&](CSInterval run) { return run.Length() <= minWidth; });
    }
    const CSInterval* widest = BestBy(stretches, &CSInterval::Length);
    if (widest == nullptr)
        return std::nullopt;
    VEXO_ASSUME(bounds.Contains(*widest));
    return *widest;
}

} // namespace

CTablesOfContentsExtractor::TIntervals CTablesOfContentsExtractor::createIntervals(int first, int end) const
{
    const int lineHeight = calculateLineHeight(lines, first, end);
    const CSInterval extent = region->Rect().HorzInterval();
    const CArray<int> spaces = fillWideWordSpacesHistogram(lines, first, end, extent, lineHeight, coarseSpaceRatio);

    TIntervals intervals;
    for (const int peak : findHistogramMaximums(spaces, minCoarseLinesCount)) {
        const int level = std::max(
            spaces[peak] - std::min(plateauDropShare.TruncOf(spaces[peak]), maxCoarsePlateauDrop), minCoarseLinesCount);
        if (const CSInterval plateau = findPlateau(spaces, peak, level); plateau.Length() > lineHeight)
            intervals.push_back(plateau.Shifted(extent.start));
    }
    return IntervalTools::Merged(std::move(intervals), -1);
}

CTablesOfContentsExtractor::TIntervals CTablesOfContentsExtractor::createIntervals(
    int first, int end, CSInterval interval) const
{
    const int linesCount = end - first;
    if (linesCount <= 0 || interval.IsEmpty())
        return {};
    const int lineHeight = calculateLineHeight(lines, first, end);
    const int minLinesCount = std::max(minGapLinesShare.TruncOf(linesCount), 1);
    const int minWidth = minGapWidth.TruncOf(lineHeight) + 1;
    const CSInterval extent = region->Rect().HorzInterval();
    const CArray<int> spaces = fillWideWordSpacesHistogram(lines, first, end, extent, lineHeight, refinedSpaceRatio);
    const CArray<int> coverage = fillWordsHistogram(lines, first, end, extent);

    TIntervals intervals;
    for (const int peak : findHistogramMaximums(spaces, minLinesCount)) {
        const int height = spaces[peak];
        const int level = std::max(
            height - std::min(plateauDropShare.TruncOf(height), maxRefinedPlateauDropShare.TruncOf(height) + 1),
            minLinesCount);
        const CSInterval plateau = findPlateau(spaces, peak, level);
        if (plateau.Length() <= minWidth || !plateau.Shifted(extent.start).Intersects(interval))
            continue;
        if (const auto stretch = findFreeStretch(coverage, plateau, linesCount, minWidth))
            intervals.push_back(stretch->Shifted(extent.start));
    }
    return intervals;
}

} // namespace Paginax
