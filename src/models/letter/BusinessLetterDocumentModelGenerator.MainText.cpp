// The letter's body, its formatting and the signatures.
#include "models/letter/BusinessLetterDocumentModelGenerator.h"
#include "models/letter/BusinessLetterBodyBuilder.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

using CGenerator = CBusinessLetterDocumentModelGenerator;
using CFormatting = CGenerator::CMainTextFormatting;
using CGoodTextBlocks = CArray<CGenerator::CGoodTextBlock>;
using CBodyObjects = CArray<const CBusinessLetterBodyObject*>;

// A page with more separate texts is no letter; nor is one with more words, unless it is signed.
constexpr int maxGoodTextBlocksCount = 25;
// Compared with a count weighted by quality, so 1600 words at half of the best quality come to
// exactly 800 and still pass.
constexpr int maxUnsignedWordsCount = 800;

// For text without raster data.
constexpr int defaultBlackDensity = CFormatting::BlackDensityDenominator / 2;
// Handwriting is lighter than print.
constexpr rational maxSignatureDensityRatio{ 4, 5 };
// Taller "text" may be a signature. In line heights.
constexpr rational maxPrintedTextHeight{ 7, 3 };

// How far a piece of the body may start from the left margin, in line heights.
constexpr int maxMarginOffset = 16;
// A piece of fewer lines belongs to the body only when it is about as wide as the long ones.
constexpr int minLargeObjectLines = 5;
constexpr int maxWidthShortfallInLines = 8;
constexpr rational minSmallObjectWidth{ 3, 4 };

// One test serves the blocks, the indentation and the body objects, so a paragraph that is taken
// whole in one of them is taken whole in the others.
bool isGoodParagraph(const CParagraphDocumentModelObject* paragraph)
{
    return paragraph->GetQuality() >= CGenerator::GoodParagraphQuality;
}

// A poor paragraph is split, and each of its lines becomes a block whatever the line's own
// quality. Three good paragraphs and a poor one of ten lines give 13 blocks, so broken text soon
// reaches maxGoodTextBlocksCount.
CGoodTextBlocks findGoodTextBlocks(const CGenerator::CParagraphs& paragraphs)
{
    CGoodTextBlocks blocks;
    for (const auto& paragraph : paragraphs) {
        if (isGoodParagraph(paragraph)) {
            blocks.push_back({ paragraph->Rect(), paragraph->GetLineHeight() });
            continue;
        }
        for (const auto& line : paragraph->GetLines())
            blocks.push_back({ line->Rect(), line->GetKernelHeight() });
    }
    return blocks;
}

int findAverageKernelHeight(const CGenerator::CLines& lines)
{
    // The median keeps a few headings or misread lines from shifting the unit in which most limits
    // here are measured. With no lines it is -1, which findMainTextFormatting does not accept.
    return MedianOf(lines, &CLineDocumentModelObject::GetKernelHeight).value_or(-1);
}

int findMainTextParagraphIndentation(const CGenerator::CParagraphs& paragraphs)
{
    const auto regular = Filtered(paragraphs, [](const CParagraphDocumentModelObject* paragraph) {
        // Paragraphs that are indented as a whole would distort the usual indent of a first line.
        return isGoodParagraph(paragraph) && paragraph->GetParagraphType() != PT_IndentedText;
    });
    return MedianOf(regular, &CParagraphDocumentModelObject::GetFirstLineIndent).value_or(-1);
}

int findMainTextLeftMargin(const CGoodTextBlocks& blocks)
{
    return WeightedMedianOf(blocks, SideKey(SD_Left), HeightOf).value_or(-1);
}

int findMainTextBlackDensity(const CGenerator::CLines& lines)
{
    CArray<int> densities;
    for (const auto& line : lines) {
        for (const auto& word : line->GetWordFragments()) {
            // A word without raster data has no ink to count and is left out rather than taken as
            // blank. The density is the black share of the word's rectangle, in units of the
            // denominator: 250 black pixels in an area of 1000 give a quarter of it.
            if (const CRasterObjectInfo* ink = word->RasterInfo())
                densities.push_back(
                    MulDivHalfAway(ink->BlackPixelsCount(), CFormatting::BlackDensityDenominator, word->Area()));
        }
    }
    return MedianOf(densities).value_or(defaultBlackDensity);
}

CFormatting findMainTextFormatting(const CGenerator::CZoneText& text, const CGoodTextBlocks& blocks)
{
    const int indentation = findMainTextParagraphIndentation(text.Paragraphs);
    const CFormatting formatting{ .LeftMargin = findMainTextLeftMargin(blocks),
        .ParagraphIndentation = indentation == -1 ? 0 : indentation,
        .LineHeight = findAverageKernelHeight(text.GoodLines),
        .BlackDensity = findMainTextBlackDensity(text.GoodLines) };
    // There must be at least one good line and one block, since the helpers return -1 when they
    // have nothing to measure. Only the indentation has a fallback, zero.
    VEXO_ASSUME(formatting.LineHeight >= 1 && formatting.LeftMargin >= 0);
    return formatting;
}

// Gathers where no signature is to be sought: the margin column and the blocks of ordinary type.
CPtr<Image::IRegion> findSignatureFreeRegion(const CGoodTextBlocks& blocks, const CSRect& marginColumn, int lineHeight)
{
    ImageWrapper::CRegionBuilder region;
    region.Add(marginColumn);
    for (const auto& block : blocks) {
        // At a line height of 30 the limit is 70, so a block whose lines are 71 high stays out of
        // the region and can still be found as a signature.
        if (block.LineHeight <= maxPrintedTextHeight.TruncOf(lineHeight))
            region.Add(block.Rect);
    }
    return region.Build();
}

// Sources are added from the most reliable to the least, and each later one only where the earlier
// ones have left room, so that the same text does not enter the body twice.
CList<CBusinessLetterBodyObject> fillBodyObjectsList(const CGenerator::CZoneText& text)
{
    CList<CBusinessLetterBodyObject> objects;
    for (const auto& paragraph : Filtered(text.Paragraphs, isGoodParagraph))
        objects.EmplaceLast(*paragraph);

    const auto covered = ImageWrapper::CreateRegion(objects, RectOf);
    for (const auto& line : text.GoodLines) {
        // A good line is dropped only when it is wholly covered; a partial overlap with a
        // paragraph does not cost its text. Poor lines below are dropped at the first touch.
        if (!covered->Contains(CRect(line->Rect())))
            covered->Unite(objects.EmplaceLast(*line, true)->Rect());
    }
    for (const auto& line : text.BadLines) {
        if (!covered->HasIntersection(CRect(line->Rect())))
            covered->Unite(objects.EmplaceLast(*line, false)->Rect());
    }
    // The builder compares each object only with its next one in the list, so it relies on this
    // order.
    SortByTopLeft(objects);
    return objects;
}

void classifyLetterBodyElements(const CList<CBusinessLetterBodyObject>& objects, const CFormatting& formatting,
    CBodyObjects& large, CBodyObjects& small)
{
    for (const CBusinessLetterBodyObject& object : objects) {
        // Poor lines that the builder did not join to good text end here, while those it absorbed
        // live on inside a good object. With a margin at 200 and a line height of 30, left edges
        // up to 680 pass.
        if (object.IsGood()
            && std::abs(object.Left() - formatting.LeftMargin) <= maxMarginOffset * formatting.LineHeight)
            (object.LineCount() >= minLargeObjectLines ? large : small).push_back(&object);
    }
}

CArray<CSRect> fillMainTextBlocks(const CBodyObjects& large, const CBodyObjects& small, int lineHeight)
{
    CArray<CSRect> blocks = RectsOf(large);
    const CMean meanWidth = WeightedMeanOf(blocks, WidthOf, HeightOf);
    // Without a single large piece there is no width to compare with, so small pieces alone never
    // make a body and the caller gives up.
    if (meanWidth.IsEmpty())
        return blocks;

    const int width = meanWidth.RoundHalfAway();
    // The stricter limit wins. For a width of 1000 and a line height of 30 it is max(760, 750) =
    // 760; at a line height of 40 it is max(680, 750) = 750.
    const int minWidth = std::max(width - maxWidthShortfallInLines * lineHeight, minSmallObjectWidth.TruncOf(width));
    for (const CBusinessLetterBodyObject* object : small) {
        if (object->Width() >= minWidth)
            blocks.push_back(object->Rect());
    }
    return blocks;
}

CArray<CSRect> buildLetterBody(
    const CGenerator::CZoneText& text, const CFormatting& formatting, const CList<CSignature>& signatures)
{
    auto objects = fillBodyObjectsList(text);
    const CArray<CSRect> signatureRects = RectsOf(signatures);
    // Merges within the list itself. The signature candidates act as barriers, so text above a
    // signature is not joined with text below it.
    CBusinessLetterBodyBuilder(objects, signatureRects).Build();

    CBodyObjects large;
    CBodyObjects small;
    classifyLetterBodyElements(objects, formatting, large, small);
    return fillMainTextBlocks(large, small, formatting.LineHeight);
}

bool hasLargeInteresectionWithMainTextBlocks(const CArray<CSRect>& blocks, const CSRect& rect)
{
    // Half of the rectangle must lie in one single block; shares in several blocks are not added
    // up. Doubling the common area avoids rounding: for an area of 4000, exactly 2000 is enough.
    return std::ranges::any_of(
        blocks, [&](const CSRect& block) { return 2 * IntersectionArea(block, rect) >= rect.Area(); });
}

// A signature stands under the text that it signs, or between two pieces of it.
void filterSignatures(const CArray<CSRect>& blocks, CList<CSignature>& signatures)
{
    // The body is taken as one bounding rectangle, so a signature in the gap between two blocks
    // passes the tests of position.
    const CSRect body = GetBoundingRect(blocks);
    signatures.DeleteIf([&](const CSignature& signature) {
        return signature.Top() < body.top || !signature.OverlapsHorizontally(body)
            || hasLargeInteresectionWithMainTextBlocks(blocks, signature.Rect());
    });
}

} // namespace

// The steps depend on each other: the blocks give the formatting, the formatting scales the search
// for signatures, the signatures divide the body, and the body then weeds out the signatures. On
// false the output parameters may already hold partial results.
bool CBusinessLetterDocumentModelGenerator::findMainTextBlocksAndSignatures(const CSRect& zone,
    const CSRect& marginColumn, CRects& blocks, CMainTextFormatting& formatting, CSignatures& signatures) const
{
    const auto text = extractLinesAndBuildParagraphs(zone);
    if (!text)
        return false;
    const CGoodTextBlocks goodBlocks = findGoodTextBlocks(text->Paragraphs);
    if (SizeOf(goodBlocks) > maxGoodTextBlocksCount)
        return false;

    formatting = findMainTextFormatting(*text, goodBlocks);
    findSignatures(findSignatureFreeRegion(goodBlocks, marginColumn, formatting.LineHeight), formatting, signatures);
    // This looks at the candidates before filterSignatures, so one that is dropped later still
    // lifts the limit on words.
    if (signatures.IsEmpty() && hasTooMuchText())
        return false;

    blocks = buildLetterBody(*text, formatting, signatures);
    if (blocks.empty())
        return false;
    // May leave no signatures at all, which is still a success: the letter is then unsigned.
    filterSignatures(blocks, signatures);
    return true;
}

void CBusinessLetterDocumentModelGenerator::findSignatures(
    const Image::IRegion* freeRegion, const CMainTextFormatting& formatting, CSignatures& signatures) const
{
    // The limit is four fifths of the density of the text: if a quarter of a word's area is black,
    // the limit is one fifth.
    const rational textDensity(formatting.BlackDensity, CMainTextFormatting::BlackDensityDenominator);
    const CSignatureFinder finder{ .extractedObjects = &extractedObjects(),
        .kernelHeight = formatting.LineHeight,
        .densityLimit = maxSignatureDensityRatio * textDensity,
        .rect = localizationRect(),
        .signatureFreeRegion = freeRegion };
    finder.Find(signatures);
}

// Of the whole page, whatever the region. Each word counts by its quality.
bool CBusinessLetterDocumentModelGenerator::hasTooMuchText() const
{
    // Vertical words weigh nothing. The sum is divided by the best quality only once, at the end,
    // so that fractions of words are not lost one by one.
    const std::int64_t textMass = SumOf(extractedObjects().WordFragments(),
        [](const CWordFragment* word) -> std::int64_t { return word->IsVertical() ? 0 : word->TextQuality().Value(); });
    return RoundDivHalfUp(textMass, BestQuality.Value()) > maxUnsignedWordsCount;
}

bool CBusinessLetterDocumentModelGenerator::createMainTextObjects(const CRects& blocks)
{
    for (const CSRect& block : blocks) {
        // A block that yields no column is skipped, and the result is false only when mainColumns
        // stays empty.
        if (const auto column = createTextBlockModelObject(block))
            mainColumns.push_back(column);
    }
    SortByTop(mainColumns);
    return !mainColumns.empty();
}

CPtr<const CTextColumnDocumentModelObject> CBusinessLetterDocumentModelGenerator::createSideColumn(
    const CSRect& rect) const
{
    // An empty rectangle means that the letter has no such column.
    return rect.IsEmpty() ? nullptr : createTextBlockModelObject(rect);
}

CSRect CBusinessLetterDocumentModelGenerator::findMainTextRect() const
{
    return GetBoundingRect(mainColumns);
}

// There must be main columns.
int CBusinessLetterDocumentModelGenerator::findLetterBodyWidth() const
{
    // Tall columns count for more: 1000 wide by 600 high and 400 wide by 200 high give 850, not
    // 700.
    return WeightedMeanOf(mainColumns, WidthOf, HeightOf).RoundHalfAway();
}

int CBusinessLetterDocumentModelGenerator::findMainTextColumnsTop() const
{
    // Without main columns the top is -1, which callers must tell from a coordinate.
    return mainColumns.empty() ? -1 : MinOf(mainColumns, SideKey(SD_Top));
}

std::int64_t CBusinessLetterDocumentModelGenerator::findLetterBodyArea() const
{
    return TotalArea(mainColumns);
}

} // namespace Paginax
