// Finds the columns of unruled tables: pieces of text under each other whose left edges, right edges or centres line
// up. Every piece starts as a column of each alignment, and columns are merged, the best pair first.
#pragma once

#include "elements/basic/Alignment.h"
#include "toolset/merging/MapMergeableObjectsContainer.h"

#include <paginax/platform/base/MemoryManager.h>
#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/LineFragment.h>

namespace Paginax {

struct CTableColumn {
    CSRect Rect;
    // Left, right or centre.
    TAlignment Alignment;
    // The x on which the pieces are aligned.
    int Position;
};

class CTableColumnsBuilder {
public:
    // The objects are borrowed. In column mode two wide pieces are enough for a column.
    CTableColumnsBuilder(const IExtractedObjects& objects, bool columnMode, int lineHeight);

    // Only before Build.
    void AddLineFragment(const CLineFragment& line);
    void AddWordFragment(const CWordFragment& word);

    // By top, then by left.
    [[nodiscard]] CArray<CTableColumn> Build();

private:
    class CColumn;
    class CColumnCreator;
    class CMergeQualityCalculator;

    static CColumnCreator columnsCreator;

    const CBlackSeparators& separators;
    const int lineHeight;
    const bool columnMode;
    // Outlives the containers, whose first columns it holds.
    CStackManager memoryManager;
    // One for each alignment.
    CPointerArray<CMapMergeableObjectsContainer> containers;

    bool isGoodColumnObjectRect(const CSRect& rect) const;
    bool isGoodColumnEmbryo(const CWordFragment& word) const;
    bool isGoodColumnEmbryo(const CLineFragment& line) const;
    void addColumn(const CSRect& rect, bool isSeed);
    void buildColumns(CMapMergeableObjectsContainer& container) const;
    CArray<CTableColumn> createFinalResult() const;
    void addTableColumns(const CMapMergeableObjectsContainer& container, CArray<CTableColumn>& columns) const;
    bool isSmallColumn(const CColumn& column) const;
};

} // namespace Paginax
