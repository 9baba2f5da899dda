// Axes and sides, so that one routine can serve both directions and all four edges of a rectangle.
#pragma once

#include <paginax/platform/base/Namespaces.h>

#include <array>

namespace Vexo {

// Along the horizontal axis run x, left, right and the width; along the vertical one y, top, bottom and the height.
enum TAxis { AX_Horizontal, AX_Vertical };

enum TSide { SD_Left, SD_Top, SD_Right, SD_Bottom };

inline constexpr std::array AllAxes{ AX_Horizontal, AX_Vertical };
inline constexpr std::array AllSides{ SD_Left, SD_Top, SD_Right, SD_Bottom };

constexpr TAxis CrossAxis(TAxis axis)
{
    return axis == AX_Horizontal ? AX_Vertical : AX_Horizontal;
}

// The axis on which the side's coordinate lies: horizontal for left and right.
constexpr TAxis AxisOf(TSide side)
{
    return side == SD_Left || side == SD_Right ? AX_Horizontal : AX_Vertical;
}

// Left or top.
constexpr TSide StartSide(TAxis axis)
{
    return axis == AX_Horizontal ? SD_Left : SD_Top;
}

// Right or bottom.
constexpr TSide EndSide(TAxis axis)
{
    return axis == AX_Horizontal ? SD_Right : SD_Bottom;
}

constexpr bool IsStartSide(TSide side)
{
    return side == SD_Left || side == SD_Top;
}

constexpr TSide OppositeSide(TSide side)
{
    return IsStartSide(side) ? EndSide(AxisOf(side)) : StartSide(AxisOf(side));
}

// The side that this one becomes when x and y are exchanged.
constexpr TSide TransposedSide(TSide side)
{
    return IsStartSide(side) ? StartSide(CrossAxis(AxisOf(side))) : EndSide(CrossAxis(AxisOf(side)));
}

// How a coordinate changes on leaving a rectangle through the side: -1 or 1.
constexpr int OutwardSign(TSide side)
{
    return IsStartSide(side) ? -1 : 1;
}

} // namespace Vexo
