#include "toolset/graphs/SimpleGraph.h"
#include "toolset/voronoi/AreaVoronoiGraphCreator.h"
#include "toolset/voronoi/ObjectAdjacencyGraph.h"

#include <paginax/platform/objects/RectangularArea.h>

#include <gmock/gmock.h>

namespace Paginax {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using testing::UnorderedElementsAre;

using TPoints = std::vector<CSPoint>;

class CBorderCollector : public CAreaVoronoiGraphCreator {
public:
    std::vector<std::pair<CSPoint, CSPoint>> Borders;

private:
    struct CCorner : CSimpleGraphNodeBase {
        CSPoint Point;
    };

    CSimpleGraphBase graph;

    CSimpleGraphNodeBase* AddNode(CSPoint point) override
    {
        auto corner = std::make_unique<CCorner>();
        corner->Point = point;
        return graph.AddNode(std::move(corner));
    }

    void AddEdges(CSimpleGraphNodeBase* from, CSimpleGraphNodeBase* to, const CVoronoiArea&, int, const CVoronoiArea&,
        int) override
    {
        graph.AddEdge(std::make_unique<CSimpleGraphEdgeBase>(from, to));
        Borders.emplace_back(static_cast<CCorner*>(from)->Point, static_cast<CCorner*>(to)->Point);
    }
};

auto bordersBetween(const std::vector<TPoints>& areas)
{
    CBorderCollector collector;
    for (const TPoints& points : areas)
        collector.AddArea({ points });
    collector.Build();
    return collector.Borders;
}

TEST(AreaVoronoiGraphCreator, ReportsOnlyBordersBetweenDifferentAreas)
{
    const CSPoint first(10, 5);
    const CSPoint second(20, 9);
    const auto theBorder = ElementsAre(Pair(CSPoint(14, 9), CSPoint(16, 5)));
    EXPECT_THAT(bordersBetween({}), IsEmpty());
    EXPECT_THAT(bordersBetween({ { first }, { second } }), theBorder);
    EXPECT_THAT(bordersBetween({ { first, first }, { first, second } }), theBorder);
    EXPECT_THAT(bordersBetween({ { first, second }, { second } }), IsEmpty());
}

TEST(AreaAdjacencyGraph, RatesTheDetourThroughTheBorder)
{
    EXPECT_EQ((CAreaAdjacencyGraph::CAdjacentArea{ 0, 9.6, 12.4 }.CalcAdjacencyQuality()), CQuality(853));

    // The third point pushes the border of the first two up to (50, 59), 64 pixels from either.
    CAreaAdjacencyGraph graph;
    graph.AddArea(TPoints{ { 0, 99 } }, 7);
    graph.AddArea(TPoints{ { 100, 99 } }, 3);
    graph.AddArea(TPoints{ { 50, 123 } }, 5);
    graph.AddArea(TPoints{ { 2000, 0 } }, 9);
    CQuality quality;
    EXPECT_THROW(graph.AddArea(TPoints{ { 1, 1 } }, 5), CInternalError);
    EXPECT_THROW(graph.GetAdjacentAreaCount(7), CInternalError);
    graph.Build();

    std::map<int, CQuality> neighbours;
    for (int index = 0; index < graph.GetAdjacentAreaCount(7); ++index) {
        const int area = graph.GetAdjacentArea(7, index, quality);
        neighbours[area] = quality;
    }
    EXPECT_THAT(neighbours, ElementsAre(Pair(3, CQuality(100, 128)), Pair(5, BestQuality)));
    EXPECT_THAT(graph.GetAreas(), ElementsAre(3, 5, 7, 9));
}

TEST(ObjectAdjacencyGraph, JoinsObjectsWithNothingBetweenThem)
{
    const CRectangularArea left({ 0, 0, 100, 50 });
    const CRectangularArea empty({ 105, 0, 105, 50 });
    const CRectangularArea middle({ 120, 0, 220, 50 });
    const CRectangularArea touching({ 219, 0, 300, 50 });
    CObjectAdjacencyGraph graph;
    for (const CRectangularArea* object : { &left, &empty, &middle, &touching })
        graph.AddObject(object);
    graph.Build();

    const auto neighboursOf = [&](const CRectangularArea& object) {
        std::vector<std::pair<const CRectangularArea*, CQuality>> neighbours(graph.GetAdjacentObjectCount(&object));
        for (int index = 0; auto& [neighbour, quality] : neighbours)
            neighbour = graph.GetAdjacentObject(&object, index++, quality);
        return neighbours;
    };
    EXPECT_THAT(neighboursOf(left), ElementsAre(Pair(&middle, BestQuality)));
    EXPECT_THAT(neighboursOf(middle), UnorderedElementsAre(Pair(&left, BestQuality), Pair(&touching, BestQuality)));
    EXPECT_THAT(neighboursOf(empty), IsEmpty());
    CQuality quality;
    EXPECT_THROW(graph.GetAdjacentObject(&empty, 0, quality), CInternalError);
}

} // namespace
} // namespace Paginax
