/*
 * Each cut has to pass two tests: the position must fall between words of the line, and the text
 * in the cells around it must be tall enough. The constructor prepares the grid positions for each
 * axis, and Split gathers the cuts axis by axis, replaces each cut line by its pieces and then
 * copies the lines that stayed whole. A line has one axis, so it is cut in one of the two passes
 * at most.
 */
#include "elements/grid/TableLinesSplitter.h"

#include "toolset/geometry/Rects.h"

#include <paginax/platform/base/BitSet.h>

namespace Paginax {
namespace {

// A line that is alone in its row is a title over several columns, and stays whole. In its own kernel heights.
constexpr int minCellsTextHeight = 3;

using CWords = CArray<const CWordFragment*>;

// The binary searches for neighbouring positions need this order. In the range 10 to 100, the
// positions 50, 10, 50 and 100 leave just 50; the ends may go because the searches fall back on
// the rectangle's edges.
CArray<int> initializePositions(CArray<int> positions, CSInterval range)
{
    std::erase_if(positions, [&](int position) { return position <= range.start || position >= range.end; });
    std::ranges::sort(positions);
    positions.erase(std::ranges::unique(positions).begin(), positions.end());
    return positions;
}

// The position falls between two words of the line.
bool isLineFragmentSplitted(const CLineFragment& line, int position)
{
    const auto covers = [&](const auto& object) { return RectOf(object).Interval(line.Axis()).Contains(position); };
    return covers(line) && std::ranges::none_of(line.WordFragments(), covers);
}

CPtr<const CLineFragment> createLineFragment(const CLineFragment& source, const CWords& words)
{
    const auto line = MakeObject<CLineFragment>();
    line->SetInverted(source.IsInverted());
    line->SetVertical(source.IsVertical());
    for (const CWordFragment* word : words)
        line->AddWordFragment(word);
    line->SetRect(GetBoundingRect(words));
    return line;
}

// The pieces between the ascending positions, from the last to the first.
CArray<CPtr<const CLineFragment>> splitLineFragment(const CLineFragment& line, const CArray<int>& positions)
{
    CArray<CPtr<const CLineFragment>> pieces;
    CWords rest(line.WordFragments().begin(), line.WordFragments().end());
    // Each step takes out of the rest the words that start at or after the position. With words
    // starting at 10, 40 and 80 and cuts at 30 and 70, the steps take 80, then 40, and leave 10
    // for the final piece.
    for (const int position : positions | std::views::reverse) {
        CWords words =
            ExtractIf(rest, [&](const CWordFragment* word) { return word->Rect().Start(line.Axis()) >= position; });
        std::ranges::reverse(words);
        pieces.push_back(createLineFragment(line, words));
    }
    pieces.push_back(createLineFragment(line, rest));
    std::erase_if(pieces, [](const auto& piece) { return piece->Rect().IsEmpty(); });
    return pieces;
}

} // namespace

struct CTableLinesSplitter::CLineFragmentToSplit {
    int LineIndex;
    // Ascending.
    CArray<int> Positions;
};

CTableLinesSplitter::CTableLinesSplitter(
    const CSRect& rect, int /*lineHeight*/, const CArray<int>& xPositions, const CArray<int>& yPositions)
    : rect(rect)
    , positions{ initializePositions(xPositions, rect.HorzInterval()),
        initializePositions(yPositions, rect.VertInterval()) }
{
}

CPtr<const CLineFragments> CTableLinesSplitter::Split(const CLineFragments* lines) const
{
    VEXO_ASSUME(lines != nullptr);
    const auto result = MakeObject<CLineFragments>();
    CDynamicBitSet replaced;
    for (const TAxis axis : AllAxes) {
        const auto cuts = fillLineFragmentsToSplit(*lines, axis);
        for (const CLineFragmentToSplit& cut : cuts | std::views::reverse) {
            const auto pieces = splitLineFragment(*lines->Object(cut.LineIndex), cut.Positions);
            // If no piece is left, the bit stays clear and the loop below copies the line whole,
            // so its text is not lost.
            replaced.Set(cut.LineIndex, !pieces.empty());
            result->AddObjects(pieces);
        }
    }
    if (replaced.IsEmpty())
        return lines;

    for (int i = 0; i < lines->Count(); ++i) {
        if (!replaced.Has(i))
            result->AddObject(lines->Object(i));
    }
    return result;
}

// The nearest grid line, or else the table's edge.
int CTableLinesSplitter::findPositionBefore(TAxis axis, int coordinate) const
{
    // Strictly before: with positions 100 and 200, the answer for 200 is 100, and for 100 it is
    // the edge. The search after a coordinate is strict too, so around a cut the two give the far
    // edges of both cells.
    const auto following = std::ranges::lower_bound(positions[axis], coordinate);
    return following == positions[axis].begin() ? rect.Start(axis) : *std::prev(following);
}

int CTableLinesSplitter::findPositionAfter(TAxis axis, int coordinate) const
{
    const auto following = std::ranges::upper_bound(positions[axis], coordinate);
    return following == positions[axis].end() ? rect.End(axis) : *following;
}

// The cuts of the lines that run along the axis.
CArray<CTableLinesSplitter::CLineFragmentToSplit> CTableLinesSplitter::fillLineFragmentsToSplit(
    const CLineFragments& lines, TAxis axis) const
{
    CArray<CLineFragmentToSplit> cuts;
    for (int i = 0; i < lines.Count(); ++i) {
        const CLineFragment& line = *lines.Object(i);
        if (line.Axis() != axis)
            continue;
        // The filtered positions stay ascending, as splitLineFragment needs.
        CArray<int> linePositions = Filtered(positions[axis], [&](int position) {
            return isLineFragmentSplitted(line, position) && !shouldFilterLineFragmentToSplit(line, position, lines);
        });
        if (!linePositions.empty())
            cuts.push_back({ i, std::move(linePositions) });
    }
    return cuts;
}

// The two cells that the cut would part hold too little text. Heights are compared for vertical lines too.
bool CTableLinesSplitter::shouldFilterLineFragmentToSplit(
    const CLineFragment& line, int position, const CLineFragments& lines) const
{
    const TAxis along = line.Axis();
    const TAxis across = CrossAxis(along);
    const CSRect kernel = line.CalculateRoughKernelRect();
    // The shift by one keeps a kernel that touches a grid line in its own row: one that starts at
    // 100, where a position lies, asks for the position before 101 and gets 100, not the one
    // before it.
    const CSRect band = CSRect::FromAxis(along,
        { findPositionBefore(along, position), findPositionAfter(along, position) },
        { findPositionBefore(across, kernel.Start(across) + 1), findPositionAfter(across, kernel.End(across) - 1) });

    CSRect text;
    for (const CLineFragment* other : lines.GetRectObjects(band)) {
        const CSRect otherKernel = other->CalculateRoughKernelRect();
        if (band.Intersects(otherKernel) && band.VertInterval().Contains(otherKernel.VertInterval()))
            text |= otherKernel;
    }
    // This is the height of the text in both cells together, gaps between lines included. For a
    // kernel 10 high, text 25 high prevents the cut and text 30 high allows it.
    return text.Height() < minCellsTextHeight * kernel.Height();
}

} // namespace Paginax
