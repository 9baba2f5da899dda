// The bases of the rule sets that drive the generic merge pass over image objects.
#pragma once

#include "models/pgx7/objects/ImageObject.h"
#include "toolset/merging/AbstractObjectBuilder.h"

namespace Pgx7 {

// The list must come ordered by top.
class CMergeRules : public CAbstractObjectBuilder<CImageObject, CImageObjectList> {
protected:
    void PrepareToBuild(CImageObjectList&) final { }
};

// Looks only among the objects that share rows with the growing one.
class CRowMergeRules : public CMergeRules {
protected:
    bool CanGoForward(const CImageObject* current, const CImageObject* next) const final
    {
        return next->Top() < current->Bottom();
    }
    bool CanGoBackward(const CImageObject* current, const CImageObject* previous) const final
    {
        return previous->Bottom() > current->Top();
    }
};

} // namespace Pgx7
