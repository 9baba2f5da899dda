// Compacting and joining arrays.
#pragma once

#include <vector>

// Removes the null entries and keeps the order of the others. A loop that discards objects clears their entries and
// calls this afterwards, so that nothing shifts under it.
template<class Pointer>
void CompressArray(std::vector<Pointer>& array)
{
    std::erase(array, nullptr);
}

// Appends the elements, converted to the target's type. Note the order: the source comes first.
template<class Source, class T>
void AppendArray(const Source& from, std::vector<T>& to)
{
    to.insert(to.end(), std::begin(from), std::end(from));
}
