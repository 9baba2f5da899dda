// A page in a right-to-left script is analysed as its mirror image.
#pragma once

#include "models/transformed/TransformedDocumentModel.h"

#include <optional>

namespace Paginax {

class CRtlDocumentModelInstance : public CTransformedDocumentModelInstance {
public:
    CRtlDocumentModelInstance(const CDocumentModelGenerator& generator, const CDocumentModelInstance* page)
        : CTransformedDocumentModelInstance(generator, page)
    {
    }

private:
    CPtr<CFoundLayout> correctLayout() const override;
};

// The whole page is mirrored, so that all generators on it can share the copy. They need the cache.
class CRtlDocumentModelGenerator : public CTransformedDocumentModelGenerator {
public:
    std::optional<TDocumentModels> GetModel() const override { return DM_Rtl; }

    static void InitializeCache() { mirroredPageObjectsCache.InitializeCache(); }
    static void CleanUpCache() { mirroredPageObjectsCache.CleanUpCache(); }

protected:
    void DoInitialize() override;

private:
    static CPageObjectsCache mirroredPageObjectsCache;

    CPtr<CDocumentModelInstance> wrap(const CDocumentModelInstance* instance) const override;
};

} // namespace Paginax
