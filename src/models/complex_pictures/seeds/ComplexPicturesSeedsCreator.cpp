/*
 * Finds the connected areas of gradient ink in a region that are large for it and are not big
 * type. The constructor derives the size limit and the background-image switch once, and later
 * calls only read them. CreateSeeds gathers the large components, paints their runs into one
 * region with small gaps closed, cuts it into connected parts and clips these. Size is tested
 * twice, on the components and on the clipped seeds.
 */
#include "models/complex_pictures/seeds/ComplexPicturesSeedsCreator.h"

#include "toolset/geometry/Points.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"

#include <paginax/platform/image/Image.h>
#include <paginax/platform/objects/ExtendedRleImage.h>

#include <unordered_set>

namespace Paginax {
namespace {

// A picture takes a third of the region's smaller side, within these bounds. In points.
constexpr rational pictureShareOfRegion{ 1, 3 };
constexpr int lowestMinPictureSize = 16;
constexpr int highestMinPictureSize = 64;
// A word this sure explains a large component as big type.
constexpr CQuality minLargeWordQuality{ 409 };
// Runs of a row join across a hairline, and those of one component across much more. In points.
constexpr int maxGapBetweenComponents = 1;
constexpr int maxGapWithinComponent = 32;

// An image under the whole region gives no reason to prefer one strip to another, so it counts
// like having none.
bool canIgnoreBackgroundXImages(const IExtractedObjects& objects, const CSRect& rect)
{
    const auto images = objects.BackgroundXImages().GetRectObjects(rect);
    return images.empty()
        || std::ranges::any_of(images, [&](const CWordFragment* image) { return image->Rect().Contains(rect); });
}

bool coversLargeShare(const CSRect& word, const CSRect& rect)
{
    // Either over half the height with some width, or a long stretch with less height. In a
    // rectangle 200 wide and 40 high, an overlap of 60 by 25 passes the first test, 120 by 12 the
    // second.
    const int width = HorizontalOverlap(word, rect);
    const int height = VerticalOverlap(word, rect);
    return (height > rect.Height() / 2 && width > rect.Width() / 4)
        || (width > rect.MaxDimension() / 2 && height > rect.MinDimension() / 4);
}

} // namespace

// GetMinPictureSize checks both pointers for null. It runs first because minPictureSize is
// declared first, so the check precedes the dereferences for ignoreBackgroundXImages.
CComplexPicturesSeedsCreator::CComplexPicturesSeedsCreator(
    const IExtractedObjects* extractedObjects, const Image::IRegion* region)
    : minPictureSize(GetMinPictureSize(extractedObjects, region))
    , region(region)
    , extractedObjects(extractedObjects)
    , ignoreBackgroundXImages(canIgnoreBackgroundXImages(*extractedObjects, region->Rect()))
{
}

int CComplexPicturesSeedsCreator::GetMinPictureSize(
    const IExtractedObjects* extractedObjects, const Image::IRegion* region)
{
    VEXO_ASSUME(extractedObjects != nullptr && region != nullptr);
    const int resolution = extractedObjects->Resolution();
    // At 72 dpi the bounds are 16 and 64 pixels: a smaller side of 150 gives 50, one of 30 gives
    // 10 and is raised to 16, one of 300 gives 100 and is cut to 64.
    return std::clamp(pictureShareOfRegion.TruncOf(region->Rect().MinDimension()),
        FromPunctsToPixels(lowestMinPictureSize, resolution), FromPunctsToPixels(highestMinPictureSize, resolution));
}

CArray<const CRasterComponent*> CComplexPicturesSeedsCreator::CollectLargeComponents() const
{
    auto components = extractedObjects->GradientComponents().GetRectObjects(region->Rect());
    std::erase_if(components, [&](const CRasterComponent* component) {
        const CSRect& rect = component->Rect();
        return !isPictureSized(rect) || hasLargeWordOverlapping(rect) || !region->HasIntersection(rect);
    });
    return components;
}

CArray<CPtr<Image::IRegion>> CComplexPicturesSeedsCreator::CreateSeeds() const
{
    auto seeds = createPicturesRegions();
    filterSeeds(seeds);
    return seeds;
}

bool CComplexPicturesSeedsCreator::isPictureSized(const CSRect& rect) const
{
    // Looser than minPictureSize itself: when that is 50, a rectangle of 25 by 37 is enough.
    return rect.MinDimension() >= minPictureSize / 2 && rect.MaxDimension() >= 3 * minPictureSize / 4;
}

bool CComplexPicturesSeedsCreator::hasLargeWordOverlapping(const CSRect& rect) const
{
    return std::ranges::any_of(extractedObjects->WordFragments().GetRectObjects(rect), [&](const CWordFragment* word) {
        return word->TextQuality() >= minLargeWordQuality && word->Width() >= word->Height()
            && coversLargeShare(word->Rect(), rect) && HasObjectRectIntersection(word, rect);
    });
}

CArray<CPtr<Image::IRegion>> CComplexPicturesSeedsCreator::createPicturesRegions() const
{
    const auto components = CollectLargeComponents();
    if (components.empty())
        return {};
    return createPicturesRegionTotal(components)->GetConnectedRegions();
}

// Every run reaches one row up, so that runs which meet only at a corner stay connected.
CPtr<Image::IRegion> CComplexPicturesSeedsCreator::createPicturesRegionTotal(
    const CArray<const CRasterComponent*>& components) const
{
    const CExtendedRleImage* detectionImage = extractedObjects->GradientImage();
    VEXO_ASSUME(detectionImage != nullptr);
    const Image::IImage& image = detectionImage->GetImage();
    const auto reader = image.GetImageReader<Image::IRLEImageReader>();
    const int gapAny = FromPunctsToPixels(maxGapBetweenComponents, extractedObjects->Resolution());
    const int gapSame = FromPunctsToPixels(maxGapWithinComponent, image.GetResolution());
    const std::unordered_set<const CRasterComponent*> large(components.begin(), components.end());
    // Each run is entered with its top at y - 1, so row 0 is left out to keep the rectangles on
    // the image.
    const CInterval rows = CInterval(GetBoundingRect(components).VertInterval()) & CInterval(1, image.GetHeight() - 1);

    CArray<CRect> rects;
    for (int y = rows.start; y < rows.end; ++y) {
        const size_t firstOfRow = rects.size();
        auto label = detectionImage->Data().GetLine(y).begin();
        const CRasterComponent* previous = nullptr;
        for (const Image::CRleStroke stroke : reader->Line(y)) {
            // Labels run parallel to the strokes, one for each, so this step must come before a
            // small component is skipped.
            const CRasterComponent* component = *label++;
            // The wide gap holds only while no stroke of another component, large or not, comes
            // between. At 72 dpi, after a run that ends at 50, the same component joins with a
            // start of up to 81, another one up to 50.
            const int maxGap = std::exchange(previous, component) == component ? std::max(gapAny, gapSame) : gapAny;
            if (!large.contains(component))
                continue;
            if (rects.size() > firstOfRow && stroke.Start < rects.back().right + maxGap)
                rects.back().right = stroke.End;
            else
                rects.emplace_back(stroke.Start, y - 1, stroke.End, y + 1);
        }
    }
    return ImageWrapper::CreateRegion(rects);
}

void CComplexPicturesSeedsCreator::filterSeeds(CArray<CPtr<Image::IRegion>>& seeds) const
{
    // Clipping must come before the size test, since it can shrink a seed or empty it.
    for (const auto& seed : seeds)
        seed->Intersect(region);
    std::erase_if(seeds, [&](const auto& seed) { return seed->IsEmpty() || !isPictureSized(seed->Rect()); });
}

// It lies mostly outside the region.
bool CComplexPicturesSeedsCreator::isSuspiciousBackgroundXImage(const CWordFragment& image) const
{
    const CSRect bounds = region->Rect();
    return ObjectRegionIntersectionArea(image, region, bounds) < image.Area() / 2
        || VerticalOverlap(image.Rect(), bounds) < image.Height() / 2
        || HorizontalOverlap(image.Rect(), bounds) < image.Width() / 2;
}

} // namespace Paginax
