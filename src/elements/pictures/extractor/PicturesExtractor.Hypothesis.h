// The working types of the pictures extractor. Private to it.
#pragma once

#include "elements/pictures/extractor/PicturesExtractor.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {

// A paragraph of this quality is surely text, and one below the lower quality may be a picture.
inline constexpr CQuality MinSurePictureParagraphQuality{ 768 };
inline constexpr CQuality MinTextPictureParagraphQuality{ 512 };

struct CPicturesExtractor::CPictureHypothesis {
    CSRect rect;
    CQuality quality = BestQuality;
    CArray<CPtr<CUnconstrainedText>> texts;
    // The box that frames it, or null. One of the boxes of the current extraction.
    const CSeparatorsBox* boundBox = nullptr;
    // The raster images of the source document that match it.
    CArray<const CWordFragment*> xWordFragments;

    explicit CPictureHypothesis(const CSRect& rect)
        : rect(rect)
    {
    }

    const CSRect& Rect() const { return rect; }
    bool HasBoundBox() const { return boundBox != nullptr; }
    bool HasBoundSeparator(TSide side) const { return HasBoundBox() && !boundBox->GetBorder(side).Separators.empty(); }

    void MergeWith(const CPictureHypothesis& other)
    {
        rect |= other.rect;
        AppendArray(other.xWordFragments, xWordFragments);
    }
};

// What a hypothesis may grow over.
struct CPicturesExtractor::CNearbyObjects {
    CAreas paragraphLines;
    CAreas invertedZones;
    CAreas boxAreas;
    // Those that frame no box.
    CAreas freeSeparators;
    CAreas textureAreas;

    // What stays in a picture when the text in it is left out.
    CAreas Obstacles() const
    {
        CAreas obstacles = invertedZones;
        AppendArray(boxAreas, obstacles);
        AppendArray(freeSeparators, obstacles);
        return obstacles;
    }
};

} // namespace Paginax
