// Shortest paths from one node of a graph. The search is lazy: a question settles nodes only until its target is
// final, and the next question goes on from there. Of two equally short paths the one met first is kept.
#pragma once

#include "toolset/graphs/FlatMap.h"
#include "toolset/graphs/SimpleGraph.h"

#include <paginax/platform/base/Containers.h>

#include <algorithm>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Paginax {

// The length of an edge that cannot be passed, and of the way to a node that cannot be reached.
inline constexpr int NoPathLength = -1;

template<class Edge, int (Edge::*Method)() const>
struct CLengthInfoByMethod {
    static int GetLength(const Edge* edge) { return (edge->*Method)(); }
};

template<class Node, class Edge, class LengthInfo>
class CDijkstraPathFinder {
public:
    struct CNodeInfo {
        const Node* GraphNode;
        // The end of the best known path; null for the start.
        const Edge* LastEdge;
        int LengthBound;
        bool IsExact = false;
        // Its place in the queue of the nodes that are not final yet.
        int QueuePosition = -1;
    };

    // The graph must not change while the finder is in use.
    explicit CDijkstraPathFinder(const Node* start) { Restart(start); }

    // Forgets every question asked and starts again from the node. The finder keeps its memory, so that many short
    // searches made one after another allocate nothing.
    void Restart(const Node* newStart)
    {
        for (const CNodeInfo& info : infos)
            places.Erase(info.GraphNode);
        infos.clear();
        queue.clear();
        start = newStart;
        reach(start, nullptr, 0);
    }

    // The length of a shortest path, or NoPathLength.
    int FindPathLength(const Node* target)
    {
        while (!HasExactBound(target)) {
            if (IsExhausted())
                return NoPathLength;
            MakeStep();
        }
        return infoOf(target).LengthBound;
    }

    // Fills an empty array with the path to the nearest target (the first of equally near ones) and returns its
    // length, or NoPathLength. The path stays empty when the start is a target.
    int FindBestPath(std::span<const Node* const> targets, std::vector<const Edge*>& path)
    {
        VEXO_ASSUME(path.empty());
        if (std::ranges::find(targets, start) != targets.end())
            return 0;
        const auto [best, bestLength] = settleNearest(targets);
        if (best == nullptr)
            return NoPathLength;

        path = GetPath(best);
        int pathLength = 0;
        for (const Edge* edge : path)
            pathLength += LengthInfo::GetLength(edge);
        VEXO_ASSUME(pathLength == bestLength);
        // A path that has come to a target does not run on to another one just because that is free.
        while (!path.empty() && LengthInfo::GetLength(path.back()) == 0
            && std::ranges::find(targets, path.back()->Source()) != targets.end())
            path.pop_back();
        return bestLength;
    }

    // The search step by step.
    bool IsExhausted() const { return queue.empty(); }
    bool HasExactBound(const Node* node) const
    {
        const int* place = places.Find(node);
        return place != nullptr && infos[*place].IsExact;
    }

    // Settles the nearest of the nodes that are not final yet, and returns it.
    const Node* MakeStep()
    {
        const int nearestPlace = detachAt(0);
        CNodeInfo& nearest = infos[nearestPlace];
        VEXO_ASSUME(!nearest.IsExact);
        nearest.IsExact = true;
        // The infos may move as nodes are reached.
        const Node* node = nearest.GraphNode;
        const int nearestLength = nearest.LengthBound;
        for (const Edge* edge : node->OutcomingEdges()) {
            VEXO_ASSUME(edge->Source() == node);
            const int length = LengthInfo::GetLength(edge);
            if (length == NoPathLength)
                continue;
            VEXO_ASSUME(length >= 0);
            reach(edge->Target(), edge, nearestLength + length);
        }
        return node;
    }

    // The best known path from the start to a node that the search has reached.
    std::vector<const Edge*> GetPath(const Node* node) const
    {
        std::vector<const Edge*> path;
        for (const CNodeInfo* info = &infoOf(node); info->GraphNode != start;) {
            const Edge* edge = info->LastEdge;
            VEXO_ASSUME(edge != nullptr && edge->Target() == info->GraphNode);
            const CNodeInfo& previous = infoOf(edge->Source());
            VEXO_ASSUME(previous.IsExact && info->LengthBound - previous.LengthBound == LengthInfo::GetLength(edge));
            path.push_back(edge);
            info = &previous;
        }
        std::ranges::reverse(path);
        return path;
    }

private:
    const Node* start = nullptr;
    // One info for each node reached, in the order reached; the places below are indices here.
    std::vector<CNodeInfo> infos;
    // An info that is not final yet, with its LengthBound at hand for the heap.
    struct CQueued {
        int LengthBound;
        int Place;
    };
    // The infos that are not final yet, as a binary heap by LengthBound, smallest first. Its moves are those of
    // CPointerPriorityQueue, so that ties fall as they fall there.
    std::vector<CQueued> queue;
    CFlatMap<const Node*, int> places;

    // Settles nodes until no target that is not final could be nearer than the nearest final one, or as near and
    // given before it: that one is then the first of the nearest targets. Null when no target can be reached.
    std::pair<const Node*, int> settleNearest(std::span<const Node* const> targets)
    {
        const int targetCount = static_cast<int>(targets.size());
        // The first place of each target.
        CFlatMap<const Node*, int> targetPlaces(targets.size());
        int distinctCount = 0;
        for (int place = 0; place < targetCount; ++place)
            distinctCount += targetPlaces.TryAdd(targets[place], place).second ? 1 : 0;

        int finalCount = 0;
        int bestPlace = -1;
        int bestLength = NoPathLength;
        const auto consider = [&](const Node* node) {
            const int* place = targetPlaces.Find(node);
            if (place == nullptr)
                return;
            ++finalCount;
            const int length = infoOf(node).LengthBound;
            if (bestPlace < 0 || length < bestLength || (length == bestLength && *place < bestPlace)) {
                bestPlace = *place;
                bestLength = length;
            }
        };
        // Those that earlier questions have settled.
        for (int place = 0; place < targetCount; ++place) {
            if (*targetPlaces.Find(targets[place]) == place && HasExactBound(targets[place]))
                consider(targets[place]);
        }
        while (
            finalCount < distinctCount && !IsExhausted() && (bestPlace < 0 || queue.front().LengthBound <= bestLength))
            consider(MakeStep());
        if (bestPlace < 0)
            return { nullptr, NoPathLength };
        return { targets[bestPlace], bestLength };
    }

    const CNodeInfo& infoOf(const Node* node) const
    {
        const int* place = places.Find(node);
        VEXO_ASSUME(place != nullptr);
        return infos[*place];
    }

    void reach(const Node* node, const Edge* lastEdge, int length)
    {
        auto [place, isNew] = places.TryAdd(node, SizeOf(infos));
        if (isNew) {
            infos.push_back({ node, lastEdge, length });
            add(place);
            return;
        }
        CNodeInfo& info = infos[place];
        if (length < info.LengthBound) {
            VEXO_ASSUME(!info.IsExact);
            info.LengthBound = length;
            info.LastEdge = lastEdge;
            // At the top it stays where it is, being nearer still.
            if (info.QueuePosition == 0)
                queue.front().LengthBound = length;
            else
                add(detachAt(info.QueuePosition));
        }
    }

    // The heap, as CPointerPriorityQueue keeps it: a tied item never passes another upward, and of two tied children
    // the right one moves up.
    bool isAhead(int first, int second) const { return queue[first].LengthBound < queue[second].LengthBound; }

    void put(int position, CQueued queued)
    {
        queue[position] = queued;
        infos[queued.Place].QueuePosition = position;
    }

    void add(int place)
    {
        queue.push_back({ infos[place].LengthBound, place });
        infos[place].QueuePosition = SizeOf(queue) - 1;
        upHeap(SizeOf(queue) - 1);
    }

    // Takes the info at the position out of the queue and returns its place.
    int detachAt(int position)
    {
        VEXO_ASSUME(0 <= position && position < SizeOf(queue));
        const int detached = queue[position].Place;
        const CQueued last = queue.back();
        queue.pop_back();
        infos[detached].QueuePosition = -1;
        if (position < SizeOf(queue)) {
            put(position, last);
            if (!upHeap(position))
                downHeap(position);
        }
        return detached;
    }

    void swapItems(int first, int second)
    {
        const CQueued firstQueued = queue[first];
        put(first, queue[second]);
        put(second, firstQueued);
    }

    // Whether the item moved.
    bool upHeap(int from)
    {
        int position = from;
        while (position > 0 && isAhead(position, (position - 1) / 2)) {
            swapItems(position, (position - 1) / 2);
            position = (position - 1) / 2;
        }
        return position != from;
    }

    void downHeap(int position)
    {
        const int size = SizeOf(queue);
        for (int left = 2 * position + 1; left < size; left = 2 * position + 1) {
            const int right = left + 1;
            const bool hasRight = right < size;
            if (!isAhead(left, position) && !(hasRight && isAhead(right, position)))
                return;
            const int child = hasRight && !isAhead(left, right) ? right : left;
            swapItems(position, child);
            position = child;
        }
    }
};

// Whether the edges form a chain that visits no node twice.
template<class Edge>
bool IsSimplePath(const std::vector<const Edge*>& edges)
{
    if (edges.empty())
        return true;
    const CSimpleGraphNodeBase* current = edges.front()->Source();
    std::unordered_set<const CSimpleGraphNodeBase*> met{ current };
    for (const Edge* edge : edges) {
        if (edge->Source() != current || !met.insert(edge->Target()).second)
            return false;
        current = edge->Target();
    }
    return true;
}

} // namespace Paginax
