// Light text on dark ground is laid out apart from its surroundings: each inverted zone becomes a block, and what is
// left a last one.
#pragma once

#include "elements/xycut/RxycSplitResult.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

class CRxycSplitterByInversion {
public:
    CRxycSplitterByInversion(const IExtractedObjects& objects, const CRxycBlock& block);

    bool Split(CRxycSplitResult& result) const;

private:
    const IExtractedObjects& objects;
    const CRxycBlock& block;

    CArray<const CInvertedZone*> fillInvertedZones() const;
    void fillSplitResult(const CArray<const CInvertedZone*>& zones, CRxycSplitResult& result) const;
};

} // namespace Paginax
