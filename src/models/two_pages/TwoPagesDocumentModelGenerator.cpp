#include "models/two_pages/TwoPagesDocumentModelGenerator.h"

#include "models/transformed/SkewedDocumentModel.h"
#include "models/two_pages/TwoPagesDocumentModelInstance.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

constexpr CQuality minSplitQuality{ 512 };
constexpr CQuality sureQuality{ 768 };

} // namespace

void CTwoPagesDocumentModelGenerator::DoInitialize()
{
    split = findDoublePageSplit();
    if (!shouldSplit())
        Stop();
}

CPtr<CDocumentModelInstance> CTwoPagesDocumentModelGenerator::DoGenerate()
{
    if (!canGenerate())
        return nullptr;
    Stop();
    initializePages();
    if (!firstPageGenerator->CanGenerate(WorstQuality) || !secondPageGenerator->CanGenerate(WorstQuality))
        return nullptr;
    auto first = firstPageGenerator->GenerateAcceptableInstance(WorstQuality);
    auto second = first != nullptr ? secondPageGenerator->GenerateAcceptableInstance(WorstQuality) : nullptr;
    if (second == nullptr)
        return nullptr;

    if (!CreatePageProcessor()->IsFirstPageReadFirst(*first->GetTextOrientation(), *second->GetTextOrientation(),
            Context().ExtractionParams(), split->AreSidesExchanged()))
        std::swap(first, second);
    const auto instance = MakeObject<CTwoPagesDocumentModelInstance>(*this, first, second, split);
    isSure = split->Quality() >= sureQuality && instance->GetSortingQuality() >= sureQuality;
    return instance;
}

CQuality CTwoPagesDocumentModelGenerator::DoGetMaxPossibleQuality() const
{
    return shouldSplit() ? CQuality::CombineGeometricQualities(split->Quality(), 1, BestQuality, 1) : WorstQuality;
}

bool CTwoPagesDocumentModelGenerator::shouldSplit() const
{
    return split != nullptr && split->Quality() >= minSplitQuality;
}

bool CTwoPagesDocumentModelGenerator::canGenerate() const
{
    return shouldSplit();
}

CPtr<const IDoublePageSplit> CTwoPagesDocumentModelGenerator::findDoublePageSplit() const
{
    const auto params = CreateObject<IDoublePageSplitDetectionParams>(L"Paginax.DoublePageSplitDetectionParams");
    params->SetSplitByGap(true);
    params->SetSplitByShadow(true);
    const auto processor = CreatePageProcessor();
    const auto found =
        processor->DetectDoublePageSplit(*Context().GetPageObjects(), *Folimar::CreateOrientation(), *params);
    if (found == nullptr)
        return nullptr;
    const auto [first, second] = processor->GetPageRects(*found, Context().ExtractedObjects().PageRect());
    const Image::IRegion* region = Context().GetRegion();
    return region->HasIntersection(first) && region->HasIntersection(second) ? found : nullptr;
}

void CTwoPagesDocumentModelGenerator::initializePages()
{
    const auto [first, second] = CreatePageProcessor()->GetPageRects(*split, Context().GetRect());
    firstPageGenerator = createPageGenerator(first);
    secondPageGenerator = createPageGenerator(second);
}

CPtr<CDocumentModelGenerator> CTwoPagesDocumentModelGenerator::createPageGenerator(const CRect& rect) const
{
    CDocumentModelContext context = Context();
    context.SetRegion(Context().GetRegion()->Intersected(rect));
    VEXO_ASSUME(!context.GetRegion()->IsEmpty());
    context.GetAllowedModelsRW() -= { DM_TwoPages, DM_BusinessLetter, DM_LegalPreprinted };
    const auto generator = MakeObject<CSkewedLayoutDocumentModelGenerator>();
    generator->Initialize(context);
    return generator;
}

} // namespace Paginax
