// Makes the flat document tree of a page, a root with one child for each block, and links every block to its nearest
// neighbours on all four sides.
#pragma once

#include "models/pgx7/objects/DocumentObject.h"

#include <paginax/platform/objects/RectangularObjectsMap.h>

namespace Pgx7 {

struct CNeighborhoodRelationConstructorParams {
    // By more than this many pixels neighbours must face each other: side by side, and one above the other.
    int RightOverlapMargin = 0;
    int LowerOverlapMargin = 0;
    // The least by which text is widened sideways, and upward and downward.
    int MinSideExpansion;
    int VerticalExpansion;
    // An overlap that always suffices for a block to hide another.
    int MaxHidingMargin;
    // How far the text last widened was widened to the left and to the right; a lone widening uses them too.
    int LeftExpansion;
    int RightExpansion;

    CNeighborhoodRelationConstructorParams();
};

class CNeighborhoodRelationConstructor {
public:
    // Borrows the params, and writes the widening of each text into them.
    explicit CNeighborhoodRelationConstructor(CNeighborhoodRelationConstructorParams& params)
        : params(params)
    {
    }

    // A new tree of the objects and the black separators, its text widened a little. The root's rectangle is the whole
    // positive quadrant.
    [[nodiscard]] std::unique_ptr<CDocumentObject> Construct(
        const CImageObjectList& objects, const CImageObjectList& separators) const;
    // Links the children of a flat tree anew, and sorts them.
    void Construct(CDocumentObject* root) const;

    // Widens one node alone by the side amounts of the params and the least vertical one, which it answers.
    int expandImageObject(CDocumentObject& node) const;

private:
    using CSiblingsIndex = Paginax::CRectangularObjectsMap<CDocumentObject>;

    CNeighborhoodRelationConstructorParams& params;

    void linkNeighbours(CDocumentObject& root) const;
    void findDocumentRightNeibours(CDocumentObject& root, int margin) const;
    void findDocumentElementRightNeibours(CDocumentObject& node, int margin, const CSiblingsIndex& siblings) const;
    void removeNotNeibours(const CDocumentObject& node, int margin, CArray<CDocumentObject*>& candidates) const;
    void expand(CDocumentObject& root) const;
    void expandDocumentObject(CDocumentObject& node) const;
};

} // namespace Pgx7
