// Tells the stray lines that noise makes in a column from its text.
#include "elements/columns/TextColumnDocumentModelObject.h"

#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"

#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {
namespace {

// Lower lines are never taken for good on their own merits. In points.
constexpr int minGoodLineHeight = 4;
constexpr CQuality minGoodLineQuality{ 307 };
// A word that may as well be a mark is doubtful. It counts against the line: wholly if it is poor text too, else
// with one part in five.
constexpr CQuality minDoubtfulPunctuationQuality{ 513 };
constexpr CQuality minTolerableTextQuality{ 410 };
constexpr int badAreaParts = 5;
// Where a word's top and bottom may lie, in kernel heights from the upper line and from the base line.
constexpr CFuzzyInterval<rational> wordTopOffset{ -1, { -1, 2 }, { 3, 2 }, 2 };
constexpr CFuzzyInterval<rational> wordBottomOffset{ -2, { -3, 2 }, { 1, 2 }, 1 };
constexpr CFuzzyThreshold<rational> lineAspect{ 1, 3 };
// Words above each other are no line, unless the script stacks its marks. One part in so many of the line's width.
constexpr int maxOverlapParts = 10;

// In the column's line heights.
constexpr rational minLineHeightShare{ 2, 3 };
constexpr int maxProtrusion = 2;
constexpr int maxDistanceToText = 10;

CQuality overlapQuality(
    const CArray<const CWordFragment*>& words, int lineWidth, const IObjectsExtractionParams& params)
{
    int64_t overlap = 0;
    for (auto first = words.begin(); first != words.end(); ++first) {
        for (auto second = first + 1; second != words.end(); ++second)
            overlap += HorizontalOverlap((*first)->Rect(), (*second)->Rect());
    }
    return FallingRamp(overlap, 0, std::max(1, params.HasDiacritics() ? lineWidth : lineWidth / maxOverlapParts));
}

// The words that are surely no marks; none when the others take too much of the line.
CArray<const CWordFragment*> trustedWords(const CLineDocumentModelObject& line)
{
    CArray<const CWordFragment*> words;
    int64_t goodArea = 0;
    int64_t badArea = 0;
    for (const CWordFragment* word : line.GetWordFragments()) {
        if (word->PunctuationQuality() < minDoubtfulPunctuationQuality) {
            words.push_back(word);
            goodArea += word->Area();
        } else if (word->TextQuality() < minTolerableTextQuality) {
            badArea += word->Area();
        } else {
            badArea += word->Area() / badAreaParts;
            goodArea += word->Area() * (badAreaParts - 1) / badAreaParts;
        }
    }
    if (badArea >= goodArea / badAreaParts)
        words.clear();
    return words;
}

bool isVeryGoodLine(const CLineDocumentModelObject& line, int resolution, const IObjectsExtractionParams& params)
{
    if (line.IsCjkNumeral() || std::ranges::any_of(line.GetWordFragments(), &CWordFragment::XObjectInfo))
        return true;
    if (line.Height() < FromPunctsToPixels(minGoodLineHeight, resolution))
        return false;
    const auto words = trustedWords(line);
    if (words.empty())
        return false;

    const auto combined = [&](auto qualityOf) {
        return CQuality::CombineQualities(QualityPiecesOf(words, qualityOf, &CWordFragment::Area));
    };
    const CQuality text = combined(&CWordFragment::TextQuality);
    const CQuality position = combined([&](const CWordFragment* word) {
        return line.CalculateWordFragmentKernelCorrelationQuality(*word, wordTopOffset, wordBottomOffset);
    });
    CQuality quality = lineAspect.Above(rational(line.Width(), line.Height())) * (text * position);
    if (!params.IsCjk())
        quality *= overlapQuality(words, line.Width(), params);
    return quality >= minGoodLineQuality;
}

bool meetsRule(const CSRect& rect, const IExtractedObjects& objects)
{
    return std::ranges::any_of(std::array{ false, true }, [&](bool isVertical) {
        return !objects.BlackSeparators(isVertical).GetRectObjects(rect).empty()
            || !objects.DottedSeparators(isVertical).GetRectObjects(rect).empty();
    });
}

} // namespace

void CTextColumnDocumentModelObject::RemoveGarbageParagraphs(
    const IExtractedObjects* extractedObjects, const IObjectsExtractionParams* params, bool admitSmallText)
{
    if (objects.size() < 2)
        return;
    prepare();

    const auto remove = [&](const CDocumentModelObject* paragraph) {
        std::erase(objects, paragraph);
        isUpdated = false;
    };
    CSRect goodRect;
    CArray<const CParagraph*> doubtful;
    // From the bottom, and at once: what is removed is no neighbour to those above.
    for (const auto all = paragraphs(); const CParagraph* paragraph : all | std::views::reverse) {
        const TGarbageConfidence confidence = garbageConfidence(*paragraph, *extractedObjects, *params, admitSmallText);
        if (confidence == GC_Text)
            goodRect |= paragraph->Rect();
        else if (confidence == GC_Doubtful)
            doubtful.push_back(paragraph);
        else
            remove(paragraph);
    }

    if (properties.LineHeight != -1 && properties.InterlineDistance != -1)
        goodRect.Inflate(0, properties.LineHeight + properties.InterlineDistance);
    for (const CParagraph* paragraph : doubtful) {
        if (!goodRect.Contains(paragraph->Rect()))
            remove(paragraph);
    }
}

CTextColumnDocumentModelObject::TGarbageConfidence CTextColumnDocumentModelObject::garbageConfidence(
    const CParagraph& paragraph, const IExtractedObjects& extractedObjects, const IObjectsExtractionParams& params,
    bool admitSmallText) const
{
    if (paragraph.GetParagraphType() != PT_Undefined || paragraph.GetLines().size() > 1
        || isVeryGoodLine(*At(paragraph.GetLines(), 0), extractedObjects.Resolution(), params))
        return GC_Text;

    const int minLineHeight = minLineHeightShare.TruncOf(properties.LineHeight);
    if (properties.LineHeight != -1 && paragraph.GetLineHeight() < minLineHeight) {
        const bool mayBeText = admitSmallText && params.IsCjk() && paragraph.Width() >= minLineHeight
            && !meetsRule(paragraph.Rect(), extractedObjects);
        return mayBeText ? GC_Doubtful : GC_Garbage;
    }
    if (paragraph.Left() >= properties.Right || paragraph.Right() <= properties.Left)
        return GC_Garbage;
    if (paragraph.Top() != Top() && paragraph.Bottom() != Bottom())
        return GC_Text;

    const CInterval allowed =
        CInterval(properties.Left, properties.Right).Inflated(maxProtrusion * properties.LineHeight);
    const bool belongs = properties.LineHeight != -1 && allowed.Contains(paragraph.Rect().HorzInterval())
        && isNearOtherObjects(paragraph);
    return belongs ? GC_Text : GC_Garbage;
}

// Also when nothing lies above or below it.
bool CTextColumnDocumentModelObject::isNearOtherObjects(const CParagraph& paragraph) const
{
    auto gaps = Mapped(objects, [&](const auto& object) { return VerticalGap(object->Rect(), paragraph.Rect()); });
    std::erase(gaps, 0);
    return gaps.empty() || MinOf(gaps) <= maxDistanceToText * properties.LineHeight;
}

} // namespace Paginax
