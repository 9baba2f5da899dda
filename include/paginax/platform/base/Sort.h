// The one sort: stable, and in bounds whatever the comparer answers.
#pragma once

#include <paginax/platform/base/Namespaces.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

namespace Vexo {

// Whether the comparer puts the first strictly before the second. A comparer is a callable or has a Predicate
// method; one that answers true both ways round means that the two are equal.
template<class Comparer, class T>
constexpr bool GoesBefore(const Comparer& comparer, const T& first, const T& second)
{
    if constexpr (requires { comparer.Predicate(first, second); })
        return comparer.Predicate(first, second) && !comparer.Predicate(second, first);
    else
        return std::invoke(comparer, first, second) && !std::invoke(comparer, second, first);
}

namespace Detail {

template<class Iterator, class Before>
void insertionSort(Iterator begin, Iterator end, const Before& before)
{
    for (Iterator next = begin; next != end; ++next) {
        for (Iterator place = next; place != begin && before(*place, *(place - 1)); --place)
            std::iter_swap(place, place - 1);
    }
}

template<class Iterator, class Before>
void mergeSort(Iterator begin, Iterator end, const Before& before, std::vector<std::iter_value_t<Iterator>>& buffer)
{
    constexpr int maxInsertionSortLength = 8;
    if (end - begin <= maxInsertionSortLength)
        return insertionSort(begin, end, before);

    const Iterator middle = begin + (end - begin) / 2;
    mergeSort(begin, middle, before, buffer);
    mergeSort(middle, end, before, buffer);

    buffer.clear();
    std::move(begin, middle, std::back_inserter(buffer));
    Iterator right = middle;
    for (auto left = buffer.begin(); left != buffer.end(); ++begin)
        *begin = right != end && before(*right, *left) ? std::move(*right++) : std::move(*left++);
}

} // namespace Detail

template<class Range, class Comparer = std::less<>, class Projection = std::identity>
void StableSort(Range&& items, const Comparer& comparer = {}, Projection keyOf = {})
{
    const auto before = [&](const auto& first, const auto& second) {
        return GoesBefore(comparer, std::invoke(keyOf, first), std::invoke(keyOf, second));
    };
    std::vector<std::iter_value_t<decltype(std::begin(items))>> buffer;
    Detail::mergeSort(std::begin(items), std::end(items), before, buffer);
}

// By a key: a callable, or a member or method of the items or of what they point to.
template<class Range, class Projection>
void SortBy(Range&& items, Projection keyOf)
{
    StableSort(items, std::less<>(), keyOf);
}

template<class Range, class Projection>
void SortDescendingBy(Range&& items, Projection keyOf)
{
    StableSort(items, std::greater<>(), keyOf);
}

// Comparers by a member or a method, as in AscendingBy<&CEvent::Position>; for objects and pointers alike.
template<auto Key>
struct AscendingBy {
    constexpr bool operator()(const auto& first, const auto& second) const
    {
        return std::invoke(Key, first) < std::invoke(Key, second);
    }
};

template<auto Key>
struct DescendingBy {
    constexpr bool operator()(const auto& first, const auto& second) const
    {
        return std::invoke(Key, second) < std::invoke(Key, first);
    }
};

} // namespace Vexo
