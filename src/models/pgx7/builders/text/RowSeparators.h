// The separators of a block that may stand between two pieces of one text row, as the line builder asks about them:
// a black rule or a white gutter that parts them, or a dotted leader that joins them.
//
// Each question walks a list ordered by top down to the first separator below the gap, as the rules are stated; the
// walk is asked of an index, made at the first question, instead of being made separator by separator.
#pragma once

#include "models/pgx7/builders/DownwardWalk.h"

#include <optional>

namespace Pgx7 {

class CRowSeparators {
public:
    // Borrows both lists, which must not change while they are asked about. The black separators are taken from the
    // first, the white vertical ones from the second.
    CRowSeparators(const CImageObjectList& separators, const CImageObjectList& whiteSeparators);

    // A gap runs from the right of the left piece to the left of the right one, over the rows that the two share.

    // A black vertical rule that separates, crosses the gap, reaches its rows and is at least twice as tall.
    bool HasRuleAcross(const CSRect& gap) const;
    // A white vertical separator that crosses the gap, starting more than the margin above its bottom and ending more
    // than the margin below its top.
    bool HasGutterAcross(const CSRect& gap, int margin) const;
    // A dotted black leader that crosses the gap, starts in the lower half of the row that the pieces span together
    // and ends within that row's height of either piece.
    bool HasLeaderAcross(const CSRect& row, const CSRect& gap) const;

private:
    using CWalk = CDownwardWalk<CImageObject>;

    const CImageObjectList& separators;
    const CImageObjectList& whiteSeparators;
    mutable std::optional<CWalk> rules;
    mutable std::optional<CWalk> gutters;
    mutable std::optional<CWalk> leaders;
};

} // namespace Pgx7
