/*
 * Follows each side of each column from top to bottom and describes it as a chain of gutter
 * pieces, detours around partial incuts, and breaks where no detour was found. For one side, a
 * small graph is copied from the edges near the gutter, stripped of edges unfit for a detour, and
 * searched between consecutive pieces and toward the upper and lower borders. The chain is built
 * on nodes and edges of that copy, so it is translated back to the original graph before the copy
 * goes. One side that cannot be wrapped fails the whole set of columns.
 */
#include "elements/division/structure/WrappingsFinder.h"

#include "elements/division/graph/DivisionGraphTools.h"
#include "elements/division/paths/PartialIncutsPathFinder.h"
#include "elements/division/structure/WhiteSpace.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Paginax {
namespace {

using namespace DivisionGraphTools;
using TSegment = CColumnWrapping::CWrappingSegment;

// Detours are sought in the column's interval, moved toward the gutter by this share of its width: what reaches
// farther crosses the whole column.
constexpr rational stripShift{ 1, 10 };
// A detour never parts what belongs together this closely.
constexpr int maxDetourPenalty = 199;
// Large words on the column's side may be a heading that goes on in the incut. In kernel heights.
constexpr int maxUsualKernelHeight = 2;
constexpr int maxPenaltyBesideLargeWord = 100;
// Pictures closer than this are one picture. In kernel heights.
constexpr rational minPictureGap{ 3, 2 };

// The least and the greatest coordinate of a graph's nodes.
struct CNodeBounds {
    // Stays at -1 for a graph without nodes.
    int Min = -1;
    int Max = -1;
};

// The nodes of a column graph on the upper and the lower border of the whole graph.
struct CBorderNodes {
    TDivisionNodes Upper;
    TDivisionNodes Lower;
};

// Along the vertical axis this gives the rows of the upper and lower borders, against which the
// ends of the gutter pieces are later compared.
CNodeBounds getBounds(const CDivisionGraph& graph, TAxis axis)
{
    if (graph.IsEmpty())
        return {};
    const auto positions =
        Mapped(graph.Nodes(), [axis](const CDivisionGraphNode* node) { return node->Point().Along(axis); });
    return { MinOf(positions), MaxOf(positions) };
}

// Both leave nothing of a path whose far end is the node.
void trimFromBegin(const CDivisionGraphNode* node, TDivisionPath& path)
{
    // Looks for the edge that starts at the node. With nodes at rows 10, 20, 30 and 40, trimming
    // from 30 finds index 2 and keeps only the edge from 30 to 40. No edge starts at 40, so the
    // index is negative and the whole path is erased. The node must lie on the path.
    const int first = FindEdgeIndex(path, node, false);
    VEXO_ASSUME(first >= 0 || path.back()->Target() == node);
    path.erase(path.begin(), first >= 0 ? path.begin() + first : path.end());
}

void trimFromEnd(const CDivisionGraphNode* node, TDivisionPath& path)
{
    // Looks for the edge that ends at the node and keeps it as the last one. With nodes at rows
    // 10, 20, 30 and 40, trimming to 20 finds index 0 and leaves one edge. For 10 the index is -1,
    // so the path is resized to zero.
    const int last = FindEdgeIndex(path, node, true);
    VEXO_ASSUME(last >= 0 || path.front()->Source() == node);
    path.resize(last + 1);
}

// Rebuilds the wrapping segment by segment, in the same order and of the same kinds, with its
// nodes and edges replaced through the mapping.
CColumnWrapping convertColumnWrapping(const CColumnWrapping& wrapping, const TNodeMapping& mapping)
{
    // A break that touches the upper or lower border has a null end there, which has no
    // counterpart in the mapping and must stay null.
    const auto convertEnd = [&](const CDivisionGraphNode* node) {
        return node != nullptr ? mapping.Get(node) : nullptr;
    };
    CColumnWrapping converted;
    for (const TSegment& segment : wrapping.Segments()) {
        if (segment.IsBreak())
            converted.AddBreak(convertEnd(segment.StartNode), convertEnd(segment.EndNode));
        else if (segment.IsIntercolumnPath())
            converted.AddIntercolumnPath(ConvertPath(segment.Edges, mapping));
        else
            converted.AddPartialIncutPath(ConvertPath(segment.Edges, mapping));
    }
    return converted;
}

// Builds a wrapping from top to bottom. Each piece of the gutter waits until it is known where the next detour leaves
// it. The steps return false when a detour leaves nothing of a piece.
class CWrappingBuilder {
public:
    CWrappingBuilder(const CPartialIncutsPathFinder& finder, TDivisionPath firstPiece)
        : finder(finder)
        , current(std::move(firstPiece))
    {
    }

    // For a first piece that starts below the upper border. Without a detour the wrapping opens
    // with a break whose start is null, which stands for the border.
    bool ComeFromBorder(const TDivisionNodes& upperNodes)
    {
        return enterCurrent(nullptr, finder.FindUpperIncutPath(upperNodes, current));
    }

    bool GoOnTo(const TDivisionPath& nextPiece)
    {
        // The current piece has already lost what lies before the point where the previous detour
        // joined it, so this detour is sought only from the remainder.
        const auto detour = finder.FindMiddleIncutPath(current, nextPiece);
        if (!leaveCurrent(detour))
            return false;
        // Must be read after the piece is trimmed and before it is replaced: it is the start of
        // the break if no detour leads to the next piece.
        const CDivisionGraphNode* exit = current.back()->Target();
        current = nextPiece;
        return enterCurrent(exit, detour);
    }

    // Must come last, since it stores the current piece and closes the chain with a detour or with
    // a break whose end is null. Nothing replaces the current piece afterwards.
    bool GoOnToBorder(const TDivisionNodes& lowerNodes)
    {
        const auto detour = finder.FindLowerIncutPath(current, lowerNodes);
        if (!leaveCurrent(detour))
            return false;
        if (detour)
            wrapping.AddPartialIncutPath(*detour);
        else
            wrapping.AddBreak(current.back()->Target(), nullptr);
        return true;
    }

    // For a last piece that itself reaches the lower border, so neither a detour nor a break
    // follows it.
    void EndWithPiece() { wrapping.AddIntercolumnPath(current); }
    const CColumnWrapping& Wrapping() const { return wrapping; }

private:
    // Borrowed, so the finder must outlive the builder.
    const CPartialIncutsPathFinder& finder;
    TDivisionPath current;
    CColumnWrapping wrapping;

    // Adds the link that leads to the current piece, then cuts off the part of the piece that the
    // detour bypasses. The piece itself is not added yet, because the next detour may still
    // shorten its end. On false the link is already in the wrapping, so the builder must be given
    // up.
    bool enterCurrent(const CDivisionGraphNode* from, const std::optional<TDivisionPath>& detour)
    {
        if (detour) {
            wrapping.AddPartialIncutPath(*detour);
            trimFromBegin(detour->back()->Target(), current);
        } else {
            wrapping.AddBreak(from, current.front()->Source());
        }
        return !current.empty();
    }

    // Cuts the piece where the detour departs and only then stores it. An empty piece is never
    // stored, and after a true result the current piece has a last edge whose target can be read.
    bool leaveCurrent(const std::optional<TDivisionPath>& detour)
    {
        if (detour)
            trimFromEnd(detour->front()->Source(), current);
        if (current.empty())
            return false;
        wrapping.AddIntercolumnPath(current);
        return true;
    }
};

// Wraps one side of one column.
class CWrappingFinder {
public:
    CWrappingFinder(const CWhiteSpace& space, CNodeBounds graphRows, CSInterval column, TSide side);

    std::optional<CColumnWrapping> FindWrapping(const TDivisionPathes& pieces) const;

private:
    // The part of the white space in which detours may run.
    struct CColumnGraphs {
        CGraphCopy Division;
        std::unique_ptr<CWordAdjacencyGraph> Adjacency;
    };

    const CWhiteSpace& space;
    // The rows of the whole graph, not of the column's copy, which may reach neither border.
    const CNodeBounds graphRows;
    // True when the gutter lies to the right of the column, so that the column's own words are on
    // the left of the gutter.
    const bool isRight;
    // Its end is included.
    const CInterval strip;

    CColumnGraphs createColumnGraphsForPartialIncuts(const TDivisionPathes& pieces, CStackManager& memory) const;
    TDivisionEdges getColumnGraphEdges(const TDivisionPathes& pieces) const;
    void filterEdgesByGeometry(TDivisionEdges& edges) const;
    bool shouldAddColumnEdgeByGeometry(const CDivisionGraphEdge& edge) const;
    void filterBadEdges(CDivisionGraph& graph, const std::unordered_set<const CDivisionGraphEdge*>& keptEdges) const;
    bool isGoodForPartialIncutPath(const CDivisionGraphEdge& edge) const;
    bool isVertEdgeGoodForPartialIncutPath(const CDivisionGraphEdge& edge) const;
    CBorderNodes getUpperAndLowerNodes(const CDivisionGraph& graph) const;
    std::optional<CColumnWrapping> findWrappingByColumnGraph(
        const CColumnGraphs& graphs, const TDivisionPathes& pieces) const;
};

// The shift is truncated: a column 405 wide has its strip moved by 40, to the right for the right
// side and to the left for the left one. The strip keeps the column's width, so it gives up as
// much at the far side as it gains at the gutter.
CWrappingFinder::CWrappingFinder(const CWhiteSpace& space, CNodeBounds graphRows, CSInterval column, TSide side)
    : space(space)
    , graphRows(graphRows)
    , isRight(side == SD_Right)
    , strip(column.Shifted(OutwardSign(side) * stripShift.TruncOf(column.Length())))
{
    VEXO_ASSUME(!column.IsEmpty());
}

// The column graph lives in a stack memory. After a search that succeeds it goes with that memory
// in one step; after one that fails, or throws, it is destroyed as usual.
std::optional<CColumnWrapping> CWrappingFinder::FindWrapping(const TDivisionPathes& pieces) const
{
    // Declared before the graphs so that it is destroyed after them, as they are built in its
    // memory.
    CStackManager columnMemory(graphMemoryBlockSize);
    CColumnGraphs graphs = createColumnGraphsForPartialIncuts(pieces, columnMemory);
    const auto wrapping = findWrappingByColumnGraph(graphs, ConvertPathes(pieces, graphs.Division.Mapping()));
    if (!wrapping)
        return std::nullopt;
    // The wrapping found refers to nodes and edges of the copy, so it must be converted before the
    // copy is abandoned and its memory freed.
    auto result = convertColumnWrapping(*wrapping, graphs.Division.InverseMapping());
    graphs.Division.AbandonGraph();
    columnMemory.FreeAll();
    return result;
}

CWrappingFinder::CColumnGraphs CWrappingFinder::createColumnGraphsForPartialIncuts(
    const TDivisionPathes& pieces, CStackManager& memory) const
{
    constexpr CProhibitions neverClimb{ .Upward = true };
    CGraphCopy copy(&memory);
    for (const CDivisionGraphEdge* edge : getColumnGraphEdges(pieces))
        copy.CopyEdgeWithInverseEdge(edge, neverClimb);

    // Both directions of each gutter edge are noted as they are in the copy, since the filter
    // below walks the copy's edges and not the original ones.
    std::unordered_set<const CDivisionGraphEdge*> gutterEdges;
    for (const TDivisionPath& piece : pieces) {
        for (const CDivisionGraphEdge* edge : piece) {
            copy.CopyEdgeWithInverseEdge(edge, neverClimb);
            const CDivisionGraphNode* source = copy.Mapping().Get(edge->Source());
            const CDivisionGraphNode* target = copy.Mapping().Get(edge->Target());
            gutterEdges.insert({ source->GetEdge(target), target->GetEdge(source) });
        }
    }

    // Words stay adjacent across the edges that no detour may take.
    auto adjacency = CreateWordAdjacencyGraph(copy.Graph());
    filterBadEdges(copy.Graph(), gutterEdges);
    return { std::move(copy), std::move(adjacency) };
}

// The edges in the strip that lead off the gutter into the column, and those that do not touch the gutter.
TDivisionEdges CWrappingFinder::getColumnGraphEdges(const TDivisionPathes& pieces) const
{
    // Nodes of all the pieces are gathered before the second batch is chosen, so that an edge
    // touching any piece is left out of it. Such an edge either came with the first batch, if it
    // leads into the column within the strip, or does not belong to the search.
    TNodeSet gutterNodes;
    TDivisionEdges edges;
    for (const TDivisionPath& piece : pieces) {
        VEXO_ASSUME(!piece.empty());
        gutterNodes.merge(GetPathNodeSet(piece));
        std::ranges::copy(GetAdjointEdges(piece, !isRight), std::back_inserter(edges));
    }
    // Only the edges beside the gutter need this test here; those added below are already picked
    // by the strip.
    filterEdgesByGeometry(edges);
    std::ranges::copy_if(space.SideEdges.Within(isRight ? SD_Right : SD_Left, strip), std::back_inserter(edges),
        [&](const CDivisionGraphEdge* edge) {
            return !gutterNodes.contains(edge->Source()) && !gutterNodes.contains(edge->Target());
        });
    return edges;
}

void CWrappingFinder::filterEdgesByGeometry(TDivisionEdges& edges) const
{
    std::erase_if(edges, [&](const CDivisionGraphEdge* edge) { return !shouldAddColumnEdgeByGeometry(*edge); });
}

// Of the two words, the one that stays farther from the gutter must end within the strip.
bool CWrappingFinder::shouldAddColumnEdgeByGeometry(const CDivisionGraphEdge& edge) const
{
    const int x = CColumnSideEdges::ReachOf(edge, isRight ? SD_Right : SD_Left);
    // Both ends count as inside, in keeping with the strip's included end.
    return strip.start <= x && x <= strip.end;
}

void CWrappingFinder::filterBadEdges(
    CDivisionGraph& graph, const std::unordered_set<const CDivisionGraphEdge*>& keptEdges) const
{
    // The gutter's edges stay however high their penalty, because the pieces are afterwards
    // converted into paths of this same graph and need every one of them.
    const auto isBad = [&](const CDivisionGraphEdge* edge) {
        return !keptEdges.contains(edge) && !isGoodForPartialIncutPath(*edge);
    };
    for (CDivisionGraphNode* node : graph.Nodes()) {
        for (CDivisionGraphEdge* edge : Filtered(node->OutcomingEdges(), isBad))
            edge->Delete();
    }
}

// Refuses an edge between two parts of one picture, one with too high a penalty, and one whose
// words overlap. With a kernel height of 15 the picture gap is 22.5 truncated to 22, so two
// massive pictures 21 apart count as one and 22 apart as two. Edges between words that stand side
// by side must pass a further test.
bool CWrappingFinder::isGoodForPartialIncutPath(const CDivisionGraphEdge& edge) const
{
    const CDivisionWord& first = *edge.FirstWord();
    const CDivisionWord& second = *edge.SecondWord();
    const int kernelHeight = space.KernelHeight();
    const bool areOnePicture = first.IsMassiveNonText(kernelHeight) && second.IsMassiveNonText(kernelHeight)
        && WordsGap(first, second) < minPictureGap.TruncOf(kernelHeight);
    if (areOnePicture || edge.MaxRelativePenalty() > maxDetourPenalty || HasObjectRegionsIntersection(first, second))
        return false;
    return !edge.AreWordsSideBySide() || isVertEdgeGoodForPartialIncutPath(edge);
}

// With a kernel height of 15, an inner word whose own kernel is up to 30 passes at once. At 31 the
// penalty may be at most 100, stricter than the general limit, and if the word is a massive
// picture its neighbour must also be at least 22 away.
bool CWrappingFinder::isVertEdgeGoodForPartialIncutPath(const CDivisionGraphEdge& edge) const
{
    VEXO_ASSUME(edge.AreWordsSideBySide());
    // The word on the column's side of the edge: the left one when the gutter is on the right.
    const CDivisionWord* inner = isRight ? edge.LeftWord() : edge.RightWord();
    const int kernelHeight = space.KernelHeight();
    if (inner->KernelHeight() <= maxUsualKernelHeight * kernelHeight)
        return true;
    if (edge.MaxRelativePenalty() > maxPenaltyBesideLargeWord)
        return false;
    return !inner->IsMassiveNonText(kernelHeight)
        || HorizontalGap(inner->Rect(), edge.OtherWord(inner)->Rect()) >= minPictureGap.TruncOf(kernelHeight);
}

CBorderNodes CWrappingFinder::getUpperAndLowerNodes(const CDivisionGraph& graph) const
{
    CBorderNodes nodes;
    for (const CDivisionGraphNode* node : graph.Nodes()) {
        VEXO_ASSUME(graphRows.Min <= node->Y() && node->Y() <= graphRows.Max);
        // Nodes are matched with the borders of the whole graph, so either list stays empty when
        // the column graph does not reach that border.
        if (node->Y() == graphRows.Min)
            nodes.Upper.push_back(node);
        else if (node->Y() == graphRows.Max)
            nodes.Lower.push_back(node);
    }
    return nodes;
}

// Expects the pieces from top to bottom. With graph rows from 0 to 1000 and pieces from 120 to 400
// and from 450 to 1000, where only the middle detour is found, the chain is a break from the
// border, the first piece up to the detour, the detour, and the second piece from where the detour
// joins it.
std::optional<CColumnWrapping> CWrappingFinder::findWrappingByColumnGraph(
    const CColumnGraphs& graphs, const TDivisionPathes& pieces) const
{
    VEXO_ASSUME(!pieces.empty());
    const int top = pieces.front().front()->Source()->Y();
    const int bottom = pieces.back().back()->Target()->Y();
    if (top >= bottom)
        return std::nullopt;

    const CDivisionGraph& graph = graphs.Division.Graph();
    const CBorderNodes borders = getUpperAndLowerNodes(graph);
    const CPartialIncutsPathFinder finder(graph, *graphs.Adjacency, isRight, space.KernelHeight(), space.Objects);
    CWrappingBuilder builder(finder, pieces.front());
    // A first piece that starts on the upper border needs no link to it, so the builder begins
    // with the piece itself.
    if (top > graphRows.Min && !builder.ComeFromBorder(borders.Upper))
        return std::nullopt;
    for (const TDivisionPath& piece : std::span(pieces).subspan(1)) {
        if (!builder.GoOnTo(piece))
            return std::nullopt;
    }
    if (bottom == graphRows.Max)
        builder.EndWithPiece();
    else if (!builder.GoOnToBorder(borders.Lower))
        return std::nullopt;
    return builder.Wrapping();
}

} // namespace

// The wrappings must be unset on entry. After a false result, the sides handled before the failing
// one keep theirs, so the columns are only partly filled.
bool FillColumnWrapping(const CWhiteSpace& space, TColumnStructures& columns)
{
    const CNodeBounds graphRows = getBounds(*space.Graph, AX_Vertical);
    for (CColumnStructure& column : columns) {
        const auto wrap = [&](TSide side, const TDivisionPathes* gutter, std::optional<CColumnWrapping>& wrapping) {
            VEXO_ASSUME(!wrapping);
            PollAnalysisCancellation();
            // A side without a gutter counts as done and its wrapping stays unset, which the
            // caller must tell apart from a failure by the result.
            if (gutter != nullptr)
                wrapping = CWrappingFinder(space, graphRows, column.Interval, side).FindWrapping(*gutter);
            return gutter == nullptr || wrapping.has_value();
        };
        if (!wrap(SD_Left, column.LeftPathes, column.LeftWrapping)
            || !wrap(SD_Right, column.RightPathes, column.RightWrapping))
            return false;
    }
    return true;
}

} // namespace Paginax
