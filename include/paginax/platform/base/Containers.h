// Arrays and strings: the standard ones under the base library's names.
// See also Map.h, List.h, Tree.h, BitSet.h and Sort.h.
#pragma once

#include <paginax/platform/base/Errors.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace Vexo {

template<class T>
using CArray = std::vector<T>;

template<class T>
using CFastArray = std::vector<T>;

// Owns its elements.
template<class T>
using CPointerArray = std::vector<std::unique_ptr<T>>;

using CString = std::string;
using CUnicodeString = std::wstring;

// The number of elements as an int, the type of all counts and indexes.
template<class Range>
constexpr int SizeOf(const Range& range)
{
    return static_cast<int>(std::size(range));
}

// The element at an index that must exist: any other raises the internal error.
template<class Range>
constexpr decltype(auto) At(Range&& range, int index)
{
    VEXO_ASSUME(0 <= index && index < SizeOf(range));
    return range[index];
}

} // namespace Vexo
