// The light-on-dark parts of an area: growing them from inverted blocks, and fitting them into the area's corners.
// "Normal" rectangles are the places of the other content, which no part may take in.
#pragma once

#include "models/legacy_compound/areas/PageArea.h"

namespace Paginax::Legacy {

struct CInvertedPagePart {
    CSRect rect;
    // The room that it takes from the area. Once it is classified, this reaches a corner.
    CSRect bounds;
    bool isTop = false;
    bool isLeft = false;
    // What is analysed; null until the areas are created.
    CPtr<const Image::IRegion> region;
};

using CInvertedParts = CArray<CInvertedPagePart>;
using CRects = CArray<CSRect>;

// Grows each rectangle over the zones and the pictures that it touches, and joins close ones.
CInvertedParts createInvertedRects(
    const CDocumentModelContext& context, const CRects& invertedRects, const CRects& normalRects, int pageLineHeight);

// Extends the bounds of each part to a corner of the area, drops the parts that reach none, and puts the rest in
// reading order. False when a dropped part is in the way of another.
bool classifyInvertedRects(const CSRect& areaRect, const CRects& normalRects, CInvertedParts& parts);

// Moves the two free edges into the white gaps beside them.
void setBoundsToGaps(const CDocumentModelContext& context, CInvertedPagePart& part);

// Gives the parts their regions, and drops those that have none.
void createInvertedAreas(const CDocumentModelContext& context, const Image::IRegion* areaRegion, CInvertedParts& parts);

} // namespace Paginax::Legacy
