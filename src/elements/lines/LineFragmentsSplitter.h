// Cuts line fragments where they join text that does not belong together: at a very wide space, before rubbish at
// either end, or where one end stands at another height than the rest. The pieces are tried again until none can be
// cut.
#pragma once

#include <paginax/platform/objects/LineFragment.h>

namespace Paginax {

class CLineFragmentsSplitter {
public:
    // Borrows the array. Cutting a vertical fragment is the internal error.
    CLineFragmentsSplitter(const CArray<CPtr<const CLineFragment>>& lineFragments, int resolution);

    // The array must be empty. A fragment that is not cut comes out itself; pieces are new and have no kernel.
    void Split(CArray<CPtr<const CLineFragment>>& pieces) const;

private:
    const CArray<CPtr<const CLineFragment>>& lineFragments;
    const int resolution;

    void splitMaximally(const CLineFragment& line, CArray<CPtr<const CLineFragment>>& pieces) const;
};

} // namespace Paginax
