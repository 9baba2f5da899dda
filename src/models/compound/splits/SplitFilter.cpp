#include "models/compound/splits/SplitFilter.h"

#include "models/compound/splits/SimpleSplit.h"
#include "toolset/geometry/Rects.h"

namespace Paginax {
namespace {

// The free part of a sure gap, in interline distances.
constexpr rational minSureKernelWidth{ 5, 4 };

// A rule across the gap may set off a side column, if that is this wide. In line heights, as the next four.
constexpr rational minSideWidth{ 1, 3 };
// One object so long or so thick is content; so are many of this thickness that add up to the area.
constexpr int minContentLength = 1;
constexpr rational minContentThickness{ 1, 3 };
constexpr rational minSpeckThickness{ 1, 5 };
constexpr int minSpecksArea = 2;

// Rules that surely divide two lines; those then need to stand only so much as far apart.
constexpr CQuality minDividingDottedQuality{ 820 };
constexpr CQuality maxDoubtfulBlackQuality{ 716 };
constexpr rational dividedDistanceShare{ 2, 3 };

// The size of a poorer line says nothing.
constexpr CQuality minReliableLineQuality{ 341 };
// Sizes differ when the smaller is at most this share of the larger.
constexpr rational strictSizeShare{ 8, 10 };
constexpr rational looseSizeShare{ 9, 10 };
// A sure split leaves this many line pitches between the kernels.
constexpr int surePitchesCount = 2;
// Any other leaves more than the usual distance: between kernels of one size, and between rectangles of one size.
constexpr rational minKernelsDistance{ 12, 10 };
constexpr rational minRectsDistance{ 2, 3 };
// Type this many times larger is a heading, which needs its own height of space below it, and more above.
constexpr int headingKernelRatio = 2;
constexpr rational spaceAboveHeading{ 3, 2 };

bool hasSuspiciousObjectsForPinkingSeparator(const CPageArea& area, const CSRect& rect)
{
    const int lineHeight = area.LineHeight();
    const auto objects =
        area.GetPageAreaObjects({ PAOT_LineFragment, PAOT_SeparatorsBox, PAOT_InvertedZone }, rect, true);
    int64_t specksArea = 0;
    for (const CSRect& object : RectsOf(ItemsInside(objects, rect))) {
        if (object.MaxDimension() > minContentLength * lineHeight
            || object.MinDimension() > minContentThickness.TruncOf(lineHeight))
            return true;
        if (object.MinDimension() > minSpeckThickness.TruncOf(lineHeight))
            specksArea += object.Area();
    }
    return specksArea > minSpecksArea * Square(lineHeight);
}

// Whether the separator sets off a column that goes on across the gap.
bool isDangerousPinkingSeparator(const CSimpleSplit& split, const CSeparatorVariant& separator)
{
    VEXO_ASSUME(!split.IsVertical() && separator.IsVertical());
    if (separator.IsGradientSeparator())
        return false;
    const CPageArea& area = split.Area();
    const CSRect left = area.Rect().WithSide(SD_Right, separator.Left());
    const CSRect right = area.Rect().WithSide(SD_Left, separator.Right());
    const CSRect& side = left.Width() < right.Width() ? left : right;
    return !side.IsEmpty() && side.Width() >= minSideWidth.TruncOf(area.LineHeight())
        && hasSuspiciousObjectsForPinkingSeparator(area, side.WithSide(SD_Bottom, split.Gap().start))
        && hasSuspiciousObjectsForPinkingSeparator(area, side.WithSide(SD_Top, split.Gap().end));
}

bool hasDangerousPinkingSeparator(const CSimpleSplit& split)
{
    return std::ranges::any_of(split.GetPinkingSeparators(),
        [&](const CSeparatorVariant& separator) { return isDangerousPinkingSeparator(split, separator); });
}

bool isInsideInvertedZoneOrSeparatorsBox(const CPageArea& area, const CLineFragment& line)
{
    return std::ranges::any_of(area.GetPageAreaObjects({ PAOT_SeparatorsBox, PAOT_InvertedZone }, line.Rect()),
        [&](const CPageAreaObject* object) { return line.IsInsideRect(object->Rect()); });
}

bool areSeparatedByObject(
    const CLineFragment& first, const CLineFragment& second, const CPageArea& area, const CPageAreaObjectTypes& types)
{
    const auto isEnclosedWithout = [&](const CLineFragment& line, const CLineFragment& other) {
        return std::ranges::any_of(area.GetPageAreaObjects(types, line.Rect()), [&](const CPageAreaObject* object) {
            return line.IsInsideRect(object->Rect()) && !object->Overlaps(other);
        });
    };
    return isEnclosedWithout(first, second) || isEnclosedWithout(second, first);
}

bool isDividedBySure(const CLineFragment& top, const CLineFragment& bottom, const CSimpleSplit& split)
{
    const CSInterval columns = top.Rect().HorzInterval() & bottom.Rect().HorzInterval();
    VEXO_ASSUME(!columns.IsEmpty());
    if (top.OverlapsVertically(bottom.Rect()))
        return false;

    const auto divides = [&](const CSeparatorVariant& rule) {
        const bool isSure = (rule.IsDottedSeparator() && rule.GetQuality() >= minDividingDottedQuality)
            || (rule.IsBlackSeparator() && rule.GetQuality() > maxDoubtfulBlackQuality);
        return isSure && !top.Overlaps(rule.GetRect()) && !bottom.Overlaps(rule.GetRect())
            && rule.GetRect().HorzInterval().Contains(columns);
    };
    return std::ranges::any_of(split.GetAlongSeparators(), divides)
        || areSeparatedByObject(
            top, bottom, split.Area(), { PAOT_Table, PAOT_Chart, PAOT_SeparatorsBox, PAOT_InvertedZone });
}

// Two lines that face each other across a horizontal gap. They make it suspicious when they may be of one text.
class CLinePair {
public:
    CLinePair(const CSimpleSplit& split, const CLineFragment& top, const CLineFragment& bottom)
        : area(split.Area())
        , top(top)
        , bottom(bottom)
        , isDivided(isDividedBySure(top, bottom, split))
    {
        VEXO_ASSUME(top.Top() < bottom.Top());
    }

    bool IsSuspiciousForSureSplit() const
    {
        if (hasWeakLine())
            return kernelsDistance < required(2 * area.InterlineDistance() + area.LineHeight());
        const bool kernelsDiffer = differ(minKernel, maxKernel, strictSizeShare);
        if (!kernelsDiffer && isWithinSurePitches(maxKernel))
            return true;
        if (!differ(top.Height(), bottom.Height(), strictSizeShare))
            return isWithinSurePitches(minKernel) || areRectsClose();
        if (!kernelsDiffer)
            return false;
        if (headingKernelRatio * minKernel > maxKernel)
            return isWithinSurePitches(maxKernel);
        return !isDivided
            && rectsDistance < (top.Height() > bottom.Height() ? top.Height() : spaceAboveHeading * bottom.Height());
    }

    bool IsSuspiciousForAnySplit() const
    {
        if (hasWeakLine())
            return false;
        const rational usual = usualDistance(minKernel);
        const bool areKernelsClose =
            kernelsDistance < minKernelsDistance * usual || !IsNoticeable(kernelsDistance - usual, area.Resolution());
        return (!differ(minKernel, maxKernel, looseSizeShare) && areKernelsClose)
            || (!differ(top.Height(), bottom.Height(), looseSizeShare) && areRectsClose());
    }

private:
    const CPageArea& area;
    const CLineFragment& top;
    const CLineFragment& bottom;
    const bool isDivided;
    const int minKernel = std::min(top.GetKernelHeight(), bottom.GetKernelHeight());
    const int maxKernel = std::max(top.GetKernelHeight(), bottom.GetKernelHeight());
    const int kernelsDistance = bottom.UpperLine() - top.BaseLine();
    const int rectsDistance = VerticalGap(top.Rect(), bottom.Rect());

    bool hasWeakLine() const
    {
        return std::min(top.GetTextQuality(), bottom.GetTextQuality()) < minReliableLineQuality;
    }
    bool differ(int first, int second, rational share) const
    {
        return share * std::max(first, second) >= std::min(first, second)
            && IsNoticeable(std::abs(first - second), area.Resolution());
    }
    // Between the kernels of lines of that size, if they are spaced as the area's text is.
    rational usualDistance(int kernel) const { return rational(area.InterlineDistance(), area.LineHeight()) * kernel; }
    rational required(rational distance) const { return isDivided ? dividedDistanceShare * distance : distance; }
    bool isWithinSurePitches(int kernel) const
    {
        return kernelsDistance < required(surePitchesCount * (kernel + usualDistance(kernel)));
    }
    bool areRectsClose() const { return rectsDistance < minRectsDistance * usualDistance(minKernel); }
};

bool isLinePairSuspiciousForSplit(
    const CSimpleSplit& split, const CLineFragment& top, const CLineFragment& bottom, bool isStrict)
{
    const CLinePair pair(split, top, bottom);
    return isStrict ? pair.IsSuspiciousForSureSplit() : pair.IsSuspiciousForAnySplit();
}

bool hasSuspiciousLinePair(const CSimpleSplit& split, bool isStrict)
{
    const auto isOpen = [&](const auto* line) { return !isInsideInvertedZoneOrSeparatorsBox(split.Area(), *line); };
    const auto bottomLines = Filtered(split.RightOrBottomLineFragments(), isOpen);
    for (const CLineFragment* top : Filtered(split.LeftOrTopLineFragments(), isOpen)) {
        for (const CLineFragment* bottom : bottomLines) {
            if (top->OverlapsHorizontally(bottom->Rect())
                && isLinePairSuspiciousForSplit(split, *top, *bottom, isStrict))
                return true;
        }
    }
    return false;
}

} // namespace

bool ShouldFilterSimpleSplit(const CSimpleSplit& split, bool isStrict)
{
    if (split.GetRect().IsEmpty())
        return true;
    if (split.IsVertical())
        return isStrict;
    if (isStrict
        && (hasDangerousPinkingSeparator(split)
            || split.CalcEffectiveKernelWidth() < minSureKernelWidth * split.Area().InterlineDistance()))
        return true;
    return hasSuspiciousLinePair(split, isStrict);
}

} // namespace Paginax
