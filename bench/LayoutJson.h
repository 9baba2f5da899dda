// A layout as the benchmarks write it, to compare the layouts of two builds or two runs: every block with its type,
// rectangles, grid, cells and children, in the layout's order.
#pragma once

#include <paginax/platform/layout/Layout.h>

#include <nlohmann/json.hpp>

namespace Paginax {

nlohmann::json LayoutJson(const Folimar::ILayout& layout);

} // namespace Paginax
