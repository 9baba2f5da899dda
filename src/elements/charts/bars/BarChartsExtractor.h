// Finds bar charts. Where many parallel separators end lies a base; the things that stand on it near each other are a
// group, and each group is a hypothesis.
#pragma once

#include "elements/charts/BarChart.h"
#include "elements/charts/common/SpecialChartsExtractor.h"

namespace Paginax {

// Each base yields hypotheses for both bar directions and both sides, even for groups where no bar
// is found. Building then merges the charts before it looks for axes and legends, and rebuilds a
// chart each time one of these is added.
class CBarChartsExtractor : public CSpecialChartsExtractor {
public:
    CBarChartsExtractor(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
        const CLineFragments* lines, int textHeight);

protected:
    void CreateChartsHypotheses() override;
    void BuildCharts() override;
    // An unknown width, -1, matches any other. At text height 24, positions and widths may differ
    // by 4 pixels.
    bool ShouldMergeCharts(const CChart& first, const CChart& second) const override;
    bool IsLineAddingAllowed(const CLineFragment& line, const CChart& chart) const override;
    CQuality CalculateChartQuality(const CChart& chart) const override;
    CQuality CalcPenaltyForTextColumn(const CChart& chart, const CAdditionalTextBlock& text) const override;
    CQuality CalcQualityOfTheWordFragment(const CWordFragment& word, const CChart& chart) const override;

private:
    using CAreas = CArray<const CRectangularArea*>;

    // Ends are counted by their offset from the region's start, then summed over neighbouring
    // positions, so that ends a few pixels apart still add up to one base.
    void createHypotheses(TAxis barsAxis);
    // A run of sufficient counts gives one base, at its maximum: with counts 0 3 5 6 4 1 and a
    // region starting at 100, the base is at 103.
    void createHypothesesAtPoints(const CArray<int>& histogram, TSide baseSide);
    void createHypothesesAtPoint(const CBarsBase& base);
    CSRect stripAlong(const CBarsBase& base, int halfWidth) const;
    CAreas getSeparatorsAt(const CBarsBase& base) const;
    // Sorted along the stacking axis, as createHypothesesRects requires. Raster components count
    // only for upright bars.
    CAreas getBarCandidatesWithPosition(const CBarsBase& base) const;
    // With text height 20, 300 pixels to the inch and a region 1200 wide, components of 400 or
    // wider are dropped.
    CAreas getRasterComponentsWithPosition(const CSRect& strip) const;
    // A single sweep that never steps back, so both arrays must be sorted by low edge. If C lies
    // too far from A and B, it closes their group and is itself lost; the next group starts at D.
    CArray<CSRect> createHypothesesRects(const CAreas& separators, const CAreas& candidates, TAxis stacking) const;
    void createHypothesis(const CSRect& group, const CBarsBase& base);
    void addCoordinateAxis();

    CQuality calcAsBarPartQuality(const CBarChart& chart, const CWordFragment& word) const;
    const CSRect* findBarAt(const CBarChart& chart, const CWordFragment& word) const;
    CQuality calcAsMultyBarsQuality(const CBarChart& chart, const CWordFragment& word) const;

    CQuality calcSizePenalty(const CBarChart& chart) const;
    CQuality calcForTextCountPenalty(const CBarChart& chart) const;
    int getLineWeightInsideRect(const CSRect& rect) const;
    CQuality calcTextInBarsPenalty(const CBarChart& chart) const;
    CQuality calcTextBetweenBarsPenalty(const CBarChart& chart) const;
    CQuality calcBarsStartPosPenalty(const CBarChart& chart) const;
    CArray<const CBlackSeparator*> getParallelSeparators(const CBarChart& chart) const;
    CQuality calcBarsPosPenalty(const CBarChart& chart) const;
    CQuality calcWhiteBarsPenalty(const CBarChart& chart) const;
    CQuality penalizeForTooWhiteBar(const CSRect& bar, TAxis barsAxis) const;
    CQuality getOverlapWithTextureAreasQuality(const CSRect& rect) const;
    bool isBarBound(const CSRect& bar, const CBlackSeparator& separator) const;
    int barsBoundLength(const CBlackSeparator& separator, const CBarChart& chart) const;
    CQuality calcParallelSeparatorsPenalty(const CBarChart& chart) const;
    CQuality calcHorzBarsWithoutSupportBasePenalty(const CBarChart& chart) const;
    bool hasFewBarsHat(const CBarChart& chart) const;
    CQuality lineToBarsCorrespondentsPenalty(const CArray<CSRect>& bars, CArray<CSRect> labels) const;
};

} // namespace Paginax
