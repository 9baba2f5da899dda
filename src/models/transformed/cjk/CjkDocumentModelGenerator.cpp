#include "models/transformed/cjk/CjkDocumentModelGenerator.h"

#include "framework/Competition.h"
#include "models/transformed/cjk/CjkDocumentModelInstance.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

// What is tried in an area.
constexpr CDocumentModels DM_CjkDocumentModels{ DM_SingleColumn, DM_MultyColumn, DM_Pgx7StyleBlocks, DM_TextOnly,
    DM_OnePicture };

class CNoDivisionRule final : public CRxycBlockDivisionRule {
public:
    bool ShouldDivide(const CRxycBlock&) const override { return false; }
};

CPtr<CDocumentModelGenerator> startCompetition(const CDocumentModelContext& context)
{
    const auto generator = CreateLayoutGenerator(context.GetRxycPage());
    generator->Initialize(context);
    return generator;
}

CDocumentModelInstances winnersOf(const CArray<CPtr<CDocumentModelGenerator>>& generators)
{
    auto winners = Mapped(generators, [](const auto& generator) { return generator->GenerateInstance(WorstQuality); });
    CompressArray(winners);
    return winners;
}

} // namespace

CPageObjectsCache CCjkDocumentModelGenerator::vertPageObjectsCache(
    { .Rotation = CCjkDocumentModelInstance::GetVertPageObjectsRotationType() });

void CCjkDocumentModelGenerator::DoInitialize()
{
    if (!Context().Has(DMCA_TextExtractionMode))
        findTables();
    cjkPage = MakeObject<CRxycPage>(
        Context().GetRegion(), &Context().ExtractedObjects(), &Context().ExtractionParams(), false);
    buildLines(*cjkPage);

    CAreas vertical;
    CAreas horizontal;
    if (hasPageVerticalText()) {
        const auto coverage =
            cjkPage->CreateCjkCoverage(*lineFragments, tableRects, findSeparatorBoxes(), createBlockDivisionRule());
        findContextLocalizations(*coverage, vertical, horizontal);
    }
    if (vertical.empty())
        return addSingleHorzGenerator();

    createVertPageObjects();
    if (vertical.size() == 1 && horizontal.empty())
        return addSingleVertGenerator();

    const auto addressOf = [](const CChildContextLocalization& area) { return &area; };
    CAreasView all = Mapped(vertical, addressOf);
    AppendArray(Mapped(horizontal, addressOf), all);
    addHorzGenerators(horizontal, all);
    addVertGenerators(vertical, all);
}

CPtr<CDocumentModelInstance> CCjkDocumentModelGenerator::DoGenerate()
{
    auto horizontal = winnersOf(horzGenerators);
    auto vertical = winnersOf(vertGenerators);
    Stop();
    if (horizontal.empty() && vertical.empty())
        return nullptr;
    return MakeObject<CCjkDocumentModelInstance>(*this, std::move(horizontal), std::move(vertical), vertPageObjects);
}

CQuality CCjkDocumentModelGenerator::DoGetMaxPossibleQuality() const
{
    constexpr auto boundOf = &CDocumentModelGenerator::GetMaxPossibleQuality;
    return MaxOf(vertGenerators, boundOf, MaxOf(horzGenerators, boundOf, WorstQuality));
}

const CRxycBlockDivisionRule* CCjkDocumentModelGenerator::createBlockDivisionRule() const
{
    static const CNoDivisionRule noDivision;
    return Context().Has(DMCA_CjkUniform) ? &noDivision : nullptr;
}

void CCjkDocumentModelGenerator::createVertPageObjects()
{
    vertPageObjects = vertPageObjectsCache.GetCopyOf(Context().GetPageObjects());
}

void CCjkDocumentModelGenerator::addSingleHorzGenerator()
{
    horzGenerators.push_back(startCompetition(Context()));
}

void CCjkDocumentModelGenerator::addSingleVertGenerator()
{
    addVertGenerator(Context().GetRegion());
}

void CCjkDocumentModelGenerator::addHorzGenerators(CAreas& areas, const CAreasView& all)
{
    for (CChildContextLocalization& area : areas) {
        correctSubGeneratorsRegion(area, all);
        horzGenerators.push_back(createAndInitializeHorzGenerator(area.Region));
    }
}

void CCjkDocumentModelGenerator::addVertGenerators(CAreas& areas, const CAreasView& all)
{
    for (CChildContextLocalization& area : areas) {
        correctSubGeneratorsRegion(area, all);
        addVertGenerator(area.Region);
    }
}

CPtr<CDocumentModelGenerator> CCjkDocumentModelGenerator::createAndInitializeHorzGenerator(
    const Image::IRegion* region) const
{
    CDocumentModelContext context = Context();
    context.SetRegion(region);
    context.GetAllowedModelsRW() &= DM_CjkDocumentModels;
    return startCompetition(context);
}

// The rotated copy holds the page's own region alone: an area that lies outside it has no vertical text there.
void CCjkDocumentModelGenerator::addVertGenerator(const Image::IRegion* region)
{
    const auto rotated = CarryRegionOver(*region, *Context().GetPageObjects(), *vertPageObjects);
    if (!rotated->IsEmpty())
        vertGenerators.push_back(createAndInitializeVertGenerator(rotated));
}

CPtr<CDocumentModelGenerator> CCjkDocumentModelGenerator::createAndInitializeVertGenerator(
    const Image::IRegion* rotated) const
{
    CDocumentModelContext context = Context();
    context.SetRegion(rotated);
    context.SetRxycPage(nullptr);
    context.GetAllowedModelsRW() &= DM_CjkDocumentModels;
    context.GetAttributesRW() |= { DMCA_DontExtractWhiteTables, DMCA_CjkText };
    context.SetPageObjects(vertPageObjects);
    return startCompetition(context);
}

} // namespace Paginax
