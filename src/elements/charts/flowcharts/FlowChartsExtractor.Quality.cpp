// Judging a flowchart. Before post-building the boxes are empty, so only they and their connections count.
#include "elements/charts/flowcharts/FlowChartsExtractor.h"

#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {
namespace {

// The most that it costs when two boxes overlap badly, a box is cut by the chart, or separators connect nothing.
constexpr CQuality maxPenaltyForIntersection{ 341 };
constexpr CQuality maxForFlowchartElementOverlapPenalty{ 512 };
constexpr CQuality maxPenaltyForSeparators{ 896 };
// How deep the chart may cut into a box. In points.
constexpr CFuzzyThreshold boxCutDepth{ 1, 12 };
constexpr CFuzzyThreshold boxesCount{ 1, 3 };
// A word with so much on either side of a border rules the box out. In square points.
constexpr int maxCutWordArea = 16;

// A connector lies this near its box and is this long. In inches.
constexpr rational connectorDistance{ 1, 25 };
constexpr rational minConnectorLength{ 1, 12 };
// A fragment is no connector when it is better text, has so many strokes a row, or is a solid block.
constexpr CQuality MaxNonTextQuality{ 512 };
constexpr int textRunsPerRow = 5;
constexpr rational maxConnectorDensity{ 19, 20 };
constexpr CFuzzyThreshold connectedShare{ rational(1, 2), rational(3, 4) };

// The area of the text outside the boxes against that of the boxes.
constexpr CFuzzyThreshold outerTextShare{ rational(1), rational(5, 2) };
constexpr CQuality mixedInversionPenalty{ 512 };
// An element may hold drawing over this share of it at no cost, and is no element from half of it on.
constexpr rational freeDrawingShare{ 1, 3 };
// An element lies in a larger text when more than this share of it is covered by its text blocks.
constexpr rational minInTextShare{ 1, 5 };

struct CTextWeights {
    int64_t Left = 0;
    int64_t Right = 0;
};

// The areas of text on the two sides of a vertical separator. What it covers counts for both.
CTextWeights getTextWeights(const CRectangularArea& separator, const CChart::CTexts& blocks)
{
    CTextWeights weights;
    for (const auto& block : blocks) {
        const int height = VerticalOverlap(block->Rect(), separator.Rect());
        weights.Left += WideProduct(height, std::max(0, std::min(block->Right(), separator.Right()) - block->Left()));
        weights.Right += WideProduct(height, std::max(0, block->Right() - std::max(block->Left(), separator.Left())));
    }
    return weights;
}

// A sure separator that has so much text on either side rules the box out.
CQuality calcTextSplitPenalty(const CPageSeparator& separator, const CChart::CTexts& blocks, int64_t maxWeight)
{
    const CTextWeights weights = getTextWeights(separator, blocks);
    return FallingRamp(std::min(weights.Left, weights.Right), 0, maxWeight)
        .Softened((separator.Quality() * separator.Quality()).Complement());
}

// The object is a part of the box, or the ground of a dark one, and so no connector.
bool hasLargeOverlappingWithElement(const CRectangularArea& object, const CFlowChartElement& element)
{
    const CSRect common = object.Rect() & element.Rect();
    return (2 * common.Width() > object.Width() && 2 * common.Height() > object.Height())
        || (element.GetInvertedZone() != nullptr && object.Rect().Contains(element.Rect()));
}

CQuality calcBoxesCountPenalty(const CFlowChart& chart)
{
    return boxesCount.Above(SizeOf(chart.GetElements()));
}

CQuality calcTextAreaVsElementsAreaQuality(const CFlowChart& chart)
{
    if (!chart.IsPostbuilded())
        return BestQuality;
    const int64_t boxesArea = TotalArea(chart.GetElements());
    VEXO_ASSUME(boxesArea >= 1);
    const int64_t textArea = SumOf(chart.GetTexts(),
        [&](const auto& text) { return text->Area() - TotalAreaInside(chart.GetElements(), text->Rect()); });
    return outerTextShare.Below(rational(textArea, boxesArea));
}

CQuality calcPenaltyForGraphicInBoxes(const CFlowChart& chart)
{
    return QualityOfAll(chart.GetElements(), [](const auto& element) {
        if (!element->IsSeparatorsBox())
            return BestQuality;
        const int64_t drawingArea = SumOf(element->GetGraphicObjects(), [](const CWordFragment* word) {
            VEXO_ASSUME(word->TextQuality().IsDefined());
            return word->TextQuality().Complement().RoundedPartOf(word->Area());
        });
        return FallingRamp(drawingArea, freeDrawingShare.TruncOf(element->Area()), element->Area() / 2);
    });
}

} // namespace

CQuality CFlowChartsExtractor::CalculateChartQuality(const CChart& anyChart) const
{
    const CFlowChart& chart = CheckCast<CFlowChart>(anyChart);
    return CSpecialChartsExtractor::CalculateChartQuality(chart) * calcPenaltyForBoxesSplitting(chart)
        * calcBoxesCountPenalty(chart) * calcForTextStickingOutOfBoxesPenalty(chart)
        * calcForBoxesIntersectionPenalty(chart) * calcForStrangeSeparatorsPenalty(chart)
        * calcNonTextNearElementsQuality(chart) * calcTextAreaVsElementsAreaQuality(chart)
        * calcTextInElementsQuality(chart) * calcPenaltyForGraphicInBoxes(chart);
}

CQuality CFlowChartsExtractor::calcPenaltyForBoxesSplitting(const CFlowChart& chart) const
{
    CArray<CSRect> boxes = RectsOf(separatorsBoxes);
    AppendArray(RectsOf(boxlikeObjects), boxes);
    AppendArray(RectsOf(boxlikeInvertedZones), boxes);
    return QualityOfAll(boxes, [&](const CSRect& box) { return calcForBoxSplitPenalty(chart, box); });
}

CQuality CFlowChartsExtractor::calcForBoxSplitPenalty(const CFlowChart& chart, const CSRect& box) const
{
    if (!chart.Overlaps(box) || chart.Rect().Contains(box) || chart.IsInsideRect(box))
        return BestQuality;
    const int depth = (box & chart.Rect()).MinDimension();
    return boxCutDepth.Times(Pixels(1)).Below(depth).Softened(maxForFlowchartElementOverlapPenalty);
}

CQuality CFlowChartsExtractor::calcForTextStickingOutOfBoxesPenalty(const CFlowChart& chart) const
{
    return QualityOfAll(
        chart.GetElements(), [&](const auto& element) { return calcForTextStickingOutOfBoxPenalty(*element); });
}

CQuality CFlowChartsExtractor::calcForTextStickingOutOfBoxPenalty(const CFlowChartElement& element) const
{
    const CSRect outside = element.CalcTextsStickingOutRect();
    if (outside.IsEmpty())
        return BestQuality;
    const CSRect texts = GetBoundingRect(element.GetTextBlocks());
    const bool isInLargerText = IntersectionArea(texts, element.Rect()) > minInTextShare.FloorOf(element.Area())
        && texts.Area() > 2 * element.Area();
    if (isInLargerText)
        return WorstQuality;

    return QualityOfAll(extractedObjects.WordFragments().GetRectObjects(outside), [&](const CWordFragment* word) {
        const bool isCut = HasObjectRectIntersection(*word, outside) && element.HasIntersection(word->Rect())
            && !word->IsInsideRect(element.Rect());
        return isCut ? penaltyForWordStickingOut(element, *word) : BestQuality;
    });
}

CQuality CFlowChartsExtractor::penaltyForWordStickingOut(
    const CFlowChartElement& element, const CWordFragment& word) const
{
    const int64_t inside = IntersectionArea(word.Rect(), element.Rect());
    return FallingRamp(std::min(inside, word.Area() - inside), -1, maxCutWordArea * Square(Pixels(1)));
}

CQuality CFlowChartsExtractor::calcForBoxesIntersectionPenalty(const CFlowChart& chart) const
{
    const auto& elements = chart.GetElements();
    CQuality penalty = BestQuality;
    for (int i = 0; i < SizeOf(elements); ++i) {
        for (int j = i + 1; j < SizeOf(elements); ++j)
            penalty *= calcForBadBoxIntesectionPenalty(*elements[i], *elements[j]);
    }
    return penalty;
}

// Boxes may touch or nest; worst is when about half of the smaller lies in the larger.
CQuality CFlowChartsExtractor::calcForBadBoxIntesectionPenalty(
    const CFlowChartElement& first, const CFlowChartElement& second) const
{
    const int margin = textHeight / 2;
    if (!first.Rect().Inflated(margin).Intersects(second.Rect()))
        return BestQuality;
    const bool isFirstLarger = first.Area() > second.Area();
    const CSRect& larger = (isFirstLarger ? first : second).Rect();
    const CSRect& smaller = (isFirstLarger ? second : first).Rect();
    if (larger.Inflated(-margin).Contains(smaller))
        return BestQuality;

    const int64_t area = WideProduct(smaller.Width() + margin, smaller.Height() + margin);
    const CFuzzyInterval badOverlap{ 0, area / 2, 3 * area / 5, area + 1 };
    const CQuality isBad = badOverlap.Contains(IntersectionArea(larger, smaller.Inflated(margin)));
    return isBad.Complement().Softened(maxPenaltyForIntersection);
}

// The separators that post-building leaves with the chart should be its connectors.
CQuality CFlowChartsExtractor::calcForStrangeSeparatorsPenalty(const CFlowChart& chart) const
{
    CArray<const CPageSeparator*> separators;
    AppendArray(chart.GetDottedSeparators(), separators);
    AppendArray(chart.GetBlackSeparators(), separators);
    const auto penaltyOf = [&](const auto* separator) { return calcForStrangeSeparatorPenalty(chart, *separator); };
    return QualityOfAll(separators, penaltyOf).Softened(maxPenaltyForSeparators);
}

CQuality CFlowChartsExtractor::calcForStrangeSeparatorPenalty(
    const CFlowChart& chart, const CPageSeparator& separator) const
{
    return std::max(calcAsSeparatorConnectorPenalty(chart, separator), CalcAsGarbagePenalty(chart, separator));
}

// Most boxes must have something like a connector at them.
CQuality CFlowChartsExtractor::calcNonTextNearElementsQuality(const CFlowChart& chart) const
{
    VEXO_ASSUME(!chart.GetElements().empty());
    const int margin = std::max(connectorDistance.TruncOf(resolution), 1);
    const int connectedCount = CountIf(chart.GetElements(), [&](const auto& element) {
        const auto objects = getNonTextObjectsNearRect(element->Rect().Inflated(margin) & chart.Rect());
        return std::ranges::any_of(objects, [&](const CRectangularArea* object) {
            return object->Rect().MaxDimension() >= minConnectorLength.TruncOf(resolution)
                && !hasLargeOverlappingWithElement(*object, *element);
        });
    });
    return connectedShare.Above(rational(connectedCount, SizeOf(chart.GetElements())));
}

CArray<const CRectangularArea*> CFlowChartsExtractor::getNonTextObjectsNearRect(const CSRect& rect) const
{
    CArray<const CRectangularArea*> objects;
    CollectSeparators(extractedObjects, &IExtractedObjects::BlackSeparators, rect, objects);
    CollectSeparators(extractedObjects, &IExtractedObjects::DottedSeparators, rect, objects);
    for (const CWordFragment* word : extractedObjects.WordFragments().GetRectObjects(rect)) {
        if (canUseAsNonTextNearElement(*word))
            objects.push_back(word);
    }
    return objects;
}

bool CFlowChartsExtractor::canUseAsNonTextNearElement(const CWordFragment& word) const
{
    if (word.TextQuality() > MaxNonTextQuality)
        return false;
    if (word.RasterInfo() == nullptr)
        return true;
    const CRasterStatistics& ink = word.RasterInfo()->Statistics();
    return ink.horizontalRuns < textRunsPerRow * word.Height()
        && (ink.blackPixels <= maxConnectorDensity.FloorOf(word.Area())
            || word.Rect().MinDimension() <= minConnectorLength.TruncOf(resolution));
}

CQuality CFlowChartsExtractor::calcTextInElementsQuality(const CFlowChart& chart) const
{
    if (!chart.IsPostbuilded() || chart.GetElements().empty())
        return BestQuality;
    return CQuality::CombineGeometricQualities(
        Mapped(chart.GetElements(), [&](const auto& element) { return estimateTextInElement(*element); }));
}

// A box holds one text, not columns. It counts by the area of that text.
CQualityPerPiece CFlowChartsExtractor::estimateTextInElement(const CFlowChartElement& element) const
{
    const CChart::CTexts& blocks = element.GetTextBlocks();
    const int64_t textArea = TotalArea(blocks);
    const int invertedCount = CountIf(blocks, &CAdditionalTextBlock::IsInverted);

    CQuality quality = 0 < invertedCount && invertedCount < SizeOf(blocks) ? mixedInversionPenalty : BestQuality;
    for (const CWhiteSeparator* gutter : extractedObjects.VertWhiteSeparators().GetRectObjects(element.Rect()))
        quality *= calcTextSplitPenalty(*gutter, blocks, textArea / 2 + 1);
    for (const CGradientSeparator* edge : extractedObjects.VertGradientSeparators().GetRectObjects(element.Rect()))
        quality *= calcTextSplitPenalty(*edge, blocks, textArea + 1);
    return { quality, textArea + 1 };
}

} // namespace Paginax
