// Which way the lines of a piece of CJK text run.
#pragma once

namespace Paginax {

enum TCjkOrientation { CJKO_Unknown = -1, CJKO_Horizontal, CJKO_Vertical };

enum TCjkTextDirectionDetectorResult {
    CTDDR_None,
    CTDDR_OnlyHorizontal,
    CTDDR_OnlyVertical,
    CTDDR_MostlyHorizontal,
    CTDDR_MostlyVertical,
    CTDDR_Equal,
};

// There are lines of both directions.
constexpr bool IsMixedDirection(TCjkTextDirectionDetectorResult direction)
{
    return direction == CTDDR_MostlyHorizontal || direction == CTDDR_MostlyVertical || direction == CTDDR_Equal;
}

} // namespace Paginax
