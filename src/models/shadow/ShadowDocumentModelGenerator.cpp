#include "models/shadow/ShadowDocumentModelGenerator.h"

#include "elements/pictures/PictureClassifier.h"
#include "elements/xycut/RxycPage.h"
#include "framework/Competition.h"
#include "models/shadow/ShadowDocumentModelInstance.h"
#include "models/shadow/estimates/ShadedPage.h"

#include <paginax/platform/base/Text.h>

#include <cmath>

namespace Paginax {
namespace {

constexpr int maxSortingPriority = 400;
constexpr int defaultLineHeightInPuncts = 9;

} // namespace

CShadowDocumentModelGenerator::CHypothesis::CHypothesis(
    const Image::IRegion* region, TShadowType type, CQuality quality, double share, int64_t shadowObjectsArea)
    : Region(region)
    , ShadowType(type)
    , Quality(quality)
    , ShadowWeight(static_cast<int>(std::ceil(CShadowDocumentModelInstance::MaxShadowWeight * share)))
    , ShadowObjectsArea(shadowObjectsArea)
{
    VEXO_ASSUME(ShadowWeight <= CShadowDocumentModelInstance::MaxShadowWeight);
}

CQuality CShadowDocumentModelGenerator::CHypothesis::GetMaxPossibleQuality() const
{
    const CQuality basic = BasicGenerator != nullptr ? BasicGenerator->GetMaxPossibleQuality() : BestQuality;
    return Quality * CShadowDocumentModelInstance::CalculateQuality(basic, ShadowWeight);
}

CUnicodeString CShadowDocumentModelGenerator::CHypothesis::Description() const
{
    return L"Hypothesis" + Vexo::UnicodeStr(Region->SurroundingRect()) + L", " + Vexo::UnicodeStr(ShadowType);
}

CShadowDocumentModelGenerator::CShadowDocumentModelGenerator() = default;
CShadowDocumentModelGenerator::~CShadowDocumentModelGenerator() = default;

int CShadowDocumentModelGenerator::GetSortingPriority() const
{
    return GetMaxPossibleQuality().ConvertToInt(0, maxSortingPriority);
}

CPtr<CDocumentModelInstance> CShadowDocumentModelGenerator::DoGenerate()
{
    CPtr<CDocumentModelInstance> instance;
    if (HypothesesGenerated) {
        instance = generatePage();
    } else {
        HypothesesGenerated = true;
        generateHypotheses();
        filterHypotheses();
    }
    moveTopHypothesis();
    return instance;
}

CQuality CShadowDocumentModelGenerator::DoGetMaxPossibleQuality() const
{
    if (!HypothesesGenerated)
        return BestQuality;
    return Hypotheses.empty() ? WorstQuality : getTopHypothesis()->GetMaxPossibleQuality();
}

// -1 when the page has none.
int CShadowDocumentModelGenerator::getKernelLineHeight() const
{
    VEXO_ASSUME(Context().GetRxycPage() != nullptr);
    return Context().GetRxycPage()->GetRootBlock().GetLineHeight();
}

int CShadowDocumentModelGenerator::getLineHeight() const
{
    const int lineHeight = getKernelLineHeight();
    // Below 8 dpi the default would be no pixel at all, and the estimates step and divide by it.
    return lineHeight != -1 ? lineHeight
                            : std::max(1, FromPunctsToPixels(defaultLineHeightInPuncts, Context().Resolution()));
}

CShadedPage CShadowDocumentModelGenerator::getPage() const
{
    return { Context(), getLineHeight(), TextKernelRect };
}

const Image::IRegion* CShadowDocumentModelGenerator::getPageRegion()
{
    if (PageRegion == nullptr)
        PageRegion = Context().GetPageObjects()->RegionInObjects();
    return PageRegion;
}

const CPictureClassifier& CShadowDocumentModelGenerator::getPictureClassifier()
{
    if (PictureClassifier == nullptr) {
        PictureClassifier =
            std::make_unique<CPictureClassifier>(Context().GetPageObjects(), &Context().ExtractionParams());
        PictureClassifier->UseIsolationBonus = true;
    }
    return *PictureClassifier;
}

auto CShadowDocumentModelGenerator::getTopHypothesis() const -> CHypothesis*
{
    return Hypotheses.empty() ? nullptr : Hypotheses.back().get();
}

void CShadowDocumentModelGenerator::deleteTopHypothesis()
{
    VEXO_ASSUME(!Hypotheses.empty());
    Hypotheses.pop_back();
}

// Initialising a basic generator may lower the leader's bound, and another then takes the lead.
void CShadowDocumentModelGenerator::moveTopHypothesis()
{
    do {
        for (int i = 1; i < SizeOf(Hypotheses); ++i) {
            if (Hypotheses[i]->GetMaxPossibleQuality() < Hypotheses[i - 1]->GetMaxPossibleQuality())
                std::swap(Hypotheses[i], Hypotheses[i - 1]);
        }
    } while (initializeTopGenerator());
}

// Whether there was anything to do.
bool CShadowDocumentModelGenerator::initializeTopGenerator()
{
    CHypothesis* top = getTopHypothesis();
    if (top == nullptr || top->BasicGenerator != nullptr)
        return false;
    CDocumentModelContext context = Context();
    context.SetRegion(top->Region);
    context.GetAllowedModelsRW() -= { DM_Shadow };
    top->BasicGenerator = CreateLayoutGenerator();
    top->BasicGenerator->Initialize(context);
    return true;
}

CPtr<CDocumentModelInstance> CShadowDocumentModelGenerator::generatePage()
{
    const CHypothesis* top = getTopHypothesis();
    if (top == nullptr)
        return nullptr;
    initializeTopGenerator();
    if (!top->BasicGenerator->CanGenerate(WorstQuality)) {
        deleteTopHypothesis();
        return nullptr;
    }
    const auto basic = top->BasicGenerator->Generate(WorstQuality);
    if (basic == nullptr)
        return nullptr;
    const auto instance = MakeObject<CShadowDocumentModelInstance>(
        *this, top->Region->Rect(), basic, top->ShadowWeight, top->Quality, getPageRegion());
    filterHypotheses(top, instance);
    if (Context().Has(DMCA_GreedyModelAnalysis))
        Hypotheses.clear();
    return instance;
}

} // namespace Paginax
