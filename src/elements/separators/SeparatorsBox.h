// A rectangle of the page closed on its four sides by separators: the frame of a panel, a picture or a table.
#pragma once

#include "elements/separators/SeparatorVariant.h"

#include <array>

namespace Paginax {

// One side of a box. A side without separators counts as missing.
class CSeparatorsBoxBorder : public CRectangularArea {
public:
    // In the order in which they were gathered.
    CFastArray<CSeparatorVariant> Separators;

    CSeparatorsBoxBorder() = default;
    CSeparatorsBoxBorder(const CSRect& rect, CFastArray<CSeparatorVariant> separators)
        : CRectangularArea(rect)
        , Separators(std::move(separators))
    {
    }
};

// Its rectangle is the outer one.
class CSeparatorsBox : public CRectangularArea {
public:
    CSeparatorsBox() = default;
    CSeparatorsBox(const CSeparatorsBox&) = default;
    // Takes the other's borders, and the rectangle from them.
    CSeparatorsBox& operator=(const CSeparatorsBox& other);

    // The rectangle becomes that of the borders' outer edges.
    void SetBorders(const CSeparatorsBoxBorder& left, const CSeparatorsBoxBorder& top,
        const CSeparatorsBoxBorder& right, const CSeparatorsBoxBorder& bottom);

    const CSeparatorsBoxBorder& GetBorder(TSide side) const { return borders[side]; }
    const CSeparatorsBoxBorder& GetLeftBorder() const { return GetBorder(SD_Left); }
    const CSeparatorsBoxBorder& GetTopBorder() const { return GetBorder(SD_Top); }
    const CSeparatorsBoxBorder& GetRightBorder() const { return GetBorder(SD_Right); }
    const CSeparatorsBoxBorder& GetBottomBorder() const { return GetBorder(SD_Bottom); }
    // Those of the left, top, right and bottom border in turn.
    CArray<CSeparatorVariant> GetSeparators() const;

    // The inner rectangle; empty or reversed when opposite borders meet.
    CSRect CalculateRectWithoutBorders() const;

private:
    std::array<CSeparatorsBoxBorder, AllSides.size()> borders;
};

} // namespace Paginax
