// Deletes what a table covers: whole objects, or the covered children of those that reach out of it.
#pragma once

#include "models/pgx7/builders/MergeRules.h"

namespace Pgx7 {

class CTableSticker : public CMergeRules {
protected:
    bool CanMerge(const CImageObject* object) const override { return object->HasAny(IOT_TABLE); }
    bool TryToMerge(CImageObject*& table, CImageObject* other) const override;
    bool CanGoForward(const CImageObject*, const CImageObject*) const override { return true; }
    bool CanGoBackward(const CImageObject*, const CImageObject*) const override { return true; }
};

} // namespace Pgx7
