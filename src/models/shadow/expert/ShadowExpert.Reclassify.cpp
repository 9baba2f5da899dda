// Marking the undecided objects by the unshaded rectangle. Those that cross its border stay undecided.
#include "models/shadow/expert/ShadowExpert.h"

#include "toolset/geometry/RegionPredicates.h"

namespace Paginax {
namespace {

// An object is still inside when it sticks out by this length, but by no more than these parts of itself.
constexpr int maxOverhangInPuncts = 1;
constexpr rational maxHorzOverhang(1, 3);
constexpr rational maxVertOverhang(1, 4);

// A shaped fragment is shadow unless more than this part of its pixels is inside.
constexpr rational maxShadowShareInside(3, 4);

} // namespace

// Serves two stages: ShadowType picks which pair of marks is given out. UnshadedRect must already
// be final, as in detectNoiseShadow, where this is the last step.
void CShadowExpert::reclassifyObjectsByRect()
{
    VEXO_ASSUME(ShadowType == ST_Noise || ShadowType == ST_ByTextKernel);
    const TObjectShadowType inside = ShadowType == ST_Noise ? OST_NoiseNonShadow : OST_TextKernelNonShadow;
    const TObjectShadowType outside = ShadowType == ST_Noise ? OST_NoiseShadow : OST_TextKernelShadow;
    for (const CWordFragment* word : ShadowDescription.GetWordFragments())
        reclassifyWordFragment(word, inside, outside);
    for (const CBlackSeparator* separator : ShadowDescription.GetBlackSeparators())
        reclassifySeparator(separator, inside, outside);
    for (const CDottedSeparator* separator : ShadowDescription.GetDottedSeparators())
        reclassifySeparator(separator, inside, outside);
}

bool CShadowExpert::isInsideUnshadedRect(const CRectangularArea& object) const
{
    // The smaller limit wins. If one punct came to 4 pixels, a word 30 wide and 8 high could stick
    // out by min(4, 10) = 4 sideways but only min(4, 2) = 2 up or down. Objects under 3 pixels
    // wide or 4 high get no allowance on that axis.
    const int maxOverhang = toPixels(maxOverhangInPuncts);
    return object.IsInsideRect(UnshadedRect, -std::min(maxOverhang, maxHorzOverhang.TruncOf(object.Width())),
        -std::min(maxOverhang, maxVertOverhang.TruncOf(object.Height())));
}

void CShadowExpert::reclassifyWordFragment(
    const CWordFragment* word, TObjectShadowType inside, TObjectShadowType outside)
{
    // Marks from an earlier stage stand; only undecided words go on.
    if (isShadow(word) || isNonShadow(word))
        return;
    if (isInsideUnshadedRect(*word))
        return addMark(word, inside);
    // With an area of 400, an irregular fragment stays undecided from 301 pixels inside; at 300 it
    // becomes shadow. For other words any overlap is enough to stay undecided.
    const bool isUndecided = word->HasIrregularShape()
        ? ObjectRectIntersectionArea(word, UnshadedRect) > maxShadowShareInside.TruncOf(GetObjectArea(word))
        : word->Overlaps(UnshadedRect);
    if (isUndecided)
        return;

    addMark(word, outside);
    // A word off a corner gets two sides. An irregular fragment that straddles the border can be
    // shadow without getting a position.
    for (const TSide side : AllSides) {
        if (GapBeyond(UnshadedRect, side, word->Rect()) > 0)
            setShadowPosition(word, ShadowDescription, side, true);
    }
}

void CShadowExpert::reclassifySeparator(
    const CPageSeparator* separator, TObjectShadowType inside, TObjectShadowType outside)
{
    if (isShadow(separator) || isNonShadow(separator))
        return;
    if (isInsideUnshadedRect(*separator))
        return addMark(separator, inside);
    // Unlike irregular words, separators have no area test.
    if (separator->Overlaps(UnshadedRect))
        return;

    addMark(separator, outside);
    const auto sticksOut = [&](TSide side) { return Inset(UnshadedRect, side, separator->Rect()) < 0; };
    for (const TAxis axis : AllAxes) {
        // At most one side per axis is recorded; when both ends stick out, the end side is taken.
        const TSide side = sticksOut(EndSide(axis)) ? EndSide(axis) : StartSide(axis);
        // A rule parallel to the side need only stick out past it. One that runs across must lie
        // wholly beyond, so a long horizontal rule above the rectangle counts for the top but not
        // for left or right.
        const bool runsAlongSide = separator->Axis() != axis;
        if (sticksOut(side) && (runsAlongSide || GapBeyond(UnshadedRect, side, separator->Rect()) > 0))
            setShadowPosition(separator, ShadowDescription, side, true);
    }
}

} // namespace Paginax
