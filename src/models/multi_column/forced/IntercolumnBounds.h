// The strips of white space at which columns are forced. Each is made once, and serves all nearby positions of all
// column counts; so does a failure.
#pragma once

#include "elements/division/bounds/IntercolumnsBound.h"
#include "models/multi_column/Page.h"

#include <map>

namespace Paginax::MultyColumn {

class CIntercolumnBounds {
public:
    explicit CIntercolumnBounds(const CPage& page)
        : page(page)
    {
    }

    // A tall and clean bound near x that lies within the interval, or null. It lives as long as this object.
    CIntercolumnsBound* GetIntercolumnBound(int x, CInterval allowed);

private:
    const CPage& page;
    // By the position at which it was sought; null for a failure.
    std::map<int, std::unique_ptr<CIntercolumnsBound>> bounds;
};

// Where the columns start if the text that crosses the bound near the top is a header. The bound must reach the bottom
// of the main rectangle.
int calculateRefinedBoundTop(const CPage& page, const CIntercolumnsBound& bound);

} // namespace Paginax::MultyColumn
