// The main body of text of a page, and that of the facing page where a strip of it shows.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/objects/RectangularArea.h>

namespace Paginax {

// Empty by default.
struct CShadowTextKernel {
    CSRect Rect;
    // Word fragments, black and dotted separators; borrowed from the page.
    CArray<const CRectangularArea*> Objects;
    int LineHeight = -1;
};

struct CAnotherPageTextKernel : CShadowTextKernel {
    // It lies left of the main kernel.
    bool IsLeft = false;
};

} // namespace Paginax
