#include "models/shadow/kernel/TextKernelObjects.h"

#include <paginax/platform/base/Map.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

namespace Paginax {
namespace {

// How much of an object must lie in the rectangle to take part.
constexpr rational minKernelLineShare(5, 10);
constexpr rational minKernelSeparatorShare(9, 10);

// A word outside the good lines joins the kernel when it looks like a piece of a line.
constexpr int minLineLikeElongation = 3;
constexpr rational maxLineLikeHeightRatio(3, 2);
constexpr CQuality lineLikeQualityBound{ 256 };

using CKernelObjects = CHashTable<const CRectangularArea*>;

bool isShareInside(const CRectangularArea& object, const CSRect& rect, rational minShare)
{
    return IntersectionArea(object.Rect(), rect) >= minShare.CeilOf(object.Area());
}

bool isLineLike(const CWordFragment& word, int lineHeight)
{
    const int thickness = word.Rect().Length(CrossAxis(word.Axis()));
    return word.Rect().Length(word.Axis()) >= minLineLikeElongation * thickness
        && maxLineLikeHeightRatio * lineHeight >= thickness && maxLineLikeHeightRatio * thickness >= lineHeight
        && word.TextQuality() > lineLikeQualityBound;
}

void addNonShadowLines(const CSRect& rect, const CLineFragments& lines, CKernelObjects& objects)
{
    for (const CLineFragment* line : lines) {
        if (!isShareInside(*line, rect, minKernelLineShare))
            continue;
        for (const CWordFragment* word : line->WordFragments())
            objects.Add(word);
    }
}

template<class Separators>
void addNonShadowSeparators(const CSRect& rect, const Separators& separators, CKernelObjects& objects)
{
    for (const CPageSeparator* separator : separators) {
        if (isShareInside(*separator, rect, minKernelSeparatorShare))
            objects.Add(separator);
    }
}

// What a rectangle gains when it grows from the earlier one, which it holds: the bands above and below it, and the
// parts beside it.
CArray<CSRect> partsBeyond(const CSRect& earlier, const CSRect& rect)
{
    const CSRect parts[] = { { rect.left, rect.top, rect.right, earlier.top },
        { rect.left, earlier.bottom, rect.right, rect.bottom },
        { rect.left, earlier.top, earlier.left, earlier.bottom },
        { earlier.right, earlier.top, rect.right, earlier.bottom } };
    CArray<CSRect> result;
    std::ranges::copy_if(parts, std::back_inserter(result), [](const CSRect& part) { return !part.IsRectEmpty(); });
    return result;
}

} // namespace

// Which objects of one list a growing rectangle has taken. Whether the rectangle takes an object of some area changes
// only as the part of the object within the rectangle grows, that is where the object meets what the rectangle gains.
// An empty or reversed object is taken by every rectangle or by none, when its share is asked, or else its rectangle
// adds nothing to the growth.
class CTextKernelObjects::CGrowth {
public:
    // Without a share, an object is taken when it meets the rectangle.
    CGrowth(const CRectangularAreasMapBody& map, std::optional<rational> minShare)
        : map(map)
        , minShare(minShare)
        , isTaken(map.GetObjects().Count(), false)
    {
    }

    // The places of the objects that the rectangle takes, taken now.
    CArray<int> TakeAll(const CSRect& rect)
    {
        CArray<int> taken;
        for (int index = 0; index < SizeOf(isTaken); ++index)
            take(index, rect, taken);
        return taken;
    }
    // The same for a rectangle that holds the earlier one, all that this took being taken.
    CArray<int> TakeBeyond(const CSRect& earlier, const CSRect& rect)
    {
        CArray<int> taken;
        for (const CSRect& part : partsBeyond(earlier, rect)) {
            for (const int index : map.FindRectObjects(part))
                take(index, rect, taken);
        }
        return taken;
    }

    const CRectangularArea& Object(int index) const { return *map.GetObjects().Object(index); }

private:
    const CRectangularAreasMapBody& map;
    std::optional<rational> minShare;
    CArray<bool> isTaken;

    void take(int index, const CSRect& rect, CArray<int>& taken)
    {
        if (isTaken[index] || !isHeld(Object(index), rect))
            return;
        isTaken[index] = true;
        taken.push_back(index);
    }
    bool isHeld(const CRectangularArea& object, const CSRect& rect) const
    {
        return minShare ? isShareInside(object, rect, *minShare) : object.Overlaps(rect);
    }
};

CTextKernelObjects::CTextKernelObjects(const CTextKernelLines& lines, const CArray<const CWordFragment*>& words,
    const CArray<const CBlackSeparator*>& blackSeparators, const CArray<const CDottedSeparator*>& dottedSeparators,
    bool anotherPageMode)
    : lines(lines)
    , blackSeparators(blackSeparators)
    , dottedSeparators(dottedSeparators)
    , blackSeparatorsMap(blackSeparators)
    , dottedSeparatorsMap(dottedSeparators)
{
    std::ranges::copy_if(words, std::back_inserter(takenWords), [&](const CWordFragment* word) {
        return !word->HasIrregularShape() && (anotherPageMode || isLineLike(*word, lines.LineHeight));
    });
    for (const CWordFragment* word : takenWords)
        wordsMap.AddObject(word);
}

CArray<const CRectangularArea*> CTextKernelObjects::FindIn(const CSRect& rect) const
{
    CKernelObjects objects;
    for (const TAxis lineAxis : AllAxes)
        addNonShadowLines(rect, lines.Along(lineAxis), objects);
    for (const CWordFragment* word : takenWords) {
        if (word->Overlaps(rect))
            objects.Add(word);
    }
    addNonShadowSeparators(rect, blackSeparators, objects);
    addNonShadowSeparators(rect, dottedSeparators, objects);
    return { objects.begin(), objects.end() };
}

// A step takes what the step before took, whose rectangles the rectangle holds already, and what meets the parts that
// the rectangle gained: only those parts are looked into.
CSRect CTextKernelObjects::Expand(CSRect rect) const
{
    std::array<CGrowth, 2> lineGrowths{ CGrowth(lines.Along(AX_Horizontal).Map().Body(), minKernelLineShare),
        CGrowth(lines.Along(AX_Vertical).Map().Body(), minKernelLineShare) };
    CGrowth wordGrowth(wordsMap.Body(), std::nullopt);
    CGrowth blackGrowth(blackSeparatorsMap.Body(), minKernelSeparatorShare);
    CGrowth dottedGrowth(dottedSeparatorsMap.Body(), minKernelSeparatorShare);

    CSRect found;
    const auto takeAll = [&](auto take) {
        for (const TAxis lineAxis : AllAxes) {
            for (const int index : take(lineGrowths[lineAxis])) {
                for (const CWordFragment* word : lines.Along(lineAxis).Object(index)->WordFragments())
                    found |= word->Rect();
            }
        }
        for (CGrowth* growth : { &wordGrowth, &blackGrowth, &dottedGrowth }) {
            for (const int index : take(*growth))
                found |= growth->Object(index).Rect();
        }
    };

    takeAll([&](CGrowth& growth) { return growth.TakeAll(rect); });
    for (CSRect earlier = rect;; earlier = rect) {
        rect |= found;
        if (rect == earlier)
            return rect;
        takeAll([&](CGrowth& growth) { return growth.TakeBeyond(earlier, rect); });
    }
}

} // namespace Paginax
