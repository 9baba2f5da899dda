// Tests that tell the pictures in a table from the other ink that is no text.
#pragma once

#include "elements/grid/TableStructure.h"

namespace Paginax {

class IExtractedObjects;

namespace TableQuality {

// The split point is drawn, and the rectangle lies on its line.
bool isInsideExplicitSplitPoint(const CSRect& rect, const CSplitPoint& splitPoint, int tolerance);

// A piece of the grid's lines.
bool isDummyPicture(const CWordFragment& word, const CTableGridStructure& grid, int lineHeight);
// The diagonal that divides the corner between the two headers.
bool isSlantedLineInTopLeftCell(const CWordFragment& word, const CTableStructure& structure);
// What is left of a shaded area, whose edges are gradient separators.
bool isBinarizationDefect(const CWordFragment& word, const IExtractedObjects& objects);
// Thin ink at which a horizontal and a vertical rule end.
bool IsSeparatorsJunction(const CWordFragment& word, const IExtractedObjects& objects);
bool isLinePart(const CLineFragments& lines, const CWordFragment& word, int lineHeight);

// Only a table with most of its lines drawn is believed to hold pictures.
bool canTableContainPictures(const CTableStructure& structure);

} // namespace TableQuality
} // namespace Paginax
