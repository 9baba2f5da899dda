// Finds what surrounds the plot of a graph or a bar chart: its coordinate axes, and their scales and titles.
#pragma once

#include "elements/charts/Chart.h"

namespace Paginax {

class IExtractedObjects;

// Null where there is none.
struct CCoordinateAxes {
    const CBlackSeparator* Vertical = nullptr;
    const CBlackSeparator* Upper = nullptr;
    const CBlackSeparator* Lower = nullptr;
};

class CAxisLocator {
public:
    // All is borrowed. The lines may be null.
    CAxisLocator(const Image::IRegion& region, const IExtractedObjects& extractedObjects, const CLineFragments* lines,
        int textHeight);

    // One horizontal axis at most; when there is a vertical one too, the two form a corner.
    CCoordinateAxes LocateCoordinateAxesFor(const CChart& chart) const;
    // Gives them to a chart that has no axis yet. Whether it got one.
    bool AddCoordinateAxisTo(CChartWithAxes& chart) const;

    // These add the words of a scale to the chart's text, and tell whether any was new.
    bool AddVerticalAxisLegend(CChart& chart) const;
    bool AddHorizontalAxisLegend(CChart& chart, bool isAxisAtTop) const;
    // Both, the vertical one first.
    bool AddAxesLegend(CChartWithAxes& chart) const;
    // Adds scales and titles made of whole lines. Whether both axes have both.
    bool AddGraphicChartAxisLegendUsingPreciseHeuristics(CChart& chart, bool isAxisAtTop) const;

private:
    using CWords = CArray<const CWordFragment*>;
    using CLines = CArray<const CLineFragment*>;

    struct CLegend {
        CLines Scale;
        CLines Title;
    };

    const Image::IRegion& region;
    const CSRect regionRect;
    const IExtractedObjects& extractedObjects;
    const int resolution;
    const CLineFragments* const lines;
    const int textHeight;
    const CArray<const CBlackSeparator*> horzSeparators;
    const CArray<const CBlackSeparator*> vertSeparators;

    CArray<const CBlackSeparator*> initSeparators(bool isVertical) const;
    bool spansChart(const CBlackSeparator& separator, const CChart& chart) const;
    const CBlackSeparator* findVerticalCoordinateAxisTo(const CChart& chart) const;
    void findHorizontalCoordinateAxesTo(const CChart& chart, CCoordinateAxes& axes) const;
    bool canBeCoordinateAxes(const CBlackSeparator& horizontal, const CBlackSeparator& vertical) const;

    // A legend lies beyond one side of the chart.
    CWords findLegendWords(const CSRect& searchRect) const;
    CWords findHorizontalLegendCandidates(const CChart& chart, TSide side, int depth) const;
    int calculateMeanGap(const CWords& words, const CChart& chart, TSide side, int nearestGap) const;
    void filterVertAxisLegendByLines(const CChart& chart, CWords& words) const;
    void filterHorzAxisLegendByLines(const CChart& chart, TSide side, int meanGap, CWords& words) const;
    bool isSureFalseLegend(const CLineFragment& line, const CChart& chart) const;

    CLegend findAxisLegendUsingPreciseHeuristics(const CChart& chart, TSide side) const;
    CLines findAxisLegendCandidates(const CChart& chart, TSide side) const;
    CLegend findAxisLegendFromTextBlocks(const CArray<CLines>& blocks, const CChart& chart, TSide side) const;
    bool isAxisScale(const CLines& block, const CChart& chart, TSide side) const;
    bool isAxisTitle(const CLines& block, const CChart& chart, TSide side) const;
};

} // namespace Paginax
