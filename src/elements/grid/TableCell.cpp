/*
 * Keeps a cell's text fragments with the rectangle around them, and derives line statistics from
 * them on demand. Adding fragments or moving them out drops the cached statistics, and
 * GetProperties rebuilds them through the CTableCellProperties constructor. That constructor
 * projects the fragments onto the vertical axis, so fragments side by side count as one line.
 */
#include "elements/grid/TableCell.h"

#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/objects/LineFragment.h>

#include <cmath>

namespace Paginax {
namespace {

// The population standard deviation; 0 for no values.
double calculateDeviation(const CArray<int>& values)
{
    if (values.empty())
        return 0;
    const int count = SizeOf(values);
    // The spread is the variance times the squared count, kept in integers until the root is
    // taken. For 10 and 14 it is 2 * 296 - 24 * 24 = 16, and 16 / 2 / 2 = 4 gives a deviation of
    // 2.
    const int64_t spread = count * SumOf(values, Square) - Square(SumOf(values));
    VEXO_ASSUME(spread >= 0);
    return std::sqrt(static_cast<double>(spread) / count / count);
}

} // namespace

CTableCellProperties::CTableCellProperties(const CTableCell& cell)
{
    const CSInterval extent = cell.GetLineFragmentsRect().VertInterval();
    const auto gaps = IntervalTools::Uncovered(IntervalsOf(cell.GetLineFragments(), AX_Vertical), extent);
    const auto lineHeights = Mapped(IntervalTools::Uncovered(gaps, extent), &CSInterval::Length);
    const auto interlines = Mapped(gaps, &CSInterval::Length);
    VEXO_ASSUME(!lineHeights.empty() || interlines.empty());

    LinesCount = SizeOf(lineHeights);
    MedianLineHeight = MedianOf(lineHeights).value_or(-1);
    LineHeightDeviation = calculateDeviation(lineHeights);
    MedianInterline = MedianOf(interlines).value_or(-1);
    InterlineDeviation = calculateDeviation(interlines);
}

void CTableCell::AddLineFragment(const CLineFragment* lineFragment)
{
    lineFragments.push_back(lineFragment);
    lineFragmentsRect |= lineFragment->Rect();
    properties.reset();
}

void CTableCell::MoveLineFragmentsTo(CArray<const CLineFragment*>& target)
{
    target = std::exchange(lineFragments, {});
    lineFragmentsRect = {};
    properties.reset();
}

void CTableCell::SortLineFragments(TSide side)
{
    SortBySide(lineFragments, side);
}

void CTableCell::SetObjectsRect(const CSRect& rect)
{
    objectsRect = rect;
    VEXO_ASSUME(IsValid());
}

const CTableCellProperties& CTableCell::GetProperties() const
{
    if (!properties)
        properties.emplace(*this);
    return *properties;
}

bool CTableCell::IsValid() const
{
    return std::ranges::all_of(lineFragments,
        [&](const CLineFragment* line) { return Overlaps(*line) && line->IsInsideRect(lineFragmentsRect); });
}

} // namespace Paginax
