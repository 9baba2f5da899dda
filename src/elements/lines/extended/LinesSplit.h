// A white channel that runs down through the spaces of several lines, and the choice among such channels.
// Private to the extended lines extractor.
#pragma once

#include "elements/lines/LineExtractionResult.h"

#include <paginax/platform/base/Map.h>

namespace Paginax::ExtendedLines {

using TLines = CArray<CPtr<const CLineDocumentModelObject>>;
using CDropCapsMap = CRectangularObjectsMap<const CDropCapDocumentModelObject>;

// Indexes of a result's lines; both ends are included.
struct CLineRange {
    int first = 0;
    int last = 0;

    bool operator==(const CLineRange&) const = default;
};

// The white between two words of a line.
struct CLineSpace {
    CSInterval Interval;
    const CLineDocumentModelObject* Line = nullptr;
    int LineIndex = 0;

    bool operator==(const CLineSpace&) const = default;
};

class CLinesSplit {
public:
    explicit CLinesSplit(const CLineSpace& space);

    // The columns that are white all the way, from the top of the first line to the bottom of the last.
    const CSRect& Rect() const { return rect; }
    // From top to bottom, at least one. Lines that the channel passes by have none.
    const CArray<CLineSpace>& Spaces() const { return spaces; }
    CLineRange Lines() const { return { spaces.front().LineIndex, spaces.back().LineIndex }; }
    int GetSpacesCount() const { return SizeOf(spaces); }
    int GetMaxSpace() const;
    // Each space in kernel heights of its own line.
    rational GetMaxRelativeSpace() const;

    // Extends the channel down to a space of a later line, unless what lies in between closes it.
    bool AddLineSpaceIfPossible(const CLineSpace& space, const TLines& lines, const CWordFragmentsMap& wordFragmentsMap,
        const CDropCapsMap& dropCapsMap);

private:
    CSRect rect;
    CArray<CLineSpace> spaces;
};

// What an obstacle leaves of a channel: the wider part beside it, or all when it is a mere speck in it.
CSInterval correctSplitInterval(CSInterval obstacle, CSInterval split);

// The split with more spaces goes first, then the wider.
struct CSplitsComparerByPriority {
    bool operator()(const CLinesSplit& first, const CLinesSplit& second) const;
};

// Removes the splits whose spaces are a run of another's. Leaves the rest in descending order of their counts.
void filterSubSplits(CArray<CLinesSplit>& splits);
void removeSelectedSplits(const CHashTable<CSRect>& rejected, CArray<CLinesSplit>& splits);
void filterVerticallyIncluded(CSInterval rows, CArray<CLinesSplit>& splits);
void removeIntersectedRects(CHashTable<CSRect>& rejected, CSInterval rows);

} // namespace Paginax::ExtendedLines
