// The frame of the extractors of one kind of chart. The kind proposes hypotheses; the frame grows them over the objects
// around, merges those that meet, builds their texts, and keeps the good ones. Construct, Extract once, read.
#pragma once

#include "elements/charts/Chart.h"
#include "toolset/geometry/Points.h"

#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

// Appends the horizontal and then the vertical separators of one kind that meet the rectangle.
template<class TSeparators, class TEntry>
void CollectSeparators(const IExtractedObjects& objects, const TSeparators& (IExtractedObjects::*kind)(bool) const,
    const CSRect& rect, CArray<TEntry>& result)
{
    for (const bool isVertical : { false, true })
        (objects.*kind)(isVertical).GetRectObjects(rect, result);
}

class CSpecialChartsExtractor {
public:
    CSpecialChartsExtractor(const CSpecialChartsExtractor&) = delete;
    virtual ~CSpecialChartsExtractor() = default;

    void Extract();

    // Post-built, best first, and not overlapping.
    const CArray<CPtr<CChart>>& GetCharts() const { return charts; }
    // Of all grown hypotheses, also those that were dropped.
    const CArray<CSRect>& GetBuildedHypothesesRects() const { return buildedHypothesesRects; }

protected:
    // What the blocks of a chart's text should not be merged across.
    using CAnchors = CArray<CRectangularArea>;

    const CPtr<const Folimar::IPageObjects> pageObjects;
    const IExtractedObjects& extractedObjects;
    const int resolution;
    const CPtr<const Image::IRegion> region;
    const CSRect regionRect;
    // May be null.
    const CPtr<const CLineFragments> lines;
    // Of a typical line of the region, ascenders and descenders included.
    const int textHeight;
    const CArray<const CRasterComponent*> largeComponents;
    CArray<CPtr<CChart>> charts;

    CSpecialChartsExtractor(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
        const CLineFragments* lines, int textHeight);

    int Pixels(int points) const { return FromPunctsToPixels(points, resolution); }
    bool IsInsideRegion(const CSRect& rect) const { return regionRect.Contains(rect) && region->Contains(rect); }
    CArray<const CLineFragment*> LinesMeeting(const CSRect& rect) const;
    // That of the chart's own texts, else that of the region.
    int TextHeightIn(const CChart& chart) const;

    virtual void CreateChartsHypotheses() = 0;
    virtual void BuildCharts();
    // Whether the rectangle grew.
    virtual bool BuildChart(CChart& chart) const;
    virtual bool HasCloseObjectInChart(const CChart& chart, const CRectangularArea& object) const;
    virtual bool IsLineAddingAllowed(const CLineFragment& line, const CChart& chart) const;
    // Whether anything was merged.
    virtual bool MergeCharts();
    virtual bool ShouldMergeCharts(const CChart& first, const CChart& second) const;
    virtual CAnchors CollectAnchors(const CChart& chart) const;
    virtual void FilterCharts(bool isPreliminary);

    // A penalty is a quality: the best one costs nothing, the worst rules the chart out.
    virtual CQuality CalculateChartQuality(const CChart& chart) const;
    virtual CQuality CalcPenaltyForTextColumn(const CChart& chart, const CAdditionalTextBlock& text) const;
    // How well a graphic fragment suits the chart. Here: as a bit of text or a speck.
    virtual CQuality CalcQualityOfTheWordFragment(const CWordFragment& word, const CChart& chart) const;
    CQuality CalcAsGarbagePenalty(const CChart& chart, const CRectangularArea& area) const;
    // How much the fragment looks like a drawn line no thicker than about so many pixels.
    static CQuality CalcQualityAsTrace(const CWordFragment& word, int thickness);

private:
    CArray<CSRect> buildedHypothesesRects;

    CArray<const CRasterComponent*> findLargeComponents() const;
    void estimateCharts(bool isPreliminary);
    void makeTextBlocks();
    void filterChartsByIntersection();

    CSRect calcRectToInvestigate(const CChart& chart) const;
    void performOneStepOfChartBuild(CChart& chart, CSRect& previous) const;
    void addLinesToChart(const CArray<CSRect>& areas, CChart& chart) const;
    bool hasNearbyChartObject(const CChart& chart, const CLineFragment& line) const;
    bool isStandaloneLine(const CLineFragment& line, const CChart& chart) const;
    int stackingDistance() const;
    int groupToSide(const CLineFragment& line, const CChart& chart, TSide side) const;
    CArray<const CLineFragment*> getLinesInRectNotFromChart(
        const CSRect& band, const CChart& chart, const CLineFragment& line) const;
    CArray<const CLineFragment*> leaveOnlySeparateLines(
        const CSRect& band, CArray<const CLineFragment*> candidates, const CLineFragment& line) const;
    void addWordFragmentsToChart(const CArray<CSRect>& areas, CChart& chart) const;
    CArray<const CWordFragment*> calcObjectsAndLinesInRect(const CSRect& area, const CArray<CSRect>& stepAreas) const;
    bool isInStepLine(const CWordFragment& word, const CArray<CSRect>& stepAreas) const;
    void addSeparatorsToChart(const CSRect& rect, CChart& chart) const;
    template<class T>
    void addGraphicObjectsToChart(const CArray<const T*>& objects, const CSRect& area, CChart& chart) const;
    bool shouldAddGraphicObjectToChart(const CChart& chart, const CSRect& area, const CRectangularArea& object) const;

    CQuality calcPenaltyForSize(const CChart& chart) const;
    CQuality calcPenaltyForTextColumns(const CChart& chart) const;
    CQuality calcPenaltyForSeparatorsSplitting(const CChart& chart) const;
    CQuality calcPenaltyForStrangeWordFragments(const CChart& chart) const;
    CQuality calcAsTextPenalty(const CWordFragment& word) const;
    CQuality calcPenaltyForBigBlackComponent(const CChart& chart, const CWordFragment& word) const;
};

// A line of good text nearly as long as the chart: rather a part of the running text than a label.
bool IsLongTextLine(const CLineFragment& line, const CChart& chart);

} // namespace Paginax
