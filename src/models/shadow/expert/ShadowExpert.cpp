/*
 * Gathers the words and separators that meet a region, hands them to ShadowDescription and runs
 * the detections on them. The constructor only collects; DetectShadow does the work, with the Sure
 * stage first and then at most one other stage. The stages share UnshadedRect, the rectangle being
 * worked out, and ShadowType, by which isShadow and isNonShadow judge. The remaining methods turn
 * sizes in points and line heights into the pixel limits for text and isolation.
 */
#include "models/shadow/expert/ShadowExpert.h"

#include "toolset/geometry/Points.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/profiles/GapWidths.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Paginax {
namespace {

constexpr int defaultLineHeightInPuncts = 10;

// The bolder a detection cuts, the less a word needs to be spared as text.
constexpr CQuality minTextQualityForSureShadowDetection{ 409 };
constexpr CQuality minTextQualityForNoiseShadowDetection{ 307 };
constexpr CQuality minTextQualityForByTextKernelShadowDetection{ 204 };
// Both by shadow type.
constexpr std::array minTextQualities{ minTextQualityForSureShadowDetection, minTextQualityForNoiseShadowDetection,
    minTextQualityForByTextKernelShadowDetection };
// The shadow type is the index into both arrays, so their entries must keep the order of
// TShadowType.
constexpr std::array minTextSizesInPuncts{ 4, 3, 3 };

// However small the type, so much ink ends a white frame, and so wide a frame isolates an object.
constexpr int minFrameInkInPuncts = 32;
constexpr int minIsolationInPuncts = 4;
// A picture's frame is sought this share of a line height, and two pixels, off its edge.
constexpr rational pictureFrameOffset{ 1, 4 };
constexpr int pictureFrameSlack = 2;

// Appends without clearing, so several collections can be gathered into one array. An object that
// lies only partly in the region is taken whole.
template<class Collection, class T>
void addObjectsIntersectingRegion(
    const Collection& collection, const CSRect& rect, const Image::IRegion* region, CArray<const T*>& objects)
{
    for (const T* object : collection) {
        if (HasObjectRegionIntersection(object, region, rect))
            objects.push_back(object);
    }
}

} // namespace

// The order of the fields in the class matters: RegionRect is read from Region, and toPixels needs
// ExtractedObjects when the line height is -1. At 144 dpi that default gives 20 pixels.
CShadowExpert::CShadowExpert(const Image::IRegion* region, const IExtractedObjects* objects,
    const IObjectsExtractionParams* params, bool isPhotographed, int lineHeight, rational skewAngle)
    : Region(region)
    , RegionRect(Region->Rect())
    , ExtractedObjects(objects)
    , ExtractionParams(params)
    , PageObjectsFlag(isPhotographed)
    , LineHeight(lineHeight == -1 ? toPixels(defaultLineHeightInPuncts) : lineHeight)
    , SkewAngle(skewAngle)
{
    CWords words;
    addObjectsIntersectingRegion(ExtractedObjects->WordFragments(), RegionRect, Region, words);
    if (ExtractionParams->IsCjk())
        addObjectsIntersectingRegion(ExtractedObjects->VerticalWordFragments(), RegionRect, Region, words);

    CArray<const CBlackSeparator*> black;
    CArray<const CDottedSeparator*> dotted;
    for (const bool isVertical : { false, true }) {
        addObjectsIntersectingRegion(ExtractedObjects->BlackSeparators(isVertical), RegionRect, Region, black);
        addObjectsIntersectingRegion(ExtractedObjects->DottedSeparators(isVertical), RegionRect, Region, dotted);
    }
    // White separators stay in this class's own list instead of going to the description, and only
    // vertical ones are gathered.
    addObjectsIntersectingRegion(ExtractedObjects->VertWhiteSeparators(), RegionRect, Region, WhiteSeparators);

    ShadowDescription.SetWordFragments(words);
    ShadowDescription.SetBlackSeparators(black);
    ShadowDescription.SetDottedSeparators(dotted);
    ShadowDescription.Initialize();
}

void CShadowExpert::DetectShadow(TShadowType type)
{
    ShadowType = type;
    PollAnalysisCancellation();
    if (!ShadowDescription.IsSureShadowDetected()) {
        detectSureShadow();
        // Set only after the stage has returned, so one left by an exception does not count as
        // done.
        ShadowDescription.SetSureShadowDetected();
    }
    // Noise and ByTextKernel both start from the Sure rectangle, whichever is asked for first, so
    // neither builds on the rectangle the other left here.
    UnshadedRect = ShadowDescription.GetNonShadowRect(ST_Sure);

    PollAnalysisCancellation();
    if (type == ST_ByTextKernel) {
        VEXO_ASSUME(!ShadowDescription.IsTextKernelShadowDetected());
        detectByTextKernelShadow();
        ShadowDescription.SetTextKernelShadowDetected();
    } else if (type == ST_Noise) {
        VEXO_ASSUME(!ShadowDescription.IsNoiseShadowDetected());
        detectNoiseShadow();
        ShadowDescription.SetNoiseShadowDetected();
    } else {
        VEXO_ASSUME(type == ST_Sure);
    }
}

int CShadowExpert::toPixels(int points) const
{
    return FromPunctsToPixels(points, ExtractedObjects->Resolution());
}

CQuality CShadowExpert::getMinTextQuality(TShadowType type) const
{
    return At(minTextQualities, type);
}

int CShadowExpert::getMinTextSize(TShadowType type) const
{
    return toPixels(At(minTextSizesInPuncts, type));
}

// A word must meet both limits. One of quality 350 and 3 points long passes for Noise (307 and 3)
// but not for Sure (409 and 4).
CShadowExpert::CTextLimits CShadowExpert::getTextLimits(TShadowType type) const
{
    return { getMinTextQuality(type), getMinTextSize(type) };
}

bool CShadowExpert::isShadow(const CRectangularArea* object) const
{
    return ShadowDescription.IsDefinitelyShadow(object, ShadowType);
}

bool CShadowExpert::isNonShadow(const CRectangularArea* object) const
{
    return ShadowDescription.IsDefinitelyNonShadow(object, ShadowType);
}

// The passes that mark Sure objects by position and by the updated rectangle skip objects that
// already carry a mark, so a mark set here also keeps those passes off.
void CShadowExpert::addMark(const CRectangularArea* object, TObjectShadowType mark)
{
    ShadowDescription.GetObjectShadowPropertyRW(object).ShadowTypes.Set(mark);
}

// The words whose rectangles overlap the given one, those outside the region too.
CShadowExpert::CWords CShadowExpert::findPageWords(const CSRect& rect) const
{
    CWords words = ExtractedObjects->WordFragments().GetRectObjects(rect);
    // The same condition as in the constructor; if they differed, vertical words would count in
    // one place and not in the other.
    if (ExtractionParams->IsCjk())
        ExtractedObjects->VerticalWordFragments().GetRectObjects(rect, words);
    return words;
}

int CShadowExpert::getIsolationDistance() const
{
    return std::max(LineHeight / 2, toPixels(minIsolationInPuncts)) + 1;
}

int CShadowExpert::calculateWhiteFrameWidth(const CSRect& rect) const
{
    // The allowance grows with the square of the line height. At 144 dpi the floor is 64 pixels: a
    // line height of 20 allows 200, while one of 10 would give 50 and is raised to 64.
    const int inkAllowance = std::max(LineHeight * LineHeight / 2, toPixels(minFrameInkInPuncts));
    return GetWhiteFrameAroundWidth(CRectangularArea(rect), inkAllowance, ExtractedObjects->PageImage(),
        ExtractedObjects->TransposedPageImage(), getIsolationDistance(), FS_LongAndOneShort);
}

// A picture's edge is ragged, so its frame is sought a little way off and may be thin.
bool CShadowExpert::isIsolatedPicture(const CRectangularArea* area) const
{
    const int margin = pictureFrameOffset.TruncOf(LineHeight) + pictureFrameSlack;
    // Clipping keeps the grown rectangle within the region. With a line height of 30 the margin is
    // 7 + 2 = 9 pixels.
    return calculateWhiteFrameWidth(area->Rect().Inflated(margin) & RegionRect) > 1;
}

bool CShadowExpert::isIsolatedArea(const CRectangularArea* area) const
{
    // The frame search is given this same distance, so the two must change together. For a line
    // height of 20 at 144 dpi it is max(10, 8) + 1 = 11 pixels.
    return calculateWhiteFrameWidth(area->Rect()) >= getIsolationDistance();
}

} // namespace Paginax
