/*
 * Joins the words of a region into lines, lets an extractor for each requested kind look for
 * charts among them, settles the overlaps and wraps the surviving charts in model objects. A
 * request asks the static cache first, if there is one; only a miss builds the lines, measures the
 * typical line height and runs the extractors, and the outcome is then saved. Lines and height
 * stay with the object, so a later request for other kinds does not build them again. The charts'
 * text is judged after the cache, for each request, which is why the switch for fetching it is not
 * in the key.
 */
#include "elements/charts/ChartsExtractor.h"

#include "elements/charts/ChartConflicts.h"
#include "elements/charts/ChartsExtractorCache.h"
#include "elements/charts/bars/BarChartsExtractor.h"
#include "elements/charts/flowcharts/FlowChartsExtractor.h"
#include "elements/charts/graphs/GraphicChartsExtractor.h"
#include "elements/grid/TableTools.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

// A search of a larger region serves as well, unless the smaller one cuts what it found.
constexpr bool reuseEnclosingResults = true;

// A fragment that reaches either takes part in the lines.
constexpr CQuality minTextQuality{ 512 };
constexpr CQuality minPunctuationQuality{ 512 };
// Tighter than in running text: a word joins a line only beside words of its own size, taller by this ratio at most.
constexpr rational maxLabelHeightRatio{ 1, 1 };
// In points: the lowest line that counts, and the height assumed without any.
constexpr int minLineHeight = 4;
constexpr int defaultLineHeight = 8;

// A block so many times taller than the chart's other text is drawing.
constexpr int maxTextHeightRatio = 4;
// One this long, in its line heights, and not that many times smaller than the rest is text without being read.
constexpr int sureTextLength = 8;
constexpr int maxSmallTextRatio = 2;
// The recogniser's scores, from garbage to a sure reading.
constexpr CFuzzyThreshold recognitionScore{ -50, 10 };
constexpr CQuality minRecognitionQuality{ 512 };

} // namespace

// One for all extractors, and null outside the span between InitializeCache and CleanupCache;
// requests made then simply search without it.
std::unique_ptr<CChartsExtractorCache> CChartsExtractor::cache;

void CChartsExtractor::InitializeCache()
{
    VEXO_ASSUME(cache == nullptr);
    cache = std::make_unique<CChartsExtractorCache>();
    cache->Initialize();
}

void CChartsExtractor::CleanupCache()
{
    VEXO_ASSUME(cache != nullptr);
    cache->Cleanup();
    cache = nullptr;
}

// Members are initialised in the order of their declaration, and two are read from others: the
// rectangle from the region, the resolution from the page objects. Each source must stay declared
// before what is read from it.
CChartsExtractor::CChartsExtractor(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
    const IObjectsExtractionParams* params, const Folimar::IRecognizedObjects* recognizedObjects, bool isRightToLeft)
    : pageObjects(pageObjects)
    , params(params)
    , region(region)
    , regionRect(this->region->Rect())
    , recognizedObjects(recognizedObjects)
    , isRightToLeft(isRightToLeft)
    , resolution(this->pageObjects->Resolution())
{
}

CChartsExtractor::CModelObjects CChartsExtractor::Extract()
{
    return createChartDocumentModelObjects(extractChartsViaCache());
}

void CChartsExtractor::Extract(CModelObjects& charts)
{
    VEXO_ASSUME(charts.empty());
    charts = Extract();
}

CChartsExtractor::CCharts CChartsExtractor::extractChartsViaCache()
{
    const CChartsExtractorCache::CChartsExtractorParams key{ region, pageObjects, params, recognizedObjects,
        isRightToLeft, kinds };
    const bool isCached = cache != nullptr && cache->IsInitialized();
    CCharts charts;
    // The index tells a hit from a miss, not the array: a hit may well bring no charts at all.
    if (isCached && cache->FindResults(key, reuseEnclosingResults, charts) != -1)
        return charts;

    initializeLinesIfNeeded();
    // These are saved beside the charts, so that the cache can later tell whether a smaller region
    // would have cut something that the search looked at, even if no chart came of it.
    CArray<CSRect> hypothesesRects;
    charts = extract(hypothesesRects);
    if (isCached)
        cache->SaveResults(key, hypothesesRects, charts);
    return charts;
}

CChartsExtractor::CCharts CChartsExtractor::extract(CArray<CSRect>& hypothesesRects) const
{
    // The lines must have been built, but they may still be null here, when the region has no
    // words.
    VEXO_ASSUME(areLinesBuilt && typicalLineHeight != -1 && hypothesesRects.empty());
    CCharts charts;
    const auto run = [&](CSpecialChartsExtractor&& extractor) {
        extractor.Extract();
        AppendArray(extractor.GetBuildedHypothesesRects(), hypothesesRects);
        addHypothesesWithResolveConflicts(extractor.GetCharts(), charts);
    };
    // The order of the kinds matters, since each batch is settled against the survivors of those
    // before it. A flowchart that loses to a graph is gone for good, even if a bar chart then
    // removes that graph.
    if (kinds.flowCharts)
        run(CFlowChartsExtractor(region, pageObjects, textLines, typicalLineHeight));
    if (kinds.graphics)
        run(CGraphicChartsExtractor(region, pageObjects, graphicLines, typicalLineHeight));
    if (kinds.barCharts)
        run(CBarChartsExtractor(region, pageObjects, textLines, typicalLineHeight));
    return charts;
}

void CChartsExtractor::initializeLinesIfNeeded()
{
    if (!areLinesBuilt)
        initializeLines();
}

void CChartsExtractor::initializeLines()
{
    VEXO_ASSUME(!areLinesBuilt);
    // The height is measured on the lines, so they come first. The flag is set last: if a step
    // throws, the next request starts over.
    buildLines(getWordFragments());
    typicalLineHeight = calculateTypicalLineHeight();
    areLinesBuilt = true;
}

CArray<const CWordFragment*> CChartsExtractor::getWordFragments() const
{
    // The look-up goes by the bounding rectangle alone; the last test drops words that lie in it
    // but not in the region itself.
    return Filtered(pageObjects->ExtractedObjects()->WordFragments().GetRectObjects(regionRect), [&](const auto* word) {
        return (word->TextQuality() >= minTextQuality || word->PunctuationQuality() >= minPunctuationQuality)
            && IsObjectInsideRegion(*word, region, regionRect);
    });
}

void CChartsExtractor::buildLines(const CArray<const CWordFragment*>& words)
{
    // Both sets of lines stay null then, and the typical height falls back to the default.
    if (words.empty())
        return;
    const IExtractedObjects& objects = *pageObjects->ExtractedObjects();
    CArray<const CRectangularArea*> obstacles;
    CollectSeparators(objects, &IExtractedObjects::BlackSeparators, regionRect, obstacles);
    CollectSeparators(objects, &IExtractedObjects::DottedSeparators, regionRect, obstacles);
    CollectSeparators(objects, &IExtractedObjects::GradientSeparators, regionRect, obstacles);
    objects.VertWhiteSeparators().GetRectObjects(regionRect, obstacles);

    const auto service = CreateObjectsExtraction();
    const auto session = service->CreateSession(*params);
    const auto building = CreateLineBuildingParams(*service, params->TextGraphicsType());
    const auto filtering = service->CreateLineFilteringParams();
    filtering->dropPictureLines = true;
    filtering->dropPunctuationLines = true;
    textLines = session->BuildLineFragments(words, obstacles, objects, *building, filtering);

    // Both builds share one filtering object, so this flag may be set only after the first build;
    // set earlier, it would take the short lines from flowcharts and bar charts too.
    filtering->dropShortLines = true;
    graphicLines = session->BuildLineFragments(words, obstacles, objects, *building, filtering);
    VEXO_ASSUME(textLines != nullptr && graphicLines != nullptr);
}

CPtr<ILineFragmentsBuilderingParams> CChartsExtractor::CreateLineBuildingParams(
    const IObjectsExtraction& service, Folimar::TTextGraphicsType type)
{
    const auto building = service.CreateLineBuildingParams(type);
    building->maxHeightRatio = maxLabelHeightRatio;
    return building;
}

int CChartsExtractor::calculateTypicalLineHeight() const
{
    // Below 9 dpi the default would be no pixel at all, and the charts' measures divide by it.
    const int defaultHeight = std::max(1, FromPunctsToPixels(defaultLineHeight, resolution));
    if (textLines == nullptr)
        return defaultHeight;
    // Tiny lines would pull the height down: at 300 dpi the limit of 4 points is about 17 pixels.
    const auto goodLines = Filtered(textLines->GetRectObjects(regionRect), [&](const CLineFragment* line) {
        return line->IsInsideRect(regionRect) && TableTools::IsGoodLineFragment(*line)
            && line->Height() >= FromPunctsToPixels(minLineHeight, resolution);
    });
    // Measured across the line's own axis, so that a vertical label counts by its width and not by
    // its length.
    const auto thicknessOf = [](const CLineFragment* line) { return line->Rect().Length(CrossAxis(line->Axis())); };
    const auto lengthOf = [](const CLineFragment* line) { return line->Rect().Length(line->Axis()); };
    return WeightedMedianOf(goodLines, thicknessOf, lengthOf).value_or(defaultHeight);
}

CChartsExtractor::CModelObjects CChartsExtractor::createChartDocumentModelObjects(const CCharts& charts) const
{
    return Mapped(charts, [&](const CChart* chart) {
        auto object = CChartDocumentModelObject::CreateObject(chart);
        if (fetchTextFromCharts)
            addInternalTexts(*chart, *object);
        // Has to follow the texts, since only an update brings them into the rectangle.
        object->Update();
        return object;
    });
}

void CChartsExtractor::addInternalTexts(const CChart& chart, CChartDocumentModelObject& object) const
{
    const auto addGoodOf = [&](const CChart::CTexts& blocks) {
        for (const auto& block : blocks) {
            if (isGoodTextBlock(block.get(), chart.GetTextsInsideHeight()))
                object.AddInternalText(CUnconstrainedText::CreateObject(*block, false));
        }
    };
    addGoodOf(chart.GetTexts());
    // The boxes of a flowchart keep their own text blocks. They are measured against the same
    // height as the chart's own texts, not against that of their box.
    if (const auto* flowChart = DynamicCast<CFlowChart>(&chart)) {
        for (const auto& element : flowChart->GetElements())
            addGoodOf(element->GetTextBlocks());
    }
}

bool CChartsExtractor::isGoodTextBlock(const CAdditionalTextBlock* block, int textsInsideHeight) const
{
    if (block == nullptr || block->GetAverageLineHeight() > maxTextHeightRatio * textsInsideHeight)
        return false;
    if (!recognizedObjects->IsRecognitionAvailable() || params->IsCjk())
        return true;
    // The shape is tried first, and only a block that it leaves in doubt is recognised. With other
    // text 20 high, a block 10 high and 80 long is sure: 80 reaches 8 * 10, and 20 does not exceed
    // 2 * 10. One 9 high has to be read, as 20 exceeds 18.
    const int lineHeight = block->GetAverageLineHeight();
    const bool isSureText = block->Rect().Length(block->Axis()) >= sureTextLength * lineHeight
        && textsInsideHeight <= maxSmallTextRatio * lineHeight;
    return isSureText || calculateRecognitionQuality(*block) >= minRecognitionQuality;
}

CQuality CChartsExtractor::calculateRecognitionQuality(const CAdditionalTextBlock& block) const
{
    // A block may reach beyond the image, so it is clipped after the conversion; something of it
    // must remain.
    const CRect rect = pageObjects->ToImage(block.Rect().CreateRect()) & pageObjects->ImageRect();
    VEXO_ASSUME(!rect.IsEmpty());
    const auto text = recognizedObjects->RecognizeText(rect, block.IsInverted(), isRightToLeft);
    // A median keeps one wild score from deciding: with equal weights, -80, 5 and 8 give 5. If
    // nothing was read there is no score, and the block gets the worst quality.
    const auto score =
        WeightedMedianOf(text->BestVariants(), &CWordRecognitionVariant::TotalScore, &CWordRecognitionVariant::Weight);
    return score ? recognitionScore.Above(*score) : WorstQuality;
}

} // namespace Paginax
