/*
 * Decides which level horizontal pieces become one separator. TryToMerge screens a pair by flags,
 * shape, length and gap, then asks areLevel whether the two lie at one height; a gap of a whole
 * step or more must also be explained by an old vertical separator. The two CanGo methods bound
 * the walk with the same edge shift that areLevel allows. The limits are all derived from the
 * working resolution.
 */
#include "models/pgx7/builders/pictures/SeparatorBuilder.h"

#include "models/pgx7/builders/ObjectTools.h"

namespace Pgx7 {
namespace {

// At a working resolution of 300 a step is 15, so a gap must stay under 7 * 15 = 105.
constexpr int maxGapSteps = 7;

} // namespace

CBSEMergeParams::CBSEMergeParams()
    : MaxEdgeShift(WorkingResolution() / 50)
    , GapStep(WorkingResolution() / 20)
    , MinLength(WorkingResolution())
{
}

bool CSeparatorBuilder::TryToMerge(CImageObject*& current, CImageObject* other) const
{
    // The search through the old separators comes last and runs only for a gap of a step or more.
    // Two pieces that are both shorter than MinLength never join, however close they lie.
    const int gap = Distance(*current, *other, AX_Horizontal);
    if (!AgreeIn(*current, *other, IOT_INVERTED) || !AgreeIn(*current, *other, IOT_DOTTED_SEPARATOR)
        || current->Height() > current->Width() || other->Height() > other->Width()
        || std::max(current->Width(), other->Width()) < params.MinLength || gap >= maxGapSteps * params.GapStep
        || !areLevel(current->Rect(), other->Rect())
        || (gap >= params.GapStep && !checkHorizontalMergeOnOldSeparators(*current, *other)))
        return false;

    // Pieces of which only some were removed from the image stay known as children.
    if (!AgreeIn(*current, *other, IOT_REMOVED_FROM_IMAGE) || current->HasChildren() || other->HasChildren()) {
        // The copies are taken before Merge, while each piece still has its own rectangle.
        for (CImageObject* piece : { current, other }) {
            if (!piece->HasChildren())
                piece->Children.AddLast(piece->MakeCopy());
        }
    }
    current->Merge(other);
    return true;
}

bool CSeparatorBuilder::CanGoForward(const CImageObject* current, const CImageObject* next) const
{
    // This bound loses no level pair: if the tops differ by less than MaxEdgeShift, next starts
    // less than that below the bottom of current.
    return current->Bottom() + params.MaxEdgeShift > next->Top();
}

bool CSeparatorBuilder::CanGoBackward(const CImageObject* current, const CImageObject* previous) const
{
    return CanGoForward(previous, current);
}

bool CSeparatorBuilder::areLevel(const CSRect& first, const CSRect& second) const
{
    if (first.Contains(second) || second.Contains(first))
        return true;
    // A piece that lies strictly within the other's columns runs parallel to it and does not
    // continue it.
    const auto liesAlong = [](const CSRect& inner, const CSRect& outer) {
        return inner.left > outer.left && inner.right < outer.right;
    };
    return !liesAlong(first, second) && !liesAlong(second, first)
        && std::max(std::abs(first.top - second.top), std::abs(first.bottom - second.bottom)) < params.MaxEdgeShift;
}

// The first vertical separator in the gap reaches the other piece, or nearly.
bool CSeparatorBuilder::checkHorizontalMergeOnOldSeparators(
    const CImageObject& current, const CImageObject& other) const
{
    if (oldSeparators == nullptr)
        return false;
    // The columns between the two pieces, over the rows of both.
    const CSRect gap(std::min(current.Right(), other.Right()), std::min(current.Top(), other.Top()),
        std::max(current.Left(), other.Left()), std::max(current.Bottom(), other.Bottom()));
    for (const CImageObject& separator : *oldSeparators) {
        // The first upright separator found in the gap settles the answer, even if a later one
        // would reach the other piece.
        if (separator.Height() > separator.Width() && separator.Rect().SharesPixels(gap))
            return separator.OverlapsHorizontally(other.Rect(), separator.Width() + params.GapStep);
    }
    return false;
}

} // namespace Pgx7
