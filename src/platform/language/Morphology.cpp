#include <paginax/platform/language/Morphology.h>

#include <paginax/platform/base/Factory.h>

namespace {

// The engine of a host that has no dictionaries.
class CEmptyMorphologyEngine final : public IMorphologyEngine {
public:
    bool HasDictionary(TLanguageId) const override { return false; }
    Vexo::CPtr<const IDictionary> GetDictionary(TLanguageId) const override { return nullptr; }
};

const Vexo::CClassRegistrar<CEmptyMorphologyEngine> engineRegistrar(L"MorphologyEngine.5");

} // namespace
