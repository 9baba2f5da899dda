// Puts the children of every container into reading order: downward, but the left of a long gutter before its right,
// and nothing across a full-width rule.
#pragma once

#include "models/pgx7/objects/DocumentObject.h"

namespace Pgx7 {

class CDocumentObjectNumerator {
public:
    // Borrows the list, whose white vertical separators are the gutters.
    explicit CDocumentObjectNumerator(const CImageObjectList& objects)
        : objects(objects)
    {
    }

    void Numerate(CDocumentObject* node);

private:
    const CImageObjectList& objects;
    // The stretches of the gutters, one pixel wide, that part the children of the node at hand.
    CArray<CSRect> barriers;

    void addWhiteSeparators(const CDocumentObject& node);
    void addWhiteSeparator(const CDocumentObject& node, const CSRect& separator, int tolerance);
    void sort2(CDocumentObject& node) const;
    bool greater2(const CSRect& first, const CSRect& second) const;
};

} // namespace Pgx7
