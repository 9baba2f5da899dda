// The text around the letter's body. What proves to be no text is handed on to the pictures.
#include "models/letter/BusinessLetterDocumentModelGenerator.h"
#include "elements/free_text/AdditionalTextBlockBuilder.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/layout/RecognizedObjects.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {
namespace {

// A "line" that encloses so many, itself included, is a logo.
constexpr int minLinesInLogo = 4;

// A paragraph below the first quality is never text; the others need some further evidence.
constexpr CQuality minTextQuality{ 512 };
constexpr CQuality likelyTextQuality{ 768 };
constexpr CQuality sureTextQuality{ 896 };
// The evidence of a long line, in heights of the paragraph, and of several good ones.
constexpr int longLineElongation = 16;
constexpr int enoughGoodLinesCount = 4;
// The evidence of type like that of the main text. In its line heights, the area in squares of that.
constexpr rational minTypeSize{ 3, 4 };
constexpr rational minArabicTypeSize{ 1, 2 };
constexpr int maxTypeSize = 4;
constexpr int minTextArea = 3;
constexpr int minLikelyTextWidth = 8;
constexpr int maxLikelyTextSpace = 4;
// The evidence of the recogniser.
constexpr CQuality minRecognitionQuality{ 512 };

// How far to the side a signature's stray strokes lie, in the sum of its height and theirs.
constexpr int signatureReach = 3;

// In widths of the margin column.
constexpr int minBodyWidth = 2;
// An unsigned letter needs at least an address. The area is in squares of the line height.
constexpr int minAdditionalLinesCount = 4;
constexpr int minAdditionalLinesArea = 16;
// A paragraph is level with a rectangle by the middle of its rows, this share of its height in from either end.
constexpr rational paragraphEndsShare{ 1, 3 };

void findAndMoveLogos(const CLineFragments& lines, CArray<CSRect>& pictureBlocks)
{
    for (const CLineFragment* line : lines) {
        if (SizeOf(ItemsInside(lines.GetRectObjects(line->Rect()), line->Rect())) >= minLinesInLogo)
            pictureBlocks.push_back(line->Rect());
    }
}

// Whether the middle of the paragraph's rows meets those of the rectangle.
bool isLevelWith(const CParagraphDocumentModelObject& paragraph, const CSRect& rect)
{
    return paragraph.OverlapsVertically(rect, -paragraphEndsShare.TruncOf(paragraph.Height()));
}

bool overlapsSignatures(const CParagraphDocumentModelObject& paragraph, const CList<CSignature>& signatures)
{
    return std::ranges::any_of(signatures, [&](const CSignature& signature) {
        return isLevelWith(paragraph, signature.Rect())
            && paragraph.OverlapsHorizontally(
                signature.Rect(), signatureReach * (paragraph.Height() + signature.Height()));
    });
}

bool hasSeveralGoodLines(const CParagraphDocumentModelObject& paragraph)
{
    const auto& lines = paragraph.GetLines();
    const int goodCount = CountIf(lines,
        [](const auto& line) { return line->GetQuality() >= CBusinessLetterDocumentModelGenerator::GoodLineQuality; });
    return SizeOf(lines) > 1 && goodCount >= std::min(SizeOf(lines), enoughGoodLinesCount);
}

bool hasSourceDocumentText(const CParagraphDocumentModelObject& paragraph)
{
    return std::ranges::any_of(paragraph.GetLines(), [](const auto& line) {
        return std::ranges::any_of(line->GetWordFragments(),
            [](const auto& word) { return word->TextQuality() == BestQuality && word->XObjectInfo() != nullptr; });
    });
}

bool isSetLikeMainText(const CParagraphDocumentModelObject& paragraph, int lineHeight, bool isArabic)
{
    const int minLineHeight = (isArabic ? minArabicTypeSize : minTypeSize).TruncOf(lineHeight);
    if (paragraph.Area() <= minTextArea * Square(lineHeight) || paragraph.GetLineHeight() <= minLineHeight
        || paragraph.GetLineHeight() >= maxTypeSize * lineHeight)
        return false;
    return paragraph.GetQuality() > sureTextQuality
        || (paragraph.GetQuality() > likelyTextQuality && paragraph.Width() > minLikelyTextWidth * lineHeight
            && paragraph.GetSpaceWidth() < maxLikelyTextSpace * lineHeight);
}

bool areRecognitionScoresTelling(Folimar::TTextGraphicsType script)
{
    return !Folimar::IsCjk(script) && !Folimar::IsArabic(script) && script != Folimar::TGT_Thai;
}

} // namespace

void CBusinessLetterDocumentModelGenerator::buildAdditionalBlocks(int lineHeight, const CRects& mainBlocks,
    const CSRect& marginColumn, const CSignatures& signatures, CRects& textBlocks, CRects& pictureBlocks) const
{
    const auto lines = buildLines(mainBlocks, marginColumn, signatures);
    findAndMoveLogos(*lines, pictureBlocks);

    const auto textLines =
        Filtered(*lines, [&](const CLineFragment* line) { return line->Rect().MinDimension() >= lineHeight / 2; });
    CAdditionalTextBlockBuilder builder(textLines, {}, {}, false, getObjectsResolution());
    builder.skipExactRegions = true;
    builder.applyGeometryPenalty = true;
    CPointerArray<CAdditionalTextBlock> blocks;
    builder.Build(blocks);
    AppendArray(RectsOf(blocks), textBlocks);
}

void CBusinessLetterDocumentModelGenerator::generateAdditionalTextObjects(
    int lineHeight, const CSignatures& signatures, const CRects& textBlocks, CRects& pictureBlocks)
{
    CWords noise;
    additionalParagraphs = createAdditionalBlockTextObjects(lineHeight, signatures, textBlocks, pictureBlocks, noise);
    filterAdditionalBlockTextObjects(signatures, additionalParagraphs, noise);
}

CBusinessLetterDocumentModelGenerator::CParagraphs
CBusinessLetterDocumentModelGenerator::createAdditionalBlockTextObjects(
    int lineHeight, const CSignatures& signatures, const CRects& textBlocks, CRects& pictureBlocks, CWords& noise) const
{
    CParagraphs paragraphs;
    for (const CSRect& block : textBlocks) {
        CWords blockNoise;
        CParagraphs blockParagraphs = createTextParagraphModelObjects(block, blockNoise);
        filterAdditionalParagraphsByQuality(lineHeight, signatures, blockParagraphs, pictureBlocks);
        if (blockParagraphs.empty()) {
            pictureBlocks.push_back(block);
            continue;
        }
        AppendArray(blockParagraphs, paragraphs);
        // Only the noise of the blocks before this one is tried.
        treatNoiseAsLogo(lineHeight, noise, pictureBlocks);
        AppendArray(blockNoise, noise);
    }
    return paragraphs;
}

void CBusinessLetterDocumentModelGenerator::filterAdditionalParagraphsByQuality(
    int lineHeight, const CSignatures& signatures, CParagraphs& paragraphs, CRects& rejected) const
{
    const CParagraphs poor = ExtractIf(
        paragraphs, [&](const CParagraph* paragraph) { return !isGoodText(*paragraph, lineHeight, signatures); });
    AppendArray(RectsOf(poor | std::views::reverse), rejected);
}

void CBusinessLetterDocumentModelGenerator::filterAdditionalBlockTextObjects(
    const CSignatures& signatures, CParagraphs& paragraphs, CWords& noise) const
{
    const CParagraphs misplaced = ExtractIf(
        paragraphs, [&](const CParagraph* paragraph) { return overlapsTextColumns(*paragraph, signatures.IsEmpty()); });
    for (const auto& paragraph : misplaced | std::views::reverse) {
        for (const auto& line : paragraph->GetLines())
            AppendArray(line->GetWordFragments(), noise);
    }
}

bool CBusinessLetterDocumentModelGenerator::isGoodText(
    const CParagraph& paragraph, int lineHeight, const CSignatures& signatures) const
{
    if (paragraph.GetQuality() < minTextQuality)
        return false;
    if (paragraph.GetQuality() > sureTextQuality && paragraph.Width() > longLineElongation * paragraph.Height())
        return true;
    if (hasSeveralGoodLines(paragraph))
        return true;
    if (Context().GetPageObjects()->HasSourceDocument() && hasSourceDocumentText(paragraph))
        return true;

    const IObjectsExtractionParams& params = Context().ExtractionParams();
    if (!overlapsSignatures(paragraph, signatures) && isSetLikeMainText(paragraph, lineHeight, params.IsArabic()))
        return true;
    return !paragraph.IsInverted() && areRecognitionScoresTelling(params.TextGraphicsType())
        && Context().GetRecognizedObjects()->IsRecognitionAvailable()
        && calculateRecognitionQuality(paragraph) > minRecognitionQuality;
}

// Whether the paragraph stands beside a column or, with the flag, in the margin above or below the margin column.
bool CBusinessLetterDocumentModelGenerator::overlapsTextColumns(const CParagraph& paragraph, bool checkMarginSpan) const
{
    if (std::ranges::any_of(
            allColumns(), [&](const CColumn* column) { return isLevelWith(paragraph, column->Rect()); }))
        return true;
    const auto sharesSpan = [&](const CColumn* column) { return paragraph.OverlapsHorizontally(column->Rect()); };
    return checkMarginSpan && additionalColumn != nullptr && std::ranges::none_of(mainColumns, sharesSpan)
        && sharesSpan(additionalColumn);
}

bool CBusinessLetterDocumentModelGenerator::isAdditionalColumnBad(const CColumn& column) const
{
    return findMainTextRect().Width() < minBodyWidth * column.Width();
}

bool CBusinessLetterDocumentModelGenerator::isAdditionalTextTooSmall(int lineHeight) const
{
    CLines lines;
    for (const auto& paragraph : additionalParagraphs)
        AppendArray(paragraph->GetLines(), lines);
    return SizeOf(lines) < minAdditionalLinesCount || TotalArea(lines) < minAdditionalLinesArea * Square(lineHeight);
}

std::int64_t CBusinessLetterDocumentModelGenerator::findAdditionalTextArea() const
{
    return TotalArea(additionalParagraphs);
}

} // namespace Paginax
