#pragma once

#include <paginax/platform/base/Errors.h>

#include <algorithm>
#include <vector>

namespace Paginax::Extraction {

// The value with this share of the others below it; the lower one where that falls between two.
inline int Quantile(std::vector<int> values, double share)
{
    VEXO_ASSUME(!values.empty());
    const auto place = values.begin() + static_cast<int>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), place, values.end());
    return *place;
}

inline int Median(std::vector<int> values)
{
    return Quantile(std::move(values), 0.5);
}

} // namespace Paginax::Extraction
