/*
 * Tests the graph toolkit on small road maps: towns are nodes named by a letter, roads are
 * directed edges with a length. The fast structures are held against slow but plain models, such
 * as std::map for the flat map and a search on the deletion queue for the path finder. Beyond
 * correct lengths, the tests fix the order in which ties are settled, because callers see it as
 * the choice between equally long routes. The random tests are seeded and name the seed on
 * failure, so that a failing graph can be built again.
 */
#include "toolset/graphs/ConnectedComponentsFinder.h"
#include "toolset/graphs/DijkstraPathFinder.h"
#include "toolset/graphs/FlatMap.h"
#include "toolset/graphs/PriorityQueue.h"

#include <gmock/gmock.h>

#include <map>
#include <optional>
#include <random>
#include <unordered_map>

namespace Paginax {
namespace {

using testing::ElementsAre;

// Declared ahead because the bases of the two types refer to each other.
struct CRoad;

struct CTown : CSimpleGraphNode<CRoad> {
    char Name = 0;
};

struct CRoad : CSimpleGraphEdge<CTown> {
    using CSimpleGraphEdge::CSimpleGraphEdge;

    // Set after construction, since the inherited constructors do not take it. NoPathLength closes
    // the road.
    int Miles = 0;
    int Length() const { return Miles; }
};

using TRouter = CDijkstraPathFinder<CTown, CRoad, CLengthInfoByMethod<CRoad, &CRoad::Length>>;
using TRoute = std::vector<const CRoad*>;

// A graph whose towns can be addressed by letter. The graph owns the nodes and edges, and callers
// get plain pointers to them. The letters given should differ: a repeated one adds a second town
// and leaves the first out of reach by name.
class CRoadMap : public CSimpleGraph<CTown, CRoad> {
public:
    explicit CRoadMap(std::string_view names)
    {
        for (const char name : names) {
            towns[name] = AddNode(std::make_unique<CTown>());
            towns[name]->Name = name;
        }
    }

    // An unknown letter throws std::out_of_range, so a misspelt test stops instead of adding a
    // town.
    CTown* operator[](char name) const { return towns.at(name); }

    CRoad* Road(char from, char to, int miles = 1)
    {
        CRoad* road = AddEdge(std::make_unique<CRoad>(towns.at(from), towns.at(to)));
        road->Miles = miles;
        return road;
    }

    // The towns on the best route and its length, as in "ABC 7".
    std::string Route(char from, std::string_view to) const
    {
        // The order of the letters is kept, because it decides between targets that are equally
        // near.
        std::vector<const CTown*> targets;
        for (const char name : to)
            targets.push_back(towns.at(name));
        TRoute route;
        // Each call starts a new finder, so roads added since the last call are taken into
        // account.
        const int length = TRouter(towns.at(from)).FindBestPath(targets, route);
        // The text starts with the town of departure and gains one letter per road. An empty route
        // thus leaves one letter: "A 0" if the start is itself a target, "A -1" if no target can
        // be reached.
        std::string text(1, from);
        for (const CRoad* road : route)
            text += road->Target()->Name;
        return text + " " + std::to_string(length);
    }

private:
    // Plain pointers into the graph. An entry stays when its town is deleted from the graph, so
    // that letter must not be looked up afterwards.
    std::map<char, CTown*> towns;
};

std::string namesOf(const auto& towns)
{
    std::string names;
    for (const CTown* town : towns)
        names += town->Name;
    return names;
}

TEST(FlatMap, AgreesWithAnOrderedMapThroughGrowthAndErasure)
{
    // Keys collide in groups, so that erasing one must close the gap before the others.
    struct CPoorHash {
        // Keys 0 to 4 hash to 0, keys 5 to 9 to 1, and so on: 120 keys share 24 neighbouring
        // values, so that the groups can also run into one another.
        std::size_t operator()(int key) const { return key / 5; }
    };
    constexpr int keyCount = 120;
    CFlatMap<int, int, CPoorHash> map;
    std::map<int, int> expected;
    std::minstd_rand random;
    for (int step = 0; step < 2000; ++step) {
        const int changed = static_cast<int>(random() % keyCount);
        // Adding and erasing are equally likely, and both also hit keys already present or absent.
        // TryAdd must leave an existing value alone, as emplace does; the step number as value
        // would give an overwrite away.
        if (random() % 2 == 0) {
            map.Erase(changed);
            expected.erase(changed);
        } else {
            ASSERT_EQ(map.TryAdd(changed, step).second, expected.emplace(changed, step).second);
        }
        // Looks up the whole key range after each change, because a gap closed wrongly shows at
        // another key than the one erased. Stored steps start at 0, so -1 can stand for absence.
        for (int key = 0; key < keyCount; ++key) {
            const int* found = map.Find(key);
            ASSERT_EQ(found != nullptr ? *found : -1, expected.contains(key) ? expected.at(key) : -1);
        }
    }
}

TEST(SimpleGraph, DeletingANodeTakesEveryEdgeThatTouchesIt)
{
    CRoadMap map("ABC");
    const CRoad* first = map.Road('B', 'C');
    const CRoad* parallel = map.Road('B', 'C');
    // A loop is both an outgoing and an incoming edge of B, so deletion meets it from two sides.
    map.Road('B', 'B');
    map.Road('A', 'B');
    const CRoad* bypass = map.Road('A', 'C');
    // Of two parallel roads GetEdge gives the one added first. Edges have a direction, so the same
    // question from C to B finds none.
    EXPECT_EQ(map['B']->GetEdge(map['C']), first);
    EXPECT_EQ(map['C']->GetEdge(map['B']), nullptr);
    EXPECT_EQ(map['C']->IncomingEdgeNext(first), parallel);

    // Takes both roads from B to C, the loop and the road from A with it. The pointers first and
    // parallel must not be used from here on.
    map['B']->Delete();

    EXPECT_EQ(namesOf(map.Nodes()), "AC");
    EXPECT_EQ(map.NextNode(map.FirstNode()), map['C']);
    EXPECT_EQ(map['A']->OutcomingEdgeFirst(), bypass);
    EXPECT_EQ(map['A']->OutcomingEdgeNext(bypass), nullptr);
    EXPECT_EQ(map['C']->IncomingEdges().size(), 1U);
}

TEST(ConnectedComponents, ComeInNodeOrderAndBreadthFirst)
{
    CRoadMap map("EABCD");
    // The finder expects a symmetric graph, so each pair is entered in both directions. The pair
    // AB comes twice to show that a parallel road does not repeat a town.
    for (const std::string_view pair : { "AC", "CD", "AB", "AB" }) {
        map.Road(pair[0], pair[1]);
        map.Road(pair[1], pair[0]);
    }
    std::vector<std::string> components;
    for (const auto& component : CSymmetricGraphConnectedComponentsFinder(map).Find())
        components.push_back(namesOf(component));
    // E comes first as it was added first. From A the neighbours C and B are taken in the order of
    // their roads, and D, reached through C, follows; going depth first would give "ACDB".
    EXPECT_THAT(components, ElementsAre("E", "ACBD"));
}

struct CJob {
    int Cost;
};

TEST(PriorityQueue, StaysOrderedWhenItemsAreWithdrawn)
{
    std::mt19937 random(1);
    CDeletionPriorityQueue<CJob, DescendingBy<&CJob::Cost>> queue;
    std::vector<const CJob*> jobs;
    // 300 jobs share 50 costs, so there are many ties. The pointers kept here serve to withdraw
    // jobs from the middle of the queue, while the queue owns the jobs.
    for (int count = 0; count < 300; ++count)
        jobs.push_back(queue.Add(std::make_unique<CJob>(CJob{ static_cast<int>(random() % 50) })));
    std::vector<int> expected;
    for (const CJob* job : jobs) {
        if (random() % 3 == 0)
            queue.Detach(job);
        else
            expected.push_back(job->Cost);
    }
    // Costs alone are compared, so the order among jobs of equal cost stays open here.
    std::ranges::sort(expected, std::greater());

    std::vector<int> costs;
    while (!queue.IsEmpty())
        costs.push_back(queue.DetachTop()->Cost);
    EXPECT_EQ(costs, expected);
    EXPECT_THROW(queue.DetachTop(), CInternalError);
    const CJob stranger{};
    // A job that was not added is refused, as is taking from an empty queue.
    EXPECT_THROW(queue.Detach(&stranger), CInternalError);
}

TEST(DijkstraPathFinder, FindsTheNearestTarget)
{
    CRoadMap map("ABCDEF");
    map.Road('A', 'D', 9);
    map.Road('A', 'B', 2);
    map.Road('A', 'C', 3);
    map.Road('B', 'D', 3);
    map.Road('C', 'D', 2);
    map.Road('A', 'E', 5);
    map.Road('D', 'F', NoPathLength);

    // ABD and ACD are both 5 long. B, at 2, is settled before C, at 3, so D is first reached
    // through B, and an equal length does not replace that road.
    EXPECT_EQ(map.Route('A', "D"), "ABD 5");
    EXPECT_EQ(map.Route('A', "FED"), "AE 5");
    EXPECT_EQ(map.Route('A', "DA"), "A 0");
    // The sole road to F is closed by NoPathLength, so F cannot be reached.
    EXPECT_EQ(map.Route('A', "F"), "A -1");
    // Of equally near targets the first given wins; a nearer one given later still does.
    EXPECT_EQ(map.Route('A', "ED"), "AE 5");
    EXPECT_EQ(map.Route('A', "DE"), "ABD 5");
    EXPECT_EQ(map.Route('A', "EDC"), "AC 3");

    // Once a target is known, the others are followed only as far as they could be nearer.
    TRouter router(map['A']);
    TRoute route;
    const std::vector<const CTown*> targets{ map['C'], map['D'], map['E'] };
    EXPECT_EQ(router.FindBestPath(targets, route), 3);
    // C is settled at 3 and ends the search. D and E lie 5 away, so they keep no more than a
    // provisional bound.
    EXPECT_FALSE(router.HasExactBound(map['D']) || router.HasExactBound(map['E']));
    // A negative length other than NoPathLength is an error. It is raised when the search follows
    // the road from E, not when the road is added.
    map.Road('E', 'F', -2);
    EXPECT_THROW(map.Route('A', "F"), CInternalError);
}

// Up to the given number of towns with roads of lengths -1 (closed), 0 and 1 between them, so that many routes tie.
struct CRandomRoads {
    // Declared before Map, which is built from it. There are 62 letters to draw from, and at least
    // one town exists, so the remainders by the number of names are well defined.
    std::string Names;
    CRoadMap Map;

    CRandomRoads(std::mt19937& random, int maxTownCount, int roadsPerTown)
        : Names(std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
                    .substr(0, 1 + random() % maxTownCount))
        , Map(Names)
    {
        // Draws from none up to one road less than roadsPerTown per town; roadsPerTown must be at
        // least 1. Loops and parallel roads may occur.
        for (int count = static_cast<int>(random() % (roadsPerTown * Names.size())); count > 0; --count)
            Map.Road(
                Names[random() % Names.size()], Names[random() % Names.size()], static_cast<int>(random() % 3) - 1);
    }

    const CTown* Town(std::mt19937& random) const { return Map[Names[random() % Names.size()]]; }
};

// The search as it was built on the deletion queue, which finds an item's place through a map: each settled town with
// the road by which it was reached.
std::vector<std::pair<const CTown*, const CRoad*>> settleByDeletionQueue(const CTown* start)
{
    struct CInfo {
        const CTown* Town;
        const CRoad* LastRoad;
        int LengthBound;
    };
    CDeletionPriorityQueue<CInfo, AscendingBy<&CInfo::LengthBound>> queue;
    std::unordered_map<const CTown*, CInfo*> infos{ { start,
        queue.Add(std::make_unique<CInfo>(CInfo{ start, nullptr, 0 })) } };
    // Keeps the settled items alive: infos still points to them, and their bounds are read again
    // whenever a later road leads back to them.
    std::vector<std::unique_ptr<CInfo>> settled;
    std::vector<std::pair<const CTown*, const CRoad*>> order;
    while (!queue.IsEmpty()) {
        // The reference is to the item and not to the vector's slot, so it survives the vector's
        // growth.
        const CInfo& nearest = *settled.emplace_back(queue.DetachTop());
        order.emplace_back(nearest.Town, nearest.LastRoad);
        for (const CRoad* road : nearest.Town->OutcomingEdges()) {
            if (road->Miles == NoPathLength)
                continue;
            const int length = nearest.LengthBound + road->Miles;
            // A town not seen before gets a null entry, which the next lines fill through this
            // reference.
            CInfo*& info = infos[road->Target()];
            if (info == nullptr) {
                info = queue.Add(std::make_unique<CInfo>(CInfo{ road->Target(), road, length }));
            } else if (length < info->LengthBound) {
                // Strictly shorter routes alone replace a road, so the first of equal ones stays.
                // Lengths here are not negative, so a settled town cannot be improved, and Detach
                // is not asked for an item that has left the queue.
                info->LengthBound = length;
                info->LastRoad = road;
                // The queue does not notice the lowered bound by itself, so the item is taken out
                // and added anew, which also sets its place among equals. An item already on top
                // can only become nearer and stays there.
                if (info != queue.Top())
                    queue.Add(queue.Detach(info));
            }
        }
    }
    return order;
}

TEST(DijkstraPathFinder, SettlesTiesAsTheDeletionQueueDid)
{
    for (unsigned seed = 0; seed < 300; ++seed) {
        std::mt19937 random(seed);
        const CRandomRoads roads(random, 62, 4);
        const CRoadMap& map = roads.Map;
        const CTown* start = roads.Town(random);

        std::vector<std::pair<const CTown*, const CRoad*>> order;
        TRouter router(start);
        while (!router.IsExhausted()) {
            router.MakeStep();
            // Finds the town that the last step settled by looking for one that has an exact bound
            // but is not yet in the list. The last road of its path is compared too, so that a tie
            // decided otherwise shows; the start has none.
            for (const CTown* town : map.Nodes()) {
                if (router.HasExactBound(town)
                    && std::ranges::find(order, town, &std::pair<const CTown*, const CRoad*>::first) == order.end()) {
                    const TRoute route = router.GetPath(town);
                    order.emplace_back(town, route.empty() ? nullptr : route.back());
                }
            }
        }
        EXPECT_EQ(order, settleByDeletionQueue(start)) << "seed " << seed;
    }
}

// A finder started again keeps nothing of the questions asked before: each search, cut short or run to its end,
// settles as a new finder would.
TEST(DijkstraPathFinder, StartedAgainSettlesAsANewOne)
{
    for (unsigned seed = 0; seed < 200; ++seed) {
        std::mt19937 random(seed);
        const CRandomRoads roads(random, 40, 3);
        std::optional<TRouter> router;
        // The first three searches stop after a random number of steps, from none to all; the
        // fourth takes them all. The finder is created for the first and restarted for the others.
        for (int search = 0; search < 4; ++search) {
            const CTown* start = roads.Town(random);
            if (router)
                router->Restart(start);
            else
                router.emplace(start);
            const auto expected = settleByDeletionQueue(start);
            // The last search is left half done for the next one to start over.
            const int steps = search == 3 ? SizeOf(expected) : static_cast<int>(random() % (expected.size() + 1));
            for (int step = 0; step < steps; ++step) {
                const CTown* town = router->MakeStep();
                const TRoute route = router->GetPath(town);
                EXPECT_EQ(std::pair(town, route.empty() ? nullptr : route.back()), expected[step]) << "seed " << seed;
            }
            // Exactly the towns of the steps taken may be settled. A bound left over from an
            // earlier search would show up here.
            for (const CTown* town : roads.Map.Nodes()) {
                const bool isSettled = std::ranges::find(expected.begin(), expected.begin() + steps, town,
                                           &std::pair<const CTown*, const CRoad*>::first)
                    != expected.begin() + steps;
                EXPECT_EQ(router->HasExactBound(town), isSettled) << "seed " << seed;
            }
        }
    }
}

// The nearest target as it was found: each target's length in turn, the first of the least kept.
std::pair<int, TRoute> nearestByEveryTarget(const CTown* start, const std::vector<const CTown*>& targets)
{
    TRouter router(start);
    const CTown* best = nullptr;
    int bestLength = NoPathLength;
    for (const CTown* target : targets) {
        // No route is shorter than 0, so the start wins wherever it stands in the list.
        if (target == start)
            return { 0, {} };
        const int length = router.FindPathLength(target);
        // The null check is needed because bestLength begins as NoPathLength, which is -1, and no
        // real length is less than that.
        if (length != NoPathLength && (best == nullptr || length < bestLength)) {
            best = target;
            bestLength = length;
        }
    }
    if (best == nullptr)
        return { NoPathLength, {} };
    TRoute route = router.GetPath(best);
    // Goes back over free roads as long as they start at another target, which is then just as
    // near. With targets D and C on a route ABCD whose last two roads are free, the road from C to
    // D goes; the one from B to C stays, as B is no target.
    while (!route.empty() && route.back()->Miles == 0
        && std::ranges::find(targets, route.back()->Source()) != targets.end())
        route.pop_back();
    return { bestLength, route };
}

TEST(DijkstraPathFinder, GoesOnToTheNearestTargetAsEveryTargetInTurnWould)
{
    for (unsigned seed = 0; seed < 300; ++seed) {
        std::mt19937 random(seed);
        const CRandomRoads roads(random, 40, 3);
        const CTown* start = roads.Town(random);
        // One router answers all questions, each going on from the last.
        TRouter router(start);
        for (int question = 0; question < 5; ++question) {
            // May stay empty or hold a town twice. With no targets both sides answer NoPathLength
            // and an empty route.
            std::vector<const CTown*> targets;
            for (int count = static_cast<int>(random() % 6); count > 0; --count)
                targets.push_back(roads.Town(random));
            TRoute route;
            const int length = router.FindBestPath(targets, route);
            EXPECT_EQ(std::pair(length, route), nearestByEveryTarget(start, targets)) << "seed " << seed;
        }
    }
}

TEST(DijkstraPathFinder, DropsFreeStepsBetweenTargets)
{
    CRoadMap map("ABCD");
    map.Road('A', 'B', 3);
    map.Road('B', 'C', 0);
    map.Road('C', 'D', 0);
    EXPECT_EQ(map.Route('A', "DC"), "ABC 3");
    // B is a target and as near as D, but C between them is not one, so the way back stops at once
    // and the full route stays.
    EXPECT_EQ(map.Route('A', "DB"), "ABCD 3");

    TRouter router(map['A']);
    EXPECT_EQ(router.FindPathLength(map['B']), 3);
    // D is also 3 away, yet the search ends as soon as B is settled.
    EXPECT_FALSE(router.HasExactBound(map['D']));
}

TEST(SimplePath, IsAChainWithoutRepeats)
{
    CRoadMap map("ABC");
    const CRoad* first = map.Road('A', 'B');
    const CRoad* second = map.Road('B', 'C');
    const CRoad* closing = map.Road('C', 'A');
    EXPECT_TRUE(IsSimplePath(TRoute{}));
    EXPECT_TRUE(IsSimplePath(TRoute{ first, second }));
    // Each road continues the one before, but the last returns to A. In the next case the roads do
    // not join: the first ends in C, the second starts in A.
    EXPECT_FALSE(IsSimplePath(TRoute{ first, second, closing }));
    EXPECT_FALSE(IsSimplePath(TRoute{ second, first }));
}

} // namespace
} // namespace Paginax
