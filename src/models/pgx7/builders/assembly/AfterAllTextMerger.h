// Joins the text blocks that follow each other closely in a column, and deletes those that lie inside other text.
#pragma once

#include "models/pgx7/objects/DocumentObject.h"

namespace Pgx7 {

class CAfterAllTextMerger {
public:
    // Borrows both. The pictures among the objects, which are ordered by top, keep blocks apart.
    CAfterAllTextMerger(CDocumentObject* root, const CImageObjectList& objects);

    // The tree must have its pages, sections and columns.
    void Merge();

private:
    CDocumentObject* const root;
    const CImageObjectList& objects;

    void mergeParagraphs();
    void mergeParagraphsInColumn(CDocumentObject& column) const;
    bool shouldMerge(const CDocumentObject& first, const CDocumentObject& second) const;
    bool hasPictureInside(const CDocumentObject& first, const CDocumentObject& second) const;
};

} // namespace Pgx7
