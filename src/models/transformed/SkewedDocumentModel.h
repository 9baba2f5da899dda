// A page of a spread that lies askew is analysed straightened.
#pragma once

#include "models/transformed/TransformedDocumentModel.h"

#include <optional>

namespace Paginax {

// The host gets a tip for every block that does not map back plainly.
class CSkewedDocumentModelInstance : public CTransformedDocumentModelInstance {
public:
    CSkewedDocumentModelInstance(const CDocumentModelGenerator& generator, const CDocumentModelInstance* page);

private:
    class CConverterCallback;

    const CPtr<Folimar::IProcessingCallback> callback;

    CPtr<CFoundLayout> correctLayout() const override;
};

// Stops at once unless a skew can be measured and is worth correcting.
class CSkewedDocumentModelGenerator : public CTransformedDocumentModelGenerator {
public:
    std::optional<TDocumentModels> GetModel() const override { return DM_Skewed; }

protected:
    void DoInitialize() override;

private:
    CPtr<CDocumentModelInstance> wrap(const CDocumentModelInstance* instance) const override;
};

// The straightened reading of a region against the normal one.
class CSkewedLayoutDocumentModelGenerator : public CTransformedLayoutDocumentModelGenerator {
public:
    CSkewedLayoutDocumentModelGenerator();

private:
    void addTransformedModel() override { addSkewedModel(); }
    CPtr<CDocumentModelInstance> wrap(const CDocumentModelInstance* instance) const override;
    void addSkewedModel();
};

} // namespace Paginax
