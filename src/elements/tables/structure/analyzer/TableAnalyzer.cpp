/*
 * Runs the search for the best table structure in one rectangle. Construction measures the line
 * height and gathers the separators, which the later steps only read. Analyze asks the cache
 * first; on a miss it narrows the rectangle to its content, extracts row and column boundaries
 * once, and hands them to a generator for each allowed model. Each proposal is post-analyzed,
 * scored and compared with the best so far, so only one survivor is carried from generator to
 * generator. A good ruled table can end the search early, and its mark tells Analyze later that
 * the search was cut short.
 */
#include "elements/tables/structure/analyzer/TableAnalyzer.h"

#include "elements/tables/structure/analyzer/TableLineHeight.h"
#include "elements/tables/structure/comparators/TableStructuresComparator.h"
#include "elements/tables/structure/generators/DigitBodyTableStructuresGenerator.h"
#include "elements/tables/structure/generators/ExplicitSeparatorsTableStructuresGenerator.h"
#include "elements/tables/structure/generators/FilledLinesTableStructuresGenerator.h"
#include "elements/tables/structure/generators/GeneralTableStructuresGenerator.h"
#include "elements/tables/structure/generators/SingleLineTableStructuresGenerator.h"
#include "elements/tables/structure/quality/TableQualityCalculator.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/runtime/AnalysisCancellation.h"
#include "toolset/settings/ModuleRegistry.h"

#include <paginax/TableAnalysisParams.h>
#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

// The gutters of a table are shorter than those of a page. In line heights.
constexpr rational minWhiteSeparatorLength{ 3 };
// For a table without text, in points.
constexpr int defaultLineHeight = 6;
// No other model improves on a ruled table of single lines that is this good and this large.
constexpr CQuality minSkipModelsQuality{ 768 };
constexpr int minSkipModelsRows = 6;
constexpr int minSkipModelsColumns = 4;

// Splitting by separators takes precedence over single lines when the host asks for both, and
// ignoreSingleLine has no effect on it.
CTableStructureModels getAllowedTableModels(const ITableAnalysisParams& params, bool ignoreSingleLine)
{
    if (params.ShouldSplitOnlyBySeparators())
        return { TSM_ExplicitSeparators };
    if (!ignoreSingleLine && params.IsSingleLine())
        return { TSM_SingleLine };
    return TSM_AllModels;
}

// The result may be empty, for instance when the host wants only explicit separators and the
// settings prohibit that model. No generator runs then, and the analysis gives null. The two
// filled lines models have no switch here and pass through unchanged.
CTableStructureModels adjustAllowedModels(const CTableStructureModels& models)
{
    CTableStructureModels prohibited;
    prohibited.Set(TSM_General, CModuleRegistry::IsGeneralTableStructureModelProhibited());
    prohibited.Set(TSM_ExplicitSeparators, CModuleRegistry::IsExplicitSeparatorsTableStructureModelProhibited());
    prohibited.Set(TSM_SingleLine, CModuleRegistry::IsSingleLineTableStructureModelProhibited());
    prohibited.Set(TSM_DigitBody, CModuleRegistry::IsDigitBodyTableStructureModelProhibited());
    prohibited.Set(TSM_TwoTextColumns, CModuleRegistry::IsTwoTextColumnsTableStructureModelProhibited());
    return models - prohibited;
}

bool meetsTexture(const CSRect& rect, const IExtractedObjects& objects)
{
    // Being found by the rectangle query is not enough; an area must also pass the intersection
    // test.
    return std::ranges::any_of(objects.TextureAreas().GetRectObjects(rect),
        [&](const CTextureArea* area) { return HasObjectRectIntersection(area, rect); });
}

CPtr<const CWhiteSeparators> buildWhiteSeparators(
    const CArray<const CLineFragment*>& lines, const IObjectsExtractionParams& params, int resolution)
{
    // Null is a regular result, which fillSeparators checks for.
    if (lines.empty())
        return nullptr;
    const auto service = CreateObjectsExtraction();
    const auto building = service->CreateWhiteSeparatorsParams();
    building->allowOneSidedGaps = true;
    building->minLength = minWhiteSeparatorLength;
    return service->CreateSession(params)->BuildWhiteSeparators(lines, {}, resolution, *building);
}

// Works only on a structure that went through acceptTableStructures, which sets the flags and the
// quality read here. Without merged cells the least size is 6 by 4, that is 24 cells.
bool isGoodTableStructureForSkipModels(const CTableStructure& structure)
{
    return structure.IsExplicitSeparatorsTable() && structure.IsSingleLineTable()
        && structure.GetQuality() >= minSkipModelsQuality && !structure.HasMergedCells()
        && structure.GetRowsCount() >= minSkipModelsRows && structure.GetColumnsCount() >= minSkipModelsColumns;
}

} // namespace

// The initializers depend on the order in which the header declares the members: objects is taken
// from the pageObjects member, and isTextured needs objects. Neither pageObjects nor params may be
// null, since both are dereferenced during construction.
CTableAnalyzer::CTableAnalyzer(const CSRect& rect, const Folimar::IPageObjects* pageObjects,
    const IObjectsExtractionParams* params, bool aggressive, const CLineFragments* horizontalLines,
    const CLineFragments* verticalLines)
    : rect(rect)
    , pageObjects(pageObjects)
    , objects(this->pageObjects->ExtractedObjects())
    , params(params)
    , isTextured(meetsTexture(rect, *objects))
    , aggressive(aggressive)
    , lines{ horizontalLines, verticalLines }
{
    VEXO_ASSUME(!rect.IsRectEmpty());
    VEXO_ASSUME(horizontalLines != nullptr && verticalLines != nullptr);
    initialize();
}

// Defined here because the header only declares CTableStructuresComparator, and the unique_ptr
// needs the complete type to delete it.
CTableAnalyzer::~CTableAnalyzer() = default;

void CTableAnalyzer::initialize()
{
    lineHeight = CalculateTableLineHeight(*lines.Horizontal, rect, objects->Resolution());
    whiteSeparators = buildWhiteSeparators(lines.Horizontal->GetRectObjects(rect), *params, objects->Resolution());
    // Must follow the building of the white separators, which it adds to the list if there are
    // any.
    fillSeparators();
    comparator = std::make_unique<CTableStructuresComparator>(objects);
}

void CTableAnalyzer::fillSeparators()
{
    // Drawn, dotted, gradient and white separators all end up in one list, so a user who wants
    // only some kinds must filter it, as calculateContentBox does.
    const auto add = [&](const auto& collection) { AppendArray(collection.GetRectObjects(rect), separators); };
    add(objects->HorzBlackSeparators());
    add(objects->VertBlackSeparators());
    add(objects->HorzDottedSeparators());
    add(objects->VertDottedSeparators());
    add(objects->HorzGradientSeparators());
    add(objects->VertGradientSeparators());
    if (whiteSeparators != nullptr)
        add(*whiteSeparators);
}

CTableStructureModels CTableAnalyzer::GetAllowedTableModels(const ITableAnalysisParams* params, bool ignoreSingleLine)
{
    VEXO_ASSUME(params != nullptr);
    return adjustAllowedModels(getAllowedTableModels(*params, ignoreSingleLine));
}

// A cached result of a full search serves both kinds of callers. One from a shortened search
// serves only those that allow skipping; for the others the search is run again in full.
CPtr<const CTableStructure> CTableAnalyzer::Analyze(const CTableStructureModels& models, bool allowSkipModels) const
{
    CPtr<const CTableStructure> structure;
    // True means that an entry exists, though its structure may be null, since failed searches are
    // stored too.
    if (!getTableStructureFromCache(models, structure)) {
        structure = doAnalyze(models, allowSkipModels);
        cacheTableStructure(structure, models);
    } else if (!allowSkipModels && (structure == nullptr || structure->HasSkippedModels())) {
        // A null entry is also searched again when skipping is not allowed.
        structure = doAnalyze(models, false);
        // The entry for these models exists already, so it is replaced by the full result, which
        // later callers of either kind can use.
        replaceCachedTableStructure(structure, models);
    }
    return structure;
}

CPtr<CTableStructure> CTableAnalyzer::CreateEmptyTable() const
{
    const int resolution = objects->Resolution();
    // Only a line height of -1 is replaced by the default, which is 25 pixels at 300 dpi.
    auto structure = CGeneralTableStructuresGenerator::GenerateEmptyTableStructure(rect, lines.Horizontal,
        lines.Vertical, lineHeight == -1 ? FromPunctsToPixels(defaultLineHeight, resolution) : lineHeight, resolution);
    structure->SetQuality(WorstQuality);
    return structure;
}

CPtr<const CTableStructure> CTableAnalyzer::doAnalyze(const CTableStructureModels& models, bool allowSkipModels) const
{
    // Every later measure is a share of the line height, so without a positive one there is
    // nothing to search with.
    if (lineHeight <= 0)
        return nullptr;
    const CSRect box = calculateContentBox();
    if (box.IsRectEmpty())
        return nullptr;
    return generateTableStructure(box, models, allowSkipModels);
}

CSRect CTableAnalyzer::calculateContentBox() const
{
    // White separators are left out because they would stretch the box over empty margins. The
    // final intersection cuts off lines and rules that stick out: a rule reaching 600 in a
    // rectangle that ends at 550 counts up to 550. Without lines or drawn separators the box is
    // empty and doAnalyze gives null.
    const auto drawn = Filtered(separators, std::not_fn(&CSeparatorVariant::IsWhiteSeparator));
    return (GetBoundingRect(lines.Horizontal->GetRectObjects(rect)) | GetBoundingRect(drawn)) & rect;
}

// The order of the generators decides ties.
CPtr<CTableStructure> CTableAnalyzer::generateTableStructure(
    const CSRect& box, const CTableStructureModels& models, bool allowSkipModels) const
{
    // These strips are intervals on the vertical axis and remove row boundaries; the others lie on
    // the horizontal axis and remove column boundaries. Each list must go to the extraction of its
    // own direction.
    const CArray<CStrip> horzStrips = findTexturedStrip(false);
    const CArray<CStrip> vertStrips = findTexturedStrip(true);
    const CSplitPoints horz = extractHorzSplitPoints(box, models, horzStrips);
    const CSplitPoints vert = extractVertSplitPoints(box, models, vertStrips);
    const CTableGeneratorInput input{ box, objects, horzStrips, vertStrips, lines.Horizontal, lines.Vertical,
        lineHeight };

    CPtr<CTableStructure> best;
    // Must stay first: the skip test below looks at best while it can hold nothing but a ruled
    // structure. If this model is not allowed, best is null there and the search goes on.
    if (models.Has(TSM_ExplicitSeparators))
        acceptTableStructures(CExplicitSeparatorsTableStructuresGenerator(input).Generate(horz, vert), best);
    if (allowSkipModels && best != nullptr && isGoodTableStructureForSkipModels(*best)) {
        // Analyze reads this mark from cached structures to tell whether a full search is still
        // due.
        best->SetSkippedModels(true);
        return best;
    }
    if (models.Has(TSM_SingleLine))
        acceptTableStructures(CSingleLineTableStructuresGenerator(input).Generate(horz, vert), best);
    if (models.Intersects({ TSM_FilledLines, TSM_TolerantFilledLines })) {
        CFilledLinesTableStructuresGenerator generator(input, horz, vert);
        if (models.Has(TSM_FilledLines))
            acceptTableStructures(generator.Generate(), best);
        // The same generator serves both models, so the switch must come after the strict pass;
        // from here on it works tolerantly.
        generator.SetTolerantModel(true);
        if (models.Has(TSM_TolerantFilledLines))
            acceptTableStructures(generator.Generate(), best);
    }
    if (models.Has(TSM_DigitBody))
        acceptTableStructures(CDigitBodyTableStructuresGenerator(input, isTextured).Generate(horz, vert), best);
    if (models.Has(TSM_General))
        acceptTableStructures(CGeneralTableStructuresGenerator(input).Generate(horz, vert), best);
    // Null if no generator proposed a structure that passed post-analysis.
    return best;
}

void CTableAnalyzer::acceptTableStructures(const CTableStructures& structures, CPtr<CTableStructure>& best) const
{
    for (const auto& structure : structures) {
        // Polled for every candidate, since scoring and comparing many of them can take long.
        PollAnalysisCancellation();
        if (PostAnalyzeTableStructure(*structure, objects, isTextured))
            acceptTableStructure(*structure, best);
    }
}

void CTableAnalyzer::acceptTableStructure(CTableStructure& structure, CPtr<CTableStructure>& best) const
{
    // Set on losers too, and before the comparison, so the winner always carries its quality when
    // the skip test asks for it.
    structure.SetQuality(calculateTableStructureQuality(structure));
    // The earlier structure stays unless Compare favours the newcomer. Taking a reference here
    // matters, because the list from the generator is a temporary that is gone after the call.
    if (best == nullptr || comparator->Compare(structure, *best))
        best = &structure;
}

CQuality CTableAnalyzer::calculateTableStructureQuality(const CTableStructure& structure) const
{
    // A page of vertical text is turned so that its columns become lines.
    const bool isVerticalCjkText = params->IsCjk() && pageObjects->RotationType() == Folimar::RT_Counterclockwise;
    const CTableQualityCalculator calculator(structure, false, aggressive, isVerticalCjkText);
    // As a product, a poor value of either factor pulls the whole quality down.
    return calculator.CalculateStructureQuality() * calculator.CalculateCellsCountQuality();
}

} // namespace Paginax
