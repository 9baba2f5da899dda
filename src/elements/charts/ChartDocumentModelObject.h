// A chart in a page hypothesis, with the text found inside it and its captions.
// Changes take effect on the rectangles and the quality at the next Update.
#pragma once

#include "elements/charts/Chart.h"
#include "elements/free_text/UnconstrainedText.h"
#include "elements/paragraphs/ParagraphDocumentModelObject.h"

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

class CChartDocumentModelObject : public CDocumentModelObject {
public:
    using CCaption = CArray<CPtr<const CParagraphDocumentModelObject>>;

    static CPtr<CChartDocumentModelObject> CreateObject(const CChart* chart);

    const CChartDocumentModelObjectStructure& GetStructure() const { return structure; }
    // The chart's; undefined until the first update.
    CQuality GetQuality() const { return quality; }
    void AddInternalText(const CUnconstrainedText* text) { structure.AddInternalText(text); }

    const CCaption& GetCaption(TSide side) const { return captions[side]; }
    const CCaption& GetHeader() const { return GetCaption(SD_Top); }
    const CCaption& GetFooter() const { return GetCaption(SD_Bottom); }
    const CCaption& GetLeftCaption() const { return GetCaption(SD_Left); }
    const CCaption& GetRightCaption() const { return GetCaption(SD_Right); }
    bool HasHeader() const { return !GetHeader().empty(); }
    bool HasFooter() const { return !GetFooter().empty(); }
    bool HasLeftCaption() const { return !GetLeftCaption().empty(); }
    bool HasRightCaption() const { return !GetRightCaption().empty(); }
    void SetCaption(TSide side, const CCaption& caption) { captions[side] = caption; }
    void SetHeader(const CCaption& caption) { SetCaption(SD_Top, caption); }
    void SetFooter(const CCaption& caption) { SetCaption(SD_Bottom, caption); }
    void SetLeftCaption(const CCaption& caption) { SetCaption(SD_Left, caption); }
    void SetRightCaption(const CCaption& caption) { SetCaption(SD_Right, caption); }

    // The rectangle comes to cover the structure and all captions.
    void Update();

private:
    friend CObjectMaker;

    CQuality quality;
    CChartDocumentModelObjectStructure structure;
    std::array<CCaption, AllSides.size()> captions;

    explicit CChartDocumentModelObject(const CChart* chart);
};

} // namespace Paginax
