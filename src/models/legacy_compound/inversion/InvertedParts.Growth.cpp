#include "models/legacy_compound/inversion/InvertedParts.h"

#include "toolset/geometry/Rects.h"

namespace Paginax::Legacy {
namespace {

// A fragment below this is a picture.
constexpr CQuality pictureQualityLimit{ 341 };
// A part grows over a picture that is this near, in line heights, and faces it with more than this share of a side.
constexpr rational maxPictureDistance{ 2, 3 };
constexpr rational minFacingShare{ 3, 4 };
// More of a picture than this share of the part's area is too much to take in.
constexpr rational maxPictureShare{ 2, 3 };
// Nor does it take in a dense one: the black pixels of a row, in line heights, or half the row if that is more.
constexpr int maxRowInk = 8;
// A large picture this near, in line heights, makes the part a piece of itself.
constexpr rational largePictureDistance{ 1, 4 };

using CIndexes = CArray<int>;

bool isPicture(const CWordFragment& fragment)
{
    return fragment.TextQuality() < pictureQualityLimit && fragment.RasterInfo() != nullptr;
}

void expandInversionRectByPictures(const IExtractedObjects& objects, int lineHeight, CSRect& rect)
{
    const int distance = maxPictureDistance.TruncOf(lineHeight);
    const int64_t maxAddedArea = maxPictureShare.TruncOf(rect.Area());
    for (const CWordFragment* fragment : objects.WordFragments().GetRectObjects(rect.Inflated(2 * distance))) {
        const CSRect& picture = fragment->Rect();
        const bool faces = std::ranges::any_of(AllAxes,
            [&](TAxis axis) { return Overlap(picture, rect, axis) > minFacingShare.TruncOf(picture.Length(axis)); });
        const int64_t inkLimit = WideProduct(std::max(maxRowInk * lineHeight, picture.Width() / 2), picture.Height());
        if (isPicture(*fragment) && picture.Intersects(rect.Inflated(distance)) && faces
            && picture.Area() - IntersectionArea(picture, rect) <= maxAddedArea
            && fragment->RasterInfo()->BlackPixelsCount() < inkLimit)
            rect |= picture;
    }
}

// False when a large picture sticks out of the rectangle.
bool checkInversionRectByLargePictures(const IExtractedObjects& objects, int lineHeight, const CSRect& rect)
{
    const CSRect vicinity = rect.Inflated(largePictureDistance.TruncOf(lineHeight));
    return std::ranges::none_of(objects.WordFragments().GetRectObjects(vicinity), [&](const CWordFragment* fragment) {
        return isPicture(*fragment) && !rect.Contains(fragment->Rect())
            && fragment->Area() > maxPictureShare.TruncOf(rect.Area());
    });
}

// The union of the merged parts, after all that it overlaps have been added to them.
CSRect mergeRects(const CInvertedParts& parts, CIndexes& merged)
{
    CSRect rect = UnionOfRects(merged, [&](int index) { return parts[index].rect; });
    for (int count = 0; std::exchange(count, SizeOf(merged)) != SizeOf(merged);) {
        for (int i = 0; i < SizeOf(parts); ++i) {
            if (!HasItem(merged, i) && parts[i].rect.Intersects(rect)) {
                rect |= parts[i].rect;
                merged.push_back(i);
            }
        }
    }
    return rect;
}

// Whether the union covers more of some normal content than any one of its parts did.
bool hasNewIntersection(
    const CRects& normalRects, const CSRect& mergedRect, const CInvertedParts& parts, const CIndexes& merged)
{
    return std::ranges::any_of(ItemsOverlapping(normalRects, mergedRect), [&](const CSRect& normal) {
        return std::ranges::none_of(
            merged, [&](int index) { return (parts[index].rect & normal) == (mergedRect & normal); });
    });
}

bool tryToMergeRects(CInvertedParts& parts, int first, int second, const CRects& normalRects)
{
    CIndexes merged{ first, second };
    const CSRect rect = mergeRects(parts, merged);
    if (hasNewIntersection(normalRects, rect, parts, merged))
        return false;
    parts[first].rect = rect;
    std::ranges::sort(merged, std::greater());
    for (const int index : merged) {
        if (index != first)
            parts.erase(parts.begin() + index);
    }
    return true;
}

// One pass, in which each part takes one partner at most. Partners must overlap on the axis, if there is one.
void mergeRects(CInvertedParts& parts, const CRects& normalRects, int distance, std::optional<TAxis> sharedAxis)
{
    for (int first = 0; first < SizeOf(parts); ++first) {
        const CSRect rect = parts[first].rect;
        for (int second = SizeOf(parts) - 1; second > first; --second) {
            const CSRect other = parts[second].rect;
            const bool areAligned = !sharedAxis || rect.Interval(*sharedAxis).Intersects(other.Interval(*sharedAxis));
            if (areAligned && rect.Inflated(distance).Intersects(other)
                && tryToMergeRects(parts, first, second, normalRects))
                break;
        }
    }
}

} // namespace

CInvertedParts createInvertedRects(
    const CDocumentModelContext& context, const CRects& invertedRects, const CRects& normalRects, int pageLineHeight)
{
    const IExtractedObjects& objects = context.ExtractedObjects();
    CInvertedParts parts;
    for (CSRect rect : invertedRects) {
        for (const CInvertedZone* zone : objects.InvertedZones()) {
            if (zone->Overlaps(rect) && !AnyOverlaps(normalRects, rect | zone->Rect()))
                rect |= zone->Rect();
        }
        expandInversionRectByPictures(objects, pageLineHeight, rect);
        parts.emplace_back().rect = rect & context.GetRect();
    }

    mergeRects(parts, normalRects, pageLineHeight, AX_Horizontal);
    mergeRects(parts, normalRects, pageLineHeight, AX_Vertical);
    mergeRects(parts, normalRects, pageLineHeight, std::nullopt);
    std::erase_if(parts, [&](const CInvertedPagePart& part) {
        return !checkInversionRectByLargePictures(objects, pageLineHeight, part.rect);
    });

    for (CInvertedPagePart& part : parts) {
        const CSRect expanded = part.rect.Inflated(MaxBlockExpansion(context));
        part.bounds = AnyOverlaps(normalRects, expanded) ? part.rect : expanded;
    }
    return parts;
}

} // namespace Paginax::Legacy
