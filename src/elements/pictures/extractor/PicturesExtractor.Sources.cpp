// Where hypotheses come from, and which of them stand for images of the source document.
#include "elements/pictures/extractor/PicturesExtractor.Hypothesis.h"

#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"

#include <paginax/platform/objects/XObjectInfo.h>

#include <unordered_set>

namespace Paginax {
namespace {

// Such a word is text even where no paragraph has taken it.
constexpr CQuality minStrayTextQuality{ 768 };
// A drawing of which paragraphs leave less is a decoration of the text.
constexpr rational minDrawingShare{ 9, 10 };
// An image matches a hypothesis when it covers more than this of it, and the hypothesis more than this of both.
constexpr rational minImageMatch{ 5, 6 };
// Noise in a sure paragraph's core, this share of a line height in from its edges, is text.
constexpr rational paragraphCoreMargin{ 1, 4 };

// Shrunk on every side, but never reversed.
CSRect coreOf(const CSRect& rect, int margin)
{
    const CSRect core = rect.Inflated(-margin);
    return { core.left, core.top, std::max(core.left, core.right), std::max(core.top, core.bottom) };
}

bool hasContainedHypothesis(const CSRect& rect, const auto& hypotheses)
{
    return std::ranges::any_of(hypotheses,
        [&](const auto& hypothesis) { return hypothesis.rect.IsEmpty() || rect.Contains(hypothesis.rect); });
}

} // namespace

CPicturesExtractor::CHypotheses CPicturesExtractor::createPossibleHypotheses() const
{
    CHypotheses hypotheses;
    addHypothesesFromNoise(hypotheses);
    addHypothesesFromText(hypotheses);
    addHypothesesFromXVectorImages(hypotheses);
    SortByTop(hypotheses);
    return hypotheses;
}

void CPicturesExtractor::addHypothesesFromNoise(CHypotheses& hypotheses) const
{
    std::unordered_set<const CWordFragment*> coveredByText;
    for (const auto& [paragraph, quality] : pictureParagraphs) {
        if (quality < MinSurePictureParagraphQuality)
            continue;
        const CSRect core = coreOf(paragraph->Rect(), paragraphCoreMargin.TruncOf(lineHeight));
        for (const CWordFragment* word : noiseWordFragmentsMap.GetRectObjects(core)) {
            if (HasObjectRectIntersection(word, core))
                coveredByText.insert(word);
        }
    }
    for (const CWordFragment* word : noiseWordFragmentsMap) {
        if (word->TextQuality() < minStrayTextQuality && !coveredByText.contains(word))
            hypotheses.emplace_back(word->Rect());
    }
}

void CPicturesExtractor::addHypothesesFromText(CHypotheses& hypotheses) const
{
    for (const auto& [paragraph, quality] : pictureParagraphs) {
        if (quality < MinTextPictureParagraphQuality)
            hypotheses.emplace_back(paragraph->Rect());
    }
}

// A drawing counts only when it holds one of the hypotheses found so far.
void CPicturesExtractor::addHypothesesFromXVectorImages(CHypotheses& hypotheses) const
{
    CHypotheses drawings;
    for (const CXVectorObject* object : extractedObjects->XVectorObjects().GetRectObjects(regionRect)) {
        const CSRect visible = object->Rect() & regionRect;
        if (!hasContainedHypothesis(visible, hypotheses))
            continue;
        const CSRect rect = reformRectByParagraphs(visible, hypotheses);
        VEXO_ASSUME(rect.Area() <= object->Area());
        if (!AnyOverlaps(structureRects, rect) && rect.Area() >= minDrawingShare.CeilOf(object->Area()))
            drawings.emplace_back(rect);
    }
    AppendArray(drawings, hypotheses);
}

// Cuts off the paragraphs at the top and the bottom. One anywhere else leaves nothing.
CSRect CPicturesExtractor::reformRectByParagraphs(CSRect rect, const CHypotheses& hypotheses) const
{
    for (const CSRect& text : RectsOf(pictureParagraphs)) {
        const auto holdsText = [&](const CPictureHypothesis& hypothesis) { return hypothesis.rect.Contains(text); };
        if (!text.SharesPixels(rect) || std::ranges::any_of(hypotheses, holdsText))
            continue;
        const bool reachesTop = text.top <= rect.top;
        const bool reachesBottom = text.bottom >= rect.bottom;
        if (reachesTop == reachesBottom)
            return {};
        if (reachesTop)
            rect.top = text.bottom;
        else
            rect.bottom = text.top;
    }
    return rect;
}

const CWordFragment* CPicturesExtractor::findCorrespondingXWordFragment(const CPictureHypothesis& hypothesis) const
{
    const CSRect& rect = hypothesis.rect;
    return FirstThat(xRasterImagesMap.GetRectObjects(rect), [&](const CWordFragment* image) {
        return IntersectionArea(image->Rect(), rect) > minImageMatch.FloorOf(rect.Area())
            && rect.Area() > minImageMatch.FloorOf((image->Rect() | rect).Area());
    });
}

// Separate images of the source document stay separate pictures.
bool CPicturesExtractor::shouldAbortMergeByXRasterInfo(
    const CPictureHypothesis& first, const CPictureHypothesis& second) const
{
    const CWordFragment* firstImage = findCorrespondingXWordFragment(first);
    const CWordFragment* secondImage = findCorrespondingXWordFragment(second);
    return firstImage != nullptr && secondImage != nullptr && !firstImage->Rect().SharesPixels(secondImage->Rect());
}

// Moves out, last first, those that match an image.
CPicturesExtractor::CHypotheses CPicturesExtractor::extractXRasterHypothesis(CHypotheses& hypotheses) const
{
    CHypotheses images = ExtractIf(hypotheses, [&](CPictureHypothesis& hypothesis) {
        const CWordFragment* image = findCorrespondingXWordFragment(hypothesis);
        if (image != nullptr)
            hypothesis.xWordFragments.push_back(image);
        return image != nullptr;
    });
    std::ranges::reverse(images);
    return images;
}

// Each holds exactly one image of the source document.
CArray<CSRect> CPicturesExtractor::extractXRasterImageRects(const CHypotheses& hypotheses)
{
    return Mapped(hypotheses, [](const CPictureHypothesis& hypothesis) {
        VEXO_ASSUME(hypothesis.xWordFragments.size() == 1);
        return hypothesis.xWordFragments.front()->Rect();
    });
}

} // namespace Paginax
