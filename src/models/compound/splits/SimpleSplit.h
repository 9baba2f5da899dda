// A straight gap that crosses an area from side to side, with what lies in it and beside it. A horizontal split parts
// top from bottom. Everything is measured on first use; the area must outlive the split.
#pragma once

#include "models/compound/areas/PageArea.h"

namespace Paginax {

class CSimpleSplit {
public:
    using CLines = CArray<const CLineFragment*>;
    using CSeparators = CArray<CSeparatorVariant>;

    // The gap must not be empty. The index is its place among the area's gaps of that direction.
    CSimpleSplit(const CPageArea& area, CSInterval gap, bool isVertical, int index);

    const CPageArea& Area() const { return area; }
    CSInterval Gap() const { return gap; }
    int Index() const { return index; }
    bool IsVertical() const { return isVertical; }
    TAxis AlongAxis() const { return isVertical ? AX_Vertical : AX_Horizontal; }
    TAxis AcrossAxis() const { return CrossAxis(AlongAxis()); }

    // The bounds of the area's part in the gap; may be empty.
    const CSRect& GetRect() const { return rect; }
    CSInterval AlongInterval() const { return rect.Interval(AlongAxis()); }
    // From the gap to the nearer and to the farther edge of the area.
    int MinToEdgeDistance() const { return std::ranges::min(edgeDistances()); }
    int MaxToEdgeDistance() const { return std::ranges::max(edgeDistances()); }

    // What lies in the gap

    // The gap less the objects that touch or hug its edges; may be empty.
    CSInterval KernelGap() const { return contents().KernelGap; }
    // Those that cross the whole gap.
    const CPageAreaObjectList& PinkingObjects() const { return contents().PinkingObjects; }
    // Those of them that are separators at right angles to the gap.
    const CSeparators& GetPinkingSeparators() const { return contents().PinkingSeparators; }
    const CSeparators& GetAlongSeparators() const { return contents().AlongSeparators; }
    bool HasPinkingExplicitSeparator() const;
    // How much of the gap's length has a separator well within it.
    int CalcAlongSeparatorsLength(bool withoutWhite) const;

    // The lines that face the gap

    const CLines& LeftOrTopLineFragments() const { return borderLines().Before; }
    const CLines& RightOrBottomLineFragments() const { return borderLines().After; }
    // Of a vertical split: the height over which it has lines on both sides.
    int GetEffectiveHeight() const;
    // Of a horizontal split: the rows between its lines within the columns. Empty unless both sides have some.
    CSInterval CalcHorzSplitGap(CSInterval columns) const;

    // How strongly it parts

    // The kernel's width; 0 when anything but separators crosses the gap.
    int CalcEffectiveKernelWidth() const;
    // Between the widths of the gap and of its kernel; separators along the gap add to it, those across it take away.
    int CalcEffectiveWidth() const;

private:
    struct CContents {
        CSInterval KernelGap;
        CPageAreaObjectList PinkingObjects;
        CSeparators AlongSeparators;
        CSeparators PinkingSeparators;
    };
    struct CBorderLines {
        CLines Before;
        CLines After;
    };

    const CPageArea& area;
    const CSInterval gap;
    const bool isVertical;
    const int index;
    const CSRect rect;
    mutable std::optional<CContents> cachedContents;
    mutable std::optional<CBorderLines> cachedBorderLines;
    mutable std::optional<int> effectiveHeight;

    std::array<int, 2> edgeDistances() const;

    const CContents& contents() const;
    CContents calcObjects() const;
    CSInterval calcKernelGap(const CPageAreaObjectList& objects) const;

    const CBorderLines& borderLines() const;
    CBorderLines calcBorderLineFragments() const;
    CLines fillBorderLines(const CSRect& strip, TSide facingSide) const;
    bool shouldFilterByLine(const CLineFragment& line, const CLineFragment& other, TSide facingSide) const;
    int calcEffectiveHeight() const;
};

} // namespace Paginax
