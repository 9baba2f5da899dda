// Parallel bars that start on one base line.
#pragma once

#include "elements/charts/Chart.h"

namespace Paginax {

// The line on which the bars stand.
struct CBarsBase {
    // The side of each bar that lies on it: the bottom for upright bars.
    TSide Side = SD_Bottom;
    int Position = 0;

    // The axis along which a bar grows, and the one along which the bars follow each other.
    TAxis BarsAxis() const { return AxisOf(Side); }
    TAxis StackingAxis() const { return CrossAxis(BarsAxis()); }
    bool AreBarsVertical() const { return BarsAxis() == AX_Vertical; }
};

// How far a rule, a bound or a word may stray from a bar's edge and still belong to it: a quarter of the text height,
// and a pixel more.
inline constexpr rational barToleranceShare{ 1, 4 };
inline int BarTolerance(int textHeight)
{
    return barToleranceShare.TruncOf(textHeight) + 1;
}

class CBarChart : public CChartWithAxes {
public:
    CBarChart(bool isHorizontal, bool isBaseOnLowSide, int basePosition);

    TChartType GetChartType() const override { return CT_BarChart; }

    // The bars grow along x.
    bool IsHorizontal() const { return !base.AreBarsVertical(); }
    // They start at the left or at the top.
    bool IsBaseOnLowSide() const { return IsStartSide(base.Side); }
    // An x for horizontal bars, a y for vertical ones.
    int GetBasePosition() const { return base.Position; }
    const CBarsBase& GetBase() const { return base; }
    void SetBase(const CBarsBase& value) { base = value; }

    // By top when they are horizontal, else by left.
    const CArray<CSRect>& GetBars() const { return bars; }
    void SetBars(CArray<CSRect> value) { bars = std::move(value); }
    // The thickness of a bar; -1 when none was determined.
    int GetBarWidth() const { return barWidth; }
    void SetBarWidth(int value) { barWidth = value; }

protected:
    void DoAbsorbInternalObjects(CChart* other) override;

private:
    CBarsBase base;
    int barWidth = -1;
    CArray<CSRect> bars;
};

} // namespace Paginax
