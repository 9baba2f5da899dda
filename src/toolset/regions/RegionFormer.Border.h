// The borders that the region former works with, and the operations that push, straighten and uncross them.
// Private to the former.
#pragma once

#include "toolset/regions/RegionFormer.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Paginax {

// One side of a region: an x for every row or a y for every column. An index is the number of the row or column.
class CRegionFormer::CBorder {
public:
    // Covers the indexes [start, end), of which there must be one at least.
    CBorder(int start, int end, int value);

    int GetStart() const { return Start; }
    int GetEnd() const { return positionToIndex(static_cast<int>(Points.size())); }
    bool HasSameIndexes(const CBorder& other) const { return Start == other.Start && GetEnd() == other.GetEnd(); }

    int GetPoint(int index) const { return Points[indexToPosition(index)]; }
    void SetPoint(int value, int index) { Points[indexToPosition(index)] = static_cast<int16_t>(value); }
    void SetPoints(int value, int from, int to);
    // Over [from, to), which must not be empty.
    int GetMinPoint(int from, int to) const;
    int GetMaxPoint(int from, int to) const;

    // The nearest index with another value; none past the border's ends.
    std::optional<int> GetNextNonEqualIndex(int index) const;
    std::optional<int> GetPrevNonEqualIndex(int index) const;
    // The value and length of every run of equal values.
    void GetData(std::vector<int16_t>& values, std::vector<int>& lengths) const;

private:
    int Start;
    std::vector<int16_t> Points;

    int indexToPosition(int index) const { return index - Start; }
    int positionToIndex(int position) const { return position + Start; }
    int getNextNonEqualPosition(int position) const;
    int getPrevNonEqualPosition(int position) const;
    std::span<const int16_t> stretch(int from, int to) const;
};

namespace RegionBorders {

using CBorder = CRegionFormer::CBorder;

// Push the border to `value` over the indexes [from, to), wherever the limit lets it get that far.
// With `whole` the limit must let it on the entire stretch, or nothing moves.
void increaseBorder(int from, int to, int value, bool whole, const CBorder& limit, CBorder& border);
void decreaseBorder(int from, int to, int value, bool whole, const CBorder& limit, CBorder& border);

// Move a whole border by `distance`, as far as the limit allows, and spread its bulges along by the same distance.
void increaseBorder(const CBorder& base, const CBorder& limit, int distance, CBorder& result);
void decreaseBorder(const CBorder& base, const CBorder& limit, int distance, CBorder& result);

// Fill the notches, toward higher and toward lower values, at least `maxDepth` deep and at most `maxWidth` wide.
void straightenBorderLower(int maxWidth, int maxDepth, CBorder& border);
void straightenBorderUpper(int maxWidth, int maxDepth, CBorder& border);

// Replace every run of values beyond the bound by the neighbouring value that lies farther from the bound.
void correctBorderByMin(int minValue, CBorder& border);
void correctBorderByMax(int maxValue, CBorder& border);

// Opposite borders cross where the second lies before the first.
bool areBordersIntersect(const CBorder& first, const CBorder& second);
// Opens every crossing but one that reaches the end.
void correctBorders(CBorder& first, CBorder& second);

} // namespace RegionBorders
} // namespace Paginax
