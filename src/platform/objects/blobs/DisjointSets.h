// Items 0 to count - 1, gathered into sets. A set is known by its smallest item.
#pragma once

#include <algorithm>
#include <numeric>
#include <vector>

namespace Paginax::Extraction {

class CDisjointSets {
public:
    explicit CDisjointSets(int count)
        : parents(count)
    {
        std::iota(parents.begin(), parents.end(), 0);
    }

    int Find(int item)
    {
        while (parents[item] != item)
            item = parents[item] = parents[parents[item]];
        return item;
    }

    // False when the two were in one set already.
    bool Unite(int first, int second)
    {
        first = Find(first);
        second = Find(second);
        parents[std::max(first, second)] = std::min(first, second);
        return first != second;
    }

    // Every set as the list of its items, all ascending.
    std::vector<std::vector<int>> Sets()
    {
        std::vector<std::vector<int>> sets;
        std::vector<int> places(parents.size());
        for (int item = 0; item < std::ssize(parents); ++item) {
            if (Find(item) == item) {
                places[item] = static_cast<int>(sets.size());
                sets.emplace_back();
            }
            sets[places[Find(item)]].push_back(item);
        }
        return sets;
    }

private:
    std::vector<int> parents;
};

} // namespace Paginax::Extraction
