// The marks that lie where a vertical and a horizontal black rule of a block end or meet: the corners of a frame, which
// are no text. Each rule is looked for among those above the mark's bottom, through an index of the rules that is made
// at the first question.
#pragma once

#include "models/pgx7/builders/DownwardWalk.h"

#include <optional>

namespace Pgx7 {

class CRXYCBlock;

class CFrameCorners {
public:
    // Borrows the block's separators, ordered by top, which must not change while it is asked.
    explicit CFrameCorners(const CImageObjectList& separators);

    // A compact blob of ink, text or picture but no line, on the ends of a vertical and of a horizontal black rule.
    bool IsCorner(const CImageObject& object) const;

private:
    const CImageObjectList& separators;
    mutable std::optional<CDownwardWalk<CImageObject>> blackRules;
};

// Moves the corners out of the block and out of every block below it, to the end of the list, each turned back by the
// skew of its block. Asks the host whether to go on at every object.
void removeObjOnSeps(CRXYCBlock& block, CImageObjectList& pageObjectsList);

} // namespace Pgx7
