// A walk down a list that is kept ordered by top, from its first object to the first whose top lies below a row, over
// the objects of one kind: the separators that the builders ask about between two objects. It is found without a step
// over the objects that cannot answer.
//
// The index holds the objects of the kind in list order, each with the highest top in the list up to it, so the end of
// a walk is found by a search and lies where the plain walk ends, even in a list that is out of order. Over ranges of
// the held objects it keeps the largest of a measure that a question bounds from below (how far down they reach, say)
// and the columns that they span, and skips a range of which none can pass. The list must not change while the index
// is asked.
#pragma once

#include "models/pgx7/objects/ImageObject.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace Pgx7 {

// Which objects end a walk: any whose top lies below the row, or only a held one.
enum TWalkEnd { WE_AnyObject, WE_HeldObject };

template<class T>
class CDownwardWalk {
public:
    // `isHeld` picks the objects asked about; `measure` gives what a question bounds.
    template<class Holds, class Measure>
    CDownwardWalk(const CList<T>& list, Holds isHeld, Measure measure, TWalkEnd end)
    {
        int highestTop = INT_MIN;
        for (const T& object : list) {
            const bool holds = isHeld(object);
            if (holds || end == WE_AnyObject)
                highestTop = std::max(highestTop, object.Top());
            if (holds) {
                held.push_back(&object);
                highestTops.push_back(highestTop);
            }
        }
        while (leafCount < static_cast<int>(held.size()))
            leafCount *= 2;
        reaches.assign(2 * static_cast<size_t>(leafCount), CReach{});
        for (size_t index = 0; index < held.size(); ++index) {
            const T& object = *held[index];
            reaches[leafCount + index] = { measure(object), object.Left(), object.Right() };
        }
        for (int node = leafCount - 1; node >= 1; --node)
            reaches[node] = reaches[2 * node] | reaches[2 * node + 1];
    }

    // Whether a held object that the walk to `row` meets passes the test, of those whose measure exceeds `minMeasure`
    // and that overlap the columns from `left` to `right` (edges that only touch do not overlap). The test sees
    // exactly these, in list order, until one passes.
    template<class Test>
    bool AnyOf(int row, int minMeasure, int left, int right, Test passes) const
    {
        const auto end = static_cast<int>(std::ranges::upper_bound(highestTops, row) - highestTops.begin());
        const CQuery query{ end, minMeasure, left, right };
        return anyIn(1, 0, leafCount, query, passes);
    }

    // Hands every one of them to the visitor.
    template<class Visit>
    void ForEach(int row, int minMeasure, int left, int right, Visit visit) const
    {
        AnyOf(row, minMeasure, left, right, [&](const T& object) { return visit(object), false; });
    }

private:
    struct CReach {
        int Measure = INT_MIN;
        int Left = INT_MAX;
        int Right = INT_MIN;

        CReach operator|(const CReach& other) const
        {
            return { std::max(Measure, other.Measure), std::min(Left, other.Left), std::max(Right, other.Right) };
        }
    };

    struct CQuery {
        int End;
        int MinMeasure;
        int Left;
        int Right;

        bool MayMeet(const CReach& reach) const
        {
            return reach.Measure > MinMeasure && reach.Left < Right && Left < reach.Right;
        }
    };

    std::vector<const T*> held;
    std::vector<int> highestTops;
    int leafCount = 1;
    // A tree over the held objects in list order: what the objects under each node reach together.
    std::vector<CReach> reaches;

    template<class Test>
    bool anyIn(int node, int first, int last, const CQuery& query, Test& passes) const
    {
        if (first >= query.End || !query.MayMeet(reaches[node]))
            return false;
        if (last - first == 1)
            return passes(*held[first]);
        const int middle = (first + last) / 2;
        return anyIn(2 * node, first, middle, query, passes) || anyIn(2 * node + 1, middle, last, query, passes);
    }
};

} // namespace Pgx7
