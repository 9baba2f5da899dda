// Whether the blocks stand where those of a letter do. Lengths are in line heights, areas in squares of that.
#include "models/letter/BusinessLetterDocumentModelGenerator.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/image/Image.h>
#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/raster/RleLine.h>

namespace Paginax {
namespace {

// Rates how the blocks of a letter hypothesis stand to each other and to the region, as factors
// between WorstQuality and BestQuality. What is called a penalty is such a factor too: the callers
// multiply it in, so BestQuality means no objection. One chain rates the overall arrangement, with
// overlapping text, text close to the body and dark pictures amid text; the other methods look for
// blocks that the body should have held, that reach into its rows or that outweigh it. They are
// const and read the same members, the main columns, loose paragraphs and pictures, which must
// therefore be filled before the rating starts.
constexpr CFuzzyThreshold paragraphsCount{ 20, 40 };
// The body starts in the upper half: its top, down from the middle of the region.
constexpr CFuzzyThreshold bodyTopOffset{ -8, 8 };
// Without a signature, only blocks that stand side by side tell a letter from a plain column.
constexpr CFuzzyThreshold sideBySideHeight{ 1, 4 };

// Text blocks should not run into each other. A signature makes up for much of that.
constexpr rational minIntersectionHeight{ 2, 3 };
// Multiplied by the squared line height before use: at a line height of 10 the ramp runs from 500
// to 2000 square pixels, and with a signature from 1000 to 4000.
constexpr CFuzzyThreshold unsignedIntersectionArea{ 5, 20 };
constexpr CFuzzyThreshold signedIntersectionArea{ 10, 40 };
// Bounds how far overlapping text can pull the rating down; the bound for signed letters is the
// milder of the two.
constexpr CQuality maxUnsignedIntersectionPenalty{ 204 };
constexpr CQuality maxSignedIntersectionPenalty{ 716 };

// A large picture that is blacker than text, with many long lines above or beside it, is an illustration.
constexpr int minIllustrationArea = 80;
// Relative to the black that text of the same area would hold.
constexpr rational sureIllustrationBlackness{ 3, 2 };
constexpr CFuzzyThreshold linesAbovePicture{ 5, 12 };
// Counted in long lines of loose paragraphs that share rows with the picture.
constexpr CFuzzyThreshold linesBesidePicture{ 4, 10 };
constexpr rational minLongLineWidth{ 1, 4 }; // of the region
// Compared with the product of both line counts' ratings; below it a picture counts as deep in the
// text.
constexpr CQuality minOutsideTextQuality{ 512 };

// Text within the body's margins and close to it may as well be a part of it.
constexpr rational marginTolerance{ 3, 2 };
// In interline distances: at a distance of 20, a gap of 30 is beyond doubt.
constexpr rational sureDistanceInInterlines{ 3, 2 };
constexpr CQuality maxPenaltyForTooCloseAdditionalText{ 896 };
// The fixed rating when no main column knows its line height, so that closeness cannot be
// measured.
constexpr CQuality noMainLineHeightPenalty{ 682 };

// Blocks stacked more tightly than lines are one. The ends of a block do not count.
constexpr rational minBlocksGap{ 1, 4 };
// With a line height of 20 the doubtful gaps run from 5 to 15.
constexpr rational sureBlocksGap{ 3, 4 };
constexpr int blockEndWidth = 30;

// A paragraph near the body and as wide should have been in it. The widths are in those of the body.
constexpr CFuzzyThreshold distanceFromBody{ 2, 8 };
// For a body 900 wide the ramp runs from 600 to 1200, so a paragraph exactly as wide as the body
// lies halfway.
constexpr rational minWideBlockWidth{ 2, 3 };
constexpr rational sureWideBlockWidth{ 4, 3 };

// Few things stand beside the body, and those only reach into its rows with an end.
constexpr CFuzzyThreshold blocksBesideBodyCount{ 4, 8 };
constexpr CFuzzyThreshold rowsSharedWithBody{ 2, 8 };
constexpr int blockEndHeight = 4;

// The pictures against the body, and the body against the additional text, by area.
constexpr rational harmlessPicturesShare{ 1, 2 };
// For a body area of 1000, pictures of up to 500 in total cost nothing, and from 1500 the rating
// is at its worst.
constexpr rational maxPicturesShare{ 3, 2 };
constexpr rational minBodyShare{ 1, 4 };

} // namespace

// Multiplies independent ratings, so one very bad relation is enough to sink the arrangement. A
// signature counts twice in the letter's favour: it waives the demand for blocks side by side, and
// it makes overlapping text cheaper.
CQuality CBusinessLetterDocumentModelGenerator::calculateRelativeComponentPositionPenalty(
    const CMainTextFormatting& formatting, bool hasSignatures) const
{
    const int lineHeight = formatting.LineHeight;
    // The offset is negative while the body starts above the centre of the region. With a line
    // height of 20 the ramp runs from 160 above the centre to 160 below it.
    CQuality quality = paragraphsCount.Below(SizeOf(additionalParagraphs))
        * bodyTopOffset.Times(lineHeight).Below(findMainTextColumnsTop() - localizationRect().CenterY());
    if (!hasSignatures)
        quality *= sideBySideHeight.Times(lineHeight).Above(calculateVertBlocksProfileOverlapping());
    // A line height of -1 means unknown. Its square would be 1 and shrink the limits to a few
    // pixels, so the overlap is left unrated then.
    if (lineHeight != -1) {
        const auto limit =
            (hasSignatures ? signedIntersectionArea : unsignedIntersectionArea).Times(lineHeight * lineHeight);
        // Softening keeps overlap from deciding alone, since blocks of a real letter may overlap
        // somewhat.
        quality *= limit.Below(calculateTextIntersectionArea(lineHeight))
                       .Softened(hasSignatures ? maxSignedIntersectionPenalty : maxUnsignedIntersectionPenalty);
    }
    return calcPenaltyForMainColumnCloseToAdditionalTexts()
        * (quality * findPenaltyForPicturesUnderLetterBody(formatting));
}

// The number of rows in which several blocks stand.
int CBusinessLetterDocumentModelGenerator::calculateVertBlocksProfileOverlapping() const
{
    // Counts for each row of the region the blocks covering it. Main columns, loose paragraphs and
    // pictures take part, the margin column does not.
    CProfileBuilder profile(localizationRect().VertInterval());
    for (const auto& column : mainColumns)
        profile.Add(column->Rect().VertInterval());
    for (const CSRect& block : additionalBlockRects())
        profile.Add(block.VertInterval());
    // A row with three blocks counts once, like a row with two.
    return CountIf(profile.Build(), [](int blocksCount) { return blocksCount > 1; });
}

// Sums over pairs of blocks, so a spot shared by three blocks enters three times. Needs a known
// line height, which the caller checks.
std::int64_t CBusinessLetterDocumentModelGenerator::calculateTextIntersectionArea(int lineHeight) const
{
    VEXO_ASSUME(lineHeight != -1);
    // Pictures are left out, but the margin column is in.
    CRects blocks = RectsOf(additionalParagraphs);
    AppendArray(RectsOf(allColumns()), blocks);

    std::int64_t area = 0;
    // Comparing each block with the earlier ones visits every pair once and no block with itself.
    for (int i = 1; i < SizeOf(blocks); ++i) {
        for (const CSRect& earlier : blocks | std::views::take(i)) {
            // A shallow overlap adds nothing however wide it is: with a line height of 30, two
            // blocks must share at least 20 rows.
            if (VerticalOverlap(blocks[i], earlier) >= minIntersectionHeight * lineHeight)
                area += IntersectionArea(blocks[i], earlier);
        }
    }
    return area;
}

// Pictures outside the text, such as those near the top with few lines around them, pass without
// their pixels being read.
CQuality CBusinessLetterDocumentModelGenerator::findPenaltyForPicturesUnderLetterBody(
    const CMainTextFormatting& formatting) const
{
    return QualityOfAll(pictureObjects, [&](const CPictureObject& picture) {
        return isPictureDeepInText(picture) ? findPenaltyForBlackPicture(picture, formatting) : BestQuality;
    });
}

// Compares the black pixels of the picture with those that text of the main formatting would leave
// on the same area. Lighter pictures than that pass.
CQuality CBusinessLetterDocumentModelGenerator::findPenaltyForBlackPicture(
    const CPictureObject& picture, const CMainTextFormatting& formatting) const
{
    // At a line height of 20 this lets pictures of less than 32000 square pixels pass.
    if (picture.Area() < minIllustrationArea * Square(formatting.LineHeight))
        return BestQuality;
    const std::int64_t asText =
        MulDivHalfUp(picture.Area(), formatting.BlackDensity, CMainTextFormatting::BlackDensityDenominator);
    // If text would give 4000 black pixels, the rating falls from there and reaches its worst at
    // 6000.
    return FallingRamp(findPictureBlackness(picture.Rect()), asText, sureIllustrationBlackness.TruncOf(asText));
}

// The number of black pixels.
std::int64_t CBusinessLetterDocumentModelGenerator::findPictureBlackness(const CSRect& rect) const
{
    const Image::IImage& image = extractedObjects().PageImage();
    // The picture may stick out of the page image; without the clipping, lines and columns beyond
    // its edges would be read.
    const CSRect visible = rect & CSRect(0, 0, image.GetWidth(), image.GetHeight());
    const auto reader = image.GetImageReader<Image::IRLEImageReader>();
    std::int64_t blackCount = 0;
    // The rectangle's bottom is exclusive, so the last line read is the one before it.
    for (int y = visible.top; y < visible.bottom; ++y)
        blackCount += RLELine::BlackInRect(reader->Line(y), 1, visible.left, visible.right);
    return blackCount;
}

// Both ratings fall as the lines increase. Being multiplied, either a high count on one side or
// middling counts on both make the picture deep.
bool CBusinessLetterDocumentModelGenerator::isPictureDeepInText(const CPictureObject& picture) const
{
    return linesAbovePicture.Below(countLinesAbovePicture(picture))
        * linesBesidePicture.Below(countLinesAtTheSideOfPicture(picture))
        < minOutsideTextQuality;
}

int CBusinessLetterDocumentModelGenerator::countLinesAbovePicture(const CPictureObject& picture) const
{
    // The whole block must end above the picture. A column that runs on beside it adds none of its
    // lines, not even those higher up.
    const auto isAbove = [&](const CDocumentModelObject* block) { return block->Bottom() < picture.Top(); };
    return SumOf(Filtered(mainColumns, isAbove), &CColumn::GetMainTextLinesCount)
        + SumOf(Filtered(additionalParagraphs, isAbove),
            [](const CParagraph* paragraph) { return SizeOf(paragraph->GetLines()); });
}

// Looks at loose paragraphs, not at main columns. In a region 1000 wide a line must be wider than
// 250 and share rows with the picture.
int CBusinessLetterDocumentModelGenerator::countLinesAtTheSideOfPicture(const CPictureObject& picture) const
{
    const int minWidth = minLongLineWidth.TruncOf(localizationRect().Width());
    return SumOf(additionalParagraphs, [&](const CParagraph* paragraph) {
        return CountIf(paragraph->GetLines(),
            [&](const auto& line) { return line->Width() > minWidth && line->OverlapsVertically(picture.Rect()); });
    });
}

// Takes line height and interline distance from the main columns themselves, not from the
// formatting the caller has. Loose paragraphs outside the body's margins are not rated here.
CQuality CBusinessLetterDocumentModelGenerator::calcPenaltyForMainColumnCloseToAdditionalTexts() const
{
    CMean lineHeights;
    CMean interlineDistances;
    for (const auto& column : mainColumns) {
        // Weighted by lines, so long columns dominate: ten lines of height 20 and two of 26
        // average 21. The lower bound of 1 keeps a column without counted lines from having no
        // weight.
        if (column->GetLineHeight() != -1)
            lineHeights.Add(column->GetLineHeight(), std::max(column->GetMainTextLinesCount(), 1));
        // A column of n lines has n - 1 distances; one with a single line still gets weight 1.
        if (column->GetInterlineDistance() != -1)
            interlineDistances.Add(column->GetInterlineDistance(), std::max(column->GetMainTextLinesCount() - 1, 1));
    }
    if (lineHeights.IsEmpty())
        return noMainLineHeightPenalty;

    const int lineHeight = lineHeights.RoundHalfAway();
    // Without a measured distance, lines are taken to follow each other one pixel apart from
    // touching.
    const int interlineDistance = interlineDistances.IsEmpty() ? lineHeight + 1 : interlineDistances.RoundHalfAway();
    const CRectangularArea body(findMainTextRect());
    return QualityOfAll(additionalParagraphs, [&](const CParagraph* paragraph) {
        // At a line height of 20 a paragraph may stick out of the body by up to 30 and still count
        // as within its margins.
        return body.ContainsHorizontally(paragraph->Rect(), marginTolerance.TruncOf(lineHeight))
            ? penaltyForTooCloseAdditionalText(*paragraph, interlineDistance)
            : BestQuality;
    });
}

CQuality CBusinessLetterDocumentModelGenerator::penaltyForTooCloseAdditionalText(
    const CParagraph& paragraph, int interlineDistance) const
{
    const auto distanceTo = [&](const CColumn* column) {
        // The centres decide which edge of the column the gap is measured from, so a paragraph
        // overlapping the column is still assigned to one side.
        const TSide side = paragraph.Rect().CenterY() < column->Rect().CenterY() ? SD_Top : SD_Bottom;
        return GapBeyond(column->Rect(), side, paragraph.Rect());
    };
    const int distance = MinOf(mainColumns, distanceTo, localizationRect().Height());
    // With an interline distance of 20 the ramp runs from -20, an overlap of a whole line, to 30;
    // a gap of 5 lies halfway.
    return RisingRamp(distance, -interlineDistance, sureDistanceInInterlines.TruncOf(interlineDistance))
        .Softened(maxPenaltyForTooCloseAdditionalText);
}

// Compares the loose paragraphs with each other and with the main columns. Pairs of main columns
// are not rated.
CQuality CBusinessLetterDocumentModelGenerator::findPenaltyForCloseAdditionalBlocks(int lineHeight) const
{
    const CFuzzyThreshold tightGap(minBlocksGap.TruncOf(lineHeight), sureBlocksGap.TruncOf(lineHeight));
    // The paragraphs must come first: the loop uses the same index for the paragraph and for its
    // rectangle in this list.
    CRects blocks = RectsOf(additionalParagraphs);
    AppendArray(RectsOf(mainColumns), blocks);

    CQuality quality = BestQuality;
    for (int i = 0; i < SizeOf(additionalParagraphs); ++i) {
        for (const CSRect& other : blocks | std::views::drop(i + 1)) {
            // The negative tolerance demands that the blocks share more than their ends across the
            // page; blocks that merely meet at a corner may stand tight.
            if (additionalParagraphs[i]->OverlapsHorizontally(other, -blockEndWidth * lineHeight))
                quality *= tightGap.Below(SignedGap(blocks[i], other, AX_Vertical)).Complement();
        }
    }
    return quality;
}

// The body's rectangle is found once and shared, so that all three ratings speak of the same body.
CQuality CBusinessLetterDocumentModelGenerator::calculatePenaltyForAdditionalBlocks(int lineHeight) const
{
    const CSRect mainText = findMainTextRect();
    return calculatePenaltyForWideAdditionalBlocks(lineHeight, mainText)
        * calculatePenaltyForBlocksOverlappingMainText(lineHeight, mainText)
        * findPenaltyForBlocksInsideMainText(mainText);
}

CQuality CBusinessLetterDocumentModelGenerator::calculatePenaltyForWideAdditionalBlocks(
    int lineHeight, const CSRect& mainText) const
{
    const int bodyWidth = findLetterBodyWidth();
    const CFuzzyThreshold wide(minWideBlockWidth.TruncOf(bodyWidth), sureWideBlockWidth.TruncOf(bodyWidth));
    // Both must hold, near and wide: a wide paragraph far from the body, or a narrow one close to
    // it, costs little. At a line height of 20 the gap counts as near up to 40 and no longer from
    // 160.
    const auto belongsToBody = [&](const CParagraph* paragraph) {
        return distanceFromBody.Times(lineHeight).Below(SignedGap(mainText, paragraph->Rect(), AX_Vertical))
            * wide.Above(paragraph->Width());
    };
    // One paragraph that surely belongs to the body is enough for the worst rating.
    return QualityOfAny(additionalParagraphs, belongsToBody).Complement();
}

CQuality CBusinessLetterDocumentModelGenerator::calculatePenaltyForBlocksOverlappingMainText(
    int lineHeight, const CSRect& mainText) const
{
    CQuality quality = BestQuality;
    for (const CSRect& block : additionalBlockRects()) {
        // Cheap first test against the rows of the whole body; blocks above or below it cannot
        // share rows with a column.
        if (!block.VertInterval().Intersects(mainText.VertInterval()))
            continue;
        for (const auto& column : mainColumns) {
            // Rows alone matter, so a block beside the column without touching it is ruled out
            // just the same once it reaches in too far.
            if (column->OverlapsVertically(block, -blockEndHeight * lineHeight))
                return WorstQuality;
            quality *= rowsSharedWithBody.Times(lineHeight).Below(VerticalOverlap(column->Rect(), block));
        }
    }
    return quality;
}

// Counts paragraphs and pictures alike, whichever side of the body they stand on and however few
// rows they share.
CQuality CBusinessLetterDocumentModelGenerator::findPenaltyForBlocksInsideMainText(const CSRect& mainText) const
{
    return blocksBesideBodyCount.Below(CountIf(additionalBlockRects(),
        [&](const CSRect& block) { return block.VertInterval().Intersects(mainText.VertInterval()); }));
}

CQuality CBusinessLetterDocumentModelGenerator::calculatePenaltyForLargeAdditionalTextArea() const
{
    const std::int64_t bodyArea = findLetterBodyArea();
    const std::int64_t textArea = findAdditionalTextArea();
    // For a loose text area of 1000 the first factor rises while the body grows from 250 to 1000.
    // A body smaller than a quarter of that text thus ends the hypothesis.
    return RisingRamp(bodyArea, minBodyShare.TruncOf(textArea), textArea)
        * FallingRamp(findPictureArea(), harmlessPicturesShare.TruncOf(bodyArea), maxPicturesShare.TruncOf(bodyArea));
}

// Paragraphs first, then pictures. The margin column is not among them, so callers that need it
// must add it.
CArray<CSRect> CBusinessLetterDocumentModelGenerator::additionalBlockRects() const
{
    CRects rects = RectsOf(additionalParagraphs);
    AppendArray(RectsOf(pictureObjects), rects);
    return rects;
}

} // namespace Paginax
