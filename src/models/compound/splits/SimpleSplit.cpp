#include "models/compound/splits/SimpleSplit.h"

#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"

namespace Paginax {
namespace {

// Objects belong to a cluster at an edge while they lie no farther apart than this many times its distance to the edge.
constexpr int clusterSpacing = 2;

// Border lines are sought this far from the gap at least: in gap widths, and in line heights.
constexpr int stripInGaps = 2;
constexpr int vertStripInLines = 6;
constexpr int horzStripInLines = 2;
// Beside a vertical gap, a line hides another when they share more than this of the lower one's height.
constexpr rational minHidingOverlap{ 1, 10 };

// A separator runs along the gap when it fills so much of its width, or when so much of its own breadth lies in it.
constexpr rational minFilledGapShare{ 1, 2 };
constexpr rational minSeparatorShareInGap{ 2, 3 };

// A good rule that crosses the gap away from its ends binds the two sides together.
constexpr CQuality minSurePinkingQuality{ 615 };
constexpr rational pinkingEndShare{ 1, 10 };
// By the number of sure separators, then of other ones.
constexpr std::array coeffsWithoutSure{ rational(1), rational(8, 10), rational(2, 3) };
constexpr std::array coeffsWithOneSure{ rational(1, 2), rational(1, 3) };
constexpr rational minPinkingCoeff{ 1, 4 };

// The coefficient rises from 1, where separators cover the given share of the gap's length, to its top at all of it.
struct CAlongBonus {
    rational MinShare;
    rational MaxCoeff;

    rational For(rational share) const
    {
        return share < MinShare ? 1 : 1 + ((MaxCoeff - 1) / (1 - MinShare)).Reduced() * (share - MinShare);
    }
};
constexpr CAlongBonus anySeparatorsBonus{ { 1, 2 }, { 13, 10 } };
constexpr CAlongBonus explicitSeparatorsBonus{ { 7, 10 }, { 3, 2 } };

// The weight of the kernel against the gap: the narrower the kernel in interline distances, the more it counts.
constexpr rational maxKernelWeight{ 5, 6 };
constexpr rational minKernelWeight{ 1, 2 };
constexpr rational kernelWeightSlope{ 2, 9 };

CSRect rectOfGap(const CPageArea& area, TAxis across, CSInterval gap)
{
    const CSRect strip = area.Rect().WithInterval(across, gap);
    return area.GetRegion()->IsRectangular() ? strip : area.GetRegion()->Intersected(strip)->Rect();
}

// Moves the kernel's start past a cluster of intervals that hugs it. The intervals lie apart, strictly inside.
bool doSubtractIteration(CSInterval& kernel, CArray<CSInterval>& intervals, int maxDistance)
{
    if (intervals.empty())
        return false;
    const int distance = intervals.front().start - kernel.start;
    VEXO_ASSUME(distance >= 1);
    if (distance > maxDistance)
        return false;

    for (int last = 0; last < SizeOf(intervals); ++last) {
        const int next = last + 1 < SizeOf(intervals) ? intervals[last + 1].start : kernel.end;
        VEXO_ASSUME(next > intervals[last].end);
        if (next - intervals[last].end > clusterSpacing * distance) {
            kernel.start = intervals[last].end;
            intervals.erase(intervals.begin(), intervals.begin() + last + 1);
            return true;
        }
    }
    return false;
}

CSInterval subtractInternalIntervals(CSInterval kernel, CArray<CSInterval> intervals, int maxDistance)
{
    const auto mirrored = [](CSInterval interval) { return CSInterval(-interval.end, -interval.start); };
    // The end is treated as the start of the mirror image.
    for ([[maybe_unused]] const bool isEnd : { false, true }) {
        while (doSubtractIteration(kernel, intervals, maxDistance)) { }
        kernel = mirrored(kernel);
        intervals = Mapped(intervals | std::views::reverse, mirrored);
    }
    return kernel;
}

CSimpleSplit::CLines fillLinesInHorzInterval(const CSimpleSplit::CLines& lines, CSInterval columns)
{
    return Filtered(lines, [&](const CLineFragment* line) { return line->Rect().HorzInterval().Overlap(columns) > 0; });
}

bool isSurePinkingSeparator(const CSimpleSplit& split, const CSeparatorVariant& separator)
{
    if (separator.IsWhiteSeparator() || separator.IsGradientSeparator()
        || separator.GetQuality() < minSurePinkingQuality)
        return false;
    VEXO_ASSUME(separator.IsVertical() != split.IsVertical());
    const CSInterval along = split.AlongInterval();
    const CSInterval middle = along.Inflated(-pinkingEndShare.TruncOf(along.Length()));
    return middle.Contains(separator.GetRect().Interval(split.AlongAxis()));
}

rational calcPinkingSeparatorsCoeff(const CSimpleSplit& split)
{
    const auto& separators = split.GetPinkingSeparators();
    const int sure =
        CountIf(separators, [&](const auto& separator) { return isSurePinkingSeparator(split, separator); });
    const int others = SizeOf(separators) - sure;
    if (sure == 0 && others < SizeOf(coeffsWithoutSure))
        return coeffsWithoutSure[others];
    if (sure == 1 && others < SizeOf(coeffsWithOneSure))
        return coeffsWithOneSure[others];
    return minPinkingCoeff;
}

rational calcAlongSeparatorsCoeff(const CSimpleSplit& split)
{
    const int length = split.AlongInterval().Length();
    VEXO_ASSUME(length >= 1);
    return std::max(anySeparatorsBonus.For({ split.CalcAlongSeparatorsLength(false), length }),
        explicitSeparatorsBonus.For({ split.CalcAlongSeparatorsLength(true), length }));
}

rational calcSeparatorsCoeff(const CSimpleSplit& split)
{
    return calcAlongSeparatorsCoeff(split) * calcPinkingSeparatorsCoeff(split);
}

bool hasPinkingNonSeparatorObject(const CSimpleSplit& split)
{
    return std::ranges::any_of(
        split.PinkingObjects(), [](const CPageAreaObject* object) { return object->GetType() != PAOT_Separator; });
}

} // namespace

CSimpleSplit::CSimpleSplit(const CPageArea& area, CSInterval gap, bool isVertical, int index)
    : area(area)
    , gap(gap)
    , isVertical(isVertical)
    , index(index)
    , rect(rectOfGap(area, AcrossAxis(), gap))
{
    VEXO_ASSUME(!gap.IsEmpty());
}

std::array<int, 2> CSimpleSplit::edgeDistances() const
{
    const CSInterval extent = area.Rect().Interval(AcrossAxis());
    VEXO_ASSUME(extent.Contains(gap));
    return { gap.start - extent.start, extent.end - gap.end };
}

const CSimpleSplit::CContents& CSimpleSplit::contents() const
{
    if (!cachedContents)
        cachedContents = calcObjects();
    return *cachedContents;
}

CSimpleSplit::CContents CSimpleSplit::calcObjects() const
{
    CContents result;
    CPageAreaObjectList narrowing;
    for (const CPageAreaObject* object : area.GetPageAreaObjects(PAOT_AllTypesSet, rect)) {
        const bool crosses = object->Rect().Interval(AcrossAxis()).Contains(rect.Interval(AcrossAxis()));
        (crosses ? result.PinkingObjects : narrowing).push_back(object);
        if (object->GetType() != PAOT_Separator)
            continue;
        const CSeparatorVariant& separator = object->Wrapped<CSeparatorPAObject>();
        const bool runsAlong = separator.IsVertical() == isVertical;
        if (crosses && !runsAlong)
            result.PinkingSeparators.push_back(separator);
        else if (!crosses && runsAlong)
            result.AlongSeparators.push_back(separator);
    }
    result.KernelGap = calcKernelGap(narrowing);
    VEXO_ASSUME(result.KernelGap.IsEmpty() || gap.Contains(result.KernelGap));
    return result;
}

CSInterval CSimpleSplit::calcKernelGap(const CPageAreaObjectList& objects) const
{
    CArray<CSInterval> taken;
    for (const CPageAreaObject* object : objects) {
        if (object->GetType() == PAOT_Separator && object->Wrapped<CSeparatorPAObject>().IsWhiteSeparator())
            continue;
        taken.push_back(object->Rect().Interval(AcrossAxis()) & gap);
        VEXO_ASSUME(!taken.back().IsEmpty());
    }
    IntervalTools::MergeAndSortIntervals(taken, 0);
    if (!taken.empty() && taken.front() == gap)
        return {};

    CSInterval kernel = gap;
    if (!taken.empty() && taken.front().start == gap.start) {
        kernel.start = taken.front().end;
        taken.erase(taken.begin());
    }
    if (!taken.empty() && taken.back().end == gap.end) {
        kernel.end = taken.back().start;
        taken.pop_back();
    }
    return subtractInternalIntervals(kernel, taken, area.InterlineDistance());
}

bool CSimpleSplit::HasPinkingExplicitSeparator() const
{
    return !std::ranges::all_of(GetPinkingSeparators(), &CSeparatorVariant::IsWhiteSeparator);
}

int CSimpleSplit::CalcAlongSeparatorsLength(bool withoutWhite) const
{
    const auto counted = Filtered(GetAlongSeparators(), [&](const CSeparatorVariant& separator) {
        const CSInterval breadth = separator.GetRect().Interval(AcrossAxis());
        const int overlap = breadth.Overlap(gap);
        VEXO_ASSUME(overlap > 0);
        return !(withoutWhite && separator.IsWhiteSeparator())
            && (overlap >= minFilledGapShare * gap.Length() || overlap >= minSeparatorShareInGap * breadth.Length());
    });
    return IntervalTools::CoveredLength(IntervalsOf(counted, AlongAxis()), AlongInterval());
}

const CSimpleSplit::CBorderLines& CSimpleSplit::borderLines() const
{
    if (!cachedBorderLines)
        cachedBorderLines = calcBorderLineFragments();
    return *cachedBorderLines;
}

CSimpleSplit::CBorderLines CSimpleSplit::calcBorderLineFragments() const
{
    const int depth =
        std::max(stripInGaps * gap.Length(), (isVertical ? vertStripInLines : horzStripInLines) * area.LineHeight());
    const CSRect band = area.Rect().WithInterval(AcrossAxis(), gap);
    const TSide start = StartSide(AcrossAxis());
    const TSide end = EndSide(AcrossAxis());
    const CSRect before = band.OuterStrip(start, depth);
    const CSRect after = band.OuterStrip(end, depth);

    CBorderLines lines{ fillBorderLines(before, end), fillBorderLines(after, start) };
    // A line that crosses the gap is on neither side.
    std::erase_if(lines.Before, [&](const CLineFragment* line) { return line->Overlaps(after); });
    std::erase_if(lines.After, [&](const CLineFragment* line) { return line->Overlaps(before); });
    return lines;
}

// `facingSide` is the side of the lines that looks at the gap.
CSimpleSplit::CLines CSimpleSplit::fillBorderLines(const CSRect& strip, TSide facingSide) const
{
    CLines lines = Filtered(area.GetIncapsulatedObjects<CLineFragmentPAObject>(strip),
        [&](const CLineFragment* line) { return IsNoticeable(line->Rect().MaxDimension(), area.Resolution()); });
    // A line that has been dropped hides no other.
    for (int i = SizeOf(lines) - 1; i >= 0; --i) {
        const auto hides = [&](const CLineFragment* other) {
            return shouldFilterByLine(*lines[i], *other, facingSide);
        };
        if (std::ranges::any_of(lines, hides))
            lines.erase(lines.begin() + i);
    }
    SortBySide(lines, StartSide(AcrossAxis()));
    return lines;
}

// Whether the other stands between the line and the gap.
bool CSimpleSplit::shouldFilterByLine(const CLineFragment& line, const CLineFragment& other, TSide facingSide) const
{
    const int height = std::min(line.Height(), other.Height());
    const int tolerance = isVertical ? minHidingOverlap.TruncOf(height) : height;
    return Overlap(line.Rect(), other.Rect(), AlongAxis()) > tolerance
        && Inset(other.Rect(), facingSide, line.Rect()) > 0;
}

int CSimpleSplit::GetEffectiveHeight() const
{
    VEXO_ASSUME(isVertical);
    if (!effectiveHeight)
        effectiveHeight = calcEffectiveHeight();
    return *effectiveHeight;
}

int CSimpleSplit::calcEffectiveHeight() const
{
    const auto rightRows = IntervalsOf(RightOrBottomLineFragments(), AX_Vertical);
    return SumOf(IntervalTools::Merged(IntervalsOf(LeftOrTopLineFragments(), AX_Vertical), 0),
        [&](CSInterval leftRows) { return IntervalTools::CoveredLength(rightRows, leftRows); });
}

CSInterval CSimpleSplit::CalcHorzSplitGap(CSInterval columns) const
{
    VEXO_ASSUME(!isVertical);
    const CLines above = fillLinesInHorzInterval(LeftOrTopLineFragments(), columns);
    const CLines below = fillLinesInHorzInterval(RightOrBottomLineFragments(), columns);
    if (above.empty() || below.empty())
        return {};
    return { MaxOf(above, SideKey(SD_Bottom)), MinOf(below, SideKey(SD_Top)) };
}

int CSimpleSplit::CalcEffectiveKernelWidth() const
{
    return hasPinkingNonSeparatorObject(*this) ? 0 : KernelGap().Length();
}

int CSimpleSplit::CalcEffectiveWidth() const
{
    const int kernel = CalcEffectiveKernelWidth();
    const rational weight =
        std::max(minKernelWeight, maxKernelWeight - kernelWeightSlope * rational(kernel, area.InterlineDistance()));
    // The terms of the exact product do not fit a rational.
    const int64_t scaledMean =
        WideProduct(weight.Denominator() - weight.Numerator(), gap.Length()) + WideProduct(weight.Numerator(), kernel);
    const rational coeff = calcSeparatorsCoeff(*this).Reduced();
    return static_cast<int>(
        RoundDivHalfUp(scaledMean * coeff.Numerator(), WideProduct(weight.Denominator(), coeff.Denominator())));
}

} // namespace Paginax
