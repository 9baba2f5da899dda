/*
 * Pairs the ends of horizontal separators with the vertical ones close by, each pair making a
 * corner. The builder puts the vertical separators into a spatial map, then looks in it around
 * both ends of every horizontal one, once for a box below the line and once for a box above it.
 * The corner type is worked out on request from the centres of the two.
 */
#include "elements/separators/SeparatorsCorner.h"

namespace Paginax {

CSeparatorsCorner::CSeparatorsCorner(const CRectangularArea* horizontal, const CRectangularArea* vertical)
    : horizontal(horizontal)
    , vertical(vertical)
{
    VEXO_ASSUME(horizontal != nullptr && vertical != nullptr);
    SetRect(CSRect::FromIntervals(vertical->Rect().HorzInterval(), horizontal->Rect().VertInterval()));
}

// Reads both separators again through plain pointers, so they must outlive the corner. Equal
// centres count as right and as bottom.
TCornerType CSeparatorsCorner::GetType() const
{
    return CornerBetween(vertical->Rect().CenterX() < horizontal->Rect().CenterX() ? SD_Left : SD_Right,
        horizontal->Rect().CenterY() < vertical->Rect().CenterY() ? SD_Top : SD_Bottom);
}

CSeparatorsCornersBuilder::CSeparatorsCornersBuilder(
    const CArray<CSeparatorVariant>& horzSeparators, const CArray<CSeparatorVariant>& vertSeparators, int maxDistance)
    : maxDistance(maxDistance)
    , horzSeparators(horzSeparators)
{
    for (const CSeparatorVariant& separator : vertSeparators)
        this->vertSeparators.AddObject(separator.GetAnySeparator());
}

CArray<CSeparatorsCorner> CSeparatorsCornersBuilder::Build() const
{
    CArray<CSeparatorsCorner> corners;
    const CSRect bounds = vertSeparators.GetObjectsRect();
    for (const CSeparatorVariant& separator : horzSeparators) {
        const CSRect& rect = separator.GetRect();
        for (const TSide side : { SD_Top, SD_Bottom }) {
            // A vertical side may overshoot the top or the bottom of its box only by the distance.
            const CSRect rows = bounds.WithSide(side, rect.Extended(side, maxDistance).Side(side));
            for (const int end : { rect.left, rect.right }) {
                const CSRect window = rows.WithInterval(AX_Horizontal, { end - maxDistance, end + maxDistance });
                addCornersFromRect(window, separator.GetAnySeparator(), corners);
            }
        }
    }
    return corners;
}

void CSeparatorsCornersBuilder::addCornersFromRect(
    const CSRect& window, const CRectangularArea* horizontal, CArray<CSeparatorsCorner>& corners) const
{
    for (const CRectangularArea* vertical : vertSeparators.GetRectObjects(window)) {
        // For the top side, with a line whose top is at 50 and a distance of 10, a vertical
        // separator that starts at 40 stays and one that starts at 39 is passed over.
        if (!window.VertInterval().Contains(vertical->Rect().VertInterval()))
            continue;
        const int horzGap = HorizontalGap(vertical->Rect(), horizontal->Rect());
        const int vertGap = VerticalGap(vertical->Rect(), horizontal->Rect());
        // The straight distance decides, not each gap alone: with a maximum of 10, gaps of 6 and 8
        // pass, 8 and 8 do not.
        if (Square(horzGap) + Square(vertGap) <= Square(maxDistance))
            corners.emplace_back(horizontal, vertical);
    }
}

} // namespace Paginax
