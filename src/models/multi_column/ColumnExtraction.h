// From column regions to text columns, and from incuts to the instances inside them.
// The "other regions" are what belongs to no column; one that reaches into a column indents it.
#pragma once

#include "elements/lines/LineExtractionResult.h"
#include "models/multi_column/Hypothesis.h"

namespace Paginax::MultyColumn {

// Fills the hypothesis's columns and column incuts, each column with the set of incuts that suits it best.
// False when some column is missing or poor.
bool extractColumns(
    const CPage& page, const CRegions& columnRegions, const CRegions& otherRegions, CHypothesis& hypothesis);

// One extraction, which may change the incuts; null when it finds no column. The region's lines may be null.
CPtr<const CColumn> extractColumn(const CPage& page, const Image::IRegion* region, const CRegions& otherRegions,
    CArray<CTextColumnIncut>& incuts, const CLineExtractionResult* lines);

// Fills the hypothesis's incut instances from its column incuts and from these regions, outside its strips.
// What yields no instance is dropped.
void extractIncuts(const CPage& page, const CRegions& intercolumnIncutRegions, CHypothesis& hypothesis);

} // namespace Paginax::MultyColumn
