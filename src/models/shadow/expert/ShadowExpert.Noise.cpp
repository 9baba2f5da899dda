// The Noise shadow: the Sure one and the dirt between the page's edges and its content.
#include "models/shadow/expert/ShadowExpert.h"

#include "elements/separators/SeparatorsBox.h"
#include "models/shadow/expert/NoiseProfiles.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Paginax {
namespace {

// An empty band wider than this serves as a separator.
constexpr int minSeparatingGapInPuncts = 32;

// A picture beside text is large, and in line with one of its edges. In line heights.
constexpr int minPictureSize = 4;
constexpr int minPictureInk = 16; // squared
constexpr rational maxPictureBottomShift(1, 4);
// Without text there is only the size to go by.
constexpr int minLonePictureSizeInPuncts = 16;
constexpr int minLonePictureLengthInSizes = 4;

CSRect getMiddleHalf(const CSRect& rect)
{
    return { (3 * rect.left + rect.right) / 4, (3 * rect.top + rect.bottom) / 4, (rect.left + 3 * rect.right) / 4,
        (rect.top + 3 * rect.bottom) / 4 };
}

} // namespace

void CShadowExpert::detectNoiseShadow()
{
    VEXO_ASSUME(ShadowDescription.IsSureShadowDetected());
    CBoolRect fixedSides;
    if (TextKernel.Rect.IsEmpty()) {
        UnshadedRect = {};
    } else {
        removeNoiseFromUnshadedRect(fixedSides);
        if (UnshadedRect.IsEmpty())
            return;
        const CSRect denoised =
            (UnshadedRect | TextKernel.Rect | SeparatorBoxesRect) & ShadowDescription.GetNonShadowRect(ST_Sure);
        UnshadedRect = denoised;
        PollAnalysisCancellation();
        expandUnshadedRectBySeparators();
        for (const TSide side : AllSides)
            fixedSides[side] &= UnshadedRect.Side(side) == denoised.Side(side);
    }

    PollAnalysisCancellation();
    expandUnshadedRectByPicturelikeObjects();
    if (UnshadedRect.IsEmpty()) {
        VEXO_ASSUME(TextKernel.Rect.IsEmpty());
        return;
    }
    PollAnalysisCancellation();
    expandUnshadedRectByWhite(fixedSides);
    ShadowDescription.SetNonShadowRect(UnshadedRect, ST_Noise);
    PollAnalysisCancellation();
    reclassifyObjectsByRect();
}

// A cut on one axis changes the profiles of the other, so the passes take turns until nothing moves.
void CShadowExpert::removeNoiseFromUnshadedRect(CBoolRect& fixedSides)
{
    CSeparatorCuts cuts;
    findVertSeparatorCutPoints(cuts);
    findHorzSeparatorCutPoints(cuts);
    const bool isVerticalFirst = PageObjectsFlag && (cuts[SD_Top].IsGradient || cuts[SD_Bottom].IsGradient)
        && !cuts[SD_Left].IsGradient && !cuts[SD_Right].IsGradient;

    std::array isPending{ true, true };
    for (TAxis axis = isVerticalFirst ? AX_Vertical : AX_Horizontal; isPending[axis]; axis = CrossAxis(axis)) {
        const TAxis other = CrossAxis(axis);
        isPending[axis] = false;
        if (!narrowUnshadedRect(axis, cuts, fixedSides))
            continue;
        isPending[other] = !fixedSides[StartSide(other)] || !fixedSides[EndSide(other)];
    }
}

// Whether a side has moved.
bool CShadowExpert::narrowUnshadedRect(TAxis axis, const CSeparatorCuts& cuts, CBoolRect& fixedSides)
{
    if (UnshadedRect.IsEmpty())
        return false;
    // Each pass weighs every object of the rectangle.
    PollAnalysisCancellation();
    const CSInterval denoised = axis == AX_Horizontal ? calculateHorizontalDenoisedInterval(cuts, fixedSides)
                                                      : calculateVerticalDenoisedInterval(cuts, fixedSides);
    if (denoised.Contains(UnshadedRect.Interval(axis)))
        return false;
    UnshadedRect.SetInterval(axis, denoised);
    return true;
}

CSInterval CShadowExpert::calculateHorizontalDenoisedInterval(const CSeparatorCuts& cuts, CBoolRect& fixedSides) const
{
    CNoiseProfiles profiles = fillObjectsHorzProfiles(UnshadedRect, false);
    profiles.Intervals = findProfileIntervals(profiles.Sum(), profiles.Text, LineHeight);
    profiles.Kernel = getKernelInterval(AX_Horizontal);
    updateTextKernelIntervalHorz(profiles);

    const CSInterval leftCut = getSeparatorInterval(SD_Left, cuts, profiles);
    const CSInterval rightCut = getSeparatorInterval(SD_Right, cuts, profiles);
    return CSideCutFinder(profiles, LineHeight, ExtractedObjects->Resolution())
        .findDenoisedHorzInterval(leftCut, rightCut, fixedSides.Left, fixedSides.Right)
        .Shifted(UnshadedRect.left);
}

CSInterval CShadowExpert::calculateVerticalDenoisedInterval(const CSeparatorCuts& cuts, CBoolRect& fixedSides) const
{
    CNoiseProfiles profiles = fillObjectsVertProfiles(UnshadedRect);
    profiles.Intervals = findProfileIntervals(profiles.Sum(), profiles.Text, LineHeight);
    profiles.Kernel = getKernelInterval(AX_Vertical);

    const CSInterval topCut = getSeparatorInterval(SD_Top, cuts, profiles);
    const CSInterval bottomCut = getSeparatorInterval(SD_Bottom, cuts, profiles);
    return findDenoisedVertInterval(profiles, topCut, bottomCut, fixedSides.Top, fixedSides.Bottom)
        .Shifted(UnshadedRect.top);
}

// In profile coordinates. An earlier pass may have cut into the kernel.
CSInterval CShadowExpert::getKernelInterval(TAxis axis) const
{
    const auto toProfile = [&](int position) {
        return std::clamp(position - UnshadedRect.Start(axis), 0, UnshadedRect.Length(axis));
    };
    return { toProfile(TextKernel.Rect.Start(axis)), toProfile(TextKernel.Rect.End(axis)) };
}

// The side's separator in profile coordinates, or else a line at the outer end of a wide gap with something beyond it.
CSInterval CShadowExpert::getSeparatorInterval(
    TSide side, const CSeparatorCuts& cuts, const CNoiseProfiles& profiles) const
{
    const TAxis axis = AxisOf(side);
    if (const CSRect& separator = cuts[side].Rect; !separator.IsEmpty())
        return separator.Interval(axis).Shifted(-UnshadedRect.Start(axis));

    const CSInterval margin = profiles.Margin(side);
    const CSInterval gap = findLargeZeroesGap(profiles.Sum(), margin.start, margin.end);
    const bool reachesEdge = IsStartSide(side) ? gap.start == margin.start : gap.end == margin.end;
    if (reachesEdge || gap.Length() <= toPixels(minSeparatingGapInPuncts) + 1)
        return {};
    const int line = IsStartSide(side) ? gap.start + 1 : gap.end - 2;
    return { line, line + 1 };
}

// A large picture with white around it is printed on the page, however much it looks like a shadow.
void CShadowExpert::expandUnshadedRectByPicturelikeObjects()
{
    const auto tryPicture = [&](const CRectangularArea* area) {
        if (area->IsInsideRect(RegionRect) && isLargePictureByGeometry(area) && isIsolatedPicture(area)) {
            UnshadedRect |= area->Rect();
            ShadowDescription.AddPicturelikeObject(area->Rect());
        }
    };
    for (const CSeparatorsBox& box : extractGradientSeparatorBoxesRect(RegionRect))
        tryPicture(&box);
    for (const CRasterComponent* component : findLargeBlackPictures(RegionRect))
        tryPicture(component);
}

bool CShadowExpert::isLargePictureByGeometry(const CRectangularArea* area) const
{
    const CSRect& rect = area->Rect();
    const CSRect& kernel = TextKernel.Rect;
    if (kernel.IsEmpty()) {
        const int minSize = toPixels(minLonePictureSizeInPuncts) + 1;
        return rect.MinDimension() > minSize && rect.MaxDimension() > minLonePictureLengthInSizes * minSize;
    }

    const auto isInLine = [&](TSide side) {
        const int tolerance = side == SD_Bottom ? maxPictureBottomShift.TruncOf(LineHeight) : LineHeight;
        return std::abs(Inset(kernel, side, rect)) < tolerance;
    };
    return rect.MinDimension() >= minPictureSize * LineHeight && rect.MaxDimension() >= kernel.MinDimension() / 2
        && std::ranges::any_of(AllSides, isInLine);
}

// Those that are met on the way from the middle of each side of the text to the rectangle's edge.
CArray<const CRasterComponent*> CShadowExpert::findLargeBlackPictures(const CSRect& rect) const
{
    const CSRect box = TextKernel.Rect.IsEmpty() ? getMiddleHalf(rect) : TextKernel.Rect;
    CArray<const CRasterComponent*> pictures;
    for (const TSide side : { SD_Left, SD_Right, SD_Top, SD_Bottom }) {
        const TAxis across = CrossAxis(AxisOf(side));
        const int middle = box.Center(across);
        const CSRect probe =
            rect.WithSide(OppositeSide(side), box.Side(side)).WithInterval(across, { middle - 1, middle + 1 });
        findLargePicturesOverlappedWithRect(probe, pictures);
    }
    return pictures;
}

void CShadowExpert::findLargePicturesOverlappedWithRect(
    const CSRect& rect, CArray<const CRasterComponent*>& pictures) const
{
    for (const CRasterComponent* component : ExtractedObjects->RasterComponents().GetRectObjects(rect)) {
        if (component->BlackPixelsCount() > minPictureInk * Square(LineHeight) && isLargePictureByGeometry(component)
            && !HasItem(pictures, component))
            pictures.push_back(component);
    }
}

} // namespace Paginax
