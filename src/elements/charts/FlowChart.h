// A chart of boxes joined by connectors.
#pragma once

#include "elements/charts/Chart.h"
#include "elements/separators/SeparatorsBox.h"

#include <paginax/platform/objects/Zones.h>

namespace Paginax {

// One box, made from exactly one source: a box of separators, an inverted zone, or a fragment that draws an outline.
class CFlowChartElement {
public:
    explicit CFlowChartElement(const CSeparatorsBox& box);
    explicit CFlowChartElement(const CInvertedZone* zone);
    explicit CFlowChartElement(const CWordFragment* word);

    const CSRect& Rect() const { return rect; }
    // The pixels of the region for a box-like fragment, else the area of the rectangle.
    int64_t Area() const;

    bool IsSeparatorsBox() const { return shapedSource() == nullptr; }
    // Empty, and null, for the sources that it was not made from.
    const CSeparatorsBox& GetSeparatorsBox() const { return separatorsBox; }
    const CInvertedZone* GetInvertedZone() const { return invertedZone; }
    const CWordFragment* GetBoxlikeWordFragment() const { return boxlikeWordFragment; }

    // By the source's own shape.
    bool HasIntersection(const CSRect& other) const;
    bool HasIntersection(const Image::IRegion* region) const;
    bool HasIntersection(const CFlowChartElement& other) const;
    bool HasSeparatorAsBorder(const CBlackSeparator* separator) const;
    // It is a box-like fragment with the region of this one.
    bool IsEqualTo(const CWordFragment* word) const;
    // The part of the texts' bounds that lies outside; all of them when they stick out in several directions.
    CSRect CalcTextsStickingOutRect() const;

    // What post-building has put into the box, ordered by left, top, right and bottom.
    const CArray<const CWordFragment*>& GetGraphicObjects() const { return graphicObjects; }
    const CArray<const CDottedSeparator*>& GetDottedSeparators() const { return dottedSeparators; }
    const CArray<const CBlackSeparator*>& GetBlackSeparators() const { return blackSeparators; }
    const CChart::CTexts& GetTextBlocks() const { return textBlocks; }
    void AddGraphicObject(const CWordFragment* word);
    void AddSeparatorObject(const CDottedSeparator* separator);
    void AddSeparatorObject(const CBlackSeparator* separator);
    void AddTextBlock(std::unique_ptr<CAdditionalTextBlock> block);

private:
    CSRect rect;
    CSeparatorsBox separatorsBox;
    const CWordFragment* boxlikeWordFragment = nullptr;
    const CInvertedZone* invertedZone = nullptr;
    CArray<const CWordFragment*> graphicObjects;
    CArray<const CDottedSeparator*> dottedSeparators;
    CArray<const CBlackSeparator*> blackSeparators;
    CChart::CTexts textBlocks;

    const CPageObject* shapedSource() const;
};

class CFlowChart : public CChart {
public:
    TChartType GetChartType() const override { return CT_Flowchart; }

    // Smallest area first.
    const CPointerArray<CFlowChartElement>& GetElements() const { return elements; }
    void AddSeparatorBox(const CSeparatorsBox& box);
    void AddSeparatorBox(const CInvertedZone* zone);
    void AddSeparatorBox(const CWordFragment* word);

    // Also moves what lies in a box into its element, so that the chart keeps the connectors and the text between.
    void DoPostBuildOperations() override;

protected:
    void DoAbsorbInternalObjects(CChart* other) override;

private:
    CPointerArray<CFlowChartElement> elements;

    void addFlowChartElement(std::unique_ptr<CFlowChartElement> element);
    void deleteFlowChartElementsDuplicates();
    void placeGraphicObjectsIntoBoxes();
    void placeTextBlocksIntoBoxes();
};

} // namespace Paginax
