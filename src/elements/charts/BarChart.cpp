/*
 * Sets up the base line of a bar chart and merges the bars of another chart into it.
 */
#include "elements/charts/BarChart.h"

#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {

CBarChart::CBarChart(bool isHorizontal, bool isBaseOnLowSide, int basePosition)
{
    const TAxis barsAxis = isHorizontal ? AX_Horizontal : AX_Vertical;
    base = { isBaseOnLowSide ? StartSide(barsAxis) : EndSide(barsAxis), basePosition };
}

void CBarChart::DoAbsorbInternalObjects(CChart* other)
{
    const CBarChart& absorbed = CheckCast<CBarChart>(*other);
    VEXO_ASSUME(absorbed.IsHorizontal() == IsHorizontal());
    // Bases at 100 and 105 meet at 102, as the half is cut off.
    base.Position = (base.Position + absorbed.base.Position) / 2;
    barWidth = (barWidth + absorbed.barWidth) / 2;
    AppendArray(absorbed.bars, bars);
    // Appending breaks the order that GetBars promises, so it is restored here.
    SortBySide(bars, StartSide(base.StackingAxis()));
    CChartWithAxes::DoAbsorbInternalObjects(other);
}

} // namespace Paginax
