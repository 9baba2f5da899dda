// Finds the channels through the lines of a result that are wide enough for their length. A sweep from left to right
// stacks, at every position, the spaces that cover it. Private to the extended lines extractor.
#pragma once

#include "elements/lines/extended/LinesSplit.h"

namespace Paginax::ExtendedLines {

class CLinesSplitsFinder {
public:
    // Borrows the result; the splits borrow its lines.
    explicit CLinesSplitsFinder(const CLineExtractionResult& result);

    // No two have the same rectangle.
    CArray<CLinesSplit> createLinesSplits() const;

private:
    struct CCandidates;

    const TLines& lines;
    const CWordFragmentsMap wordFragmentsMap;
    const CDropCapsMap dropCapsMap;

    void addNewLinesSplits(const CArray<const CLineSpace*>& activeSpaces, CCandidates& candidates) const;
    void tryToAddNewSplit(CLinesSplit split, CCandidates& candidates) const;
    bool isGoodSplit(const CLinesSplit& split) const;
    bool isInsideParagraph(const CLineSpace& space) const;
};

} // namespace Paginax::ExtendedLines
