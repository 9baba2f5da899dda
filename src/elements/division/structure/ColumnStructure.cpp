#include "elements/division/structure/ColumnStructure.h"

namespace Paginax {

void CColumnWrapping::AddIntercolumnPath(const TDivisionPath& path)
{
    addPath(CWrappingSegment::ST_IntercolumnPath, path);
}

void CColumnWrapping::AddPartialIncutPath(const TDivisionPath& path)
{
    addPath(CWrappingSegment::ST_PartialIncutPath, path);
}

void CColumnWrapping::AddBreak(const CDivisionGraphNode* from, const CDivisionGraphNode* to)
{
    VEXO_ASSUME(from != nullptr || to != nullptr);
    add({ CWrappingSegment::ST_Break, from, to, {} });
}

void CColumnWrapping::TrimIntercolumnPathFromStart(int segmentIndex, int edgeIndex)
{
    CWrappingSegment& piece = pieceWithEdge(segmentIndex, edgeIndex);
    piece.Edges.erase(piece.Edges.begin(), piece.Edges.begin() + edgeIndex);
    piece.StartNode = piece.Edges.front()->Source();
    if (segmentIndex > 0)
        breakAt(segmentIndex - 1).EndNode = piece.StartNode;
}

void CColumnWrapping::TrimIntercolumnPathFromEnd(int segmentIndex, int edgeIndex)
{
    CWrappingSegment& piece = pieceWithEdge(segmentIndex, edgeIndex);
    piece.Edges.resize(edgeIndex + 1);
    piece.EndNode = piece.Edges.back()->Target();
    if (segmentIndex + 1 < SegmentCount())
        breakAt(segmentIndex + 1).StartNode = piece.EndNode;
}

void CColumnWrapping::add(CWrappingSegment segment)
{
    if (!segments.empty()) {
        const CWrappingSegment& last = segments.back();
        VEXO_ASSUME(last.IsIntercolumnPath() != segment.IsIntercolumnPath() && last.EndNode == segment.StartNode);
    }
    segments.push_back(std::move(segment));
}

void CColumnWrapping::addPath(CWrappingSegment::TSegmentType type, const TDivisionPath& path)
{
    VEXO_ASSUME(!path.empty());
    add({ type, path.front()->Source(), path.back()->Target(), path });
}

CColumnWrapping::CWrappingSegment& CColumnWrapping::pieceWithEdge(int segmentIndex, int edgeIndex)
{
    CWrappingSegment& piece = At(segments, segmentIndex);
    VEXO_ASSUME(piece.IsIntercolumnPath() && 0 <= edgeIndex && edgeIndex < SizeOf(piece.Edges));
    return piece;
}

CColumnWrapping::CWrappingSegment& CColumnWrapping::breakAt(int segmentIndex)
{
    VEXO_ASSUME(segments[segmentIndex].IsBreak());
    return segments[segmentIndex];
}

} // namespace Paginax
