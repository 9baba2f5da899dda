/*
 * Builds one level of a competition between page models and hands the models it leaves over to a
 * nested generator of the same class. DoInitialize tries the groups in turn on a copy of the
 * context; addModel strikes each model it takes from that copy, so every further level has fewer
 * models and the nesting ends. While the competition runs, AddInstance keeps the results in the
 * comparator's order, and OnGeneratorRan passes what has run to the shared rules.
 */
#include "competition/LayoutDocumentModelGenerator.h"

#include "competition/ModelGenerators.h"

namespace Paginax {
namespace {

// In the order of creation, which also breaks ties. A model may nest those that follow it, but not those before.
constexpr TDocumentModels singlePageModels[]{ DM_CompoundPage, DM_ComplexPictures, DM_SingleColumn, DM_MultyColumn,
    DM_TableOfContents, DM_OnePicture, DM_BusinessLetter, DM_MarginText, DM_TwoColumnsWithLineNumbersColumnBetween,
    DM_KeyValue, DM_TextOnly };

// Which of two generators of equal priority must run first.
bool runsBefore(const CDocumentModelGenerator& first, const CDocumentModelGenerator& second)
{
    // Legal paper is created after the shadow model but must run before it, so creation order
    // alone would not do.
    const auto model = first.GetModel();
    return (model == DM_LegalPreprinted && second.GetModel() == DM_Shadow)
        || (model == DM_Shadow && DynamicCast<CLayoutDocumentModelGenerator>(&second) != nullptr)
        || (model == DM_CompoundPage && second.GetModel() == DM_ComplexPictures);
}

} // namespace

CPtr<COrDocumentModelGenerator> CreateLayoutGenerator(const CRxycPage* rxycPage)
{
    return MakeObject<CLayoutDocumentModelGenerator>(rxycPage);
}

CLayoutDocumentModelGenerator::CLayoutDocumentModelGenerator(const CRxycPage* page)
    : rxycPage(page)
{
}

void CLayoutDocumentModelGenerator::DoInitialize()
{
    // In text extraction mode a missing page stays null and goes on to the nested generators as
    // null. Otherwise they receive the page built here and need not cut it again.
    if (rxycPage == nullptr && !Context().Has(DMCA_TextExtractionMode))
        rxycPage = MakeObject<CRxycPage>(
            Context().GetRegion(), &Context().ExtractedObjects(), &Context().ExtractionParams(), true);
    comparator = CreateInstancesComparator(Context());

    CDocumentModelContext context = Context();
    context.SetRxycPage(rxycPage);
    // The chain ends at the first group that adds a model. With two pages and text only allowed,
    // the spread competes here and text only one level down.
    if (!addMultiplePagesGroup(context) && !addShadowPageGroup(context) && !addSinglePageGroup(context))
        addModel(DM_Pgx7StyleBlocks, context);

    for (const auto& generator : GetGenerators())
        VEXO_ASSUME(generator->IsInitialized());
    COrDocumentModelGenerator::DoInitialize();
}

void CLayoutDocumentModelGenerator::AddInstance(CPtr<CDocumentModelInstance> instance)
{
    VEXO_ASSUME(comparator != nullptr);
    const int position = comparator->FindInsertionPoint(*instance, GetInstances());
    InsertInstanceAt(std::move(instance), position);
}

bool CLayoutDocumentModelGenerator::OnAprioryCompareGenerators(
    const CDocumentModelGenerator* first, const CDocumentModelGenerator* second) const
{
    // False only when the second must precede the first; an unrelated pair gives true in either
    // order.
    return !runsBefore(*second, *first);
}

void CLayoutDocumentModelGenerator::OnGeneratorRan(
    const CDocumentModelGenerator* generator, const CDocumentModelInstance* instance)
{
    ApplyCompetitionRules(*this, *generator, instance);
}

bool CLayoutDocumentModelGenerator::addMultiplePagesGroup(CDocumentModelContext& context)
{
    if (!addModel(DM_TwoPages, context))
        return false;
    // A spread may be certain from the start.
    OnGeneratorRan(GetGenerators().back(), nullptr);
    addNestedLayout(context);
    return true;
}

bool CLayoutDocumentModelGenerator::addShadowPageGroup(CDocumentModelContext& context)
{
    // Two separate calls, since || would skip legal paper once shadow was added. Shadow is
    // initialized while legal paper is still allowed and may nest it, but not the reverse.
    const bool hasShadow = addModel(DM_Shadow, context);
    const bool hasLegalPaper = addModel(DM_LegalPreprinted, context);
    if (!hasShadow && !hasLegalPaper)
        return false;
    addNestedLayout(context);
    return true;
}

bool CLayoutDocumentModelGenerator::addSinglePageGroup(CDocumentModelContext& context)
{
    // The right-to-left and CJK models nest all the rest themselves, on the mirrored or turned page.
    if (addModel(DM_Rtl, context))
        return true;
    // Added before the CJK check, so this model still finds CJK among its allowed models.
    bool hasAdded = addModel(DM_RunningTitles, context);
    if (addModel(DM_Cjk, context))
        return true;

    for (const TDocumentModels model : singlePageModels)
        hasAdded |= addModel(model, context);
    if (hasAdded)
        addNestedLayout(context);
    return hasAdded;
}

bool CLayoutDocumentModelGenerator::addModel(TDocumentModels model, CDocumentModelContext& context)
{
    if (!context.IsAllowed(model))
        return false;
    // Counts the models this level began with, not those left in the copy. With complex pictures
    // and one picture allowed, the copy holds one model when the turn of one picture comes, but
    // the count is 2 and the flag false.
    const bool isOnlyModel = Context().GetAllowedModels().ElementsCount() == 1;
    // Struck before Initialize, so that a generator cannot nest its own model.
    context.GetAllowedModelsRW().Reset(model);
    const auto generator = CreateModelGenerator(model, isOnlyModel);
    AddGenerator(generator);
    generator->Initialize(context);
    return true;
}

void CLayoutDocumentModelGenerator::addNestedLayout(const CDocumentModelContext& context)
{
    const auto generator = CreateLayoutGenerator(rxycPage);
    AddGenerator(generator);
    generator->Initialize(context);
}

} // namespace Paginax
