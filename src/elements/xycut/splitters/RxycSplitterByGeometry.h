// Splits a block that has fallen apart, because something was cut out of it, into its connected pieces.
#pragma once

#include "elements/xycut/RxycSplitResult.h"

namespace Paginax {

class CRxycSplitterByGeometry {
public:
    explicit CRxycSplitterByGeometry(const CRxycBlock& block);

    bool Split(CRxycSplitResult& result) const;

private:
    const CRxycBlock& block;
};

} // namespace Paginax
