// The alignment of a group of horizontal lines of a table of contents.
#pragma once

#include "elements/paragraphs/AlignmentCalculator.h"

#include <functional>

namespace Paginax {

// An updated calculator over the lines that the items are or hold.
template<class Range, class LineOf = std::identity>
CAlignmentCalculator MeasureAlignment(const Range& items, LineOf lineOf = {})
{
    CAlignmentCalculator calculator(false);
    for (const auto& item : items)
        calculator.AddLine(std::invoke(lineOf, item));
    calculator.Update();
    return calculator;
}

} // namespace Paginax
