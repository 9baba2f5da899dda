// Finds line graphs. One starts from a fragment that looks like a curve, or from a large sparse component.
#pragma once

#include "elements/charts/GraphicChart.h"
#include "elements/charts/common/SpecialChartsExtractor.h"

namespace Paginax {

// Seeds graphs from curve-like fragments and from components, then merges those that lie close and
// do not differ in axes. BuildCharts merges once more, because the axes and legends added to a
// chart make it grow. The quality is a product of separate penalties, so each of them can only be
// judged together with the rest.
class CGraphicChartsExtractor : public CSpecialChartsExtractor {
public:
    CGraphicChartsExtractor(const Image::IRegion* region, const Folimar::IPageObjects* pageObjects,
        const CLineFragments* lines, int textHeight);

protected:
    void CreateChartsHypotheses() override;
    void BuildCharts() override;
    bool ShouldMergeCharts(const CChart& first, const CChart& second) const override;
    CQuality CalculateChartQuality(const CChart& chart) const override;
    CQuality CalcQualityOfTheWordFragment(const CWordFragment& word, const CChart& chart) const override;

private:
    // NonText includes SureNonText. Fragments of middling text quality count in NonText alone, and
    // those that are neither sure text nor as large as the text height count nowhere.
    struct CTextAreas {
        int64_t Text = 0;
        int64_t NonText = 0;
        int64_t SureNonText = 0;
    };

    void createWordHypotheses();
    // Must run after createWordHypotheses: components inside a curve already found there are
    // skipped.
    void createComponentHypotheses();
    bool canBeGraphicChartSeed(const CWordFragment& word) const;
    bool hasIntersectionWithInvertedZone(const CSRect& rect) const;
    bool canBeGraphicChartSeedWithSeparators(const CRasterComponent& component) const;
    bool canBeGraphicChartSeedWithoutSeparators(const CRasterComponent& component) const;
    CTextAreas calculateTextAreas(const CSRect& rect) const;
    void addCoordinateAxis();

    CQuality calcAsGraphicPartPenalty(const CChart& chart, const CWordFragment& word) const;
    CQuality calcGraphicSizePenalty(const CChart& chart) const;
    CQuality calcSingleTextPenalty(const CChart& chart) const;
    bool isSingleText(const CSRect& text, const CChart& chart) const;
    CQuality calcInvertedZoneIntersectionPenalty(const CChart& chart) const;
    CQuality calcFewNonTextWordsPenalty(const CChart& chart) const;
    std::optional<CSRect> findSeparatorBox(const CChart& chart) const;
    CQuality calcPicturePartPenalty(const CChart& chart) const;
};

} // namespace Paginax
