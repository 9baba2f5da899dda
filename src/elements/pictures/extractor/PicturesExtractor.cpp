#include "elements/pictures/extractor/PicturesExtractor.Hypothesis.h"

#include "elements/charts/ChartDocumentModelObject.h"
#include "elements/pictures/PictureQualityCalculator.h"
#include "elements/tables/structure/TableDocumentModelObject.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

constexpr CQuality minPictureQuality{ 256 };
// For a region without paragraphs.
constexpr int defaultLineHeightInPuncts = 6;

bool isSmallHypothesis(const CSRect& rect, int minSide, int sureSide, int64_t minArea)
{
    return rect.MinDimension() < minSide || (rect.MinDimension() < sureSide && rect.Area() < minArea);
}

// A picture may stick out of its region a little.
CPtr<Image::IRegion> calculateMaxPossibleRegion(const Image::IRegion* region, int lineHeight)
{
    return region->Inflated(lineHeight, lineHeight);
}

} // namespace

CPicturesExtractor::CPicturesExtractor(const Image::IRegion* region, const IExtractedObjects* objects,
    const IObjectsExtractionParams* params, const CArray<CPtr<const CParagraphDocumentModelObject>>& paragraphs,
    const CArray<CPtr<CTableDocumentModelObject>>& tables, const CArray<CPtr<CChartDocumentModelObject>>& charts,
    const CArray<CPtr<const CWordFragment>>& noiseWordFragments, bool useXRasterImages)
    : region(region)
    , regionRect(this->region->Rect())
    , extractedObjects(objects)
    , extractionParams(params)
{
    for (const auto& table : tables)
        structureRects.push_back(RectOf(table->GetStructure()));
    for (const auto& chart : charts)
        structureRects.push_back(RectOf(chart->GetStructure()));

    noiseWordFragmentsMap.AddObjects(Filtered(
        noiseWordFragments, [&](const CWordFragment* word) { return IsObjectInsideRegion(word, region, regionRect); }));
    for (const auto& paragraph : paragraphs)
        pictureParagraphs.push_back({ paragraph, calculateParagraphQuality(*paragraph) });
    lineHeight = calculateLineHeight();
    penalizePictureParagraphs();

    if (useXRasterImages) {
        for (const CWordFragment* word : extractedObjects->WordFragments().GetRectObjects(regionRect)) {
            if (word->IsXRasterImage())
                xRasterImagesMap.AddObject(word);
        }
    }
}

void CPicturesExtractor::Extract(CArray<CPtr<CPictureDocumentModelObject>>& pictures) const
{
    pictures.clear();
    CHypotheses hypotheses = createHypotheses();
    if (hypotheses.empty())
        return;

    const CBoxes boxes = findSeparatorsBoxes();
    const auto lines = buildLineFragments(boxes);
    correctHypotheses(hypotheses, boxes, *lines);
    CHypotheses xRasterHypotheses = extractXRasterHypothesis(hypotheses);
    correctXRasterHypotheses(xRasterHypotheses, boxes, *lines);
    AppendArray(xRasterHypotheses, hypotheses);

    classifyHypotheses(hypotheses, *lines);
    filterLowQualityHypotheses(hypotheses);
    filterOutOfRegionHypotheses(hypotheses);
    findHypothesesText(hypotheses, *lines);
    pictures = createPictures(hypotheses);
}

CPtr<CPictureDocumentModelObject> CPicturesExtractor::ExtractSinglePicture(bool hasBoundBox) const
{
    CPictureHypothesis hypothesis(GetBoundingRect(noiseWordFragmentsMap));
    if (hypothesis.rect.IsEmpty())
        return nullptr;

    const CBoxes boxes = findSeparatorsBoxes();
    const auto lines = buildLineFragments(boxes);
    if (const CWordFragment* image = findCorrespondingXWordFragment(hypothesis))
        hypothesis.xWordFragments.push_back(image);
    correctHypothesis(hypothesis, boxes, *lines);
    hypothesis.quality *= calculatePictureQuality(hypothesis, hasBoundBox, *lines);
    findHypothesisText(hypothesis, *lines);
    return createPicture(hypothesis, calculateMaxPossibleRegion(region, lineHeight));
}

// The median over the paragraphs, in which sure lines count most.
int CPicturesExtractor::calculateLineHeight() const
{
    CArray<Histogram::CPackOfInts> heights;
    for (const auto& [paragraph, quality] : pictureParagraphs) {
        if (paragraph->GetLineHeight() == -1)
            continue;
        VEXO_ASSUME(!paragraph->GetLines().empty());
        heights.push_back({ paragraph->GetLineHeight(), quality.ConvertToInt(0, SizeOf(paragraph->GetLines())) + 1 });
    }
    return WeightedMedianOf(std::move(heights))
        .value_or(FromPunctsToPixels(defaultLineHeightInPuncts, extractedObjects->Resolution()));
}

CPicturesExtractor::CHypotheses CPicturesExtractor::createHypotheses() const
{
    CHypotheses hypotheses = createPossibleHypotheses();
    mergeIntersectedVerticallyHypotheses(hypotheses, true);
    filterSmallHypotheses(hypotheses);
    mergeHypotheses(hypotheses);
    expandByIntersectedParagraphs(hypotheses);
    mergeHypotheses(hypotheses);
    return hypotheses;
}

void CPicturesExtractor::filterSmallHypotheses(CHypotheses& hypotheses) const
{
    std::erase_if(hypotheses, [&](const CPictureHypothesis& hypothesis) {
        return isSmallHypothesis(hypothesis.rect, lineHeight / 2, 2 * lineHeight, 3 * Square(lineHeight));
    });
}

void CPicturesExtractor::classifyHypotheses(CHypotheses& hypotheses, const CLineFragments& lines) const
{
    for (CPictureHypothesis& hypothesis : hypotheses)
        hypothesis.quality *= calculatePictureQuality(hypothesis, hypothesis.HasBoundBox(), lines);
}

void CPicturesExtractor::filterLowQualityHypotheses(CHypotheses& hypotheses)
{
    std::erase_if(hypotheses, [](const auto& hypothesis) { return hypothesis.quality < minPictureQuality; });
}

void CPicturesExtractor::filterOutOfRegionHypotheses(CHypotheses& hypotheses) const
{
    std::erase_if(hypotheses, [&](const auto& hypothesis) { return !HasRegionIntersection(hypothesis, region); });
}

// Gives up as soon as the hypothesis cannot pass any more.
CQuality CPicturesExtractor::calculatePictureQuality(
    const CPictureHypothesis& hypothesis, bool hasBoundBox, const CLineFragments& lines) const
{
    const CPictureQualityCalculator calculator(extractedObjects, extractionParams, region, lineHeight);
    const CSRect& rect = hypothesis.rect;

    CQuality quality = calculator.CalculateGeometryQuality(rect);
    if (quality < minPictureQuality)
        return WorstQuality;
    quality *= calculator.CalculateLineFragmentsQuality(
        rect, hasBoundBox, !hypothesis.xWordFragments.empty(), lines.GetRectObjects(rect));
    if (quality < minPictureQuality)
        return WorstQuality;
    quality *= calculator.CalculateVerySureWordFragmentsQuality(getWordFragments(rect));
    if (quality < minPictureQuality)
        return WorstQuality;
    return quality * calculator.CalculateOutXTextPenalty(rect);
}

CArray<CPtr<CPictureDocumentModelObject>> CPicturesExtractor::createPictures(const CHypotheses& hypotheses) const
{
    if (hypotheses.empty())
        return {};
    const auto maxPossibleRegion = calculateMaxPossibleRegion(region, lineHeight);
    return Filtered(
        Mapped(hypotheses, [&](const auto& hypothesis) { return createPicture(hypothesis, maxPossibleRegion); }),
        [](const auto& picture) { return picture->GetQuality() >= minPictureQuality; });
}

CPtr<CPictureDocumentModelObject> CPicturesExtractor::createPicture(
    const CPictureHypothesis& hypothesis, const Image::IRegion* maxPossibleRegion) const
{
    const auto pictureRegion = maxPossibleRegion->Intersected(hypothesis.rect);
    VEXO_ASSUME(region->HasIntersection(pictureRegion));

    const auto picture = CPictureDocumentModelObject::CreateObject(pictureRegion);
    for (const CUnconstrainedText* text : hypothesis.texts)
        picture->AddInternalText(text);
    if (hypothesis.HasBoundBox())
        picture->AddBoundBox(*hypothesis.boundBox);
    picture->SetForTextPenalty(hypothesis.quality);
    picture->Update();
    return picture;
}

} // namespace Paginax
