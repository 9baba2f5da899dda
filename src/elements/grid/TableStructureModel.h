// The kinds of table structure. A structure records the kind that its generator was looking for.
#pragma once

#include <paginax/platform/base/BitSet.h>

namespace Paginax {

enum TTableStructureModel {
    TSM_General,
    TSM_ExplicitSeparators,
    TSM_SingleLine,
    TSM_DigitBody,
    TSM_TwoTextColumns,
    TSM_FilledLines,
    TSM_TolerantFilledLines,
    TSM_KeyValue,
};

inline constexpr std::array TSM_AllModelsArray{ TSM_General, TSM_ExplicitSeparators, TSM_SingleLine, TSM_FilledLines,
    TSM_TolerantFilledLines, TSM_DigitBody, TSM_KeyValue, TSM_TwoTextColumns };

using CTableStructureModels = CBitSet<TSM_AllModelsArray.size()>;

inline constexpr CTableStructureModels TSM_AllModels = CTableStructureModels::Full();

} // namespace Paginax
