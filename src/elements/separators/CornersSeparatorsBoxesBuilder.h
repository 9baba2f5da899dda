// Assembles boxes from corners: any three that fit together propose one, its sides are graded by how well separators
// cover them, and of the boxes that claim the same separator the best stays.
#pragma once

#include "elements/separators/SeparatorsBox.h"
#include "elements/separators/SeparatorsCorner.h"

namespace Paginax {

class CCornersSeparatorsBoxesBuilder {
public:
    // Ends meet within the distance, in pixels, and the corners of a box lie further apart than it.
    CCornersSeparatorsBoxesBuilder(const CArray<CSeparatorVariant>& horzSeparators,
        const CArray<CSeparatorVariant>& vertSeparators, int maxDistance);
    CCornersSeparatorsBoxesBuilder(const CCornersSeparatorsBoxesBuilder&) = delete;

    // From the worst to the best.
    [[nodiscard]] CArray<CSeparatorsBox> Build() const;

private:
    class CBoxHypothesis;

    const int maxDistance;
    // Both by the axis along which the separators run, and in the same order.
    const std::array<CArray<CSeparatorVariant>, AllAxes.size()> separators;
    std::array<CRectangularObjectsMap<const CRectangularArea>, AllAxes.size()> separatorMaps;
    CArray<CSeparatorsCorner> corners;
    std::array<CRectangularObjectsMap<const CSeparatorsCorner>, CT_Count> cornerMaps;

    void findCorners();
    void collectHypothesesFromCorners(TCornerType startType, CArray<CBoxHypothesis>& hypotheses) const;
    CArray<const CSeparatorsCorner*> findNeighbourCorners(const CSeparatorsCorner& start, TAxis axis) const;
    const CSeparatorsCorner* findLastCorner(
        const CSeparatorsCorner& start, const CSeparatorsCorner& inRow, const CSeparatorsCorner& inColumn) const;
    bool areCornersFarEnoughFromEachOther(const CSeparatorsCorner& first, const CSeparatorsCorner& second) const;
    static void deleteDuplicates(CArray<CBoxHypothesis>& hypotheses);
    CSeparatorsBox createBoxFromHypothesis(const CBoxHypothesis& hypothesis) const;
    CSeparatorsBoxBorder createBorder(const CSRect& rect, TAxis axis) const;
};

} // namespace Paginax
