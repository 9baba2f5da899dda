/*
 * Straightens a skewed region, has it analysed on the straight copy and maps the layout back to
 * the page. The inner generator makes the copy and goes on only if the skew was corrected and is
 * steep enough. The instance converts the layout with a callback of its own, through which the
 * host hears of blocks that gave trouble. The outer generator lets this reading compete with the
 * normal one.
 */
#include "models/transformed/SkewedDocumentModel.h"

#include "output/FoundLayoutConverter.h"
#include "toolset/runtime/InternalHeapManager.h"

#include <paginax/platform/objects/ObjectsExtractionParams.h>

#include <cmath>
#include <numbers>

namespace Paginax {
namespace {

constexpr CQuality sureInstanceQuality{ 682 };
// Slopes below these are left to the normal model.
constexpr double minSlope = 0.01;
constexpr double minHieroglyphicSlope = 0.005;
constexpr double radiansPerDegree = std::numbers::pi / 180;

} // namespace

class CSkewedDocumentModelInstance::CConverterCallback : public CFoundLayoutConverterCallback {
public:
    // Keeps a plain pointer. The instance that creates the callback owns the host's object and
    // outlives the conversion, so the pointer stays valid.
    explicit CConverterCallback(Folimar::IProcessingCallback* host)
        : host(host)
    {
    }

    bool ReportConversionWarning(const CFoundBlock* block) override
    {
        if (shouldShowWarning(block))
            safeShowTipAboutSkewedLayoutDetected();
        return true;
    }

    bool ReportConversionError(const CFoundBlock* block) override
    {
        if (shouldShowError(block))
            safeShowTipAboutSkewedLayoutDetected();
        return false;
    }

private:
    Folimar::IProcessingCallback* const host;

    static bool shouldShowWarning(const CFoundBlock*) { return true; }
    static bool shouldShowError(const CFoundBlock*) { return true; }

    void safeShowTipAboutSkewedLayoutDetected() const
    {
        // The host's code runs under the input memory manager, and the former one returns at the
        // end of the scope. A null host gets no message, but the answers to the converter stay the
        // same.
        const CMemoryManagerSwitcher switcher(CInternalHeapManagerCommon::GetInputMemoryManager());
        if (host != nullptr)
            host->ReportMessage(Folimar::PM_SkewedLayoutDetected, {}, 0);
    }
};

CSkewedDocumentModelInstance::CSkewedDocumentModelInstance(
    const CDocumentModelGenerator& generator, const CDocumentModelInstance* page)
    : CTransformedDocumentModelInstance(generator, page)
    , callback(generator.Context().GetProcessingCallback())
{
}

CPtr<CFoundLayout> CSkewedDocumentModelInstance::correctLayout() const
{
    CFoundLayoutConverter converter(GetPage()->GetPageObjects(), GetPageObjects());
    converter.SetSkewRecalculated(true);
    // The base class keeps the result, even a null one, so the conversion and its tips do not come
    // again when the layout is asked for later.
    CConverterCallback reporter(callback);
    return converter.Convert(GetPage()->GetEffectiveRegion(), GetPage()->GetLayout(), reporter);
}

void CSkewedDocumentModelGenerator::DoInitialize()
{
    const auto straight = TransformRegion({ .CorrectSkew = true });
    if (straight == nullptr)
        return Stop();
    // The sign of the angle does not matter. A skew of 0.4 degrees has a slope of about 0.007,
    // which is enough for CJK text but below the 0.01 that other text needs.
    const double slope = std::abs(std::tan(straight->SkewAngle().ToDouble() * radiansPerDegree));
    if (!straight->IsSkewCorrected()
        || slope < (Context().ExtractionParams().IsCjk() ? minHieroglyphicSlope : minSlope))
        Stop();
    else
        InitializeInner(*straight, *straight->RegionInObjects());
}

CPtr<CDocumentModelInstance> CSkewedDocumentModelGenerator::wrap(const CDocumentModelInstance* instance) const
{
    return MakeObject<CSkewedDocumentModelInstance>(*this, instance);
}

CSkewedLayoutDocumentModelGenerator::CSkewedLayoutDocumentModelGenerator()
    : CTransformedLayoutDocumentModelGenerator(DM_Skewed, sureInstanceQuality)
{
}

CPtr<CDocumentModelInstance> CSkewedLayoutDocumentModelGenerator::wrap(const CDocumentModelInstance* instance) const
{
    return MakeObject<CSkewedDocumentModelInstance>(*this, instance);
}

void CSkewedLayoutDocumentModelGenerator::addSkewedModel()
{
    // Without this the straightened copy could be offered for straightening again.
    AddGeneratorWithout(MakeObject<CSkewedDocumentModelGenerator>(), { DM_Skewed });
}

} // namespace Paginax
