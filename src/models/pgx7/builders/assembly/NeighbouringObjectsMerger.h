// Folds one block of the document tree into a neighbouring paragraph or column.
#pragma once

#include "models/pgx7/objects/DocumentObject.h"

namespace Pgx7 {

class CNeighbouringObjectsMerger {
public:
    // Appends the node's text lines, in the order of the tree.
    static void GetLines(CArray<CDocumentObject*>& lines, CDocumentObject& node);
    static CArray<CDocumentObject*> GetLines(CDocumentObject& node);
    // No text or picture among the second's siblings lies on the first, or between the two.
    static bool DoesntIntersectWithOther(const CDocumentObject& first, const CDocumentObject& second);
    // The target takes the object's links and leaves, and the object is deleted.
    static void DismantleObject(CDocumentObject& object, CDocumentObject& target);

private:
    static void attachLineToColumn(std::unique_ptr<CDocumentObject> line, CDocumentObject& column);
};

} // namespace Pgx7
