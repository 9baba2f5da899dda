// The rectangle of anything that has one, and its measures as ready-made keys: `MedianOf(words, HeightOf)`.
#pragma once

#include <paginax/platform/base/Geometry.h>

#include <concepts>

namespace Paginax {
namespace Detail {

struct CRectOf {
    template<class T>
    constexpr CSRect operator()(const T& item) const
    {
        if constexpr (std::convertible_to<const T&, CSRect>)
            return item;
        else if constexpr (requires { item.Rect(); })
            return item.Rect();
        else if constexpr (requires { item.Rect; })
            return item.Rect;
        else
            return (*this)(*item);
    }
};

} // namespace Detail

// Takes a CSRect, an object with a Rect() or a Rect field, or a plain or smart pointer to either.
inline constexpr Detail::CRectOf RectOf;

inline constexpr auto WidthOf = [](const auto& item) { return RectOf(item).Width(); };
inline constexpr auto HeightOf = [](const auto& item) { return RectOf(item).Height(); };
// In 64 bits; 0 for an empty rectangle.
inline constexpr auto AreaOf = [](const auto& item) { return RectOf(item).Area(); };

constexpr auto SideKey(TSide side)
{
    return [side](const auto& item) { return RectOf(item).Side(side); };
}

constexpr auto LengthKey(TAxis axis)
{
    return [axis](const auto& item) { return RectOf(item).Length(axis); };
}

constexpr auto CenterKey(TAxis axis)
{
    return [axis](const auto& item) { return RectOf(item).Center(axis); };
}

} // namespace Paginax
