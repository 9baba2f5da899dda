// A chart in a page hypothesis, with the text found inside it and its captions.
// Changes take effect on the rectangles and the quality at the next Update.
#pragma once

#include "elements/charts/Chart.h"
#include "elements/free_text/UnconstrainedText.h"
#include "elements/paragraphs/CaptionedObject.h"

namespace Paginax {

// The chart without its captions. The rectangle covers the chart and its inner texts.
class CChartDocumentModelObjectStructure : public CRectangularArea {
public:
    explicit CChartDocumentModelObjectStructure(const CChart* chart);

    // Never null.
    const CChart* GetChart() const { return chart; }
    const CArray<CPtr<const CUnconstrainedText>>& GetInternalTexts() const { return internalTexts; }

    void AddInternalText(const CUnconstrainedText* text) { internalTexts.emplace_back(text); }
    void Update();

private:
    CPtr<const CChart> chart;
    CArray<CPtr<const CUnconstrainedText>> internalTexts;
};

class CChartDocumentModelObject : public CCaptionedObject {
public:
    static CPtr<CChartDocumentModelObject> CreateObject(const CChart* chart);

    const CChartDocumentModelObjectStructure& GetStructure() const { return structure; }
    // The chart's; undefined until the first update.
    CQuality GetQuality() const { return quality; }
    void AddInternalText(const CUnconstrainedText* text) { structure.AddInternalText(text); }

    // The rectangle comes to cover the structure and all captions.
    void Update();

private:
    friend CObjectMaker;

    CQuality quality;
    CChartDocumentModelObjectStructure structure;

    explicit CChartDocumentModelObject(const CChart* chart);
};

} // namespace Paginax
