#include "models/shadow/estimates/StripObjects.h"

namespace Paginax {

CObjectsAroundLine::CObjectsAroundLine(const CShadowLines& lines)
    : bad(lines.Bad)
    , words(lines.GarbageWords)
    , rules(lines.BlackSeparators)
{
}

CStripCandidates::CStripCandidates(const CShadowLines::CLines& lines)
    : lines(lines)
    , index(lines)
{
}

// A rectangle that holds a word of some extent meets it strictly; an empty or reversed one is held otherwise, and is
// put to every candidate.
bool CStripCandidates::HoldInside(const CWordFragment& word) const
{
    const auto holds = [&](const CLineFragment* line) { return word.IsInsideRect(line->Rect()); };
    if (word.Rect().IsRectEmpty())
        return std::ranges::any_of(lines, holds);
    return std::ranges::any_of(index.GetRectObjects(word.Rect()), holds);
}

} // namespace Paginax
