/*
 * Tests, copies and hands over the four arrays of a result together.
 */
#include "elements/lines/LineExtractionResult.h"

namespace Paginax {

bool CLineExtractionResult::IsEmpty() const
{
    // Failure intervals alone make a result non-empty.
    return Lines.empty() && DropCaps.empty() && FailureIntervals.empty() && WordFragments.empty();
}

void CLineExtractionResult::CopyTo(CLineExtractionResult& target) const
{
    target = *this;
}

void CLineExtractionResult::MoveTo(CLineExtractionResult& target)
{
    // What the target held is replaced, not merged.
    if (&target != this)
        target = std::exchange(*this, {});
}

} // namespace Paginax
