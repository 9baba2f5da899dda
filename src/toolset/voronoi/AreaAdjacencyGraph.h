// Tells which of a set of numbered areas, each given as points, are neighbours, and how directly they face each other.
// Two areas are neighbours when they have points that are Voronoi neighbours, or a point in common.
#pragma once

#include "toolset/voronoi/PointKeys.h"

#include <paginax/platform/objects/Quality.h>

#include <map>
#include <span>
#include <vector>

namespace Paginax {

class CAreaAdjacencyGraph {
public:
    struct CAdjacentArea {
        int Area;
        // Between the nearest points of the two areas.
        double StraightDistance;
        // The shortest way from one to the other that touches their common border.
        double CrossingDistance;

        // The best when the nearest points face each other across the border; the longer the detour, the worse.
        CQuality CalcAdjacencyQuality() const;
    };

    // Before Build: at least one point, and a number not used yet.
    void AddArea(std::span<const CSPoint> points, int area);
    void Build();

    // After Build.
    int GetAdjacentAreaCount(int area) const;
    int GetAdjacentArea(int area, int index, CQuality& quality) const;

    // All numbers, ascending.
    std::vector<int> GetAreas() const;
    CSRect GetSurroundingRect() const { return surroundingRect; }

private:
    struct CArea {
        std::vector<CSPoint> Points;
        std::vector<CAdjacentArea> Neighbours;
    };

    CSRect surroundingRect;
    bool isBuilt = false;
    std::map<int, CArea> areas;
    // Each point once, in the order of addition, and the areas that hold it. Build releases both.
    std::vector<CSPoint> distinctPoints;
    TPointMap<std::vector<int>> pointToAreas;

    const std::vector<CAdjacentArea>& neighboursOf(int area) const;
    void updateEdgeInfo(CSPoint first, CSPoint second, double crossingDistance);
    void updateGraph(int from, int to, double crossingDistance);
    double calcStraightDistance(int first, int second) const;
    void forgetPoints();
};

} // namespace Paginax
