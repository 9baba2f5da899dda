// Finds flowcharts. It gathers the boxes of the region when it is made; those that touch or are joined by connectors
// are one hypothesis.
#pragma once

#include "elements/charts/FlowChart.h"
#include "elements/charts/common/SpecialChartsExtractor.h"

namespace Paginax {

// Looks for flowcharts in two stages over shared candidate lists. The build and find methods fill
// the three lists of box candidates and the filter methods thin them out. The hypothesis and
// quality methods are const: they cannot change the lists and hand back their findings as a result
// or through the chart and the index set passed to them. Quality is worked out from the whole
// chart down to single boxes, words and separators.
class CFlowChartsExtractor : public CSpecialChartsExtractor {
public:
    CFlowChartsExtractor(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
        const CLineFragments* lines, int textHeight);

    // The object ends at a side of the box, rather than running through it.
    static bool canBeConnectorOf(const CRectangularArea& object, const CRectangularArea& box, int resolution);
    // The fragment is a thin open line.
    static bool canBeConnector(const CWordFragment& word, int resolution);

protected:
    void CreateChartsHypotheses() override;
    bool HasCloseObjectInChart(const CChart& chart, const CRectangularArea& object) const override;
    bool ShouldMergeCharts(const CChart& first, const CChart& second) const override;
    CAnchors CollectAnchors(const CChart& chart) const override;
    void FilterCharts(bool isPreliminary) override;
    CQuality CalculateChartQuality(const CChart& chart) const override;
    CQuality CalcQualityOfTheWordFragment(const CWordFragment& word, const CChart& chart) const override;

private:
    // Only declared here, which is enough for references and return types. Code that creates or
    // reads one needs the full definition first.
    struct CIndicesSet;
    struct CConnectorEnd;

    // The candidates. The first are ordered by top.
    CArray<CSeparatorsBox> separatorsBoxes;
    // Raw pointers do not keep the fragments alive, so the page objects must outlive the
    // extractor. The same holds for the inverted zones below, while the separator boxes are held
    // by value.
    CArray<const CWordFragment*> boxlikeObjects;
    CArray<const CInvertedZone*> boxlikeInvertedZones;

    // Boxes
    void buildSeparatorsBoxes();
    bool isFlowChartLikeSeparator(const CSeparatorVariant& separator) const;
    void filterSeparatorBoxes();
    // Takes no chart, so it has to judge by the box alone, before it is known what the box may be
    // joined to.
    CQuality calculateAprioriPenaltyForConnectorAbsence(const CSeparatorsBox& box) const;
    void findBoxlikeObjects();
    bool isBoxlikeObject(const CWordFragment& word) const;
    void filterBoxesBySize();
    void filterSeparatorsBoxesByInvertedZones();
    bool shouldFilterSeparatorBoxByInvertedZones(const CSeparatorsBox& box) const;
    void filterSeparatorsBoxesByText();
    bool shouldFilterSeparatorBoxByText(const CSeparatorsBox& box) const;
    CArray<const CWordFragment*> getWordFragments(const CSRect& rect) const;
    void filterNestedSeparatorsBoxes();
    // Both rectangles have the same type, so a swapped call still compiles. The inner one goes
    // first.
    bool hasTextAround(const CSRect& inner, const CSRect& outer) const;
    // The counterpart of filterSeparatorsBoxesByInvertedZones: there the zones decide about the
    // boxes, here the boxes about the zones. Swapping the two steps can change which candidates
    // survive.
    void filterBoxlikeInvertedZoneBySeparatorBoxes();

    // Hypotheses
    void addBoxesByIntersection(CFlowChart& chart, CIndicesSet& used) const;
    // Changes both the chart and the set in place. Pass the same set on from
    // addBoxesByIntersection, or what that step has taken is forgotten.
    bool addNeighbourBoxes(CFlowChart& chart, CIndicesSet& used) const;
    bool shouldAddBoxToFlowChart(const CFlowChart& chart, const CRectangularArea& box) const;
    bool hasConnector(const CSRect& gap, const CRectangularArea& box, const CFlowChart& chart) const;
    bool hasTextBetween(const CFlowChart& first, const CFlowChart& second) const;

    // Quality
    CQuality calcPenaltyForBoxesSplitting(const CFlowChart& chart) const;
    CQuality calcForBoxSplitPenalty(const CFlowChart& chart, const CSRect& box) const;
    CQuality calcForTextStickingOutOfBoxesPenalty(const CFlowChart& chart) const;
    CQuality calcForTextStickingOutOfBoxPenalty(const CFlowChartElement& element) const;
    // The lowest of three levels: the chart, one element of it, one word at that element. A change
    // here is felt in the quality of the whole chart.
    CQuality penaltyForWordStickingOut(const CFlowChartElement& element, const CWordFragment& word) const;
    CQuality calcForBoxesIntersectionPenalty(const CFlowChart& chart) const;
    CQuality calcForBadBoxIntesectionPenalty(const CFlowChartElement& first, const CFlowChartElement& second) const;
    CQuality calcForStrangeSeparatorsPenalty(const CFlowChart& chart) const;
    CQuality calcForStrangeSeparatorPenalty(const CFlowChart& chart, const CPageSeparator& separator) const;
    CQuality calcNonTextNearElementsQuality(const CFlowChart& chart) const;
    // Objects of different kinds come back through their common base, so callers can rely on their
    // geometry only. The pointers are borrowed.
    CArray<const CRectangularArea*> getNonTextObjectsNearRect(const CSRect& rect) const;
    bool canUseAsNonTextNearElement(const CWordFragment& word) const;
    CQuality calcTextInElementsQuality(const CFlowChart& chart) const;
    CQualityPerPiece estimateTextInElement(const CFlowChartElement& element) const;

    // Connectors
    CQuality calcAsConnectorPenalty(const CFlowChart& chart, const CWordFragment& word) const;
    CQuality calcThickTraceQuality(const CWordFragment& word) const;
    CQuality calcConnectingQuality(const CFlowChart& chart, const CWordFragment& word) const;
    // The result may be empty, so test it before passing the two points on to calcEndsQuality,
    // which takes plain points and cannot tell that there were none.
    std::optional<std::pair<CPoint, CPoint>> getConnectorEnds(const CWordFragment& word) const;
    CQuality calcEndsQuality(const CFlowChart& chart, CPoint start, CPoint end) const;
    CConnectorEnd findChartTextElementConnectorEnd(const CFlowChart& chart, CPoint point) const;
    CQuality calcAsSeparatorConnectorPenalty(const CFlowChart& chart, const CPageSeparator& separator) const;
    // Sees the word without its chart, as calcThickTraceQuality does, so nothing about the
    // neighbouring boxes can count here.
    CQuality calcAsArrowPenalty(const CWordFragment& word) const;
};

} // namespace Paginax
