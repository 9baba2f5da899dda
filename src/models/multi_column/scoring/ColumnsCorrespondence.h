// How much the columns of a hypothesis look like columns of one page. Each penalty is best when nothing is wrong.
#pragma once

#include "models/multi_column/Page.h"

namespace Paginax::MultyColumn {

// The alignment that most of the text has, and the cost of the columns that have another. Having none is worst.
TAlignment calculateAlignment(const CColumns& columns);
CQuality calculateAlignmentPenalty(const CColumns& columns, TAlignment alignment);

// Neighbours keep apart.
CQuality calculateIntercolumnOverlapPenalty(const CPage& page, const CColumns& columns);
// They are equally wide.
CQuality calculateWidthPenalty(const CColumns& columns);
// They start and end together, unless an incut takes the place.
CQuality calculateHeightPenalty(const CPage& page, const CColumns& columns, const CIncutInstances& incuts);
// They stand side by side over too many lines for chance.
CQuality calculateCoincidenceLikePenalty(const CPage& page, const CColumns& columns, const CIncutInstances& incuts);
// The strip, which may be null, does not stick out far beyond them.
CQuality calculateColumnsHeaderOrFooterCorrespondence(
    const CPage& page, const CColumns& columns, const CDocumentModelInstance* strip);

} // namespace Paginax::MultyColumn
