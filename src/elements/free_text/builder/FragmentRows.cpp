#include "elements/free_text/builder/FragmentRows.h"

#include "toolset/ranges/Selection.h"

#include <bit>
#include <climits>
#include <numeric>

namespace Paginax::FreeText {
namespace {

// When more than this share of the fragments lies beside the rows, a look at each in turn finds them sooner than the
// tree does.
constexpr int maxFoundShareForTree = 8;

} // namespace

CFragmentRows::CFragmentRows(const CAdditionalTextBlock::CFragments& fragments)
    : rowsOfPlaces(Mapped(fragments, [](const CLineFragment* fragment) { return fragment->Rect().VertInterval(); }))
    , byTop(fragments.size())
{
    std::iota(byTop.begin(), byTop.end(), 0);
    std::ranges::stable_sort(byTop, {}, [&](int place) { return rowsOfPlaces[place].start; });
    tops = Mapped(byTop, [&](int place) { return rowsOfPlaces[place].Start(); });
    bottoms = Mapped(rowsOfPlaces, &CSInterval::End);
    std::ranges::sort(bottoms);

    leafCount = static_cast<int>(std::bit_ceil(std::max<size_t>(fragments.size(), 1)));
    lowestBottoms.assign(2 * leafCount, INT_MIN);
    for (int index = 0; index < SizeOf(byTop); ++index)
        lowestBottoms[leafCount + index] = rowsOfPlaces[byTop[index]].end;
    for (int node = leafCount - 1; node > 0; --node)
        lowestBottoms[node] = std::max(lowestBottoms[2 * node], lowestBottoms[2 * node + 1]);
}

CArray<int> CFragmentRows::PlacesBeside(CSInterval rows) const
{
    // Those that start above the end of the rows are the first ones by top; of them, those that end below the start.
    const int count = static_cast<int>(std::ranges::lower_bound(tops, rows.end) - tops.begin());
    // Every fragment that ends at or above their start also starts above their end (unless the rows are reversed,
    // where the way chosen makes no difference to the places found): the difference is the number beside them.
    const int endingAbove = static_cast<int>(std::ranges::upper_bound(bottoms, rows.start) - bottoms.begin());
    CArray<int> places;
    if (maxFoundShareForTree * (count - endingAbove) > SizeOf(rowsOfPlaces)) {
        for (int place = 0; place < SizeOf(rowsOfPlaces); ++place) {
            if (rowsOfPlaces[place].Intersects(rows))
                places.push_back(place);
        }
        return places;
    }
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
