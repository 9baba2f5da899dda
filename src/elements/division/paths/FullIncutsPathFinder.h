// Finds the upper or the lower border of a full incut, a block set across the whole width of a column: a path from the
// column's left bound to its right bound between the column's text and the incut.
#pragma once

#include "elements/division/graph/DivisionGraphTools.h"

#include <paginax/platform/objects/TextGraphicsType.h>

namespace Paginax {

class CFullIncutsPathFinder {
public:
    struct CParams {
        // Of the region's main text.
        int KernelHeight;
        int InterlineDistance;
        Folimar::TTextGraphicsType TextGraphicsType;
        int Resolution;
        // The incut's upper border is sought: the bounds come down to the incut, and the search moves up from their
        // ends. Otherwise they start below the incut and the search moves down.
        bool IsUpperPath;
        // The incut reaches the far edge of the region, so a side without a broken bound may end on that edge, within
        // the interval.
        bool UseRegionEdgeTerminals;
        CSInterval EdgeInterval;
    };

    CFullIncutsPathFinder(const CDivisionGraph& graph, const CParams& params);

    // The stretches of the column's bounds next to the incut; at least one is needed. An outer stretch is the last of
    // its bound on the side where the search begins. At most one is outer.
    void SetLeftBoundPath(const TDivisionPath& path, bool isOuter);
    void SetRightBoundPath(const TDivisionPath& path, bool isOuter);

    // From left to right; never empty.
    std::optional<TDivisionPath> FindPath() const;

private:
    struct CBound {
        TDivisionPath Path;
        bool IsOuter = false;
    };

    struct CAcceptance {
        // No other path need be tried.
        bool IsSure;
        // The white rows between the column's text and the incut.
        int Distance;
    };

    enum TBorderVerdict { BV_Rejected, BV_Possible, BV_Sure };
    struct CLineStatistics;

    const CDivisionGraph& graph;
    const CParams params;
    CBound leftBound;
    CBound rightBound;

    int searchDepth() const;
    TDivisionNodes getTerminalNodes(TSide side) const;
    std::optional<TDivisionPath> findPath(const TDivisionNodes& startNodes, const TDivisionNodes& endNodes) const;
    CSRect calcIncludeRect(const TDivisionNodes& startNodes, const TDivisionNodes& endNodes) const;
    int calcBoundYForHorzPath() const;
    DivisionGraphTools::CGraphCopy createColumnGraph(
        const CSRect& rect, DivisionGraphTools::CProhibitions prohibitions) const;
    std::optional<TDivisionPath> findHorizontalPath(
        const CSRect& includeRect, const TDivisionNodes& startNodes, const TDivisionNodes& endNodes) const;

    std::optional<CAcceptance> checkHorzFullIncutPath(const TDivisionPath& path) const;
    bool fillIncutAndColumnWords(
        const TDivisionPath& path, TDivisionWords& columnWords, TDivisionWords& incutWords) const;
    const CDivisionWord* getSureTextWord(const TDivisionWords& words, bool fromTop) const;
    void filterNonFirstLineWords(TDivisionWords& words, bool fromTop) const;
    bool isTextWords(const TDivisionWords& words) const;
    TBorderVerdict checkTextHorzFullIncut(const TDivisionWords& columnWords, const TDivisionWords& incutWords) const;
    static CLineStatistics calcLineStatistics(const TDivisionWords& words);
    TDivisionWords fillVerticallyCloseWords(const TDivisionWords& words, const CLineStatistics& line) const;
    TBorderVerdict checkParagraphBreak(const CLineStatistics& first, const CLineStatistics& second) const;
    bool isLineHeightsFraud() const;
    int fontSizeStep() const;
};

} // namespace Paginax
