#include "elements/free_text/builder/FragmentRows.h"

#include "toolset/ranges/Selection.h"

#include <bit>
#include <climits>
#include <numeric>

namespace Paginax::FreeText {

CFragmentRows::CFragmentRows(const CAdditionalTextBlock::CFragments& fragments)
    : byTop(fragments.size())
{
    std::iota(byTop.begin(), byTop.end(), 0);
    std::ranges::stable_sort(byTop, {}, [&](int place) { return fragments[place]->Top(); });
    tops = Mapped(byTop, [&](int place) { return fragments[place]->Top(); });

    leafCount = static_cast<int>(std::bit_ceil(std::max<size_t>(fragments.size(), 1)));
    lowestBottoms.assign(2 * leafCount, INT_MIN);
    for (int index = 0; index < SizeOf(byTop); ++index)
        lowestBottoms[leafCount + index] = fragments[byTop[index]]->Bottom();
    for (int node = leafCount - 1; node > 0; --node)
        lowestBottoms[node] = std::max(lowestBottoms[2 * node], lowestBottoms[2 * node + 1]);
}

CArray<int> CFragmentRows::PlacesBeside(CSInterval rows) const
{
    // Those that start above the end of the rows are the first ones by top; of them, those that end below the start.
    const int count = static_cast<int>(std::ranges::lower_bound(tops, rows.end) - tops.begin());
    CArray<int> places;
    collect(1, 0, leafCount, count, rows.start, places);
    std::ranges::sort(places);
    return places;
}

void CFragmentRows::collect(int node, int first, int size, int count, int rowsStart, CArray<int>& places) const
{
    if (first >= count || lowestBottoms[node] <= rowsStart)
        return;
    if (size == 1) {
        places.push_back(byTop[first]);
        return;
    }
    const int half = size / 2;
    collect(2 * node, first, half, count, rowsStart, places);
    collect(2 * node + 1, first + half, half, count, rowsStart, places);
}

} // namespace Paginax::FreeText
