// Building a profile from the projections of objects, and reading the stretches of one that pass a test.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Geometry.h>

#include <span>
#include <vector>

namespace Paginax {

// Sums weighted intervals at a constant cost for each. Index 0 of the profile is the start of the extent.
class CProfileBuilder {
public:
    explicit CProfileBuilder(CInterval extent);

    // What lies outside the extent is ignored.
    void Add(CInterval interval, int weight = 1);
    // One value for each position of the extent.
    std::vector<int> Build() const;

private:
    CInterval extent;
    std::vector<int> steps;
};

// The longest stretches whose values all pass the test, in order. `origin` is the position of index 0.
template<class Test>
std::vector<CSInterval> FindRuns(std::span<const int> profile, int origin, Test passes)
{
    std::vector<CSInterval> runs;
    for (int i = 0; i < SizeOf(profile); ++i) {
        const int start = i;
        while (i < SizeOf(profile) && passes(profile[i]))
            ++i;
        if (i > start)
            runs.emplace_back(origin + start, origin + i);
    }
    return runs;
}

} // namespace Paginax
