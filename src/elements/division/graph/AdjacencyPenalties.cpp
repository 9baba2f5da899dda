#include "elements/division/graph/AdjacencyPenalties.h"

#include "elements/division/graph/DivisionGraphTools.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

// A penalty falls linearly from point to point as the gap grows, and stays at the last point's.
struct CPenaltyPoint {
    rational Gap;
    int Penalty;
};

// Any two obstacles. The gap is in units of the usual distance.
constexpr CPenaltyPoint distancePenalties[]{ { 0, 25 }, { 1, 15 }, { 3, 10 } };
// A gap as wide as this still lies within a line. In main kernel heights.
constexpr rational usualDistance{ 3, 2 };
// Words of one line. The gap is in the smaller kernel height.
constexpr CPenaltyPoint textWithTextPenalties[]{ { 0, 300 }, { 1, 100 }, { 2, 50 }, { 3, 10 } };
// A mark beside text. The gap is in units of the usual distance, or of the taller word's height if that is less.
constexpr CPenaltyPoint textWithPunctuationPenalties[]{ { 0, 250 }, { rational(1, 2), 200 }, { 1, 80 } };
// Stacked lines of like size that are not of one paragraph. The gap is in the smaller kernel height.
constexpr CPenaltyPoint stackedTextPenalties[]{ { 0, 50 }, { 1, 25 }, { 3, 10 } };
// Consecutive lines of a paragraph of the main text, and of any other or a less certain one.
constexpr int mainParagraphBreakPenalty = 220;
constexpr int paragraphBreakPenalty = 132;

// The host is asked whether to go on once for so many nodes: a node alone is too little work.
constexpr int nodesPerQuestion = 256;

// Next to likely text, this quality is enough for a word of the same line.
constexpr CQuality minLineNeighbourQuality{ 256 };
// Words of one line have at least this share of their rows in common.
constexpr rational minCommonRowsShare{ 1, 3 };
// The text beside a mark is hardly a mark itself.
constexpr CQuality maxTextPunctuationQuality{ 101 };
// Lines of like size differ in kernel height by no more than this factor.
constexpr rational maxEqualTextHeightRatio{ 3, 2 };
// Only a word wider than so many of its kernel heights has kernel lines that can be trusted.
constexpr int maxNarrowWordWidth = 3;

int penaltyAt(std::span<const CPenaltyPoint> points, rational gap)
{
    const auto next = std::ranges::upper_bound(points, gap, {}, &CPenaltyPoint::Gap);
    if (next == points.end())
        return points.back().Penalty;
    const CPenaltyPoint& previous = *std::prev(next);
    const rational progress = (gap - previous.Gap) / (next->Gap - previous.Gap);
    return (previous.Penalty + progress * (next->Penalty - previous.Penalty)).Round();
}

int lesserKernelHeight(const CDivisionWord& first, const CDivisionWord& second)
{
    return std::min(first.KernelHeight(), second.KernelHeight());
}

bool isWide(const CDivisionWord& word)
{
    return word.Width() > maxNarrowWordWidth * word.KernelHeight();
}

// The fewest empty columns between the rectangle and the region's pixels in its rows; none without such pixels.
std::optional<int> calcHorzDistance(const CSRect& rect, const Image::IRegion& region)
{
    std::optional<int> least;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (const Image::CRleStroke& run : region.GetRuns(y)) {
            const int distance = rect.HorzInterval().Gap({ run.Start, run.End });
            least = std::min(distance, least.value_or(distance));
        }
    }
    return least;
}

// The fewest empty rows between the rectangle and the region's pixels in its columns; none without such pixels.
std::optional<int> calcVertDistance(const CSRect& rect, const Image::IRegion& region)
{
    std::optional<int> least;
    for (const CRect& piece : region.GetRects()) {
        if (HorizontalOverlap(rect, piece) > 0) {
            const int distance = VerticalGap(rect, piece);
            least = std::min(distance, least.value_or(distance));
        }
    }
    return least;
}

// Of two shaped words the smaller counts as its rectangle.
std::optional<int> calcDistance(const CDivisionWord& first, const CDivisionWord& second, TAxis axis)
{
    if (!first.HasIrregularShape() && !second.HasIrregularShape())
        return Gap(first.Rect(), second.Rect(), axis);
    const bool isFirstShaped =
        first.HasIrregularShape() && (!second.HasIrregularShape() || first.Area() >= second.Area());
    const Image::IRegion& shape = *(isFirstShaped ? first : second).Shape();
    const CSRect& rect = (isFirstShaped ? second : first).Rect();
    return axis == AX_Horizontal ? calcHorzDistance(rect, shape) : calcVertDistance(rect, shape);
}

std::optional<int> calcTextWithTextHorzPenalty(const CDivisionWord& first, const CDivisionWord& second)
{
    const auto [worseQuality, betterQuality] = std::minmax({ first.TextQuality(), second.TextQuality() });
    if (ShareColumns(first, second) || worseQuality < minLineNeighbourQuality
        || betterQuality < CDivisionWord::LikelyQuality)
        return std::nullopt;

    const CSInterval commonRows = first.Rows() & second.Rows();
    const CSInterval allRows = first.Rows() | second.Rows();
    const bool shareMiddleRow = commonRows.start <= allRows.Center() && allRows.Center() <= commonRows.end;
    if (commonRows.Length() < minCommonRowsShare * allRows.Length() || !shareMiddleRow)
        return std::nullopt;
    return penaltyAt(
        textWithTextPenalties, rational(HorizontalGap(first.Rect(), second.Rect()), lesserKernelHeight(first, second)));
}

} // namespace

bool HasVertSeparatorBetween(const IExtractedObjects& objects, const CDivisionWord& first, const CDivisionWord& second)
{
    const CSRect gap =
        CSRect::FromIntervals({ std::min(first.Right(), second.Right()), std::max(first.Left(), second.Left()) },
            first.Rows() & second.Rows());
    if (gap.IsEmpty())
        return false;
    return std::ranges::any_of(
        FillVertSeparatorVariants(&objects, gap, TextPartingSeparatorKinds), [&](const CSeparatorVariant& separator) {
            return separator.GetRect().VertInterval().Contains(gap.VertInterval());
        });
}

CAdjacencyPenalties::CAdjacencyPenalties(const IExtractedObjects& objects, int kernelHeight, int interlineDistance)
    : objects(objects)
    , kernelHeight(kernelHeight)
    , interlineDistance(interlineDistance)
{
    VEXO_ASSUME(kernelHeight > 0);
}

void CAdjacencyPenalties::SetPenalties(CDivisionGraph& graph) const
{
    int visited = 0;
    for (CDivisionGraphNode* node : graph.Nodes()) {
        if (++visited % nodesPerQuestion == 0)
            PollAnalysisCancellation();
        CDivisionGraphEdge* next = node->OutcomingEdgeFirst();
        while (CDivisionGraphEdge* edge = next) {
            next = node->OutcomingEdgeNext(edge);
            if (edge->IsForward())
                continue;
            const auto penalties = CalcAdjacencyPenalties(*edge->FirstWord(), *edge->SecondWord());
            for (CDivisionGraphEdge* direction : { edge, DivisionGraphTools::GetInverseEdge(edge) }) {
                if (penalties)
                    direction->SetHorzVertRelativePenalties(penalties->Horz, penalties->Vert);
                else
                    direction->Delete();
            }
        }
    }
}

std::optional<CAdjacencyPenalties::CPenalties> CAdjacencyPenalties::CalcAdjacencyPenalties(
    const CDivisionWord& first, const CDivisionWord& second) const
{
    const bool areInterlockedShapes = first.HasIrregularShape() && second.HasIrregularShape() && first.Overlaps(second);
    if (areInterlockedShapes || HasObjectRegionsIntersection(first, second))
        return std::nullopt;
    return CPenalties{ calcHorzAdjacencyPenalty(first, second), calcVertAdjacencyPenalty(first, second) };
}

int CAdjacencyPenalties::calcHorzAdjacencyPenalty(const CDivisionWord& first, const CDivisionWord& second) const
{
    if (!ShareRows(first, second))
        return 0;
    if (!HasVertSeparatorBetween(objects, first, second)) {
        if (const auto penalty = calcTextWithTextHorzPenalty(first, second))
            return *penalty;
        if (const auto penalty = calcTextWithPunctuationHorzPenalty(first, second))
            return *penalty;
    }
    return calcDistancePenalty(calcDistance(first, second, AX_Horizontal));
}

int CAdjacencyPenalties::calcVertAdjacencyPenalty(const CDivisionWord& first, const CDivisionWord& second) const
{
    if (!ShareColumns(first, second))
        return 0;
    if (const auto penalty = calcEqualTextVertBreakPenalty(first, second))
        return *penalty;
    return calcDistancePenalty(calcDistance(first, second, AX_Vertical));
}

int CAdjacencyPenalties::calcDistancePenalty(std::optional<int> distance) const
{
    return distance ? penaltyAt(distancePenalties, rational(*distance, usualDistance.FloorOf(kernelHeight))) : 0;
}

std::optional<int> CAdjacencyPenalties::calcTextWithPunctuationHorzPenalty(
    const CDivisionWord& first, const CDivisionWord& second) const
{
    const bool isFirstTheMark = first.PunctuationQuality() > second.PunctuationQuality();
    const CDivisionWord& mark = isFirstTheMark ? first : second;
    const CDivisionWord& text = isFirstTheMark ? second : first;
    if (mark.PunctuationQuality() <= CDivisionWord::LikelyQuality
        || text.PunctuationQuality() > maxTextPunctuationQuality || text.TextQuality() < CDivisionWord::LikelyQuality)
        return std::nullopt;

    const int gap = HorizontalGap(first.Rect(), second.Rect());
    const auto [lesserHeight, greaterHeight] = std::minmax({ first.Height(), second.Height() });
    if (gap >= usualDistance * kernelHeight || gap >= greaterHeight)
        return std::nullopt;
    // The boundary runs along the few rows of the mark only, so each of them costs the more.
    const int unit = std::min(greaterHeight, usualDistance.FloorOf(kernelHeight));
    return MulDivTrunc(penaltyAt(textWithPunctuationPenalties, rational(gap, unit)), greaterHeight, lesserHeight);
}

std::optional<int> CAdjacencyPenalties::calcEqualTextVertBreakPenalty(
    const CDivisionWord& first, const CDivisionWord& second) const
{
    if (ShareRows(first, second) || std::min(first.TextQuality(), second.TextQuality()) < CDivisionWord::LikelyQuality
        || !AreWithinRatio(first.KernelHeight(), second.KernelHeight(), maxEqualTextHeightRatio)
        || (!isWide(first) && !isWide(second)))
        return std::nullopt;
    if (const auto penalty = calcParagraphBreakPenalty(first, second))
        return penalty;
    return penaltyAt(stackedTextPenalties, rational(KernelsGap(first, second), lesserKernelHeight(first, second)));
}

std::optional<int> CAdjacencyPenalties::calcParagraphBreakPenalty(
    const CDivisionWord& first, const CDivisionWord& second) const
{
    if (isWide(first) && isWide(second))
        return calcSureParagraphBreakPenalty(first, second);
    if ((isWide(first) && seemsToBeMainParagraphWords(first, second))
        || (isWide(second) && seemsToBeMainParagraphWords(second, first)))
        return paragraphBreakPenalty;
    return std::nullopt;
}

std::optional<int> CAdjacencyPenalties::calcSureParagraphBreakPenalty(
    const CDivisionWord& first, const CDivisionWord& second) const
{
    const int tolerance = toleranceOf(first, second);
    const int meanHeight = (first.KernelHeight() + second.KernelHeight()) / 2;
    if (std::abs(first.KernelHeight() - second.KernelHeight()) >= tolerance
        || KernelsGap(first, second) >= expectedInterlineDistance(meanHeight) + tolerance)
        return std::nullopt;
    return std::abs(meanHeight - kernelHeight) < tolerance ? mainParagraphBreakPenalty : paragraphBreakPenalty;
}

// The kernel of a narrow word may be measured wrongly, so its rectangle is tried as well.
bool CAdjacencyPenalties::seemsToBeMainParagraphWords(const CDivisionWord& wide, const CDivisionWord& other) const
{
    const int tolerance = toleranceOf(wide, other);
    const auto isMainHeight = [&](int height) { return std::abs(height - kernelHeight) < tolerance; };
    if (!isMainHeight(wide.KernelHeight()) && !isMainHeight(other.KernelHeight()) && !isMainHeight(other.Height()))
        return false;

    const int expected = expectedInterlineDistance(wide.KernelHeight());
    return KernelsGap(wide, other) < expected + tolerance
        || std::abs(wide.Kernel().Gap(other.Rows()) - expected) < tolerance
        || std::abs(other.Kernel().Gap(wide.Rows()) - expected) < tolerance;
}

int CAdjacencyPenalties::toleranceOf(const CDivisionWord& first, const CDivisionWord& second) const
{
    return KernelHeightTolerance(lesserKernelHeight(first, second), objects.Resolution());
}

int CAdjacencyPenalties::expectedInterlineDistance(int lineKernelHeight) const
{
    return MulDivTrunc(interlineDistance, lineKernelHeight, kernelHeight);
}

} // namespace Paginax
