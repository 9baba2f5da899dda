// How the lines of a text are set against its margins.
#pragma once

#include <paginax/platform/base/BitSet.h>

namespace Paginax {

enum TAlignment : int { A_Undefined, A_Left, A_Right, A_LeftAndRight, A_Center, A_Count };

using CAlignments = CBitSet<A_Count>;

// The lines start at a common margin.
constexpr bool IsFlushLeft(TAlignment alignment)
{
    return alignment == A_Left || alignment == A_LeftAndRight;
}

// The lines end at a common margin.
constexpr bool IsFlushRight(TAlignment alignment)
{
    return alignment == A_Right || alignment == A_LeftAndRight;
}

} // namespace Paginax
