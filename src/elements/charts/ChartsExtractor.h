// Finds the flowcharts, graphs and bar charts of a region. No two of the results overlap.
//
//     CChartsExtractor extractor(region, pageObjects, params, recognizedObjects, isRightToLeft);
//     extractor.SetShouldExtractBarCharts(true);
//     const auto charts = extractor.Extract();
#pragma once

#include "elements/charts/ChartDocumentModelObject.h"

#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/layout/RecognizedObjects.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {

class CChartsExtractorCache;
class IObjectsExtraction;
struct ILineFragmentsBuilderingParams;

struct CChartKinds {
    bool graphics = true;
    bool flowCharts = true;
    bool barCharts = false;

    bool operator==(const CChartKinds&) const = default;
};

class CChartsExtractor {
public:
    using CModelObjects = CArray<CPtr<CChartDocumentModelObject>>;

    // The recognised objects are needed only for fetching text; the flag goes to their look-up.
    CChartsExtractor(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
        const IObjectsExtractionParams* params, const Folimar::IRecognizedObjects* recognizedObjects,
        bool isRightToLeft);

    // Bar charts are off at first, the other two on.
    bool ShouldExtractGraphics() const { return kinds.graphics; }
    void SetShouldExtractGraphics(bool value) { kinds.graphics = value; }
    bool ShouldExtractFlowCharts() const { return kinds.flowCharts; }
    void SetShouldExtractFlowCharts(bool value) { kinds.flowCharts = value; }
    bool ShouldExtractBarCharts() const { return kinds.barCharts; }
    void SetShouldExtractBarCharts(bool value) { kinds.barCharts = value; }
    // Whether a chart's good text becomes internal texts of its model object. Off at first.
    bool ShouldFetchTextFromCharts() const { return fetchTextFromCharts; }
    void SetFetchTextFromCharts(bool value) { fetchTextFromCharts = value; }

    // New, updated model objects, best first. The charts in them may be shared with other requests of the analysis.
    [[nodiscard]] CModelObjects Extract();
    // The same into an empty array.
    void Extract(CModelObjects& charts);

    // The results of one analysis are kept between these two. Each raises the internal error out of turn.
    static void InitializeCache();
    static void CleanupCache();

    // How the words of a region are joined into the lines of its charts: the script's way, but for the height ratio.
    static CPtr<ILineFragmentsBuilderingParams> CreateLineBuildingParams(
        const IObjectsExtraction& service, Folimar::TTextGraphicsType type);

private:
    using CCharts = CArray<CPtr<const CChart>>;

    static std::unique_ptr<CChartsExtractorCache> cache;

    const CPtr<const Folimar::IPageObjects> pageObjects;
    const CPtr<const IObjectsExtractionParams> params;
    const CPtr<const Image::IRegion> region;
    const CSRect regionRect;
    const CPtr<const Folimar::IRecognizedObjects> recognizedObjects;
    const bool isRightToLeft;
    const int resolution;
    CChartKinds kinds;
    bool fetchTextFromCharts = false;

    bool areLinesBuilt = false;
    int typicalLineHeight = -1;
    // Both are null in a region without text. The second, for graphs, is asked for without the short lines.
    CPtr<const CLineFragments> textLines;
    CPtr<const CLineFragments> graphicLines;

    CCharts extractChartsViaCache();
    CCharts extract(CArray<CSRect>& hypothesesRects) const;

    void initializeLinesIfNeeded();
    void initializeLines();
    CArray<const CWordFragment*> getWordFragments() const;
    void buildLines(const CArray<const CWordFragment*>& words);
    int calculateTypicalLineHeight() const;

    CModelObjects createChartDocumentModelObjects(const CCharts& charts) const;
    void addInternalTexts(const CChart& chart, CChartDocumentModelObject& object) const;
    bool isGoodTextBlock(const CAdditionalTextBlock* block, int textsInsideHeight) const;
    CQuality calculateRecognitionQuality(const CAdditionalTextBlock& block) const;
};

} // namespace Paginax
