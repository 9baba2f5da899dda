// Lets a rectangle take in the rules and the tints that reach from it into the free space above and below.
#include "elements/columns/incuts/TextColumnIncutsFinder.h"

#include "elements/columns/incuts/TextColumnIncutsFinder.Noise.h"

#include "toolset/ranges/Selection.h"

namespace Paginax {

CSRect CTextColumnIncutsFinder::expandRectVertically(const CSRect& rect) const
{
    const CSRect freeSpace = expandRectVerticallyByLines(rect);
    if (freeSpace == rect)
        return rect;
    return expandRectVerticallyByGradientComponents(freeSpace, expandRectVerticallyByBlackSeparators(rect));
}

// To within a row of the nearest lines and drop caps, or of the region's edges.
CSRect CTextColumnIncutsFinder::expandRectVerticallyByLines(const CSRect& rect) const
{
    if (lineResult == nullptr)
        return rect;

    CInterval room = regionRect.VertInterval();
    const auto narrowBy = [&](const auto& obstacles) {
        for (const auto& obstacle : obstacles) {
            if (!obstacle->OverlapsHorizontally(rect))
                continue;
            if (obstacle->Bottom() < rect.top)
                room.start = std::max(room.start, obstacle->Bottom());
            if (obstacle->Top() > rect.bottom)
                room.end = std::min(room.end, obstacle->Top());
        }
    };
    narrowBy(lineResult->Lines);
    narrowBy(lineResult->DropCaps);
    return { rect.left, std::min(room.start + 1, rect.Top()), rect.right, std::max(room.end - 1, rect.Bottom()) };
}

CSRect CTextColumnIncutsFinder::expandRectVerticallyByBlackSeparators(const CSRect& rect) const
{
    CSRect expanded = rect;
    for (const CBlackSeparator* rule : objects->VertBlackSeparators().GetRectObjects(rect)) {
        if (rule->IsInsideRect(regionRect) && rule->Overlaps(rect, lineHeight, 0)
            && VerticalOverlap(rule->Rect(), rect) >= rule->Height() / 2)
            expanded |= rule->Rect();
    }
    return expanded;
}

CSRect CTextColumnIncutsFinder::expandRectVerticallyByGradientComponents(const CSRect& freeSpace, CSRect rect) const
{
    return GrowByGradientComponents(objects->GradientComponents(), freeSpace, regionRect, rect);
}

} // namespace Paginax
