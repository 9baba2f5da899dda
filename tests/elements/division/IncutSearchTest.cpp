/*
 * Checks the searches for a path around an incut against slower references on random graphs.
 * CRandomGraph supplies the graph, walks and node sets, CSearchEveryPart answers by searching anew
 * for each part, and expectSameForcedPaths puts the same questions to it and to CIncutPathCreator,
 * each step building on the last answer. Path lengths and word groups are checked in the same
 * manner against single searches and full listings. The last test divides a whole page under a
 * host that refuses after a given number of questions, and expects the analysis to stop at exactly
 * that point.
 */
#include "elements/division/MultyColumnStructureFinder.h"
#include "elements/division/graph/WordAdjacencyGraph.h"
#include "elements/division/paths/IncutPathCreator.h"
#include "support/TestPage.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <random>

namespace Paginax {
namespace {

using namespace DivisionGraphTools;

// The searches of an incut path as they were made before they were shared: a new search for every part of every
// rerouting, whatever the lengths promise.
class CSearchEveryPart {
public:
    CSearchEveryPart(const CDivisionGraph& graph, const TDivisionNodes& upperNodes, const TDivisionPath& endPath)
        : upperNodes(upperNodes)
        , endPath(endPath)
        , reversedGraph(std::in_place)
    {
        // The start may be any of several nodes here, while the end is fixed. The search therefore
        // runs backwards from the end, over a copy of the graph with every edge turned round.
        for (const CDivisionGraphNode* node : graph.Nodes()) {
            for (const CDivisionGraphEdge* edge : node->OutcomingEdges())
                reversedGraph->CopyEdgeReversed(edge);
        }
    }
    CSearchEveryPart(const TDivisionPath& startPath, const TDivisionPath& endPath)
        : startPath(startPath)
        , endPath(endPath)
    {
    }
    CSearchEveryPart(const TDivisionPath& startPath, const TDivisionNodes& lowerNodes)
        : startPath(startPath)
        , lowerNodes(lowerNodes)
    {
    }

    TDivisionPath FindPath() const
    {
        // An empty path stands for a missing side and for a failed search alike, so callers cannot
        // tell the two apart.
        return hasBothSides() ? findPath(nullptr, nullptr).value_or(TDivisionPath()) : TDivisionPath();
    }

    TDivisionPath FindPathWithRequiredEdges(
        const TDivisionEdges& required, const TDivisionPath& current, const CDivisionGraphEdge* newEdge) const
    {
        if (!hasBothSides())
            return {};
        // The current path is split at its required edges, so n of them give n + 1 segments, some
        // perhaps empty. A path a, R, b with R required gives {a} and {b}, and the new edge may be
        // worked into either one.
        CArray<TDivisionPath> segments(1);
        TDivisionEdges found;
        for (const CDivisionGraphEdge* edge : current) {
            if (HasItem(required, edge)) {
                found.push_back(edge);
                segments.emplace_back();
            } else {
                segments.back().push_back(edge);
            }
        }
        TDivisionPath best;
        int leastExtraPenalty = std::numeric_limits<int>::max();
        // Each segment in turn is replaced by a way through the new edge, while the required edges
        // and the other segments stay.
        for (int index = 0; index < SizeOf(segments); ++index) {
            // A null end means the true start or end of the search; otherwise the part is tied to
            // the required edge on that side.
            auto rerouted = findPath(index > 0 ? found[index - 1]->Target() : nullptr, newEdge->Source());
            if (!rerouted)
                continue;
            const auto rest = findPath(newEdge->Target(), index < SizeOf(found) ? found[index]->Source() : nullptr);
            if (!rest)
                continue;
            rerouted->push_back(newEdge);
            rerouted->insert(rerouted->end(), rest->begin(), rest->end());
            // Only one segment changes, so the least extra over that segment is also the least
            // total penalty. Of equal candidates the earliest segment wins, and the creator has to
            // make the same choice.
            const int extraPenalty = penaltyOf(*rerouted) - penaltyOf(segments[index]);
            if (extraPenalty >= leastExtraPenalty)
                continue;
            TDivisionPath path;
            for (int part = 0; part < SizeOf(segments); ++part) {
                const TDivisionPath& segment = part == index ? *rerouted : segments[part];
                path.insert(path.end(), segment.begin(), segment.end());
                if (part < SizeOf(found))
                    path.push_back(found[part]);
            }
            // The new part may run through a node that another segment already passes. Such a path
            // is dropped without lowering the bar, so a dearer but simple one can still win.
            if (IsSimplePath(path)) {
                best = std::move(path);
                leastExtraPenalty = extraPenalty;
            }
        }
        return best;
    }

private:
    // The start is given either as nodes or as a path, and so is the end. The form that was not
    // given stays empty, and the searches choose their way by that.
    TDivisionNodes upperNodes;
    TDivisionPath startPath;
    TDivisionNodes lowerNodes;
    TDivisionPath endPath;
    // Filled only by the constructor that takes the graph and upper nodes.
    std::optional<CGraphCopy> reversedGraph;

    static int penaltyOf(const TDivisionPath& path) { return SumOf(path, &CDivisionGraphEdge::GetAbsolutePenalty); }

    // Also keeps findPath from using a reversed graph that is not there: without a start path and
    // upper nodes the answer is no, and upper nodes come only from the constructor that builds
    // that graph.
    bool hasBothSides() const
    {
        return (!startPath.empty() || !upperNodes.empty()) && (!endPath.empty() || !lowerNodes.empty());
    }

    // No value means that there is no way, whereas an empty path means that the start is already a
    // goal. The difference matters when a required edge begins right where the last one ended.
    std::optional<TDivisionPath> findPath(const CDivisionGraphNode* start, const CDivisionGraphNode* end) const
    {
        const CDivisionGraphNode* from = start != nullptr ? start
            : startPath.empty()                           ? nullptr
                                                          : startPath.front()->Source();
        // Without a given end the goal is the last node of the end path, or any of the lower nodes
        // if there is no such path.
        const CDivisionGraphNode* to = end != nullptr ? end : endPath.empty() ? nullptr : endPath.back()->Target();
        std::optional<TDivisionPath> path;
        if (from != nullptr) {
            path = FindCheapestPath(from, to != nullptr ? TDivisionNodes{ to } : lowerNodes);
        } else {
            // The reversed graph was filled edge by edge, so a node without edges has no
            // counterpart in it and cannot be reached.
            const CDivisionGraphNode* reversedStart = reversedGraph->Mapping().GetOr(to, nullptr);
            if (reversedStart == nullptr)
                return std::nullopt;
            path = FindCheapestPath(reversedStart, ConvertNodes(upperNodes, reversedGraph->Mapping()));
            if (path) {
                const TNodeMapping& back = reversedGraph->InverseMapping();
                // The path found runs from the end to an upper node. Its edges are taken in
                // reverse order, and each is looked up in the original graph with its ends
                // swapped, so that the result holds edges of the original.
                path = Mapped(*path | std::views::reverse, [&](const CDivisionGraphEdge* reversed) {
                    return static_cast<const CDivisionGraphEdge*>(
                        back.Get(reversed->Target())->GetEdge(back.Get(reversed->Source())));
                });
            }
        }
        if (!path)
            return std::nullopt;
        // Only a part that begins at the true start is trimmed. The last edge that leaves a node
        // of the start path becomes the first one: if e0 and e1 both start on that path, e0 goes
        // and e1 stays. The step back from base() is what keeps that edge itself.
        if (start == nullptr && !startPath.empty()) {
            const TNodeSet nodes = GetPathNodeSet(startPath);
            const auto leaving = std::find_if(path->rbegin(), path->rend(),
                [&](const CDivisionGraphEdge* edge) { return nodes.contains(edge->Source()); });
            if (leaving != path->rend())
                path->erase(path->begin(), std::prev(leaving.base()));
        }
        // At the other end the first edge that arrives at the end path is the last one kept, as
        // the rest would only run along or beyond that path.
        if (end == nullptr && !endPath.empty()) {
            const TNodeSet nodes = GetPathNodeSet(endPath);
            const auto reaching = std::ranges::find_if(
                *path, [&](const CDivisionGraphEdge* edge) { return nodes.contains(edge->Target()); });
            if (reaching != path->end())
                path->erase(std::next(reaching), path->end());
        }
        return path;
    }
};

// A graph on a small grid, so that many paths are equally cheap; some edges cannot be passed.
class CRandomGraph {
public:
    CDivisionGraph Graph;
    TDivisionNodes Nodes;
    TDivisionEdges Edges;

    CRandomGraph(std::mt19937& random, int nodeCount, int edgeCount, int wordCount = 1)
    {
        // At least two words are made whatever is asked for, because every edge lies between two
        // different ones and the draw below divides by the word count less one.
        for (int index = 0; index < std::max(wordCount, 2); ++index)
            words.emplace_back(CSRect{ 0, 0, 100, 100 }, CDivisionWord::WS_Text);
        std::uniform_int_distribution<int> position(0, 4);
        for (int index = 0; index < nodeCount; ++index)
            Nodes.push_back(Graph.CreateAndAddNode({ position(random), position(random) }));
        // With no nodes the range from 0 to -1 would not be valid for the distribution below.
        if (nodeCount == 0)
            return;
        std::uniform_int_distribution<int> node(0, nodeCount - 1);
        std::uniform_int_distribution<int> word(0, SizeOf(words) - 1);
        // Penalties of 0, 1 and 2 make ties frequent; -1 is for the edges that cannot be passed.
        std::uniform_int_distribution<int> penalty(-1, 2);
        for (int index = 0; index < edgeCount; ++index) {
            const int source = node(random);
            const int target = node(random);
            const int first = word(random);
            // Moves on from the first word by 1 to n - 1 places, so the second is never the same.
            // With 3 words, first = 2 and a draw of 1, it is (2 + 1 + 1) % 3 = 1.
            const int second = (first + 1 + word(random) % (SizeOf(words) - 1)) % SizeOf(words);
            // Loops are skipped after all draws are made, so a graph may have fewer edges than
            // asked for.
            if (source == target)
                continue;
            // The list holds pointers to const, but the nodes belong to this object's own graph
            // and were not created const.
            CDivisionGraphEdge* edge = Graph.CreateAndAddEdge(const_cast<CDivisionGraphNode*>(Nodes[source]),
                const_cast<CDivisionGraphNode*>(Nodes[target]), &words[first], &words[second]);
            edge->SetHorzVertRelativePenalties(penalty(random), 0);
            Edges.push_back(edge);
        }
    }

    // A walk along edges, of up to the given number of them.
    TDivisionPath Walk(std::mt19937& random, int length) const
    {
        TDivisionPath path;
        if (Nodes.empty())
            return path;
        const CDivisionGraphNode* node = Nodes[random() % Nodes.size()];
        // Ends early at a node with no way out, so the walk may be shorter than asked for or
        // empty. It may also pass a node more than once.
        while (SizeOf(path) < length && !node->OutcomingEdgeList().empty()) {
            const auto edges = Mapped(node->OutcomingEdges(), [](const CDivisionGraphEdge* edge) { return edge; });
            path.push_back(edges[random() % edges.size()]);
            node = path.back()->Target();
        }
        return path;
    }

    TDivisionNodes SomeNodes(std::mt19937& random) const
    {
        TDivisionNodes some;
        // Each node is taken with a chance of about one in three, so the set is sometimes empty
        // and the searches also meet a side without nodes.
        std::ranges::copy_if(
            Nodes, std::back_inserter(some), [&](const CDivisionGraphNode*) { return random() % 3 == 0; });
        return some;
    }

    const std::deque<CDivisionWord>& Words() const { return words; }

private:
    std::deque<CDivisionWord> words;
};

// Grows a chain of required edges as the partial incuts search does, asking both creators the same at every step.
template<class Creator>
void expectSameForcedPaths(std::mt19937& random, const CRandomGraph& graph, const Creator& creator,
    const CSearchEveryPart& reference, const std::string& what)
{
    // A failed assertion leaves only this function, and the test goes on with its next graph.
    ASSERT_EQ(creator.FindPath(), reference.FindPath()) << what;
    TDivisionEdges required;
    TDivisionPath current;
    // At most four edges get required one after another. A graph without edges stops here, as the
    // draw below would divide by zero.
    for (int step = 0; step < 4 && !graph.Edges.empty(); ++step) {
        std::optional<std::pair<const CDivisionGraphEdge*, TDivisionPath>> next;
        for (int candidate = 0; candidate < 6; ++candidate) {
            const CDivisionGraphEdge* edge = graph.Edges[random() % graph.Edges.size()];
            if (HasItem(required, edge))
                continue;
            const TDivisionPath expected = reference.FindPathWithRequiredEdges(required, current, edge);
            ASSERT_EQ(creator.FindPathWithRequiredEdges(required, current, edge), expected)
                << what << ", step " << step << ", candidate " << candidate;
            // The first candidate with a path is the one to go on with, but the remaining ones are
            // still asked about and compared.
            if (!expected.empty() && !next)
                next.emplace(edge, expected);
        }
        if (!next)
            return;
        // The new edge is added last, although the path may pass it before the earlier ones, hence
        // the sorting that follows.
        required.push_back(next->first);
        current = next->second;
        // The creator takes the required edges in the order in which the path passes them.
        required = Filtered(current, [&](const CDivisionGraphEdge* edge) { return HasItem(required, edge); });
    }
}

TEST(IncutPathCreator, ReroutesAsASearchForEveryPartWould)
{
    for (unsigned seed = 0; seed < 400; ++seed) {
        std::mt19937 random(seed);
        // The first ten seeds give graphs of 0 to 9 nodes, so that empty and tiny graphs are sure
        // to occur; the others have 3 to 16.
        const int nodeCount = seed < 10 ? static_cast<int>(seed) : 3 + static_cast<int>(random() % 14);
        const CRandomGraph graph(random, nodeCount, static_cast<int>(random() % (3 * nodeCount + 1)));
        const TDivisionPath startPath = graph.Walk(random, 1 + static_cast<int>(random() % 3));
        const TDivisionPath endPath = graph.Walk(random, 1 + static_cast<int>(random() % 3));
        const TDivisionNodes upperNodes = graph.SomeNodes(random);
        const TDivisionNodes lowerNodes = graph.SomeNodes(random);
        const std::string what = "seed " + std::to_string(seed);

        // The three ways to build a creator are tried on one graph: from nodes to a path, from
        // path to path and from a path to nodes.
        expectSameForcedPaths(random, graph, CIncutPathCreator(graph.Graph, upperNodes, endPath),
            CSearchEveryPart(graph.Graph, upperNodes, endPath), what + ", upper");
        expectSameForcedPaths(random, graph, CIncutPathCreator(startPath, endPath),
            CSearchEveryPart(startPath, endPath), what + ", middle");
        expectSameForcedPaths(random, graph, CIncutPathCreator(startPath, lowerNodes),
            CSearchEveryPart(startPath, lowerNodes), what + ", lower");
    }
}

TEST(DivisionGraphTools, LengthsArePenaltiesOfTheCheapestPaths)
{
    for (unsigned seed = 0; seed < 100; ++seed) {
        std::mt19937 random(seed);
        const CRandomGraph graph(random, 8, static_cast<int>(random() % 25));
        const TDivisionNodes ends = graph.SomeNodes(random);
        // With true the lengths lead from each node to the nearest of the ends, with false from
        // the ends to each node.
        const TNodeLengths to = FindPathLengths(ends, true);
        const TNodeLengths from = FindPathLengths(ends, false);
        const TNodeSet connectedTo = FindConnectedNodes(ends, true);
        const TNodeSet connectedFrom = FindConnectedNodes(ends, false);
        for (const CDivisionGraphNode* node : graph.Nodes) {
            // A failed search and a node missing from the lengths both become NoPathLength, so the
            // two can be compared directly.
            const auto lengthOf = [](const std::optional<TDivisionPath>& path) {
                return path ? SumOf(*path, &CDivisionGraphEdge::GetAbsolutePenalty) : NoPathLength;
            };
            const auto found = [&](const TNodeLengths& lengths) {
                const int* length = lengths.Find(node);
                return length != nullptr ? *length : NoPathLength;
            };
            EXPECT_EQ(found(to), lengthOf(FindCheapestPath(node, ends))) << "seed " << seed;
            int least = NoPathLength;
            for (const CDivisionGraphNode* end : ends) {
                const int length = lengthOf(FindCheapestPath(end, { node }));
                // NoPathLength is tested for by itself, so that the minimum does not depend on how
                // it compares with real lengths.
                if (length != NoPathLength && (least == NoPathLength || length < least))
                    least = length;
            }
            EXPECT_EQ(found(from), least) << "seed " << seed;
            // A node is joined to the ends exactly when it has a length.
            EXPECT_EQ(connectedTo.contains(node), to.Find(node) != nullptr) << "seed " << seed;
            EXPECT_EQ(connectedFrom.contains(node), from.Find(node) != nullptr) << "seed " << seed;
        }
    }
}

// The groups that hold one of the words, picked from all groups as the incut's words were picked before: in the order
// of the first of their words given, each begun at that word, and otherwise by their sorted words.
CArray<TDivisionWords> groupsHoldingByAllGroups(
    const CWordAdjacencyGraph& adjacency, std::span<const TDivisionPath* const> fences, const TDivisionWords& words)
{
    CArray<std::pair<int, TDivisionWords>> holding;
    for (TDivisionWords& group : adjacency.FindWordGroupsApart(fences)) {
        // The group is ranked by the earliest of the asked words that it holds; a group with none
        // of them gives a negative index and is left out.
        const int first = IndexOfFirst(words, [&](const CDivisionWord* word) { return HasItem(group, word); });
        if (first >= 0)
            holding.emplace_back(first, std::move(group));
    }
    std::ranges::sort(holding, {}, &std::pair<int, TDivisionWords>::first);
    return Mapped(holding, [&](std::pair<int, TDivisionWords>& first) {
        TDivisionWords& group = first.second;
        // Sorting is by address. The word asked for is then moved to the front: for words {c, a}
        // the group {a, b, c} becomes {c, a, b}.
        std::ranges::sort(group);
        std::erase(group, words[first.first]);
        group.insert(group.begin(), words[first.first]);
        return group;
    });
}

TEST(WordAdjacencyGraph, GroupsHoldingWordsAreThoseOfAllGroups)
{
    for (unsigned seed = 0; seed < 300; ++seed) {
        std::mt19937 random(seed);
        const int nodeCount = seed < 5 ? static_cast<int>(seed) : 2 + static_cast<int>(random() % 12);
        const CRandomGraph graph(
            random, nodeCount, static_cast<int>(random() % (2 * nodeCount + 1)), 2 + static_cast<int>(random() % 10));
        const auto adjacency = CreateWordAdjacencyGraph(graph.Graph);
        // The fence is a random third of the edges and need not be connected. It is passed twice
        // below, as a repeated fence should change nothing.
        const TDivisionPath fence = Filtered(graph.Edges, [&](const CDivisionGraphEdge*) { return random() % 3 == 0; });
        const TDivisionPath* const fences[]{ &fence, &fence };
        // Words beside no edge, and a word twice, are asked for too.
        TDivisionWords words;
        for (const CDivisionWord& word : graph.Words()) {
            if (random() % 3 == 0)
                words.insert(words.end(), random() % 4 == 0 ? 2 : 1, &word);
        }
        std::ranges::shuffle(words, random);
        // Walking past the fences is removing them from a copy.
        const auto copy = CopyAdjacencyGraph(*adjacency);
        RemovePathFromAdjacencyGraph(*copy, fence);
        ASSERT_EQ(adjacency->FindWordGroupsApart(fences), copy->FindWordGroups()) << "seed " << seed;
        auto holding = adjacency->FindWordGroupsApartHolding(fences, words);
        // The first word of each group is part of what is compared and keeps its place; the order
        // of the rest is left open, so they are sorted as in the reference.
        for (TDivisionWords& group : holding)
            std::sort(group.begin() + 1, group.end());
        EXPECT_EQ(holding, groupsHoldingByAllGroups(*adjacency, fences, words)) << "seed " << seed;
    }
}

// Answers the given number of questions yes, and no after that.
class CPatientHost : public Folimar::IProcessingCallback {
public:
    explicit CPatientHost(int patience)
        : patience(patience)
    {
    }

    // Counts refused questions as well, so a host with patience 0 that is asked once stands at 1.
    int Questions = 0;

    bool ReportProgress(int /*percentage*/) override { return ++Questions <= patience; }
    void ReportMessage(Folimar::TProcessingMessage, const CUnicodeString&, int) override { }

private:
    const int patience;
};

// Two columns whose gutter a picture breaks, with a heading in large type beside it, so that the way around the
// picture is also forced around the heading.
CArray<CArray<CRect>> divideAroundAPicture()
{
    CTestPage page;
    const CSRect photo = page.Photo({ 1025, 850, 1525, 1250 });
    const CSRect clear = photo.Inflated(50, 20);
    // The gutter from 1235 to 1315 has its middle at 1275, the same as a picture from 1025 to
    // 1525. Lines that meet the picture's height with 20 to spare are cut short: the left ones end
    // at 700, and the right ones start 50 past the picture, at 1575.
    for (int top = 300; top < 1800; top += 50) {
        const bool isBeside = clear.VertInterval().Intersects({ top, top + 38 });
        page.Line({ 300, top, isBeside ? 700 : 1235, top + 38 });
        page.Line({ isBeside ? std::max<int>(clear.Right(), 1315) : 1315, top, 2250, top + 38 });
    }
    // The heading stands between the shortened lines, which end at 700, and the picture, which
    // starts at 1025. At 150 high it is about four times as tall as a line.
    page.Word({ 760, 950, 960, 1100 });
    CMultyColumnStructureFinder finder(page.Objects(), &page.Params(), page.Region(), { 300, 2250 }, {}, {});
    CMultyColumnStructureFinder::TRegions columns;
    CMultyColumnStructureFinder::TRegions others;
    EXPECT_TRUE(finder.Find(2, columns, others));
    columns.insert(columns.end(), others.begin(), others.end());
    // The rectangles are copied out so that two runs can be compared by value, after the page and
    // the finder of each are gone.
    return Mapped(columns, [](const auto& region) { return region->GetRects(); });
}

TEST(PartialIncutsPathFinder, AsksTheHostBeforeEachSearchAndStopsWhenItRefuses)
{
    CPatientHost patient(INT_MAX);
    CArray<CArray<CRect>> asked;
    {
        // The scope ends with the block, so the second division below runs without this host, and
        // being asked must not have changed the result.
        const CAnalysisCancellationScope scope(&patient);
        asked = divideAroundAPicture();
    }
    EXPECT_EQ(asked, divideAroundAPicture());
    // The way around the picture is searched from above and from below, and forced around the heading once.
    EXPECT_GE(patient.Questions, 3);
    // Every question is refused once. With 3 questions in all, the hosts have patience 0, 1 and 2
    // and are asked 1, 2 and 3 times, which shows that nothing more is asked after a refusal.
    for (int patience = 0; patience < patient.Questions; ++patience) {
        CPatientHost impatient(patience);
        const CAnalysisCancellationScope scope(&impatient);
        EXPECT_THROW(divideAroundAPicture(), CAnalysisCancelException) << patience;
        EXPECT_EQ(impatient.Questions, patience + 1);
    }
}

} // namespace
} // namespace Paginax
