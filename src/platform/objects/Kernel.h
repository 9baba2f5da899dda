// What word and line fragments share about their kernels.
#pragma once

#include <paginax/platform/base/Geometry.h>

namespace Paginax {

// The part of a text's rectangle that lies in the band across it; the whole rectangle when they have nothing in common.
inline CSRect KernelPartOf(const CSRect& rect, TAxis textAxis, CInterval kernel)
{
    const CSRect part = rect & rect.WithInterval(CrossAxis(textAxis), kernel);
    return part.IsEmpty() ? rect : part;
}

} // namespace Paginax
