/*
 * Runs a competition of models on a transformed copy of a page and presents what it finds as
 * instances of the page. The inner generator derives a context for the copy and passes each step
 * on to the competition there. The instance wraps a result, converts its regions and layout back
 * and keeps the layout after the first attempt. The layout generator sets one such model against
 * the normal reading and keeps the instances in order of quality. The cache lets generators share
 * copies of whole pages between its initialisation and its clean-up.
 */
#include "models/transformed/TransformedDocumentModel.h"

#include "framework/Competition.h"
#include "output/FoundLayoutConverter.h"
#include "toolset/runtime/InternalHeapManager.h"

#include <paginax/platform/layout/RecognizedObjects.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

CTransformedDocumentModelInstance::CTransformedDocumentModelInstance(
    const CDocumentModelGenerator& generator, const CDocumentModelInstance* page)
    : CDocumentModelInstance(generator)
    , page(page)
{
}

CPtr<const Image::IRegion> CTransformedDocumentModelInstance::GetEffectiveRegion() const
{
    return CFoundLayoutConverter::ConvertRegion(page->GetEffectiveRegion(), page->GetPageObjects(), GetPageObjects());
}

CQuality CTransformedDocumentModelInstance::EstimateQuality() const
{
    // Asking for the quality already runs the full conversion of the layout, because a result that
    // cannot be mapped back must not win on the quality it had on the copy.
    return getCorrectedLayout() != nullptr ? page->GetEstimatedQuality() : WorstQuality;
}

CPtr<CFoundLayout> CTransformedDocumentModelInstance::CreateLayout() const
{
    const auto corrected = getCorrectedLayout();
    return corrected != nullptr ? corrected : MakeObject<CFoundLayout>();
}

CPtr<const Image::IRegion> CTransformedDocumentModelInstance::CalculateObjectsRegion() const
{
    return CFoundLayoutConverter::ConvertRegion(page->GetObjectsRegion(), page->GetPageObjects(), GetPageObjects());
}

CPtr<CFoundLayout> CTransformedDocumentModelInstance::getCorrectedLayout() const
{
    // An empty optional means not tried yet, and a null pointer inside it means tried and failed.
    // Testing the optional and not the pointer keeps a failed conversion from being run again.
    if (!correctedLayout)
        correctedLayout = correctLayout();
    return *correctedLayout;
}

CPtr<CDocumentModelInstance> CTransformedDocumentModelGenerator::DoGenerate()
{
    // There is no inner generator in this case, so the flag has to be tested before it is used.
    if (nothing)
        return nullptr;
    const auto instance = inner->Generate(WorstQuality);
    return instance != nullptr ? wrap(instance) : nullptr;
}

CQuality CTransformedDocumentModelGenerator::DoGetMaxPossibleQuality() const
{
    return nothing ? WorstQuality : inner->GetMaxPossibleQuality();
}

CPtr<const Folimar::IPageObjects> CTransformedDocumentModelGenerator::TransformRegion(
    const Folimar::CPageTransformation& transformation) const
{
    const Folimar::IPageObjects& page = *Context().GetPageObjects();
    // The region is clipped in image coordinates, those in which the copy is requested. An empty
    // result ends here, so no copy is requested for nothing.
    const auto region = page.ToImage(*Context().GetRegion())->Intersected(page.RegionInImage().Ptr());
    return region->IsEmpty() ? nullptr : page.CreateTransformed(*region, transformation);
}

void CTransformedDocumentModelGenerator::InitializeInner(
    const Folimar::IPageObjects& copy, const Image::IRegion& region, const CContextAttributes& addedAttributes)
{
    VEXO_ASSUME(!region.IsEmpty());
    // A changed copy of the context, so the generator's own context still describes the page and
    // the instances can be mapped back to it.
    CDocumentModelContext context = Context();
    context.SetRegion(&region);
    context.SetPageObjects(&copy);
    context.SetRecognizedObjects(Folimar::DeriveRecognizedObjects(copy, *Context().GetRecognizedObjects()));
    // The copied context still refers to blocks cut on the untransformed page, whose coordinates
    // do not fit the copy.
    context.SetRxycPage(nullptr);
    // Takes this model off the list, or the competition on the copy could start the same
    // transformation again. The call to value() throws for a generator that names no model, so
    // each descendant must name one.
    context.GetAllowedModelsRW().Reset(GetModel().value());
    context.GetAttributesRW() |= addedAttributes;
    inner = CreateLayoutGenerator();
    inner->Initialize(context);
}

CTransformedLayoutDocumentModelGenerator::CTransformedLayoutDocumentModelGenerator(
    TDocumentModels model, CQuality sureQuality)
    : model(model)
    , sureQuality(sureQuality)
{
}

void CTransformedLayoutDocumentModelGenerator::DoInitialize()
{
    // The competitors have to be in place before the base class initialises the competition
    // between them.
    createGenerators();
    COrDocumentModelGenerator::DoInitialize();
}

CPtr<CDocumentModelInstance> CTransformedLayoutDocumentModelGenerator::DoGenerate()
{
    const auto instance = COrDocumentModelGenerator::DoGenerate();
    return instance == nullptr || isNormal(*instance) ? instance : wrap(instance);
}

void CTransformedLayoutDocumentModelGenerator::AddInstance(CPtr<CDocumentModelInstance> instance)
{
    const int position = findInsertionPoint(*instance);
    InsertInstanceAt(std::move(instance), position);
}

bool CTransformedLayoutDocumentModelGenerator::OnAprioryCompareGenerators(
    const CDocumentModelGenerator*, const CDocumentModelGenerator* second) const
{
    // The answer depends on the second generator alone: false if it is the transformed model, true
    // otherwise. A generator without a model gives true, as an empty optional differs from every
    // value.
    return second->GetModel() != model;
}

void CTransformedLayoutDocumentModelGenerator::OnGeneratorRan(
    const CDocumentModelGenerator* generator, const CDocumentModelInstance* instance)
{
    // The limit itself counts: with a sure quality of 682, an instance of 682 stops the
    // competitors and one of 681 does not. A step without an instance stops nothing.
    if (instance != nullptr && instance->GetSortingQuality() >= sureQuality)
        StopCompetitorsOf(generator);
}

void CTransformedLayoutDocumentModelGenerator::AddGeneratorWithout(
    CDocumentModelGenerator* generator, const CDocumentModels& models)
{
    // Each generator gets its own reduced context, so models taken from one competitor remain open
    // to the other.
    CDocumentModelContext context = Context();
    context.GetAllowedModelsRW() -= models;
    AddGenerator(generator);
    generator->Initialize(context);
}

void CTransformedLayoutDocumentModelGenerator::createGenerators()
{
    // When the context forbids the model, the normal reading runs without a rival.
    if (Context().IsAllowed(model))
        addTransformedModel();
    addNormalModel();
}

void CTransformedLayoutDocumentModelGenerator::addNormalModel()
{
    // The model is withheld from the normal side, where it would otherwise be tried a second time.
    // The page's blocks can be reused here because the page objects are the same.
    AddGeneratorWithout(CreateLayoutGenerator(Context().GetRxycPage()), { model });
}

bool CTransformedLayoutDocumentModelGenerator::isNormal(const CDocumentModelInstance& instance) const
{
    return instance.GetPageObjects() == Context().GetPageObjects();
}

int CTransformedLayoutDocumentModelGenerator::findInsertionPoint(const CDocumentModelInstance& instance) const
{
    // The crude point may fall anywhere among instances of equal quality, and the two walks refine
    // it within that run. With qualities 700, 682, 682, 600 and a crude point of 2 for another
    // 682, the result can only be 1, 2 or 3. The backward walk is tried only if the forward one
    // has not moved.
    const int crude = FindCrudeInsertionPoint(instance, GetInstances());
    const int forward = findInsertionPointForward(instance, crude);
    return forward > crude ? forward : findInsertionPointBackward(instance, crude);
}

int CTransformedLayoutDocumentModelGenerator::findInsertionPointForward(
    const CDocumentModelInstance& instance, int position) const
{
    for (; position < SizeOf(GetInstances()); ++position) {
        const CDocumentModelInstance& above = *GetInstances()[position];
        // The qualities are compared first because compareInstances accepts equal ones only.
        if (above.GetSortingQuality() != instance.GetSortingQuality() || compareInstances(above, instance))
            break;
    }
    return position;
}

int CTransformedLayoutDocumentModelGenerator::findInsertionPointBackward(
    const CDocumentModelInstance& instance, int position) const
{
    for (; position > 0; --position) {
        const CDocumentModelInstance& below = *GetInstances()[position - 1];
        if (below.GetSortingQuality() != instance.GetSortingQuality() || compareInstances(instance, below))
            break;
    }
    return position;
}

// Whether the first of two equally good instances may rank above the second.
bool CTransformedLayoutDocumentModelGenerator::compareInstances(
    const CDocumentModelInstance& first, const CDocumentModelInstance& second) const
{
    VEXO_ASSUME(first.GetSortingQuality() == second.GetSortingQuality());
    return !isNormal(first) || isNormal(second);
}

CPageObjectsCache::CPageObjectsCache(const Folimar::CPageTransformation& transformation)
    : transformation(transformation)
{
}

void CPageObjectsCache::InitializeCache()
{
    // Each initialisation needs a clean-up before the next one, so calls cannot be nested.
    VEXO_ASSUME(!copies);
    copies.emplace();
}

void CPageObjectsCache::CleanUpCache()
{
    VEXO_ASSUME(copies.has_value());
    // The same manager is set when entries are added, so the map gives up its entries under the
    // manager that it took them under.
    const CMemoryManagerSwitcher switcher(CInternalHeapManagerCommon::GetNullMemoryManager());
    copies.reset();
}

CPtr<const Folimar::IPageObjects> CPageObjectsCache::GetCopyOf(const Folimar::IPageObjects* source)
{
    CPage copy = RequestCachedData(source);
    if (copy == nullptr) {
        // The copy takes in the page's whole region, not the one under analysis, so that it can
        // serve every later request for the same page. It is made before the switch of memory
        // manager, which covers the map alone.
        copy = source->CreateTransformed(*source->RegionInImage(), transformation);
        AddCachedData(source, copy);
    }
    return copy;
}

const Folimar::IPageObjects* CPageObjectsCache::RequestCachedData(const Folimar::IPageObjects* source) const
{
    VEXO_ASSUME(copies.has_value());
    return copies->GetOr(source, nullptr);
}

void CPageObjectsCache::AddCachedData(const Folimar::IPageObjects* source, const Folimar::IPageObjects* copy)
{
    VEXO_ASSUME(copies.has_value());
    const CMemoryManagerSwitcher switcher(CInternalHeapManagerCommon::GetNullMemoryManager());
    // The map owns both pages. A source therefore stays alive while its entry stands, and its
    // address cannot pass to another page and find the wrong copy.
    copies->Add(source, copy);
}

CPtr<Image::IRegion> CarryRegionOver(
    const Image::IRegion& region, const Folimar::IPageObjects& from, const Folimar::IPageObjects& to)
{
    // Clipped twice: here to what the source page holds, and after the transfer to the rectangle
    // of the target page. An empty part returns at once and is not transferred.
    const auto held = region.Intersected(from.RegionInObjects().Ptr());
    if (held->IsEmpty())
        return held;
    return to.FromObjectsOf(from, *held)->Intersected(to.ExtractedObjects()->PageRect());
}

CArray<CFoundTextBlock*> ModifiableTextBlocksOf(const CFoundLayout& layout)
{
    CArray<CPtr<CFoundBlock>> leaves;
    layout.FillBlocksModifiable(leaves);
    // The pointers do not own the blocks, and the array of leaves is gone on return, so the layout
    // must outlive the result.
    CArray<CFoundTextBlock*> blocks;
    for (const auto& leaf : leaves) {
        if (leaf->GetFoundBlockType() == FBT_Text)
            blocks.push_back(CheckCast<CFoundTextBlock>(leaf.Ptr()));
    }
    return blocks;
}

} // namespace Paginax
