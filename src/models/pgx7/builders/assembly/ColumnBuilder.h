// Gives the flat, linked document tree its structure: pages, their sections, and in those the columns.
#pragma once

#include "models/pgx7/objects/DocumentObject.h"

namespace Pgx7 {

struct CColumnBuilderParams {
    // The widest gap between two blocks of a column.
    int MaxGap;
    // No narrower gap parts two sections, and two blocks this close are very near.
    int MinGap;

    CColumnBuilderParams();
};

class CColumnBuilder {
public:
    // The root's rectangle is that of the page image.
    explicit CColumnBuilder(CDocumentObject* root, const CColumnBuilderParams& params = {});

    void Build();
    // Flattens the tree, in its present order, and links the blocks that overlap.
    void Unbuild();

private:
    const CColumnBuilderParams params;
    CDocumentObject* const root;

    void splitToSections(CDocumentObject& page) const;
    CArray<int> findSectionCuts(const CDocumentObject& page, const CDocumentObject& section) const;
    void buildColumns(CDocumentObject& section) const;
    CDocumentObject* findElementFineSingleSouthLink(const CDocumentObject& node) const;
    bool neibourHaveOneNorthLink(const CDocumentObject& node, const CDocumentObject& neighbour) const;
    CDocumentObject* findSingleNeighbour(const CDocumentObject& node, TSide side, int wantedLineHeight) const;
    bool canMerge(const CDocumentObject& upper, const CDocumentObject& lower) const;
    bool isObjectVeryNear(const CDocumentObject& first, const CDocumentObject& second) const;
};

} // namespace Pgx7
