// What is left of a column's region beside its incuts. An incut with an exact region is always cut out as it is.
// Without any incut the result is the given region itself.
#pragma once

#include "elements/paragraphs/TextColumnIncut.h"

namespace Paginax {

class IExtractedObjects;

// Toward which edges of the region the rectangle of an incut is stretched.
enum TIncutStretch { IST_OwnSide, IST_BothSides };

CPtr<const Image::IRegion> CalculateRegionWithoutTextColumnIncuts(
    const Image::IRegion* region, const CArray<CTextColumnIncut>& incuts, TIncutStretch stretch);

// The same on the incuts' own sides, but the column gets half of the white margin around their content.
CPtr<const Image::IRegion> CalculateExtractionRegion(
    const Image::IRegion* region, const CArray<CTextColumnIncut>& incuts, const IExtractedObjects& objects);

} // namespace Paginax
