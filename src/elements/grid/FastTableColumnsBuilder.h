// Finds the text columns of a table quickly: stacks of words or lines whose left edges, right edges or centres lie at
// nearly the same x, and that no rule parts.
#pragma once

#include "elements/basic/Alignment.h"

#include <paginax/platform/base/List.h>
#include <paginax/platform/objects/ExtractedObjects.h>

#include <array>
#include <utility>
#include <vector>

namespace Paginax {

class CLineFragment;

struct CFastTableColumn {
    CSRect Rect;
    // Left, right or centre.
    TAlignment Alignment = A_Undefined;
    // The mean x of the members' aligned edges or centres.
    int Value = 0;
};

class CFastTableColumnsBuilder {
public:
    // The flag keeps columns of three or four members that are low and wide.
    CFastTableColumnsBuilder(const IExtractedObjects* objects, bool keepWideColumns, int lineHeight);
    ~CFastTableColumnsBuilder();

    void AddWordFragment(const CWordFragment& word);
    void AddLineFragment(const CLineFragment& line);

    // Sorted by top, then left. Uses up what was added. An input equal to one of the last few builds on this thread
    // gets that build's columns without a new walk.
    CArray<CFastTableColumn> Build();

private:
    class CColumn;
    class CBuilder;

    static constexpr std::array alignments{ A_Left, A_Right, A_Center };

    const CPtr<const IExtractedObjects> objects;
    const bool keepWideColumns;
    const int lineHeight;
    // The fragments' rectangles in the order of addition, with whether each may start a column. Every one is a
    // candidate column of each alignment; the candidates are made only for a build that no recent one answers.
    std::vector<std::pair<CSRect, bool>> candidates;

    // The walk itself.
    CArray<CFastTableColumn> build(const std::vector<std::pair<CSRect, bool>>& added) const;
    bool isGoodColumnObjectRect(const CSRect& rect) const;
    bool isGoodColumnEmbryo(const CWordFragment& word) const;
    void addCandidate(const CSRect& rect, bool isGoodEmbryo);
    void buildColumns(CList<CColumn>& columns) const;
    void filterColumns(CList<CColumn>& columns) const;
    bool isSmallColumn(const CColumn& column) const;
};

} // namespace Paginax
