// A hypothesis must neither swallow the text around its picture nor cut the text that belongs to it.
#include "elements/pictures/extractor/PicturesExtractor.Hypothesis.h"

#include "elements/pictures/PictureQualityCalculator.h"
#include "elements/pictures/PictureTextFetcher.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"

#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

// The price of a side that should have moved.
constexpr CQuality possibleCorrectionByTextPenalty{ 682 };

// Fragments below this quality are the core of a picture.
constexpr CQuality minTextQuality{ 512 };
// Beside the core, within so many line heights, stubby fragments and weak text are labels.
constexpr int maxLabelDistance = 2;
constexpr int minTextElongation = 3;
constexpr CQuality minTextQualityBesideCore{ 819 };

// A picture of more line heights than this can afford some text.
constexpr int maxLowPictureHeight = 10;
constexpr CQuality minSureTextQuality{ 716 };
constexpr CQuality maxSureGraphicsQuality{ 256 };
constexpr int maxCaptionLines = 2;

// Text in an image of the source document rates above these.
constexpr CQuality maxImageWordQuality{ 768 };
constexpr CQuality maxImageLineQuality{ 682 };
// Text crosses the graphics when it reaches this share of a line height into them; text smaller than this share of a
// squared line height is not significant.
constexpr rational graphicsCrossingDepth{ 1, 5 };
constexpr rational minSignificantArea{ 1, 4 };

struct CRatedFragment {
    CSRect Rect;
    // As text.
    CQuality Quality;
};

using CRatedFragments = CArray<CRatedFragment>;

// The core and what clings to it; empty when all is text.
CSRect findPicturePart(const CRatedFragments& fragments, int lineHeight)
{
    const CSRect core = GetBoundingRect(
        Filtered(fragments, [](const CRatedFragment& fragment) { return fragment.Quality < minTextQuality; }));
    if (core.IsEmpty())
        return core;
    const auto clingsToCore = [&](const CRatedFragment& fragment) {
        const auto& [rect, quality] = fragment;
        const bool mayBeLabel = rect.Width() < minTextElongation * rect.Height() || quality < minTextQualityBesideCore;
        return CRectangularArea(rect).Overlaps(core, mayBeLabel ? maxLabelDistance * lineHeight : 0, 0);
    };
    return core | GetBoundingRect(Filtered(fragments, clingsToCore));
}

// The sure text is a line or two, clear of the graphics and smaller than they are.
bool isTextMereCaption(const CRatedFragments& fragments, const CSRect& obstaclesRect, int lineHeight)
{
    const auto text = Filtered(fragments, [](const auto& fragment) { return fragment.Quality >= minSureTextQuality; });
    const CSRect graphics = obstaclesRect | GetBoundingRect(Filtered(fragments, [](const auto& fragment) {
        return fragment.Quality <= maxSureGraphicsQuality;
    }));
    const auto crossesGraphics = [&](const CRatedFragment& line) {
        return CRectangularArea(line.Rect).Overlaps(
                   graphics, -graphicsCrossingDepth.TruncOf(lineHeight), -graphicsCrossingDepth.TruncOf(lineHeight))
            && !graphics.Contains(line.Rect);
    };
    return SizeOf(text) <= maxCaptionLines && std::ranges::none_of(text, crossesGraphics)
        && graphics.Area() > TotalArea(text);
}

CQuality calculateDeflationPenalty(const CSRect& rect, const CSRect& picturePart, const CRatedFragments& fragments,
    const CArray<const CRectangularArea*>& obstacles, int lineHeight)
{
    VEXO_ASSUME(picturePart.Area() < rect.Area() && lineHeight >= 1);
    if (rect.Height() > maxLowPictureHeight * lineHeight
        || isTextMereCaption(fragments, GetBoundingRect(ItemsOverlapping(obstacles, rect)), lineHeight))
        return possibleCorrectionByTextPenalty;
    return std::min(CQuality(picturePart.Area(), rect.Area()), possibleCorrectionByTextPenalty);
}

bool isTextInImage(const CLineFragment* line)
{
    const auto isXText = [](const CWordFragment* word) {
        return word->XObjectInfo() != nullptr && word->TextQuality() > maxImageWordQuality;
    };
    return std::ranges::any_of(line->WordFragments(), isXText) || line->GetTextQuality() > maxImageLineQuality;
}

} // namespace

CPtr<const CLineFragments> CPicturesExtractor::buildLineFragments(const CBoxes& boxes) const
{
    auto words = extractedObjects->WordFragments().GetRectObjects(regionRect);
    VEXO_ASSUME(std::ranges::none_of(words, &CWordFragment::IsVertical));
    std::erase_if(words, [&](const CWordFragment* word) { return !IsObjectInsideRegion(word, region, regionRect); });

    CAreas anchors;
    for (const CSeparatorsBox& box : boxes) {
        if (region->Contains(CRect(box.Rect())))
            AppendArray(Mapped(box.GetSeparators(), &CSeparatorVariant::GetAnySeparator), anchors);
    }

    const auto service = CreateObjectsExtraction();
    const auto building = service->CreateLineBuildingParams(extractionParams->TextGraphicsType());
    building->trustWeakWords = true;
    return service->CreateSession(*extractionParams)->BuildLineFragments(words, anchors, *extractedObjects, *building);
}

CArray<const CWordFragment*> CPicturesExtractor::getWordFragments(const CSRect& rect) const
{
    return Filtered(extractedObjects->WordFragments().GetRectObjects(rect),
        [&](const CWordFragment* word) { return region->Contains(CRect(word->Rect())); });
}

// Takes in the lines that stick out by no more than a line height.
void CPicturesExtractor::inflateHypothesisByText(CPictureHypothesis& hypothesis, const CLineFragments& lines,
    TTextCorrection correction, const std::optional<CSRect>& limit) const
{
    if (hypothesis.HasBoundBox())
        return;
    CSRect inflated = hypothesis.rect;
    for (const CLineFragment* line : lines.GetRectObjects(hypothesis.rect)) {
        const CSRect next = inflated | line->Rect();
        if (line->IsInsideRect(hypothesis.rect, -lineHeight, -lineHeight) && (!limit || limit->Contains(next)))
            inflated = next;
    }

    if (correction == TC_MoveSides)
        hypothesis.rect = inflated;
    else if (inflated != hypothesis.rect)
        hypothesis.quality *= possibleCorrectionByTextPenalty;
}

void CPicturesExtractor::inflateHypothesesByText(
    CHypotheses& hypotheses, const CLineFragments& lines, TTextCorrection correction) const
{
    for (CPictureHypothesis& hypothesis : hypotheses)
        inflateHypothesisByText(hypothesis, lines, correction);
}

// Each grows within its own image of the source document, and then to the whole of it where that holds no text.
void CPicturesExtractor::inflateXRasterHypothesesByText(CHypotheses& hypotheses, const CLineFragments& lines,
    TTextCorrection correction, const CArray<CSRect>& xRects) const
{
    VEXO_ASSUME(hypotheses.size() == xRects.size());
    for (int i = 0; i < SizeOf(hypotheses); ++i) {
        inflateHypothesisByText(hypotheses[i], lines, correction, xRects[i]);
        inflateHypothesisByXRect(hypotheses[i], lines, correction, xRects[i]);
    }
}

// Takes the whole of an image that holds no text.
void CPicturesExtractor::inflateHypothesisByXRect(
    CPictureHypothesis& hypothesis, const CLineFragments& lines, TTextCorrection correction, const CSRect& xRect)
{
    if (hypothesis.rect.Contains(xRect)
        || std::ranges::any_of(ItemsInside(lines.GetRectObjects(xRect), xRect), isTextInImage))
        return;
    if (correction == TC_MoveSides)
        hypothesis.rect = xRect;
    else
        hypothesis.quality *= possibleCorrectionByTextPenalty;
}

// Leaves out the text that lies in the hypothesis beside its picture.
void CPicturesExtractor::deflateHypothesisByText(CPictureHypothesis& hypothesis, const CLineFragments& lines,
    const CAreas& obstacles, TTextCorrection correction) const
{
    if (hypothesis.HasBoundBox())
        return;
    const CSRect rect = hypothesis.rect;
    const CRatedFragments fragments = Mapped(lines.GetRectObjects(rect), [&](const CLineFragment* line) {
        return CRatedFragment{ line->Rect(),
            CPictureQualityCalculator::CalculateLineFragmentQuality(*line, lineHeight) };
    });
    const CRatedFragments significant = Filtered(ItemsInside(fragments, rect), [&](const CRatedFragment& fragment) {
        return fragment.Rect.Area() >= minSignificantArea.TruncOf(Square(lineHeight));
    });

    CSRect picturePart = findPicturePart(significant, lineHeight);
    if (picturePart.IsEmpty())
        return;
    picturePart |= GetBoundingRect(ItemsInside(obstacles, rect));
    if (picturePart.Contains(GetBoundingRect(significant)))
        return;

    if (correction == TC_MoveSides)
        hypothesis.rect = picturePart;
    else
        hypothesis.quality *= calculateDeflationPenalty(rect, picturePart, fragments, obstacles, lineHeight);
}

void CPicturesExtractor::deflateHypothesesByText(
    CHypotheses& hypotheses, const CLineFragments& lines, const CAreas& obstacles, TTextCorrection correction) const
{
    for (CPictureHypothesis& hypothesis : hypotheses)
        deflateHypothesisByText(hypothesis, lines, obstacles, correction);
}

void CPicturesExtractor::fetchTextFromHypothesis(CPictureHypothesis& hypothesis, const CLineFragments& lines) const
{
    const CPictureTextFetcher fetcher(ImageWrapper::CreateRegion(hypothesis.rect), extractedObjects);
    hypothesis.texts = fetcher.FetchText(lines, true);
}

void CPicturesExtractor::findHypothesisText(CPictureHypothesis& hypothesis, const CLineFragments& lines) const
{
    if (fetchTextFromPictures)
        fetchTextFromHypothesis(hypothesis, lines);
}

void CPicturesExtractor::findHypothesesText(CHypotheses& hypotheses, const CLineFragments& lines) const
{
    for (CPictureHypothesis& hypothesis : hypotheses)
        findHypothesisText(hypothesis, lines);
}

} // namespace Paginax
