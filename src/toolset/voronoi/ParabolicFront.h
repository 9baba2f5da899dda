// The moving front of the Voronoi sweep: the parabolic arcs between the swept sites and the sweep line, which moves
// toward larger y. It is held as the row of bounds between neighbouring arcs. Only CVoronoiDiagram uses it.
#pragma once

#include "toolset/graphs/FlatMap.h"
#include "toolset/voronoi/PointKeys.h"

#include <optional>
#include <set>
#include <vector>

namespace Paginax::Voronoi {

// Coordinates closer than this are taken as equal.
inline constexpr double Epsilon = 1e-6;

struct CDoublePoint {
    double x = 0;
    double y = 0;

    // By x, then y, within Epsilon.
    bool LiesBefore(const CDoublePoint& other) const;
};

// The sites of two neighbouring arcs.
struct CPointPair {
    CSPoint Left;
    CSPoint Right;

    bool operator==(const CPointPair&) const = default;
};

// The same pair whichever way round it was met.
struct COrderedPointPair : CPointPair {
    COrderedPointPair(CSPoint first, CSPoint second);
};

struct CPointPairHash {
    std::size_t operator()(const CPointPair& pair) const noexcept;
};

// The edge between two sites. An absent end lies at infinity.
struct CVoronoiEdgeInfo {
    COrderedPointPair Sites;
    std::optional<CDoublePoint> FirstEnd;
    std::optional<CDoublePoint> SecondEnd;
};

// The arc of the middle site shrinks to the centre when the sweep line comes to the position.
struct CCircleEvent {
    CSPoint Left;
    CSPoint Middle;
    CSPoint Right;
    CDoublePoint Center;
    double SweeplinePosition;
};

class CParabolicFront {
public:
    explicit CParabolicFront(std::size_t expectedEdgeCount);

    // Sites must come once each, by y and then x. Both operations append the events that they foresee.
    void HandleSite(CSPoint site, std::vector<CCircleEvent>& newEvents);
    // An event whose arcs have changed since it was foreseen is ignored.
    void HandleCircleEvent(const CCircleEvent& event, std::vector<CCircleEvent>& newEvents);
    // After the last event: all edges, in the order in which they were found.
    std::vector<CVoronoiEdgeInfo> Finish();

private:
    struct CParabolicBoundNode {
        mutable CPointPair Sites;

        double CalcHorzBoundCoordinate(double sweep) const;
    };

    // Bounds have no lasting key: they are all equivalent and stand where they were inserted. Only a new site can be
    // compared with them.
    struct CBoundOrder {
        using is_transparent = void;

        bool operator()(const CParabolicBoundNode&, const CParabolicBoundNode&) const { return false; }
        bool operator()(CSPoint site, const CParabolicBoundNode& bound) const;
    };

    // Balanced, since the long rows of a page would turn a plain tree into a chain.
    class CParabolicBoundsTree {
    public:
        using TNodes = std::multiset<CParabolicBoundNode, CBoundOrder>;
        using TPosition = TNodes::const_iterator;

        explicit CParabolicBoundsTree(const std::vector<CSPoint>& row);

        const TNodes& Nodes() const { return nodes; }
        std::optional<TPosition> Find(const CPointPair& sites) const;
        std::optional<TPosition> GetPreviousNode(TPosition node) const;
        std::optional<TPosition> GetNextNode(TPosition node) const;

        // Puts the site's arc into the arc above it, and returns the left one of the two new bounds.
        TPosition SplitArc(CSPoint site);
        // Joins a bound with the next one, so that the arc between them vanishes.
        void RemoveArcAfter(TPosition node);

    private:
        TNodes nodes;
        // The whole front while there is no bound.
        CSPoint singleArc;
        CFlatMap<CPointPair, TPosition, CPointPairHash> pairIndex;

        TPosition insertBefore(TPosition next, const CPointPair& sites);
        void addNodeToMap(TPosition node);
        void deleteNodeFromMap(TPosition node);
    };

    using TPosition = CParabolicBoundsTree::TPosition;

    std::vector<CVoronoiEdgeInfo> edges;
    CFlatMap<CPointPair, int, CPointPairHash> edgeIndex;
    std::optional<CParabolicBoundsTree> boundsTree;
    // The topmost sites have no arcs above them to split, so they are gathered until a lower one comes.
    std::vector<CSPoint> firstRow;

    void createBoundsTree();
    void foreseeEvents(TPosition first, TPosition last, double sweep, std::vector<CCircleEvent>& newEvents) const;
    static std::optional<CCircleEvent> tryToCreateCircleEvent(
        const CParabolicBoundNode& left, const CParabolicBoundNode& right, double sweep);
    static bool areConverging(
        const CParabolicBoundNode& left, const CParabolicBoundNode& right, double meetingX, double sweep);
    CVoronoiEdgeInfo& edgeOf(CSPoint first, CSPoint second);
    void updateEdgeInfoAfterCircleEvent(CSPoint left, CSPoint right, bool starts, const CDoublePoint& vertex);
};

} // namespace Paginax::Voronoi
