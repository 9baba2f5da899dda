// What the extractors of a table's horizontal and vertical split points share. An axis is the one along which the
// split points run.
#pragma once

#include "elements/grid/TableGridStructure.h"

namespace Paginax {

class CDottedSeparator;
class IExtractedObjects;

namespace SplitPointsExtraction {

CPtr<CSplitPoint> CreateSplitPoint(TAxis axis, const CSRect& rect, unsigned cause, CQuality quality);

// Adds a split point two pixels thick on an edge of the area, as far as it lies inside the table.
void AddEdgeSplitPoint(TAxis axis, const CSRect& area, int edge, const CSRect& tableRect, unsigned cause,
    CQuality quality, CChangeableSplitPoints& splitPoints);

// Both edges of every inverted zone, where they lie inside the table.
CChangeableSplitPoints CreateInversionSplitPoints(
    TAxis axis, const IExtractedObjects& objects, const CSRect& tableRect);

// Unites those that overlap or touch across the cut, however far apart along it. They come sorted by their near edges.
void MergeTouchingSplitPoints(CChangeableSplitPoints& splitPoints);
void SortAndMergeSplitPoints(CChangeableSplitPoints& splitPoints);

// Its dots are close together and mostly small by the given measure: it is a rule, and not a row of characters.
bool IsDottedRule(const CDottedSeparator& separator, int lineHeight, int (CSRect::*dotSize)() const);

} // namespace SplitPointsExtraction
} // namespace Paginax
