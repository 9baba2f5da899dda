// One column on its way from gutters to a region, and the boundaries that are wrapped around it.
#pragma once

#include "elements/division/graph/DivisionGraph.h"

#include <optional>

namespace Paginax {

// The whole boundary of a column on one side, from top to bottom. Pieces of the gutter alternate with what joins
// them: a detour around an incut, or a break. Each segment starts where the one before it ends.
class CColumnWrapping {
public:
    struct CWrappingSegment {
        enum TSegmentType { ST_IntercolumnPath, ST_PartialIncutPath, ST_Break };

        TSegmentType Type;
        // Null where a break is open to the top, or to the bottom, of the region.
        const CDivisionGraphNode* StartNode;
        const CDivisionGraphNode* EndNode;
        // None for a break.
        TDivisionPath Edges;

        bool IsIntercolumnPath() const { return Type == ST_IntercolumnPath; }
        bool IsBreak() const { return Type == ST_Break; }
    };

    const CArray<CWrappingSegment>& Segments() const { return segments; }
    int SegmentCount() const { return SizeOf(segments); }
    const CWrappingSegment& Segment(int index) const { return At(segments, index); }

    void AddIntercolumnPath(const TDivisionPath& path);
    void AddPartialIncutPath(const TDivisionPath& path);
    void AddBreak(const CDivisionGraphNode* from, const CDivisionGraphNode* to);

    // The given edge becomes the piece's first, or last. The break next to that end grows accordingly.
    void TrimIntercolumnPathFromStart(int segmentIndex, int edgeIndex);
    void TrimIntercolumnPathFromEnd(int segmentIndex, int edgeIndex);

private:
    CArray<CWrappingSegment> segments;

    void add(CWrappingSegment segment);
    void addPath(CWrappingSegment::TSegmentType type, const TDivisionPath& path);
    CWrappingSegment& pieceWithEdge(int segmentIndex, int edgeIndex);
    CWrappingSegment& breakAt(int segmentIndex);
};

struct CColumnStructure {
    // From the middle of one gutter to the middle of the next.
    CSInterval Interval;
    // The gutters, shared with the neighbouring columns. The outer columns have neither gutter nor wrapping outside.
    const TDivisionPathes* LeftPathes = nullptr;
    const TDivisionPathes* RightPathes = nullptr;
    std::optional<CColumnWrapping> LeftWrapping;
    std::optional<CColumnWrapping> RightWrapping;
    // The upper and the lower borders of what crosses the whole column, each from left to right.
    CArray<TDivisionPath> UpperIncutPathes;
    CArray<TDivisionPath> LowerIncutPathes;
};

// From left to right.
using TColumnStructures = CArray<CColumnStructure>;

} // namespace Paginax
