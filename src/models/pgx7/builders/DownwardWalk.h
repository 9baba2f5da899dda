// A walk down a list that is kept ordered by top, from its first object to the first whose top lies below a row, over
// the objects of one kind: the separators that the builders ask about between two objects. It is found without a step
// over the objects that cannot answer.
//
// Each held object is noted with the highest top in the list up to it, so that the objects of a walk are those whose
// note lies no lower than the row, and the walk ends where the plain walk ends, even in a list that is out of order.
// The notes, the measure that a question bounds from below (how far down they reach, say) and the columns that the
// objects span are held in a tree that halves them by note and by column in turn, each part with the bounds of all it
// holds: a question looks only into the parts that can hold an answer, wherever on the page the other objects lie.
// Which of them a test is asked of first is left open, so a question's answer must not depend on the order: every
// builder asks whether any separator parts two objects, or adds up what the objects cover. The list must not change
// while the index is asked.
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
                entries.push_back(
                    { highestTop, measure(object), object.Left(), object.Right(), static_cast<int>(held.size()) });
                held.push_back(&object);
            }
        }
        int leafCount = 1;
        while (leafCount * maxLeafEntries < static_cast<int>(entries.size()))
            leafCount *= 2;
        bounds.resize(2 * static_cast<size_t>(leafCount));
        build(1, 0, static_cast<int>(entries.size()), AX_Vertical);
    }

    // Whether a held object that the walk to `row` meets passes the test, of those whose measure exceeds `minMeasure`
    // and that overlap the columns from `left` to `right` (edges that only touch do not overlap). The test sees each of
    // these once, in an order left open, until one passes, and no other object.
    template<class Test>
    bool AnyOf(int row, int minMeasure, int left, int right, Test passes) const
    {
        return anyIn(1, 0, static_cast<int>(entries.size()), CQuery{ row, minMeasure, left, right }, passes);
    }

    // Hands every one of them to the visitor.
    template<class Visit>
    void ForEach(int row, int minMeasure, int left, int right, Visit visit) const
    {
        AnyOf(row, minMeasure, left, right, [&](const T& object) { return visit(object), false; });
    }

private:
    // A part of the tree this small is looked through entry by entry.
    static constexpr int maxLeafEntries = 8;

    struct CEntry {
        // The highest top in the list up to the object.
        int Note;
        int Measure;
        int Left;
        int Right;
        // Of the object in list order.
        int Number;
    };

    // What the entries of a part of the tree reach together.
    struct CBounds {
        int LowestNote = INT_MAX;
        int Measure = INT_MIN;
        int Left = INT_MAX;
        int Right = INT_MIN;

        void Add(const CEntry& entry)
        {
            LowestNote = std::min(LowestNote, entry.Note);
            Measure = std::max(Measure, entry.Measure);
            Left = std::min(Left, entry.Left);
            Right = std::max(Right, entry.Right);
        }
    };

    struct CQuery {
        int Row;
        int MinMeasure;
        int Left;
        int Right;

        bool MayMeet(const CBounds& part) const
        {
            return part.LowestNote <= Row && part.Measure > MinMeasure && part.Left < Right && Left < part.Right;
        }
        bool Meets(const CEntry& entry) const
        {
            return entry.Note <= Row && entry.Measure > MinMeasure && entry.Left < Right && Left < entry.Right;
        }
    };

    std::vector<const T*> held;
    // Arranged so that every part of the tree holds a run of them.
    std::vector<CEntry> entries;
    // Of the parts of the tree: the whole at 1, the halves of part p at 2p and 2p + 1.
    std::vector<CBounds> bounds;

    void build(int part, int first, int last, TAxis axis)
    {
        for (int index = first; index < last; ++index)
            bounds[part].Add(entries[index]);
        if (last - first <= maxLeafEntries)
            return;
        const int middle = (first + last) / 2;
        // The number breaks ties, so that the tree is the same however the sort treats equal entries.
        const auto key = [axis](const CEntry& entry) {
            return std::pair(
                axis == AX_Vertical ? int64_t{ entry.Note } : int64_t{ entry.Left } + entry.Right, entry.Number);
        };
        std::ranges::nth_element(entries.begin() + first, entries.begin() + middle, entries.begin() + last, {}, key);
        build(2 * part, first, middle, CrossAxis(axis));
        build(2 * part + 1, middle, last, CrossAxis(axis));
    }

    template<class Test>
    bool anyIn(int part, int first, int last, const CQuery& query, Test& passes) const
    {
        if (first >= last || !query.MayMeet(bounds[part]))
            return false;
        if (last - first <= maxLeafEntries) {
            return std::any_of(entries.begin() + first, entries.begin() + last,
                [&](const CEntry& entry) { return query.Meets(entry) && passes(*held[entry.Number]); });
        }
        const int middle = (first + last) / 2;
        return anyIn(2 * part, first, middle, query, passes) || anyIn(2 * part + 1, middle, last, query, passes);
    }
};

} // namespace Pgx7
