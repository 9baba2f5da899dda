// Gathers the separators, boxes and grounds of the region, and corrects the hypotheses by them and by the text.
#include "elements/pictures/extractor/PicturesExtractor.Hypothesis.h"

#include "elements/separators/SeparatorsBoxesBuilder.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/Selection.h"

#include <unordered_set>

namespace Paginax {
namespace {

// The frames of pictures are more often broken than those of text.
constexpr rational maxBoxSeparatorDistanceInPuncts{ 12, 1 };

// One of the rectangles overlaps the separator and covers its thickness, give or take a pixel.
bool isInsideRects(const CPageSeparator& separator, const CArray<CSRect>& rects)
{
    const TAxis across = CrossAxis(separator.Axis());
    return std::ranges::any_of(rects, [&](const CSRect& rect) {
        return separator.Overlaps(rect)
            && rect.Interval(across).Inflated(1).Contains(separator.Rect().Interval(across));
    });
}

// The objects that meet the region and stick out of its rectangle by no more than the margin.
auto findObjectsAround(const auto& collection, const Image::IRegion* region, int margin)
{
    const CSRect regionRect = region->Rect();
    return Filtered(collection.GetRectObjects(regionRect), [&](const CRectangularArea* object) {
        return object->IsInsideRect(regionRect.Inflated(margin)) && HasRegionIntersection(object, region, regionRect);
    });
}

// Those that frame none of the boxes.
CArray<const CRectangularArea*> correctSeparatorsBySeparatorBoxes(
    const CArray<CSeparatorsBox>& boxes, const CArray<CSeparatorVariant>& separators)
{
    std::unordered_set<const CPageSeparator*> framing;
    for (const CSeparatorsBox& box : boxes) {
        for (const CSeparatorVariant& separator : box.GetSeparators())
            framing.insert(separator.GetAnySeparator());
    }
    CArray<const CRectangularArea*> freeAreas;
    for (const CSeparatorVariant& separator : separators) {
        if (!framing.contains(separator.GetAnySeparator()))
            freeAreas.push_back(separator.GetAnySeparator());
    }
    return freeAreas;
}

} // namespace

// All but those of the tables and charts.
CArray<CSeparatorVariant> CPicturesExtractor::extractSeparators() const
{
    CArray<CSeparatorVariant> separators;
    const auto addSeparators = [&](const auto& collection) {
        for (const auto* separator : findObjectsAround(collection, region, lineHeight)) {
            if (!isInsideRects(*separator, structureRects))
                separators.emplace_back(separator);
        }
    };
    addSeparators(extractedObjects->HorzBlackSeparators());
    addSeparators(extractedObjects->VertBlackSeparators());
    addSeparators(extractedObjects->HorzDottedSeparators());
    addSeparators(extractedObjects->VertDottedSeparators());
    addSeparators(extractedObjects->HorzGradientSeparators());
    addSeparators(extractedObjects->VertGradientSeparators());
    return separators;
}

CPicturesExtractor::CBoxes CPicturesExtractor::findSeparatorsBoxes() const
{
    if (!correctBySeparatorsBoxes)
        return {};
    CSeparatorsBoxesBuilder builder(region, extractedObjects->Resolution());
    for (const CSeparatorVariant& separator : extractSeparators())
        builder.AddSeparator(separator);
    builder.SetMaxSeparatorDistanceInPuncts(maxBoxSeparatorDistanceInPuncts);
    return builder.Build();
}

CPicturesExtractor::CNearbyObjects CPicturesExtractor::collectNearbyObjects(const CBoxes& boxes) const
{
    CNearbyObjects objects;
    for (const auto& [paragraph, quality] : pictureParagraphs)
        AppendArray(PointersOf(paragraph->GetLines()), objects.paragraphLines);
    AppendArray(findObjectsAround(extractedObjects->InvertedZones(), region, lineHeight), objects.invertedZones);
    for (const CSeparatorsBox& box : boxes)
        objects.boxAreas.push_back(&box);
    objects.freeSeparators = correctSeparatorsBySeparatorBoxes(boxes, extractSeparators());
    for (const CTextureArea* area : extractedObjects->TextureAreas().GetRectObjects(regionRect)) {
        if (IsObjectInsideRegion(area, region, regionRect))
            objects.textureAreas.push_back(area);
    }
    return objects;
}

void CPicturesExtractor::correctHypotheses(
    CHypotheses& hypotheses, const CBoxes& boxes, const CLineFragments& lines) const
{
    const CNearbyObjects objects = collectNearbyObjects(boxes);
    while (mergeHypothesesWithObjects(hypotheses, objects))
        mergeHypotheses(hypotheses);
    if (expandHypothesesByGradientObjects(hypotheses))
        mergeHypotheses(hypotheses);

    defineHypothesesBounds(hypotheses, boxes);
    deflateHypothesesByText(hypotheses, lines, objects.Obstacles(), TC_MoveSides);
    inflateHypothesesByText(hypotheses, lines, TC_MoveSides);
}

// An image of the source document grows to its own rectangle and no further.
void CPicturesExtractor::correctXRasterHypotheses(
    CHypotheses& hypotheses, const CBoxes& boxes, const CLineFragments& lines) const
{
    if (hypotheses.empty())
        return;
    defineHypothesesBounds(hypotheses, boxes);
    const CArray<CSRect> xRects = extractXRasterImageRects(hypotheses);
    deflateHypothesesByText(hypotheses, lines, collectNearbyObjects(boxes).Obstacles(), TC_MoveSides);
    inflateXRasterHypothesesByText(hypotheses, lines, TC_MoveSides, xRects);
}

// The single picture of a region cannot give way to text, and pays for it in quality.
void CPicturesExtractor::correctHypothesis(
    CPictureHypothesis& hypothesis, const CBoxes& boxes, const CLineFragments& lines) const
{
    const CNearbyObjects objects = collectNearbyObjects(boxes);
    mergeHypothesisWithObjects(hypothesis, objects);
    expandHypothesisByGradientObjects(hypothesis);
    defineHypothesisBounds(hypothesis, boxes);
    deflateHypothesisByText(hypothesis, lines, objects.Obstacles(), TC_Penalize);
    inflateHypothesisByText(hypothesis, lines, TC_Penalize);
}

} // namespace Paginax
