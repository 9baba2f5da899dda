#include "platform/extraction/services/LetterRows.h"

#include <paginax/platform/base/Rational.h>

#include <numeric>

namespace Paginax::Services {
namespace {

// All three are measured in heights of the smaller letter.
// Letters stand closer than words or lines do.
constexpr rational maxGap{ 2, 5 };
// An ascender and a descender together about double a letter.
constexpr rational maxHeight{ 2, 1 };
// Neighbours share the band of the small letters.
constexpr rational minSharedBand{ 2, 3 };

bool areAdjacent(const CRect& first, const CRect& second, TAxis axis)
{
    const TAxis across = CrossAxis(axis);
    const int smaller = std::min(first.Length(across), second.Length(across));
    const int larger = std::max(first.Length(across), second.Length(across));
    return Overlap(first, second, across) >= minSharedBand.TruncOf(smaller) && larger <= maxHeight.TruncOf(smaller)
        && Gap(first, second, axis) <= maxGap.CeilOf(smaller) && second.Start(axis) >= first.Center(axis);
}

} // namespace

CArray<CLetterPair> FindAdjacentLetters(const CArray<CRect>& letters, TAxis axis)
{
    CArray<int> order(letters.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, {}, [&](int index) { return letters[index].Start(axis); });

    CArray<CLetterPair> pairs;
    for (auto current = order.begin(); current != order.end(); ++current) {
        const CRect& letter = letters[*current];
        const int reach = letter.End(axis) + maxGap.CeilOf(letter.Length(CrossAxis(axis)));
        for (auto next = current + 1; next != order.end() && letters[*next].Start(axis) <= reach; ++next) {
            if (areAdjacent(letter, letters[*next], axis)) {
                pairs.push_back({ *current, *next });
                break;
            }
        }
    }
    return pairs;
}

} // namespace Paginax::Services
