// The text obstacles. They are pieces of lines rather than words: a boundary must not pass between the words of a line,
// yet must pass between the lines of two columns.
#pragma once

#include "elements/division/graph/DivisionWord.h"

#include <optional>

namespace Paginax {

class CWordFragment;
class IExtractedObjects;
class IObjectsExtractionParams;

struct CTextDivisionWords {
    CPointerArray<const CDivisionWord> Words;
    // Marks too small to be obstacles.
    CArray<const CWordFragment*> PunctuationFragments;
};

// Each fragment reaches into the free space, to which the words are cut. None when there is no sure line of a legible
// height.
std::optional<CTextDivisionWords> CreateDivisionWordsByWordObjects(const IExtractedObjects& objects,
    const IObjectsExtractionParams& params, const CSRect& regionRect, const Image::IRegion& freeSpace,
    std::span<const CWordFragment* const> fragments);

} // namespace Paginax
