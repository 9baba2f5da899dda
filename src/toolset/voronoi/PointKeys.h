// Points as keys: their order and their hash.
#pragma once

#include <paginax/platform/base/Geometry.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace Paginax {

// Smaller x first, and for equal x smaller y first.
constexpr bool PrecedesByXThenY(CSPoint first, CSPoint second)
{
    return first.x != second.x ? first.x < second.x : first.y < second.y;
}

struct CSPointHash {
    constexpr std::size_t operator()(CSPoint point) const noexcept
    {
        return std::size_t{ static_cast<std::uint16_t>(point.y) } << 16 | static_cast<std::uint16_t>(point.x);
    }
};

template<class Value>
using TPointMap = std::unordered_map<CSPoint, Value, CSPointHash>;

} // namespace Paginax
