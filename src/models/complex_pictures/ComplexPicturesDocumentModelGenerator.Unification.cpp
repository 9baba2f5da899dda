// Joins the regions that are one picture: as they grow, and again when the text between them is known.
#include "models/complex_pictures/ComplexPicturesDocumentModelGenerator.h"

#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {
namespace {

using CPictureRegion = CComplexPicturesDocumentModelGenerator::CPictureRegion;
using CSeparators = CArray<const CGradientSeparator*>;

// Pictures further apart are two, even with nothing between them. In points.
constexpr int maxJoinedGap = 128;
// A separator frames a picture that runs along this share of it.
constexpr rational minFramedShare{ 1, 8 };

bool isIntersectionSmall(const CPictureRegion& picture, const CGradientSeparator& separator)
{
    return Overlap(picture.rect, separator.Rect(), separator.Axis()) < minFramedShare.TruncOf(separator.Length());
}

void removeLittleIntersectedSeparators(const CPictureRegion& picture, CSeparators& separators)
{
    std::erase_if(separators, [&](const auto* separator) { return isIntersectionSmall(picture, *separator); });
}

CSeparators getDuplicates(const CSeparators& first, const CSeparators& second)
{
    return Filtered(first, [&](const CGradientSeparator* separator) { return HasItem(second, separator); });
}

bool areRegionsDifferByXImages(const CPictureRegion& first, const CPictureRegion& second)
{
    return (!first.xImages.empty() || !second.xImages.empty())
        && std::ranges::none_of(first.xImages, [&](const auto* image) { return HasItem(second.xImages, image); });
}

// A rectangular picture counts as its rectangle.
bool hasIntersection(const CPictureRegion& first, const CPictureRegion& second)
{
    return second.Meets(first.rect)
        && (first.isRectangular
            || (first.Meets(second.rect) && (second.isRectangular || first.region->HasIntersection(second.region))));
}

// The first picture, as it is when it has taken the second with that region.
CPictureRegion unitedWith(CPictureRegion first, const CPictureRegion& second, Image::IRegion* region)
{
    first.SetRegion(region);
    first.isRectangular = false;
    first.isBackground |= second.isBackground;
    AppendArray(second.texts, first.texts);
    return first;
}

std::optional<CPictureRegion> joinRectangular(const CPictureRegion& first, const CPictureRegion& second)
{
    const CPictureRegion& rectangular = second.isRectangular ? second : first;
    const CPictureRegion& other = second.isRectangular ? first : second;
    if (!rectangular.isRectangular || !other.Meets(rectangular.rect))
        return std::nullopt;
    return unitedWith(first, second, other.region->United(rectangular.rect));
}

// From the last row of the upper picture to the first of the lower, as wide as the region is at its ends.
CRect createBridge(const Image::IRegion& region, const CSRect& first, const CSRect& second)
{
    const CInterval rows(std::min(first.bottom, second.bottom) - 1, std::max(first.top, second.top) + 1);
    CInterval columns;
    for (const int y : { rows.start, rows.end }) {
        for (const Image::CRleStroke run : region.GetRuns(y))
            columns |= CInterval(run.Start, run.End);
    }
    return CRect::FromIntervals(columns, rows);
}

} // namespace

// Later pictures absorb earlier ones, and are then compared with all the earlier again.
void CComplexPicturesDocumentModelGenerator::unifyPictureRegions()
{
    for (int i = 1; i < SizeOf(pictureRegions); ++i) {
        for (int j = 0; j < i;) {
            CPictureRegion& other = pictureRegions[j++];
            if (other.region != nullptr && tryToAbsorb(pictureRegions[i], other)) {
                other.region = nullptr;
                j = 0;
            }
        }
    }
    std::erase_if(pictureRegions, [](const CPictureRegion& picture) { return picture.region == nullptr; });
}

// Grows the picture anew from the union of the two.
bool CComplexPicturesDocumentModelGenerator::tryToAbsorb(CPictureRegion& picture, const CPictureRegion& other) const
{
    CSRect sharedFrame;
    if (!shouldUnifyRegions(picture, other, sharedFrame))
        return false;
    const auto seed = ImageWrapper::OrRegions(picture.region, other.region);
    seed->Unite(sharedFrame);
    seed->Intersect(Context().GetRegion());
    if (seed->GetConnectedRegions().size() != 1)
        return false;
    calcSimplifiedRegion(seed, picture);
    for (const CWordFragment* image : other.xImages)
        picture.AddXImage(image);
    return true;
}

// They overlap, or share a frame; the rectangle is then the part of the frame that connects them.
bool CComplexPicturesDocumentModelGenerator::shouldUnifyRegions(
    const CPictureRegion& first, const CPictureRegion& second, CSRect& unifiedRect) const
{
    if (first.rect.Intersects(second.rect) && first.region->HasIntersection(second.region))
        return true;
    const auto frameOf = [&](const CPictureRegion& picture) {
        const CRects rects = picture.region->GetFilledRects();
        CSeparators separators = collectBoundingGradientSeparators(rects, picture.rect, false);
        AppendArray(collectBoundingGradientSeparators(rects, picture.rect, true), separators);
        removeLittleIntersectedSeparators(picture, separators);
        return separators;
    };
    unifiedRect = GetBoundingRect(getDuplicates(frameOf(first), frameOf(second))) & (first.rect | second.rect);
    return !unifiedRect.IsEmpty();
}

void CComplexPicturesDocumentModelGenerator::unifyPictures()
{
    for (bool hasJoined = true; std::exchange(hasJoined, false);) {
        for (int first = SizeOf(pictureRegions) - 1; first >= 0; --first) {
            for (int second = SizeOf(pictureRegions) - 1; second > first; --second)
                hasJoined |= unifyPictures(first, second);
        }
    }
}

// The first picture holds the result, and the second goes.
bool CComplexPicturesDocumentModelGenerator::unifyPictures(int first, int second)
{
    VEXO_ASSUME(first < second);
    if (areRegionsDifferByXImages(pictureRegions[first], pictureRegions[second]))
        return false;
    auto joined = joinRectangular(pictureRegions[first], pictureRegions[second]);
    if (!joined)
        joined = joinAligned(first, second);
    if (!joined)
        return false;
    pictureRegions[first] = std::move(*joined);
    pictureRegions.erase(pictureRegions.begin() + second);
    return true;
}

// Pictures beside or above each other join with the space between them, unless text or a third picture is there.
std::optional<CComplexPicturesDocumentModelGenerator::CPictureRegion>
CComplexPicturesDocumentModelGenerator::joinAligned(int first, int second) const
{
    const CPictureRegion& one = pictureRegions[first];
    const CPictureRegion& other = pictureRegions[second];
    const int verticalGap = VerticalGap(one.rect, other.rect);
    const int horizontalGap = HorizontalGap(one.rect, other.rect);
    if ((verticalGap > 0 && horizontalGap > 0) || std::max(verticalGap, horizontalGap) > toPixels(maxJoinedGap))
        return std::nullopt;

    const auto region = one.region->United(other.region);
    ImageWrapper::FillHoles(region);
    ImageWrapper::FillHorzSpaces(region);
    if (verticalGap > 0)
        region->Unite(createBridge(*region, one.rect, other.rect));
    CPictureRegion joined = unitedWith(one, other, region);

    if (!hasIntersection(one, other)) {
        const auto added = region->Subtracted(one.region)->Subtracted(other.region);
        const auto isChildInTheWay = [&](const CChildInstance& child) {
            return hasOverlapBlocks(child, added, joined.isBackground);
        };
        const auto isPictureInTheWay = [&](const CPictureRegion& picture) {
            return added->HasIntersection(picture.region);
        };
        if (std::ranges::any_of(children, isChildInTheWay) || std::ranges::any_of(pictureRegions, isPictureInTheWay))
            return std::nullopt;
    }
    CRects rects = region->GetFilledRects();
    straightenBounds(joined, false, rects);
    joined.SetRects(rects);
    return joined;
}

// A background may run under tiny blocks and those that lie on a picture already.
bool CComplexPicturesDocumentModelGenerator::hasOverlapBlocks(
    const CChildInstance& child, const Image::IRegion* region, bool onBackground) const
{
    for (int i = 0; i < SizeOf(child.blocks); ++i) {
        const CFoundBlock& block = *child.blocks[i];
        if (onBackground && (child.blocksOverPictures.Has(i) || isBlockTiny(block, child.instance->GetLineHeight())))
            continue;
        if (region->HasIntersection(block.GetSurroundingRect()))
            return true;
    }
    return false;
}

} // namespace Paginax
