// The separators that may be the border between the page and the shadow: a white gap, or the edge of the paper.
#include "models/shadow/expert/ShadowExpert.h"

#include "models/shadow/description/ShadowGeometry.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/imaging/ImageMeasurements.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/image/Image.h>
#include <paginax/platform/objects/ExtendedRleImage.h>

namespace Paginax {
namespace {

// Of the kernel's height, and of a rival's.
constexpr rational minWhiteSeparatorHeight(2, 3);

// The edge of the paper is clearer than this.
constexpr CQuality minGradientQuality{ 512 };
constexpr int minGradientStrength = 18;
// It runs along nearly all of the kernel. One farther out is preferred only when it is clearly longer.
constexpr rational minGradientCoverage(7, 8);
constexpr rational clearlyLongerRatio(10, 9);

// Its pieces lie this far apart at most, in pixels at any resolution; along it also this part of the kernel's side.
constexpr int maxPiecesShift = 12;
constexpr int piecesGapLimit = 24;
constexpr rational piecesGapShareLimit(1, 32);

// The ink beside a separator is counted in so many rows; black counts twice as much as grey.
constexpr int inkStripHeight = 8;
constexpr int blackInkWeight = 2;

bool isBetterWhiteSeparator(const CSRect& candidate, const CSRect& best, TSide side)
{
    if (2 * HorizontalOverlap(candidate, best) > std::min(candidate.Width(), best.Width()))
        return candidate.Height() > best.Height();
    const bool isNearer = Inset(best, OppositeSide(side), candidate) < 0;
    return minWhiteSeparatorHeight.RoundedOf(candidate.Height()) > best.Height()
        || (isNearer && candidate.Height() > minWhiteSeparatorHeight.RoundedOf(best.Height()));
}

// Another piece of the same separator. The pieces run along the axis and are in order across it.
std::optional<int> findSeparatorToMerge(int length, const CArray<CSRect>& pieces, int index, TAxis axis)
{
    const int gapLimit = std::max(piecesGapLimit, piecesGapShareLimit.TruncOf(length));
    for (const int step : { 1, -1 }) {
        for (int other = index + step; 0 <= other && other < SizeOf(pieces); other += step) {
            if (Gap(pieces[index], pieces[other], CrossAxis(axis)) > maxPiecesShift)
                break;
            if (Gap(pieces[index], pieces[other], axis) < gapLimit)
                return other;
        }
    }
    return std::nullopt;
}

// Leaves them in order across the axis.
void mergeSeparators(int length, CArray<CSRect>& pieces, TAxis axis)
{
    SortBySide(pieces, StartSide(CrossAxis(axis)));
    for (int i = SizeOf(pieces) - 1; i > 0; --i) {
        if (const auto other = findSeparatorToMerge(length, pieces, i, axis)) {
            pieces[std::min(i, *other)] = pieces[i] | pieces[*other];
            pieces.erase(pieces.begin() + std::max(i, *other));
        }
    }
    SortBySide(pieces, StartSide(CrossAxis(axis)));
}

int calcBlackCount(const Image::IImage& image, const CSRect& rect)
{
    return ImageWrapper::GetBlackCount(&image, rect & CSRect(0, 0, image.GetWidth(), image.GetHeight()));
}

} // namespace

void CShadowExpert::findVertSeparatorCutPoints(CSeparatorCuts& cuts) const
{
    const CSRect& kernel = TextKernel.Rect;
    for (const TSide side : { SD_Left, SD_Right }) {
        CSRect white = findWhiteSeparatorCut(side);
        if (!white.IsEmpty() && OutwardSign(side) * (white.CenterX() - kernel.Side(side)) > 0) {
            if (GapBeyond(kernel, side, white) < 1)
                white.SetSide(OppositeSide(side), kernel.Side(side) + OutwardSign(side));
            cuts[side] = { white, false };
        } else {
            const CSRect gradient = findVertGradientSeparator(side);
            cuts[side] = { gradient, !gradient.IsEmpty() };
        }
    }
}

void CShadowExpert::findHorzSeparatorCutPoints(CSeparatorCuts& cuts) const
{
    for (const TSide side : { SD_Top, SD_Bottom }) {
        const CSRect gradient = findHorzGradientSeparator(side);
        cuts[side] = { gradient, !gradient.IsEmpty() };
    }
}

// The best white separator on the left or the right that no text crosses; empty when there is none.
CSRect CShadowExpert::findWhiteSeparatorCut(TSide side) const
{
    const CSRect& kernel = TextKernel.Rect;
    CSRect best;
    for (const CWhiteSeparator* white : WhiteSeparators) {
        const CSRect& rect = white->Rect();
        const TSide nearerSide = Inset(kernel, SD_Left, rect) < Inset(kernel, SD_Right, rect) ? SD_Left : SD_Right;
        const bool isCandidate = nearerSide == side && white->IsVertical()
            && minWhiteSeparatorHeight * kernel.Height() <= rect.Height() && RegionRect.Contains(rect)
            && Region->Contains(CRect(rect))
            && isShadowWhiteSeparator(white, getTextLimits(ST_Noise), getTextLimits(ST_Sure));
        if (isCandidate && (best.IsEmpty() || isBetterWhiteSeparator(rect, best, side)))
            best = rect;
    }
    return best;
}

CSRect CShadowExpert::findVertGradientSeparator(TSide side) const
{
    const CArray<CSRect> separators = findSpanningGradientSeparators(side);
    return separators.empty() ? CSRect() : separators.front();
}

CSRect CShadowExpert::findHorzGradientSeparator(TSide side) const
{
    CSRect best;
    for (const CSRect& separator : findSpanningGradientSeparators(side)) {
        if (separator.Width() > clearlyLongerRatio.TruncOf(best.Width()))
            best = separator;
    }
    if (best.IsEmpty())
        return best;

    // An edge with its ink on the inner side bounds something printed, which is kept whole.
    const auto [above, below] = calculateWeightsVertically(best);
    const auto [outerInk, innerInk] = side == SD_Top ? std::pair(above, below) : std::pair(below, above);
    if (outerInk <= innerInk / 2 + 1 && Inset(RegionRect, side, best) > 0)
        return best.OuterStrip(side, 1);
    return best;
}

// The gradient separators that run along one side of the kernel, their pieces joined, from the kernel outward.
CArray<CSRect> CShadowExpert::findSpanningGradientSeparators(TSide side) const
{
    const TAxis across = AxisOf(side);
    const TAxis along = CrossAxis(across);
    const CSRect band = BandBetween(TextKernel.Rect, side, RegionRect);

    CArray<CSRect> separators;
    for (const CGradientSeparator* piece :
        ExtractedObjects->GradientSeparators(along == AX_Vertical).GetRectObjects(band)) {
        if (band.Interval(across).Contains(piece->Rect().Interval(across)) && piece->Strength() > minGradientStrength
            && piece->Quality() > minGradientQuality)
            separators.push_back(piece->Rect());
    }
    mergeSeparators(band.Length(along), separators, along);

    const int minLength = minGradientCoverage.TruncOf(band.Length(along));
    std::erase_if(separators, [&](const CSRect& separator) { return Overlap(separator, band, along) < minLength; });
    if (IsStartSide(side))
        std::ranges::reverse(separators);
    return separators;
}

// The ink just above and just below the rectangle.
std::pair<int, int> CShadowExpert::calculateWeightsVertically(const CSRect& rect) const
{
    const CSRect bounds = rect.WithInterval(AX_Vertical, RegionRect.VertInterval());
    const auto inkAt = [&](TSide side) {
        const CSRect strip = rect.OuterStrip(side, inkStripHeight) & bounds;
        const CExtendedRleImage* gradients = ExtractedObjects->GradientImage();
        return blackInkWeight * calcBlackCount(ExtractedObjects->PageImage(), strip)
            + (gradients != nullptr ? calcBlackCount(gradients->GetImage(), strip) : 0);
    };
    return { inkAt(SD_Top), inkAt(SD_Bottom) };
}

bool CShadowExpert::hasIntersectionWithGoodText(const CSRect& rect, const CTextLimits& limits) const
{
    return std::ranges::any_of(findPageWords(rect), [&](const CWordFragment* word) {
        return !isShadow(word) && limits.AreMetBy(*word) && HasPixelsInside(*word, rect) && isIsolatedArea(word);
    });
}

// A gap beside the kernel that no text closes above or below: a gutter between columns ends at a heading.
bool CShadowExpert::isShadowWhiteSeparator(
    const CWhiteSeparator* separator, const CTextLimits& limits, const CTextLimits& limitsBesideShadow) const
{
    const CSRect& rect = separator->Rect();
    if (TextKernel.Rect.HorzInterval().Contains(rect.HorzInterval()))
        return false;

    const CSRect probe = rect.Inflated(1);
    CArray<const CRectangularArea*> neighbours;
    std::ranges::copy_if(findPageWords(probe), std::back_inserter(neighbours),
        [&](const CWordFragment* word) { return HasPixelsInside(*word, probe); });
    for (const bool isVertical : { false, true }) {
        ExtractedObjects->BlackSeparators(isVertical).GetRectObjects(probe, neighbours);
        ExtractedObjects->DottedSeparators(isVertical).GetRectObjects(probe, neighbours);
    }
    const bool touchesShadow =
        std::ranges::any_of(neighbours, [&](const CRectangularArea* object) { return isShadow(object); });

    return std::ranges::none_of(std::array{ SD_Top, SD_Bottom }, [&](TSide side) {
        return hasIntersectionWithGoodText(
            BandBetween(rect, side, UnshadedRect), touchesShadow ? limitsBesideShadow : limits);
    });
}

} // namespace Paginax
