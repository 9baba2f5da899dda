// The working types of the incuts finder. Private to it.
#pragma once

#include "elements/columns/incuts/TextColumnIncutsFinder.h"
#include "elements/separators/SeparatorVariant.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {

// A place where the column may be parted.
struct CTextColumnIncutsFinder::CCutHypothesis {
    static constexpr int NoBound = -1;

    // Of the separator, the split rectangle or the block.
    CSRect rect;
    // On which side of it the incut lies, if that is known.
    std::optional<TSide> side;
    // The rows at which the incut is expected to begin and to end.
    int topBound = NoBound;
    int bottomBound = NoBound;
    // A drawn line belongs to its incut.
    bool isDrawnSeparator = false;
    bool isSeparatorsBox = false;
};

// A vertical separator, and the horizontal ones that close it; those are null at an open end.
struct CTextColumnIncutsFinder::CCutSeparator {
    CSeparatorVariant separator;
    CSeparatorVariant topSeparator;
    CSeparatorVariant bottomSeparator;
    std::optional<TSide> side;

    const CSeparatorVariant& Closing(TSide end) const { return end == SD_Top ? topSeparator : bottomSeparator; }
    CSeparatorVariant& Closing(TSide end) { return end == SD_Top ? topSeparator : bottomSeparator; }
};

// What stands on either side of a cut; empty for nothing.
struct CTextColumnIncutsFinder::CSideRects {
    CSRect left;
    CSRect right;
};

// The left-over fragments large for the line height, by top, so that those within a separator's rows are found by a
// search rather than by filtering all the left-overs for each separator.
class CLargeFragments {
public:
    CLargeFragments(const CArray<CPtr<const CWordFragment>>& leftOver, int lineHeight);

    // Whether one of them within the separator's rows reaches past its far edge from the side.
    bool HasFromSide(const CSeparatorVariant& separator, TSide side) const;

private:
    // None has its top below its bottom: the smaller side is at least half the line height, and the area at least its
    // square. So one within the rows of a separator has its top there.
    CArray<CPtr<const CWordFragment>> byTop;
};

// Of two cuts at one height, the weaker has less than this share of the other's quality.
inline constexpr CQuality WeakerCutQualityShare{ 896 };

// The part of the column between its edge and the cut, over the cut's rows. May be empty or reversed.
inline CSRect ZoneBeside(const CSRect& cut, TSide side, const CSRect& columnRect)
{
    return cut.OuterStrip(side, 0).WithSide(side, columnRect.Side(side));
}

inline void SetIncutSide(CTextColumnIncut& incut, TSide side)
{
    if (side == SD_Left)
        incut.SetLeft(true);
    else
        incut.SetRight(true);
}

inline CTextColumnIncut IncutFoundBy(TTextColumnIncutSearchMethod method)
{
    CTextColumnIncut incut;
    incut.AddTextColumnIncutSearchMethod(method);
    return incut;
}

// Lets the cut at the index compete with the later ones that share half of the shorter one's rows. The cuts are sorted
// by top. True when it lost and was removed; else those that it beats are removed.
template<class Cut, class Beats>
bool ResolveCutConflicts(CArray<Cut>& cuts, int index, Beats beats)
{
    const CSRect rect = RectOf(cuts[index]);
    CArray<int> beaten;
    for (int other = index + 1; other < SizeOf(cuts); ++other) {
        const CSRect otherRect = RectOf(cuts[other]);
        if (otherRect.top >= rect.bottom)
            break;
        if (VerticalOverlap(rect, otherRect) < std::min(rect.Height(), otherRect.Height()) / 2)
            continue;
        if (beats(cuts[index], cuts[other])) {
            beaten.push_back(other);
        } else if (beats(cuts[other], cuts[index])) {
            cuts.erase(cuts.begin() + index);
            return true;
        }
    }
    for (const int other : beaten | std::views::reverse)
        cuts.erase(cuts.begin() + other);
    return false;
}

// Sorts the cuts by top, and removes each that a competitor beats.
template<class Cut, class Beats>
void FilterConflictedCuts(CArray<Cut>& cuts, Beats beats)
{
    SortByTop(cuts);
    for (int index = 0; index < SizeOf(cuts);) {
        if (!ResolveCutConflicts(cuts, index, beats))
            ++index;
    }
}

// The fragments inside the region that begin in the rows, both ends included, in the index's order.
CArray<const CWordFragment*> FragmentsInRows(
    CSInterval rows, const Image::IRegion* region, const CWordFragments& fragments);

} // namespace Paginax
