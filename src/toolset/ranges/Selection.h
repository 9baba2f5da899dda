// Picking from, filtering and summing over ranges.
//
// A key is anything std::invoke takes: a lambda, or a member such as &CRectangularArea::Height, which also works on
// plain and smart pointers. It is evaluated once for each item, in order.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Object.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ranges>
#include <span>
#include <vector>

namespace Paginax {

template<class Range, class Key>
using TKeyOf = std::remove_cvref_t<std::invoke_result_t<Key&, std::ranges::range_reference_t<Range>>>;

namespace Detail {

template<class Range, class Key, class Better>
auto FindFirstBest(Range& items, Key& key, Better isBetter)
{
    auto best = std::ranges::begin(items);
    std::optional<TKeyOf<Range, Key>> bestKey;
    for (auto item = best; item != std::ranges::end(items); ++item) {
        auto itemKey = std::invoke(key, *item);
        if (!bestKey || isBetter(itemKey, *bestKey)) {
            best = item;
            bestKey = std::move(itemKey);
        }
    }
    return best;
}

// What stands for an item and can be null. Only plain and counted pointers outlive a temporary container.
template<class Range, class Iterator>
auto PointerAt(std::remove_reference_t<Range>& items, Iterator position)
{
    using TItem = std::ranges::range_value_t<Range>;
    const bool isFound = position != std::ranges::end(items);
    if constexpr (std::is_pointer_v<TItem> || requires(TItem item) { item.Ptr(); }) {
        return isFound ? TItem(*position) : TItem();
    } else {
        static_assert(std::ranges::borrowed_range<Range>, "The result would point into a temporary");
        if constexpr (requires { typename TItem::deleter_type; })
            return isFound ? position->get() : nullptr;
        else
            return isFound ? &*position : nullptr;
    }
}

template<class Range, class Iterator>
int IndexAt(Range& items, Iterator position)
{
    if (position == std::ranges::end(items))
        return -1;
    return static_cast<int>(std::ranges::distance(std::ranges::begin(items), position));
}

} // namespace Detail

// The next three give the item itself when it is a plain or counted pointer, a pointer to it otherwise, and null when
// there is none. For the last of equals pass `items | std::views::reverse`.

// The first item with the greatest key.
template<class Range, class Key>
auto BestBy(Range&& items, Key key)
{
    return Detail::PointerAt<Range>(items, Detail::FindFirstBest(items, key, std::greater()));
}

// The first item with the smallest key.
template<class Range, class Key>
auto LeastBy(Range&& items, Key key)
{
    return Detail::PointerAt<Range>(items, Detail::FindFirstBest(items, key, std::less()));
}

template<class Range, class Test>
auto FirstThat(Range&& items, Test passes)
{
    return Detail::PointerAt<Range>(items, std::ranges::find_if(items, passes));
}

// The same as indexes; -1 when there is none.

template<class Range, class Key = std::identity>
int IndexOfBest(Range&& items, Key key = {})
{
    return Detail::IndexAt(items, Detail::FindFirstBest(items, key, std::greater()));
}

template<class Range, class Key = std::identity>
int IndexOfLeast(Range&& items, Key key = {})
{
    return Detail::IndexAt(items, Detail::FindFirstBest(items, key, std::less()));
}

template<class Range, class Test>
int IndexOfFirst(Range&& items, Test passes)
{
    return Detail::IndexAt(items, std::ranges::find_if(items, passes));
}

template<class Range, class Item>
int IndexOf(Range&& items, const Item& wanted)
{
    return IndexOfFirst(items, [&](const auto& item) { return item == wanted; });
}

template<class Range, class Item>
bool HasItem(Range&& items, const Item& wanted)
{
    return IndexOf(items, wanted) >= 0;
}

template<class Range, class Test>
int CountIf(Range&& items, Test passes)
{
    return static_cast<int>(std::ranges::count_if(items, passes));
}

// The greatest of the keys and the initial value.
template<class Range, class Key>
TKeyOf<Range, Key> MaxOf(Range&& items, Key key, TKeyOf<Range, Key> initial)
{
    for (auto&& item : items)
        initial = std::max<TKeyOf<Range, Key>>(initial, std::invoke(key, item));
    return initial;
}

// The smallest of the keys and the initial value.
template<class Range, class Key>
TKeyOf<Range, Key> MinOf(Range&& items, Key key, TKeyOf<Range, Key> initial)
{
    for (auto&& item : items)
        initial = std::min<TKeyOf<Range, Key>>(initial, std::invoke(key, item));
    return initial;
}

// The greatest key of a range that is not empty.
template<class Range, class Key = std::identity>
TKeyOf<Range, Key> MaxOf(Range&& items, Key key = {})
{
    VEXO_ASSUME(std::ranges::begin(items) != std::ranges::end(items));
    return std::ranges::max(items | std::views::transform(key));
}

// The smallest key of a range that is not empty.
template<class Range, class Key = std::identity>
TKeyOf<Range, Key> MinOf(Range&& items, Key key = {})
{
    VEXO_ASSUME(std::ranges::begin(items) != std::ranges::end(items));
    return std::ranges::min(items | std::views::transform(key));
}

// The sum has the type of the keys, and at least that of int: areas need a 64-bit key (see TotalArea).
template<class Range, class Key = std::identity>
auto SumOf(Range&& items, Key key = {})
{
    decltype(TKeyOf<Range, Key>() + TKeyOf<Range, Key>()) sum{};
    for (auto&& item : items)
        sum += std::invoke(key, item);
    return sum;
}

// Copies of the items that pass, in order.
template<class Range, class Test>
[[nodiscard]] auto Filtered(Range&& items, Test passes)
{
    std::vector<std::ranges::range_value_t<Range>> result;
    for (auto&& item : items) {
        if (std::invoke(passes, item))
            result.push_back(item);
    }
    return result;
}

// The keys of the items, in order.
template<class Range, class Key>
[[nodiscard]] auto Mapped(Range&& items, Key key)
{
    std::vector<TKeyOf<Range, Key>> result;
    if constexpr (std::ranges::sized_range<Range>)
        result.reserve(std::ranges::size(items));
    for (auto&& item : items)
        result.push_back(std::invoke(key, item));
    return result;
}

// For each place, the greatest key of the items up to it.
template<class Range, class Key>
[[nodiscard]] auto RunningMaxima(Range&& items, Key key)
{
    auto maxima = Mapped(items, key);
    for (size_t index = 1; index < maxima.size(); ++index)
        maxima[index] = std::max(maxima[index - 1], maxima[index]);
    return maxima;
}

// As std::ranges::any_of over the items from the last back to the first, but the test is not asked where the items'
// running maximum (RunningMaxima) is at most the bound: so it must be false for every item whose key is at most the
// bound, and be without effect there. There may be more maxima than items, whose places they share.
template<class T, class Max, class Test>
bool AnyFromLastAbove(std::span<T> items, std::span<const Max> maxima, const Max& bound, Test passes)
{
    for (size_t index = items.size(); index-- > 0 && bound < maxima[index];) {
        if (std::invoke(passes, items[index]))
            return true;
    }
    return false;
}

// Plain pointers to the objects that a range holds by CPtr or std::unique_ptr.
template<class Range>
[[nodiscard]] auto PointersOf(const Range& items)
{
    return Mapped(items, [](const auto& item) { return item.get(); });
}

// Moves the items that pass out of the array and returns them; both keep their order.
template<class T, class Test>
std::vector<T> ExtractIf(std::vector<T>& items, Test passes)
{
    std::vector<T> extracted;
    std::vector<T> kept;
    for (T& item : items)
        (std::invoke(passes, item) ? extracted : kept).push_back(std::move(item));
    items = std::move(kept);
    return extracted;
}

} // namespace Paginax
