// Closes borders into boxes: it links those whose ends meet at a corner, and walks the links clockwise from every left
// side back to itself. Private to the boxes builder.
#pragma once

#include "elements/separators/SeparatorsBoxesBuilder.h"

namespace Paginax {

class CSeparatorsBoxesBuilder::CDistanceConstrainedBuilder {
public:
    // The borders are borrowed; the distance is in pixels.
    CDistanceConstrainedBuilder(const CArray<CSeparatorsBoxBorder>& horzBorders,
        const CArray<CSeparatorsBoxBorder>& vertBorders, int maxDistance);

    [[nodiscard]] CArray<CSeparatorsBox> Build() const;

private:
    const CArray<CSeparatorsBoxBorder>& horzBorders;
    const CArray<CSeparatorsBoxBorder>& vertBorders;
    const int maxDistance;
};

} // namespace Paginax
