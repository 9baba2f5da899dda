// The results of the chart extractions of one analysis. A result also answers for a part of its region, as long as the
// border of that part cuts none of its hypotheses.
#pragma once

#include "elements/charts/ChartsExtractor.h"

namespace Paginax {

class CChartsExtractorCache {
public:
    using CCharts = CArray<CPtr<const CChart>>;

    // It holds the objects: cached charts point into them, and no others can take their addresses.
    struct CChartsExtractorParams {
        CPtr<const Image::IRegion> Region;
        CPtr<const Folimar::IPageObjects> PageObjects;
        CPtr<const IObjectsExtractionParams> ExtractionParams;
        CPtr<const Folimar::IRecognizedObjects> RecognizedObjects;
        bool IsRightToLeft = false;
        CChartKinds Kinds;
    };

    bool IsInitialized() const { return isInitialized; }
    void Initialize() { isInitialized = true; }
    void Cleanup();

    // The index of the first result that serves, its charts put into the empty array; -1 when none does.
    int FindResults(const CChartsExtractorParams& params, bool allowEnclosing, CCharts& charts) const;
    // Returns the index of the new result.
    int SaveResults(const CChartsExtractorParams& params, const CArray<CSRect>& hypothesesRects, const CCharts& charts);

private:
    struct CCachedResult {
        CChartsExtractorParams Params;
        CSRect Rect;
        CArray<CSRect> HypothesesRects;
        CCharts Charts;
    };

    bool isInitialized = false;
    CArray<CCachedResult> results;

    static bool areParamsFitToCached(
        const CChartsExtractorParams& query, const CSRect& queryRect, const CCachedResult& cached, bool allowEnclosing);
};

} // namespace Paginax
