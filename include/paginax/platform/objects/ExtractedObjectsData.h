// How the extraction, a host or a test makes an IExtractedObjects: fill the lists in any order and hand them over.
#pragma once

#include <paginax/platform/image/Image.h>
#include <paginax/platform/objects/ExtendedRleImage.h>
#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/XObjectInfo.h>

#include <functional>

namespace Paginax {

// The resolutions of a page that the analysis takes, in dots per inch. Below the least, the lengths of a few points
// that it steps by come to no pixel, and its models weigh more hypotheses than they may; at the most, two lengths of
// 300 points still multiply within the 32 bits that they are taken in.
inline constexpr int MinPageResolution = 18;
inline constexpr int MaxPageResolution = 9600;

struct CExtractedObjectsData {
    template<class T>
    using CObjects = CArray<CPtr<const T>>;

    // Black and white; gives the page its size and resolution. The only thing that must be there. Its two resolutions
    // must be equal: a page of oblong pixels, such as a fax, is evened out first (Image::EvenOutResolution).
    CPtr<const Image::IImage> image;
    // When null, the image is labelled on first use.
    CPtr<const CExtendedRleImage> extendedImage;
    // When null, it is blank.
    CPtr<const CExtendedRleImage> invertedExtendedImage;
    // Its components are the page's gradient components.
    CPtr<const CExtendedRleImage> gradientImage;

    // The text lines are found in the words' ink: a word without raster info (SetRasterInfo) gives the line finders
    // no kernel, so that only the older engine's model reads text made of such words.
    CObjects<CWordFragment> wordFragments;
    CObjects<CWordFragment> verticalWordFragments;
    CObjects<CRasterComponent> rasterComponents;
    // Both orientations together.
    CObjects<CBlackSeparator> blackSeparators;
    CObjects<CDottedSeparator> dottedSeparators;
    CObjects<CGradientSeparator> gradientSeparators;
    CObjects<CWhiteSeparator> whiteSeparators;
    CObjects<CInvertedZone> invertedZones;
    int invertedZoneMargin = 0;
    CObjects<CTextureArea> textureAreas;

    CObjects<CWordFragment> visibleXWords;
    CObjects<CWordFragment> otherXWords;
    CObjects<CWordFragment> backgroundXImages;
    CObjects<CXVectorObject> xVectorObjects;

    // Finds the vertical words of a region; asked once for each region. Without it they are those of
    // verticalWordFragments that meet the region.
    std::function<CObjects<CWordFragment>(const IExtractedObjects& page, const Image::IRegion& region)>
        findVerticalWords;
};

// Sorts and indexes the objects; an object listed more than once is taken once. Whatever it accepts, in page content
// that CPageObjects accepts (StoredPageObjects.h), every operation of a segmentation session analyses. It refuses with
// the internal error, whose text names the list, the object's place in it, its rectangle and the rule, what the
// analysis cannot take:
// - an image that is missing, not black and white, or without pixels (0 wide or 0 high);
// - an image whose two resolutions differ, or whose resolution lies outside MinPageResolution to
//   MaxPageResolution;
// - a null object, an empty one, and one that leaves the page;
// - an object whose shape does not have the object's rectangle as its bounds (SetShape gives it them; a later
//   SetRect takes them away);
// - a quality that is undefined or outside 0 to 1024: the two of a word, those of separators and inverted zones;
// - a word with an upside-down kernel;
// - a vertical word in wordFragments: those go to verticalWordFragments;
// - a black separator with raster info whose statistics count no horizontal or no vertical run, as when its
//   components were added without their statistics;
// - raster statistics that the page cannot hold, of a component, or of a word's or a black separator's ink or of one
//   of its components: a count (black pixels, holes, runs along either axis) below 0 or above the page's pixels, or a
//   longest run below 0 or longer than the page's side along it; and a null component in a word's or a rule's ink;
// - an invertedZoneMargin farther from 0 than the side of the largest image (Image::MaxImageDimension).
// The vertical words that findVerticalWords gives are held to the same rules when they are asked for.
CPtr<const IExtractedObjects> CreateExtractedObjects(CExtractedObjectsData data);

// The internal error, with the rule in its words, unless the image is there and has one resolution from
// MinPageResolution to MaxPageResolution.
void CheckPageResolution(const Image::IImage* image);

} // namespace Paginax
