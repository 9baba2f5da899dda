/*
 * Turns separator images into a grid and reads closed frames off it. Separators whose bands meet
 * become one line, and the lines of each direction cut those of the other into segments, which
 * count as drawn when the pieces cover enough of them. A walker with a stack of turning points
 * then traces right-hand loops over the drawn segments and marks the faces it has used up or given
 * up. Lines must be merged and their pieces sorted before the segments are measured. A graph of
 * rectangles finally divides the boxes between the two results.
 */
#include "models/pgx7/builders/pictures/BoxesFromSeparatorsBuilder.h"

#include "models/pgx7/builders/pictures/RectangleGraph.h"
#include "models/pgx7/objects/ImageObject.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Pgx7 {
namespace {

// These two are in pixels at any resolution. Separators are lengthened at both ends, to close the corners of a frame.
constexpr int separatorExtension = 10;
// Lines no further apart than this are one double line.
constexpr int maxDoubleLineDistance = 10;
// A segment is drawn when more than this share of it is.
constexpr rational drawnShare{ 4, 5 };
// For a segment no longer than maxDoubleLineDistance. At a length of 10 more than 5 pixels must be
// drawn, where the other share would ask for more than 8.
constexpr rational shortSegmentDrawnShare{ 1, 2 };

// In clockwise order.
enum TDirection { D_Down, D_Left, D_Up, D_Right, D_Count };

// Relies on the order of TDirection: from D_Right, which is 3, the sum 4 wraps to 0, which is
// D_Down.
TDirection turnedRight(TDirection direction)
{
    return static_cast<TDirection>((direction + 1) % D_Count);
}

struct CVertex {
    int Row = 0;
    int Column = 0;

    // Rows grow downwards and columns to the right. The result may lie outside the grid, so
    // callers check it with CTable::Has.
    CVertex Moved(TDirection direction) const
    {
        return { Row + (direction == D_Down) - (direction == D_Up),
            Column + (direction == D_Right) - (direction == D_Left) };
    }
    bool operator==(const CVertex&) const = default;
};

// A segment between two crossings. It has two faces; the one meant is on the right hand of whoever walks along it.
class CSide {
public:
    bool IsPresent = false;

    bool IsBoxPresentAtRight(TDirection direction) const { return isBoxPresent[faceOf(direction)]; }
    void SetBoxPresentAtRight(TDirection direction) { isBoxPresent[faceOf(direction)] = true; }
    bool IsBoxImpossibleAtRight(TDirection direction) const { return isBoxImpossible[faceOf(direction)]; }
    void SetBoxImpossibleAtRight(TDirection direction) { isBoxImpossible[faceOf(direction)] = true; }

private:
    std::array<bool, 2> isBoxPresent{};
    std::array<bool, 2> isBoxImpossible{};

    // A side is stored once for both ways of walking, so the way picks the face. On a horizontal
    // side, walking right means the face below it and walking left the one above; on a vertical
    // side, down means the face on its left and up the one on its right.
    static int faceOf(TDirection direction) { return direction == D_Left || direction == D_Up ? 1 : 0; }
};

// The segments of each line of one direction.
using CSides = CArray<CArray<CSide>>;

// Sides are indexed by line and then by segment: HorizontalSides[r][c] joins columns c and c + 1
// of row r, and VerticalSides[c][r] joins rows r and r + 1 of column c.
struct CTable {
    CArray<CInterval> Rows;
    CArray<CInterval> Columns;
    CSides HorizontalSides;
    CSides VerticalSides;

    bool Has(CVertex vertex) const
    {
        return vertex.Row >= 0 && vertex.Row < SizeOf(Rows) && vertex.Column >= 0 && vertex.Column < SizeOf(Columns);
    }

    // The side that leaves the vertex; null at the border.
    CSide* Side(CVertex from, TDirection direction)
    {
        const CVertex to = from.Moved(direction);
        if (!Has(to))
            return nullptr;
        // The lesser index names the segment from either end: between columns 2 and 3 it is number
        // 2, whether one walks right or left.
        return from.Row == to.Row ? &HorizontalSides[from.Row][std::min(from.Column, to.Column)]
                                  : &VerticalSides[from.Column][std::min(from.Row, to.Row)];
    }
};

struct CTurningPoint {
    CVertex Vertex;
    TDirection Direction = D_Right;

    // Whether the other vertex is this one or lies straight ahead of it.
    bool LeadsTo(CVertex other) const
    {
        const CVertex step = CVertex().Moved(Direction);
        const int rows = other.Row - Vertex.Row;
        const int columns = other.Column - Vertex.Column;
        return step.Row == 0 ? rows == 0 && columns * step.Column >= 0 : columns == 0 && rows * step.Row >= 0;
    }
};

// Walks the grid from every vertex in turn, turning right wherever it can and backing out of dead ends.
class CBoxesSearch {
public:
    explicit CBoxesSearch(CTable& table)
        : table(table)
    {
    }

    CArray<CSRect> Run()
    {
        // Closing is tested right after a turn was pushed, while the walk stands on the top point.
        // Otherwise a turn is preferred to going straight, but not at the vertex of the last turn,
        // so each leg has at least one segment. The loop ends when leaveDeadEnd puts the start
        // below the last row.
        while (table.Has(current)) {
            if (!skipTurn && current == path.back().Vertex && isLoopClosed()) {
                closeLoop();
            } else if (const TDirection turn = turnedRight(path.back().Direction);
                       !skipTurn && current != path.back().Vertex && isUsable(turn)) {
                path.push_back({ current, turn });
            } else if (isUsable(path.back().Direction)) {
                current = current.Moved(path.back().Direction);
                skipTurn = false;
            } else {
                leaveDeadEnd();
            }
        }
        return boxes;
    }

private:
    static constexpr int cornerCount = 4;

    CTable& table;
    // The lowest point is the start and heads right; each further one is a right turn from the one
    // below it. The path is empty only for a moment inside leaveDeadEnd.
    CArray<CTurningPoint> path{ CTurningPoint() };
    CVertex current;
    // Set after a loop that was too thin. Its sides stay unmarked, so without the flag the walk
    // would turn into the same loop forever. The next step or retreat clears it.
    bool skipTurn = false;
    CArray<CSRect> boxes;

    const CTurningPoint& belowTop(int depth) const { return path[path.size() - 1 - depth]; }

    bool isUsable(TDirection direction) const
    {
        const CSide* side = table.Side(current, direction);
        return side != nullptr && side->IsPresent && !side->IsBoxPresentAtRight(direction)
            && !side->IsBoxImpossibleAtRight(direction);
    }

    bool isLoopClosed() const
    {
        // Four turns restore the direction, so the top is compared with the fifth point from it.
        // That point may lie before the corner of the loop; it is enough that it leads to this
        // vertex.
        if (SizeOf(path) <= cornerCount)
            return false;
        const CTurningPoint& first = belowTop(cornerCount);
        VEXO_ASSUME(first.Direction == path.back().Direction);
        return first.LeadsTo(current);
    }

    // The end must lie straight ahead, or the walk would miss it. Nothing is marked when both
    // vertices are the same.
    void markSides(const CTurningPoint& from, CVertex to, void (CSide::*mark)(TDirection))
    {
        VEXO_ASSUME(from.LeadsTo(to));
        for (CVertex vertex = from.Vertex; vertex != to; vertex = vertex.Moved(from.Direction))
            (table.Side(vertex, from.Direction)->*mark)(from.Direction);
    }

    void closeLoop()
    {
        // A loop that goes right from (0, 0) turns at (0, 1), (1, 1), (1, 0) and again at (0, 0).
        // Two below the top is (1, 1), the corner across. Here it is the lower right one that
        // comes first, hence the normalizing.
        const CVertex opposite = belowTop(2).Vertex;
        const CSRect box = CSRect(table.Columns[opposite.Column].Center(), table.Rows[opposite.Row].Center(),
            table.Columns[current.Column].Center(), table.Rows[current.Row].Center())
                               .Normalized();
        // So narrow a loop runs between the halves of a double line and is no frame.
        if (box.MinDimension() <= maxDoubleLineDistance) {
            skipTurn = true;
        } else {
            for (int depth = 0; depth < cornerCount; ++depth) {
                // The top point's leg is the first of the loop and ends at the point three below;
                // the others end at the point above them. Depths 0, 1, 2 and 3 thus end at 3, 0, 1
                // and 2.
                const CVertex nextCorner = belowTop((depth + cornerCount - 1) % cornerCount).Vertex;
                markSides(belowTop(depth), nextCorner, &CSide::SetBoxPresentAtRight);
            }
            boxes.push_back(box);
        }
        // Back to the first turn of the loop, which lies on the leg of the point that is now the
        // top. The walk can go on along it to another frame.
        current = belowTop(cornerCount - 1).Vertex;
        path.resize(path.size() - cornerCount);
    }

    void leaveDeadEnd()
    {
        const CTurningPoint last = path.back();
        // This leg gave no way on, so its faces are given up. Its first side is now unusable,
        // which keeps the walk from taking the same turn again after the retreat.
        markSides(last, current, &CSide::SetBoxImpossibleAtRight);
        path.pop_back();
        skipTurn = false;
        if (!path.empty()) {
            current = last.Vertex;
            return;
        }
        // The start itself is used up. No step to the right was possible from the current vertex,
        // so a start there would fail at once and the search moves one column further.
        VEXO_ASSUME(last.Direction == D_Right);
        if (table.Has(current.Moved(D_Right))) {
            current = current.Moved(D_Right);
        } else {
            // A row of starts is one piece of the search; the host is asked before the next.
            Paginax::PollAnalysisCancellation();
            current = { current.Row + 1, 0 };
        }
        path.push_back({ current, D_Right });
    }
};

void mergeIntersectingLines(CArray<CSeparatorLine>& lines)
{
    // In this order a band can only meet the last merged one: 100..104, 103..108 and 107..110
    // become 100..110. The resulting bands are disjoint, as getPresentBorders assumes of its
    // points.
    StableSort(lines, [](const CSeparatorLine& first, const CSeparatorLine& second) {
        return CSeparatorLine::CompareByIntervalBegin(first, second) < 0;
    });
    CArray<CSeparatorLine> merged;
    for (CSeparatorLine& line : lines) {
        if (merged.empty() || !merged.back().Band.Intersects(line.Band)) {
            merged.push_back(std::move(line));
        } else {
            merged.back().Band |= line.Band;
            merged.back().Pieces.insert(merged.back().Pieces.end(), line.Pieces.begin(), line.Pieces.end());
        }
    }
    lines = std::move(merged);
}

// Merging leaves the pieces in the order of their bands, across the line. getPresentBorders moves
// along the line and only forwards, so it needs them by start.
void resortLinesRects(CArray<CSeparatorLine>& lines)
{
    for (CSeparatorLine& line : lines)
        SortBy(line.Pieces, &CInterval::start);
}

CArray<CInterval> getPointsFromLines(const CArray<CSeparatorLine>& lines)
{
    return Paginax::Mapped(lines, &CSeparatorLine::Band);
}

// The segments of a line between the points where other lines cross it. A piece is never taken back to a segment that
// an earlier piece has left.
CArray<CSide> getPresentBorders(const CArray<CInterval>& pieces, const CArray<CInterval>& points)
{
    VEXO_ASSUME(!pieces.empty());
    // There is one segment fewer than points, so at least one point is needed; Build goes on only
    // with two or more lines in each direction.
    CArray<int> covered(points.size() - 1);
    int segment = 0;
    for (const CInterval& whole : pieces) {
        // The lengthening of the separators may have taken the start below zero.
        const CInterval piece(std::max(whole.start, 0), whole.end);
        if (piece.IsEmpty())
            continue;
        for (; segment < SizeOf(covered) && piece.end >= points[segment].Center(); ++segment) {
            const CInterval from = points[segment];
            const CInterval to = points[segment + 1];
            if (piece.start > to.Center())
                continue;
            VEXO_ASSUME(!from.Intersects(to));
            // Half of a crossing band belongs to the segment on either side of it. Counting a
            // width as end minus start, a piece across the bands 100..104 and 200..204 gives (4 +
            // 4 + 2 * 96) / 2 = 100, the distance between the centres.
            covered[segment] +=
                (piece.Overlap(from) + piece.Overlap(to) + 2 * piece.Overlap({ from.end, to.start })) / 2;
            // The piece ends in this segment, so the number stays and the next piece may add to
            // it.
            if (piece.end <= to.Center())
                break;
        }
    }

    CArray<CSide> sides(covered.size());
    for (int i = 0; i < SizeOf(sides); ++i) {
        const int length = points[i + 1].Center() - points[i].Center();
        sides[i].IsPresent =
            covered[i] > (length > maxDoubleLineDistance ? drawnShare : shortSegmentDrawnShare) * length;
    }
    return sides;
}

// The short segment between the halves of a double line counts as drawn when a long one beside it is.
void closeDoubleLines(CArray<CSide>& sides, const CArray<CInterval>& points)
{
    const auto isShort = [&](int i) { return points[i + 1].Center() - points[i].Center() <= maxDoubleLineDistance; };
    // Only long neighbours are copied and long segments are not changed here, so the order of the
    // walk does not matter and short segments pass nothing on to each other.
    for (int i = 0; i < SizeOf(sides); ++i) {
        for (const int neighbour : { i + 1, i - 1 }) {
            if (isShort(i) && neighbour >= 0 && neighbour < SizeOf(sides) && !isShort(neighbour))
                sides[i].IsPresent |= sides[neighbour].IsPresent;
        }
    }
}

// The points are the bands of the lines of the other direction. The answer keeps the order of the
// lines, so its indices fit CTable.
CSides findSides(const CArray<CSeparatorLine>& lines, const CArray<CInterval>& points)
{
    return Paginax::Mapped(lines, [&](const CSeparatorLine& line) {
        CArray<CSide> sides = getPresentBorders(line.Pieces, points);
        closeDoubleLines(sides, points);
        return sides;
    });
}

} // namespace

CSeparatorLine::CSeparatorLine(const CSRect& rect, bool isHorizontal)
    : Band(isHorizontal ? rect.VertInterval() : rect.HorzInterval())
    , Pieces{ isHorizontal ? rect.HorzInterval() : rect.VertInterval() }
{
    // A rectangle with reversed edges gets a band of no width: 50..48 becomes 50..50.
    Band.end = std::max(Band.start, Band.end);
}

int CSeparatorLine::CompareByIntervalBegin(const CSeparatorLine& first, const CSeparatorLine& second)
{
    return first.Band.start - second.Band.start;
}

CBoxesFromSeparatorsBuilder::CBoxesFromSeparatorsBuilder(
    const CArray<const CImageObject*>& horizontalSeparators, const CArray<const CImageObject*>& verticalSeparators)
    : horizontalSeparators(horizontalSeparators)
    , verticalSeparators(verticalSeparators)
{
}

void CBoxesFromSeparatorsBuilder::Build(CArray<CSRect>& small, CArray<CSRect>& large)
{
    VEXO_ASSUME(small.empty() && large.empty());
    prepareLines();
    // Counted after the merging, so lines whose bands meet are one here. A frame needs two lines
    // each way.
    if (horizontalLines.size() >= 2 && verticalLines.size() >= 2)
        analyzeLines(small, large);
}

void CBoxesFromSeparatorsBuilder::prepareLines()
{
    fillLinesFromSeparators();
    for (CArray<CSeparatorLine>* lines : { &horizontalLines, &verticalLines }) {
        mergeIntersectingLines(*lines);
        resortLinesRects(*lines);
    }
}

void CBoxesFromSeparatorsBuilder::fillLinesFromSeparators()
{
    for (const CImageObject* separator : horizontalSeparators)
        horizontalLines.emplace_back(separator->Rect().InflatedAlong(AX_Horizontal, separatorExtension), true);
    for (const CImageObject* separator : verticalSeparators)
        verticalLines.emplace_back(separator->Rect().InflatedAlong(AX_Vertical, separatorExtension), false);
}

void CBoxesFromSeparatorsBuilder::analyzeLines(CArray<CSRect>& small, CArray<CSRect>& large) const
{
    CTable table;
    table.Rows = getPointsFromLines(horizontalLines);
    table.Columns = getPointsFromLines(verticalLines);
    table.HorizontalSides = findSides(horizontalLines, table.Columns);
    table.VerticalSides = findSides(verticalLines, table.Rows);
    // The search writes its marks into the sides, so the table serves for one run.
    const CArray<CSRect> boxes = CBoxesSearch(table).Run();

    CGraph graph;
    graph.Initialize(boxes);
    graph.FindConnectedComponents();
    graph.SplitRects(small, large);
    VEXO_ASSUME(small.size() + large.size() == boxes.size());
}

} // namespace Pgx7
