// The places where an end of a horizontal separator meets an end of a vertical one: the corners of possible frames.
#pragma once

#include "elements/separators/SeparatorVariant.h"

namespace Paginax {

// Which corner of a box it would be.
enum TCornerType { CT_TopLeft, CT_TopRight, CT_BottomLeft, CT_BottomRight, CT_Count };

// The side of the box on which the corner lies: left or right on the horizontal axis, top or bottom on the vertical.
constexpr TSide SideOfCorner(TCornerType type, TAxis axis)
{
    if (axis == AX_Horizontal)
        return type == CT_TopLeft || type == CT_BottomLeft ? SD_Left : SD_Right;
    return type == CT_TopLeft || type == CT_TopRight ? SD_Top : SD_Bottom;
}

// The corner on two adjacent sides, given in either order.
constexpr TCornerType CornerBetween(TSide first, TSide second)
{
    const bool isLeft = first == SD_Left || second == SD_Left;
    if (first == SD_Top || second == SD_Top)
        return isLeft ? CT_TopLeft : CT_TopRight;
    return isLeft ? CT_BottomLeft : CT_BottomRight;
}

// Its rectangle is where the two separators cross, or would if they were prolonged.
class CSeparatorsCorner : public CRectangularArea {
public:
    CSeparatorsCorner(const CRectangularArea* horizontal, const CRectangularArea* vertical);

    TCornerType GetType() const;

private:
    const CRectangularArea* horizontal;
    const CRectangularArea* vertical;
};

class CSeparatorsCornersBuilder {
public:
    // Ends meet when they are at most so many pixels apart.
    CSeparatorsCornersBuilder(const CArray<CSeparatorVariant>& horzSeparators,
        const CArray<CSeparatorVariant>& vertSeparators, int maxDistance);

    // A short separator, near to another with both of its ends, gives the same corner more than once.
    [[nodiscard]] CArray<CSeparatorsCorner> Build() const;

private:
    const int maxDistance;
    const CArray<CSeparatorVariant> horzSeparators;
    CRectangularObjectsMap<const CRectangularArea> vertSeparators;

    void addCornersFromRect(
        const CSRect& window, const CRectangularArea* horizontal, CArray<CSeparatorsCorner>& corners) const;
};

} // namespace Paginax
