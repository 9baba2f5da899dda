// How the search for incuts by large noise finds the neighbours of fragments and rectangles. Private to the incuts
// finder.
//
// Each fragment is held against its neighbours only, found through a spatial index, and the results are those of
// holding every fragment against every other, fragment for fragment in the same order.
#pragma once

#include <paginax/platform/objects/WordFragment.h>

#include <algorithm>
#include <functional>
#include <ranges>
#include <span>

namespace Paginax {

// Each noise fragment not yet taken, in order, starts a rectangle, which then takes in every later fragment not yet
// taken that meets it as it has grown so far. A fragment passed over is not looked at again for that rectangle. A
// fragment is taken when its scratch field is not 0, and taking it sets the field to 1.
CArray<CSRect> groupNoise(const CArray<const CWordFragment*>& noise);

// Each rectangle in turn takes in every left-over fragment that meets it as it was at the start of its turn, taken
// before or not.
void mergeCutNoiseRects(const CArray<CPtr<const CWordFragment>>& leftOver, CArray<CSRect>& rects);

// Whether a word that meets the band passes the test. Strips of the band that widen from the near side are looked into
// first, as the nearest words mostly settle it; the band as a whole decides when they do not.
bool AnyWordNear(const CWordFragments& words, const CSRect& band, TSide nearSide, int firstDepth, const auto& passes)
{
    for (int depth = std::max(firstDepth, 1); depth < band.Length(AxisOf(nearSide)); depth *= 2) {
        if (std::ranges::any_of(words.GetRectObjects(band.InnerStrip(nearSide, depth)), passes))
            return true;
    }
    return std::ranges::any_of(words.GetRectObjects(band), passes);
}

// The rectangle grown by the components of the region that lie within the rows of the free space and reach it: they
// overlap it, by more than half their width in its columns. What one adds may bring another within reach. A component
// that reaches the rectangle reaches any larger one, so the rectangle ends the same whatever the order in which they
// are added, and only those that meet what it gained since it was last looked into need be asked. An empty rectangle,
// which a component does not contain once added, is grown by every component in turn, from the last, as long as one
// adds anything.
template<class Components>
CSRect GrowByGradientComponents(
    const Components& components, const CSRect& freeSpace, const CSRect& regionRect, CSRect rect)
{
    const auto isInFreeSpace = [&](const auto* component) {
        return component->IsInsideRect(regionRect)
            && freeSpace.VertInterval().Contains(component->Rect().VertInterval());
    };
    const auto reaches = [&](const auto* component) {
        return component->Overlaps(rect) && HorizontalOverlap(component->Rect(), rect) > component->Width() / 2;
    };
    const auto inFreeSpace = std::views::filter(isInFreeSpace);
    for (CSRect before, lookedInto; before != rect;) {
        before = rect;
        if (rect.IsEmpty()) {
            const auto all = components.GetRectObjects(freeSpace);
            for (const auto* component : all | inFreeSpace | std::views::reverse) {
                if (reaches(component))
                    rect |= component->Rect();
            }
            continue;
        }
        // A component that did not reach the rectangle when it was looked at, and reaches it now, meets what the
        // rectangle has gained since: only that is looked into again.
        const CSRect gained[] = { { before.left, before.top, before.right, lookedInto.top },
            { before.left, lookedInto.bottom, before.right, before.bottom },
            { before.left, lookedInto.top, lookedInto.left, lookedInto.bottom },
            { lookedInto.right, lookedInto.top, before.right, lookedInto.bottom } };
        for (const CSRect& part :
            lookedInto.IsEmpty() ? std::span<const CSRect>(&before, 1) : std::span<const CSRect>(gained)) {
            if (part.IsEmpty())
                continue;
            for (const auto* component : components.GetRectObjects(part)) {
                if (component->Overlaps(freeSpace) && isInFreeSpace(component) && reaches(component))
                    rect |= component->Rect();
            }
        }
        lookedInto = before;
    }
    return rect;
}

// The left-over fragments that the noise rectangles grow over, each rectangle in its turn: downward by top, then upward
// by bottom. A fragment taken in a turn leaves the walks of the later turns. Ties come in the order that sorting one
// list, stably, by top and then by bottom at every turn leaves them: by top and then the order given in the first
// turn, by top, bottom and that order later; by bottom, top and that order upward. Each walk starts where a search
// finds its first fragment and steps over those that have left, so that a turn costs what it looks at.
class CNoiseExpansion {
public:
    explicit CNoiseExpansion(const CArray<const CWordFragment*>& candidates);

    // Offers the fragments whose top is at or below the rectangle's, by top, until one lies more than `maxGap` below
    // its bottom or `takeOrPass` says no.
    void WalkDown(const CSRect& rect, int maxGap, const std::function<bool(const CWordFragment*)>& takeOrPass);
    // Offers the fragments whose bottom is at or above the rectangle's top and at most `maxGap` above it, by bottom
    // from the lowest, until `takeOrPass` says no.
    void WalkUp(const CSRect& rect, int maxGap, const std::function<bool(const CWordFragment*)>& takeOrPass);
    // Whether a fragment was taken in this turn; those taken leave the walks.
    bool EndTurn();

private:
    using CPlaces = CArray<int>;
    // The fragments' numbers in one order, with a way past those that have left.
    struct COrder {
        CPlaces numbers;
        // Where to look on from a place whose fragment has left: no fragment between is still there.
        CPlaces next;

        // The first place from `place` on whose fragment is still there, or the end.
        int From(int place, const CArray<bool>& hasLeft);
    };

    CArray<const CWordFragment*> candidates;
    CArray<bool> hasLeft;
    COrder firstByTop;
    COrder byTop;
    // From the lowest bottom up.
    COrder upward;
    // What this turn has offered, which may have been taken.
    CPlaces offered;
    bool isFirstTurn = true;
};

} // namespace Paginax
