// Joins the text blocks that follow each other closely in a column, and deletes those that lie inside other text.
#pragma once

#include "models/pgx7/objects/DocumentObject.h"

#include <paginax/platform/objects/RectangularObjectsMap.h>

#include <optional>

namespace Pgx7 {

class CAfterAllTextMerger {
public:
    // Borrows both. The pictures among the objects, which are ordered by top, keep blocks apart.
    CAfterAllTextMerger(CDocumentObject* root, const CImageObjectList& objects);

    // The tree must have its pages, sections and columns.
    void Merge();

    // The children of a section, or of a node below it, found by position; the merge's free functions ask it.
    class CSectionBlocks;

private:
    // The pictures among the objects by position, made within a merge when a pair first asks for them: the objects
    // do not change in it, and a merge over a small part of a large page may ask for none.
    class CPictures {
    public:
        explicit CPictures(const CImageObjectList& objects);

        bool IsOrderedByTop() const { return isOrderedByTop; }
        // The pictures with an area that strictly overlap the rectangle.
        CArray<const CImageObject*> Near(const CSRect& rect) const;

    private:
        bool isOrderedByTop;
        Paginax::CRectangularObjectsMap<const CImageObject> map;
    };

    CDocumentObject* const root;
    const CImageObjectList& objects;
    mutable std::optional<CPictures> pictures;

    void mergeParagraphs();
    void mergeParagraphsInColumn(CDocumentObject& column, const CSectionBlocks& blocks) const;
    bool shouldMerge(const CDocumentObject& first, const CDocumentObject& second, const CSectionBlocks& blocks) const;
    bool hasPictureInside(const CDocumentObject& first, const CDocumentObject& second) const;
    const CPictures& picturesOfObjects() const;
};

} // namespace Pgx7
