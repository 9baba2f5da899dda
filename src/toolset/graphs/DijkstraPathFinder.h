// Shortest paths from one node of a graph. The search is lazy: a question settles nodes only until its target is
// final, and the next question goes on from there. Of two equally short paths the one met first is kept.
#pragma once

#include "toolset/graphs/FlatMap.h"
#include "toolset/graphs/PriorityQueue.h"
#include "toolset/graphs/SimpleGraph.h"

#include <algorithm>
#include <span>
#include <unordered_set>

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
    explicit CDijkstraPathFinder(const Node* start)
        : start(start)
    {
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
    bool IsExhausted() const { return queue.IsEmpty(); }
    bool HasExactBound(const Node* node) const
    {
        CNodeInfo* const* info = infos.Find(node);
        return info != nullptr && (*info)->IsExact;
    }

    // Settles the nearest of the nodes that are not final yet.
    void MakeStep()
    {
        CNodeInfo& nearest = *settled.emplace_back(queue.DetachTop());
        VEXO_ASSUME(!nearest.IsExact);
        nearest.IsExact = true;
        for (const Edge* edge : nearest.GraphNode->OutcomingEdges()) {
            VEXO_ASSUME(edge->Source() == nearest.GraphNode);
            const int length = LengthInfo::GetLength(edge);
            if (length == NoPathLength)
                continue;
            VEXO_ASSUME(length >= 0);
            reach(edge->Target(), edge, nearest.LengthBound + length);
        }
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
    // A queue from which a node's info is withdrawn by the place that the info keeps, so that moving an item costs no
    // look-up in a map; the heap is the same.
    class CInfoQueue : public CPointerPriorityQueue<CNodeInfo, AscendingBy<&CNodeInfo::LengthBound>> {
    public:
        std::unique_ptr<CNodeInfo> Detach(const CNodeInfo* info)
        {
            VEXO_ASSUME(0 <= info->QueuePosition && info->QueuePosition < this->Size());
            std::unique_ptr<CNodeInfo> detached = this->DetachAt(info->QueuePosition);
            VEXO_ASSUME(detached.get() == info);
            return detached;
        }

    protected:
        void OnNotifyItemPosition(CNodeInfo* info, int position) override { info->QueuePosition = position; }
    };

    const Node* start;
    CInfoQueue queue;
    std::vector<std::unique_ptr<CNodeInfo>> settled;
    CFlatMap<const Node*, CNodeInfo*> infos;

    // Settles nodes until no target that is not final could be nearer than the nearest final one, or as near and
    // given before it: that one is then the first of the nearest targets. Null when no target can be reached.
    std::pair<const Node*, int> settleNearest(std::span<const Node* const> targets)
    {
        const int targetCount = static_cast<int>(targets.size());
        // The first place of each target.
        CFlatMap<const Node*, int> places(targets.size());
        int distinctCount = 0;
        for (int place = 0; place < targetCount; ++place)
            distinctCount += places.TryAdd(targets[place], place).second ? 1 : 0;

        int finalCount = 0;
        int bestPlace = -1;
        int bestLength = NoPathLength;
        const auto consider = [&](const Node* node) {
            const int* place = places.Find(node);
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
            if (*places.Find(targets[place]) == place && HasExactBound(targets[place]))
                consider(targets[place]);
        }
        while (
            finalCount < distinctCount && !IsExhausted() && (bestPlace < 0 || queue.Top()->LengthBound <= bestLength)) {
            MakeStep();
            consider(settled.back()->GraphNode);
        }
        if (bestPlace < 0)
            return { nullptr, NoPathLength };
        return { targets[bestPlace], bestLength };
    }

    const CNodeInfo& infoOf(const Node* node) const
    {
        CNodeInfo* const* info = infos.Find(node);
        VEXO_ASSUME(info != nullptr);
        return **info;
    }

    void reach(const Node* node, const Edge* lastEdge, int length)
    {
        auto [info, isNew] = infos.TryAdd(node, nullptr);
        if (isNew) {
            info = queue.Add(std::make_unique<CNodeInfo>(CNodeInfo{ node, lastEdge, length }));
        } else if (length < info->LengthBound) {
            VEXO_ASSUME(!info->IsExact);
            info->LengthBound = length;
            info->LastEdge = lastEdge;
            if (info != queue.Top())
                queue.Add(queue.Detach(info));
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
