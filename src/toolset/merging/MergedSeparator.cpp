/*
 * Supplies the rules for joining separator pieces of one direction into longer ones.
 * PrepareToBuild orders the list, CanMerge picks the pieces that may start a merge, and the two
 * CanGo methods bound the walk from there. TryToMerge makes the closer test and lets the current
 * piece absorb the other.
 */
#include "toolset/merging/MergedSeparator.h"

#include "toolset/geometry/RectComparers.h"

namespace Paginax {

CMergedSeparator::CMergedSeparator(const CSRect& rect, bool isVertical, bool isExplicit)
    : CRectangularArea(rect)
    , IsVertical(isVertical)
    , IsExplicit(isExplicit)
{
}

void CMergedSeparator::MergeWith(const CMergedSeparator& other)
{
    VEXO_ASSUME(IsVertical == other.IsVertical);
    IsExplicit = IsExplicit || other.IsExplicit;
    SetRect(Rect() | other.Rect());
}

CMergedSeparatorBuilder::CMergedSeparatorBuilder(int maxGapAlong, int maxGapAcross, bool isVertical)
    : maxGapAlong(maxGapAlong)
    , maxGapAcross(maxGapAcross)
    , along(isVertical ? AX_Vertical : AX_Horizontal)
{
}

void CMergedSeparatorBuilder::PrepareToBuild(CList<CMergedSeparator>& list)
{
    SortByRect<SRectComparerByTopLeft>(list, along == AX_Horizontal);
}

bool CMergedSeparatorBuilder::CanMerge(const CMergedSeparator* piece) const
{
    return piece->IsExplicit;
}

bool CMergedSeparatorBuilder::TryToMerge(CMergedSeparator*& current, CMergedSeparator* other) const
{
    // The direction is compared before MergeWith is called, so its assumption holds. With 20
    // allowed along and 3 across, pieces 15 apart along and 2 across are joined; at 4 across they
    // stay apart.
    if (current->IsVertical != other->IsVertical || Gap(current->Rect(), other->Rect(), CrossAxis(along)) > maxGapAcross
        || Gap(current->Rect(), other->Rect(), along) > maxGapAlong)
        return false;
    current->MergeWith(*other);
    // MergeWith reads the other piece, so deletion has to come last. After a true result the
    // caller must not use it.
    other->Delete();
    return true;
}

bool CMergedSeparatorBuilder::CanGoForward(const CMergedSeparator* current, const CMergedSeparator* next) const
{
    return isWithinReach(*current, *next);
}

bool CMergedSeparatorBuilder::CanGoBackward(const CMergedSeparator* current, const CMergedSeparator* previous) const
{
    return isWithinReach(*previous, *current);
}

// The list is ordered across the separators, yet the walk reaches as far as the gap allowed along them.
bool CMergedSeparatorBuilder::isWithinReach(const CMergedSeparator& earlier, const CMergedSeparator& later) const
{
    return GapBeyond(earlier.Rect(), EndSide(CrossAxis(along)), later.Rect()) <= maxGapAlong;
}

} // namespace Paginax
