// Turns the page objects of a region into the obstacles that column boundaries must go around.
#pragma once

#include "elements/division/graph/DivisionWord.h"
#include "elements/separators/SeparatorVariant.h"

#include <optional>

namespace Paginax {

class CWordFragment;
class IObjectsExtractionParams;

struct CDivisionWords {
    CPointerArray<const CDivisionWord> Words;
    // No obstacles, but given to the nearest column in the end: tiny marks, and rules at the region's top or bottom.
    CArray<const CWordFragment*> PunctuationFragments;
    CArray<CSeparatorVariant> HorzSeparators;
    // Of the main text.
    int KernelHeight = -1;
};

// Undivisible regions, embedded images, inverted zones, text and horizontal rules, in this order. What the first three
// kinds cover is closed to the later ones. None when the region has no sure text of a legible size.
std::optional<CDivisionWords> CreateDivisionWords(const IExtractedObjects& objects,
    const IObjectsExtractionParams& params, const Image::IRegion& region,
    std::span<const CPtr<const Image::IRegion>> undivisibleRegions);

// The part of a shape, or of a rectangle, that lies in the free space. There must be such a part.
std::unique_ptr<CDivisionWord> CutRegionByRegion(
    const Image::IRegion& shape, const Image::IRegion& freeSpace, CDivisionWord::TWordSource source);
std::unique_ptr<CDivisionWord> CutRectByRegion(
    const CSRect& rect, const Image::IRegion& freeSpace, CDivisionWord::TWordSource source);

} // namespace Paginax
