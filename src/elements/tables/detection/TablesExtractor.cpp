/*
 * Finds the tables of a page region and turns them into document model objects. Extract takes its
 * results from a cache shared by the extractors, or else from findTables, which creates scored
 * hypotheses, breaks up those that span several tables, lets the rest grow and compete, and keeps
 * the good ones. Growth follows one of two routes, for a text column or for a page, and both add
 * grown hypotheses beside their sources and leave the choice to the intersection filter. A last
 * step may turn the tables into single-line ones.
 */
#include "elements/tables/detection/TablesExtractor.h"

#include "elements/tables/detection/TablesExtractorCache.h"
#include "elements/tables/detection/expansion/Expansion.h"
#include "elements/tables/detection/filters/FullWidthFilter.h"
#include "elements/tables/detection/filters/IntersectionFilter.h"
#include "elements/tables/detection/splitting/OverbuiltTables.h"
#include "elements/tables/detection/splitting/TableVerticalSplitter.h"
#include "elements/tables/structure/analyzer/TableAnalyzer.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/base/Sort.h>

namespace Paginax {
namespace {

// Only the halves of a table that was cut in two at the very end can be so poor.
constexpr CQuality minResultQuality{ 256 };

// Judges by the product of both qualities, unlike filterLowQualityHypotheses, which looks at
// SubQuality alone.
void filterLowFinalQualityHypotheses(CTablesExtractor::CHypotheses& hypotheses)
{
    std::erase_if(
        hypotheses, [](const auto& hypothesis) { return hypothesis.CalculateFinalQuality() < minFinalQuality; });
}

CArray<CTableDocumentModelObjectStructure> createTables(const CTablesExtractor::CHypotheses& hypotheses)
{
    CArray<CTableDocumentModelObjectStructure> results;
    for (const auto& hypothesis : hypotheses) {
        if (hypothesis.CalculateFinalQuality() >= minResultQuality)
            results.push_back({ hypothesis.Rect(), hypothesis.Structure, hypothesis.CalculateFinalQuality() });
    }
    return results;
}

} // namespace

// Null until InitializeCache and again after CleanupCache; extraction then works without it and
// searches afresh.
std::unique_ptr<CTablesExtractorCache> CTablesExtractor::cache;

// The page objects are dereferenced at once, so they must not be null. In the initializers the
// names mean the parameters, not the members.
CTablesExtractor::CTablesExtractor(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
    const ITableAnalysisParams* tableAnalysisParams, CRegions pictureRegions)
    : area(region, pageObjects->ExtractedObjects())
    , pageObjects(pageObjects)
    , extractionParams(pageObjects->ExtractionParams())
    , tableAnalysisParams(tableAnalysisParams)
    , pictureRegions(std::move(pictureRegions))
{
}

// Adds to the separators given earlier. They reach the finder when the hypotheses are created, so
// call this before Extract.
void CTablesExtractor::AddWhiteSeparators(const CArray<CPtr<const CWhiteSeparator>>& separators)
{
    AppendArray(separators, additionalWhiteSeparators);
}

CArray<CPtr<CTableDocumentModelObject>> CTablesExtractor::Extract() const
{
    return Mapped(extract(), [](const CTableDocumentModelObjectStructure& result) {
        auto table = CTableDocumentModelObject::CreateObject(result.TableStructure, result.Quality);
        table->Update();
        return table;
    });
}

// Must alternate with CleanupCache: a second call in a row finds a cache and breaks the
// assumption.
void CTablesExtractor::InitializeCache()
{
    VEXO_ASSUME(cache == nullptr);
    cache = std::make_unique<CTablesExtractorCache>();
    cache->Initialize();
}

void CTablesExtractor::CleanupCache()
{
    VEXO_ASSUME(cache != nullptr);
    cache->Cleanup();
    cache.reset();
}

auto CTablesExtractor::extract() const -> CResults
{
    const CTablesExtractorCache::CTablesExtractorParams key{ area.Region(), pageObjects, extractionParams, columnMode,
        onlyExplicitTablesMode };
    const bool hasCache = cache != nullptr && cache->IsInitialized();
    std::optional<CResults> results = hasCache ? cache->FindResults(key) : std::nullopt;
    // An empty list is an answer too and is saved like others, so a region without tables is not
    // searched again. Results are saved before the single-line step, which changes just the local
    // copy.
    if (!results) {
        results = findTables();
        if (hasCache)
            cache->SaveResults(key, *results);
    }
    // The cache knows nothing of the table analysis parameters, so its answers need this step too.
    splitToSingleLineTables(*results);
    return *results;
}

auto CTablesExtractor::findTables() const -> CResults
{
    CHypotheses hypotheses = createHypotheses();
    // Without candidates the line fragments may never have been built, and the steps below
    // dereference them.
    if (hypotheses.empty())
        return {};
    splitOverbuildedHypotheses(hypotheses);
    expandAndFilterHypotheses(hypotheses);
    return createTables(hypotheses);
}

void CTablesExtractor::expandAndFilterHypotheses(CHypotheses& hypotheses) const
{
    // Takes the rectangles before the filter below, so those of the weak hypotheses are included.
    CExpansion expansion(*this, RectsOf(hypotheses));
    filterLowQualityHypotheses(minSubQuality(), hypotheses);
    SortDescendingBy(hypotheses, &CHypothesis::CalculateDiffQuality);
    if (columnMode)
        expandAndFilterInColumn(expansion, hypotheses);
    else
        expandAndFilterOnPage(expansion, hypotheses);
    filterLowFinalQualityHypotheses(hypotheses);
    filterIntersectedHypotheses(area, *horzLineFragments, hypotheses);
    // Comes after the filters, so the halves meet neither the final quality limit of 512 nor the
    // intersection filter, but just the lower limit in createTables.
    if (columnMode)
        splitHypothesesVertically(hypotheses);
}

void CTablesExtractor::expandAndFilterOnPage(CExpansion& expansion, CHypotheses& hypotheses) const
{
    AppendArray(expansion.expandHypothesesBySeparators(hypotheses), hypotheses);
    filterIntersectedHypotheses(area, *horzLineFragments, hypotheses);

    // Growth by cells starts from the survivors of the first contest, and its good results get a
    // second try at growing by separators. The caller's intersection filter settles what is
    // appended last.
    CHypotheses continued = expansion.expandHypothesesByCellsStructure(hypotheses);
    filterLowQualityHypotheses(minSubQualityGeneral, continued);
    AppendArray(continued, hypotheses);
    AppendArray(expansion.expandHypothesesBySeparators(continued), hypotheses);
}

void CTablesExtractor::expandAndFilterInColumn(CExpansion& expansion, CHypotheses& hypotheses) const
{
    AppendArray(expansion.expandHypothesesHorizontally(hypotheses), hypotheses);
    // Must follow the widening, or narrow seeds would be dropped before they had a chance to fill
    // the column.
    filterNotFullWideHypotheses(area, hypotheses);
    filterIntersectedHypotheses(area, *horzLineFragments, hypotheses);
    // The limit rises here from 341 to 512: a seed admitted with 400 goes now, though a wider
    // hypothesis made from it may stay.
    filterLowQualityHypotheses(minSubQualityGeneral, hypotheses);
    filterIntersectedHypotheses(area, *horzLineFragments, hypotheses);

    CHypotheses taller = expansion.expandHypothesesVertically(hypotheses);
    filterNotFullWideHypotheses(area, taller);
    AppendArray(taller, hypotheses);
    filterIntersectedHypotheses(area, *horzLineFragments, hypotheses);

    AppendArray(expansion.expandHypothesesByWhiteSeparators(hypotheses), hypotheses);
}

// A hypothesis that spans several tables and the text between them gives way to those of the tables.
void CTablesExtractor::splitOverbuildedHypotheses(CHypotheses& hypotheses) const
{
    const int tolerance = area.InPixels(similarRectsTolerance);
    CArray<CSRect> tried = RectsOf(hypotheses);
    // Runs backwards because erasing moves just the entries already visited. Replacements are
    // appended behind the index, so they are not split again here.
    for (int i = SizeOf(hypotheses) - 1; i >= 0; --i) {
        const CArray<CSRect> parts = tryToSplitHypVertically(*hypotheses[i].Structure);
        if (parts.empty())
            continue;
        CTableHypotheses candidates;
        for (const CSRect& part : parts) {
            // At 144 dots per inch the 7 points are 14 pixels: a part is skipped if its four sides
            // each lie within 14 pixels of those of one tried rectangle.
            if (hasSimilarHypothesis(part, tried, { tolerance, tolerance }))
                continue;
            tried.push_back(part);
            candidates.push_back({ part, hypotheses[i].Type });
        }
        // The source goes even if its parts were all skipped or turn out too poor. Its type has to
        // be copied before this.
        hypotheses.erase(hypotheses.begin() + i);
        doCreateHypotheses(candidates, hypotheses);
    }
}

// Halves go to the end, and may be split in their turn.
void CTablesExtractor::splitHypothesesVertically(CHypotheses& hypotheses) const
{
    for (int i = 0; i < SizeOf(hypotheses);) {
        const CHypotheses halves = splitHypothesisVertically(hypotheses[i]);
        if (halves.empty()) {
            ++i;
        } else {
            // The index stays, as the next hypothesis moves into this place: when A of A, B is
            // cut, the list becomes B, A1, A2 and B is next.
            hypotheses.erase(hypotheses.begin() + i);
            AppendArray(halves, hypotheses);
        }
    }
}

// Both halves, or none.
auto CTablesExtractor::splitHypothesisVertically(const CHypothesis& hypothesis) const -> CHypotheses
{
    const CTableVerticalSplitter splitter(
        hypothesis.Structure, area.Objects(), { .splitByWidthChange = true, .splitByVertGap = true });
    const auto halves = splitter.SplitVertically();
    if (!halves)
        return {};
    const auto top = analyzeHypothesis(halves->Top, hypothesis.Type);
    // One half that fails the analysis or the quality limit leaves the whole table uncut.
    if (!top)
        return {};
    const auto bottom = analyzeHypothesis(halves->Bottom, hypothesis.Type);
    return bottom ? CHypotheses{ *top, *bottom } : CHypotheses();
}

// The tables keep their qualities.
void CTablesExtractor::splitToSingleLineTables(CResults& results) const
{
    // Asks with false, where allowedModels passes true, so that a wish for single-line tables
    // shows. It must be the sole model allowed.
    if (CTableAnalyzer::GetAllowedTableModels(tableAnalysisParams, false) != CTableStructureModels{ TSM_SingleLine })
        return;
    for (CTableDocumentModelObjectStructure& result : results) {
        // A table that gives no single-line structure stays as it was. Otherwise the rectangle
        // changes along with the structure.
        if (const auto singleLine = createSingleLineTable(*result.TableStructure))
            result = { singleLine->Rect(), singleLine, result.Quality };
    }
}

// Null when the table is one already, or cannot be.
CPtr<const CTableStructure> CTablesExtractor::createSingleLineTable(const CTableStructure& table) const
{
    // Going through analyzerOf matters for results from the cache, since no line fragments may
    // have been built in this extractor yet.
    return table.IsSingleLineTable() ? nullptr : analyzerOf(table.Rect()).Analyze({ TSM_SingleLine }, true);
}

} // namespace Paginax
