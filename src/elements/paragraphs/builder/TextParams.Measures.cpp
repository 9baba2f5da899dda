#include "elements/paragraphs/builder/TextParams.h"

#include "toolset/geometry/RectOf.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/base/Sort.h>

namespace Paginax::Paragraphs {
namespace {

// A tolerance is one and a half line heights, but from one to three times a length in points.
constexpr rational toleranceRatio{ 3, 2 };
constexpr int positionTolerancePoints = 5;
constexpr int indentTolerancePoints = 7;
constexpr int maxToleranceFactor = 3;

// A left margin needs few lines, since the others may be indented; a right margin or an axis needs half of them.
// The same share of the commonest position's lines lets a further position stay.
struct CMarginRule {
    int MinLines;
    rational Share;
};
constexpr CMarginRule leftMarginRule{ 2, { 1, 8 } };
constexpr CMarginRule strictMarginRule{ 3, { 1, 2 } };
// Centres agree this many times more exactly than edges.
constexpr int centerExactness = 4;

// First lines are sought within this share of the longest line from the margin, hanging ones twice as far.
constexpr rational indentSearchShare{ 1, 5 };
// An indent stays when it has this share of the commonest one's lines.
constexpr rational minIndentShare{ 3, 4 };
// An indent is less than this many line heights, and than this share of the text's width.
constexpr int maxIndentHeights = 8;
constexpr rational maxIndentShare{ 1, 4 };

// A run in a sorted array of values.
struct CValuesCluster {
    int Start;
    int Length;
};

int tolerance(int lineHeight, int points, int resolution)
{
    const int least = FromPunctsToPixels(points, resolution);
    return std::clamp(toleranceRatio.TruncOf(lineHeight), least, maxToleranceFactor * least);
}

CArray<int> sorted(CArray<int> values)
{
    std::ranges::sort(values);
    return values;
}

// A third of the way up, so that headers and the gaps between paragraphs do not count.
int typicalOf(const CArray<int>& values)
{
    return values.empty() ? -1 : sorted(values)[(SizeOf(values) + 1) / 3];
}

// Greedily from the left, each run within the spread of its first value.
CArray<CValuesCluster> findClusters(std::span<const int> values, int maxSpread, int minCount)
{
    VEXO_ASSUME(std::ranges::is_sorted(values));
    CArray<CValuesCluster> clusters;
    for (int start = 0; start < SizeOf(values);) {
        const int end = static_cast<int>(std::ranges::upper_bound(values, values[start] + maxSpread) - values.begin());
        if (end - start >= minCount)
            clusters.push_back({ start, end - start });
        start = end;
    }
    return clusters;
}

// The medians of the clusters, the longest first, down to the length that the longest one asks for.
template<class MinLength>
CArray<int> findCommonValues(std::span<const int> values, int maxSpread, int minCount, MinLength minLengthOf)
{
    CArray<CValuesCluster> clusters = findClusters(values, maxSpread, minCount);
    SortDescendingBy(clusters, &CValuesCluster::Length);
    CArray<int> medians;
    for (const auto [start, length] : clusters) {
        if (length >= minLengthOf(clusters.front().Length))
            medians.push_back(values[start + length / 2]);
    }
    return medians;
}

CArray<int> findMargins(CArray<int> values, int maxSpread, const CMarginRule& rule)
{
    VEXO_ASSUME(!values.empty());
    std::ranges::sort(values);
    const auto shareOf = [&](int count) { return rule.Share.RoundedOf(count); };
    return findCommonValues(values, maxSpread, std::max(rule.MinLines, shareOf(SizeOf(values))), shareOf);
}

} // namespace

int PositionTolerance(int lineHeight, int resolution)
{
    return tolerance(lineHeight, positionTolerancePoints, resolution);
}

int IndentTolerance(int lineHeight, int resolution)
{
    return tolerance(lineHeight, indentTolerancePoints, resolution);
}

CLineParams calculateLineParams(CLinesSpan lines)
{
    VEXO_ASSUME(!lines.empty());
    const CLineParams params{ typicalOf(Mapped(lines, &CLine::GetKernelHeight)), typicalOf(InterlineDistancesOf(lines)),
        MinOf(lines, &CLine::Left), MaxOf(lines, &CLine::Right) };
    VEXO_ASSUME(params.MinLeft < params.MaxRight);
    return params;
}

CArray<int> calculateLeftPositions(CLinesSpan lines, int lineHeight, int resolution)
{
    return findMargins(Mapped(lines, &CLine::Left), PositionTolerance(lineHeight, resolution), leftMarginRule);
}

CArray<int> calculateRightPositions(CLinesSpan lines, int lineHeight, int resolution)
{
    return findMargins(Mapped(lines, &CLine::Right), PositionTolerance(lineHeight, resolution), strictMarginRule);
}

CArray<int> calculateCenterPositions(CLinesSpan lines, int lineHeight, int resolution)
{
    const int spread = PositionTolerance(lineHeight, resolution) / centerExactness;
    return findMargins(Mapped(lines, CenterKey(AX_Horizontal)), spread, strictMarginRule);
}

CArray<int> calculateFirstLineIndents(CLinesSpan lines, int lineHeight, int resolution, int leftPosition)
{
    const int spread = PositionTolerance(lineHeight, resolution);
    const int maxIndent = std::max(spread, indentSearchShare.TruncOf(MaxOf(lines, WidthOf)));
    const int maxHanging = std::min(2 * maxIndent, MinOf(lines, &CLine::Right) - leftPosition);
    const CArray<int> offsets = sorted(Mapped(lines, [&](const CLine* line) { return line->Left() - leftPosition; }));

    const auto commonBetween = [&](int min, int max) {
        return findCommonValues(Filtered(offsets, [&](int offset) { return min <= offset && offset <= max; }), spread,
            1, [](int count) { return minIndentShare.TruncOf(count); });
    };
    CArray<int> indents = commonBetween(spread, maxIndent);
    AppendArray(commonBetween(-maxHanging, -spread), indents);
    return indents;
}

void filterFirstLineIndents(CTextParams& params)
{
    const int limit = std::min(
        maxIndentHeights * params.LineHeight, maxIndentShare.TruncOf(params.RightPosition - params.LeftPosition));
    std::erase_if(params.FirstLineIndents,
        [&](int indent) { return std::abs(indent) <= params.LineHeight || std::abs(indent) >= limit; });
}

bool isFittedIndentedLineAtLeft(const CLine& line, int left, const CArray<int>& firstLineIndents, int tolerance)
{
    const int offset = line.Left() - left;
    if (firstLineIndents.empty())
        return std::abs(offset) < tolerance;
    return std::ranges::any_of(firstLineIndents, [&](int indent) {
        VEXO_ASSUME(indent != 0);
        return std::min(indent, 0) - tolerance < offset && offset < std::max(indent, 0) + tolerance;
    });
}

} // namespace Paginax::Paragraphs
