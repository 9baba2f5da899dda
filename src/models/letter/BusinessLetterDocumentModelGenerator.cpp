/*
 * Tries to read the page's region as a letter and ends with one instance or null. generateLetter
 * drives the rest: it cuts the zone at a white gap, finds main text and signatures, gathers
 * additional text and picture blocks, builds objects from them and rates the result. The line
 * height found with the main text is passed on to the later steps, and createInstance hands over
 * what has gathered in the members, so the order of steps matters.
 */
#include "models/letter/BusinessLetterDocumentModelGenerator.h"

#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

// The gap behind a margin column is tall, plain to see, and off the middle. The ratios are of the region's sides.
constexpr rational minBorderHeight{ 1, 3 };
constexpr int minBorderWidthInPuncts = 9;
constexpr rational maxBorderWidth{ 1, 4 };
// Measured from the middle of the gap to the nearer side of the page: at 2400 pixels wide, from
// 300 to 800.
constexpr rational minMarginWidth{ 1, 8 };
constexpr rational maxMarginWidth{ 1, 3 };
// A few lines may cross the gap's continuation, and any number in the letterhead and the footer.
constexpr int maxCrossingTextHeightInPuncts = 30;
constexpr rational letterheadHeight{ 1, 4 };

// More loose blocks than this make a form or an advertisement.
constexpr int maxAdditionalBlocksCount = 30;
// In areas of the main text.
constexpr int maxAdditionalTextArea = 2;

// A letter has something besides its body, but the body dominates.
bool areBlocksSuitable(const CArray<CSRect>& mainBlocks, const CList<CSignature>& signatures,
    const CArray<CSRect>& textBlocks, const CArray<CSRect>& pictureBlocks)
{
    // Exactly 30 blocks still pass. Pictures alone don't make a letter: there must be a text block
    // or a signature.
    if (SizeOf(textBlocks) > maxAdditionalBlocksCount || (textBlocks.empty() && signatures.IsEmpty()))
        return false;
    const std::int64_t mainArea = TotalArea(mainBlocks);
    return TotalArea(pictureBlocks) <= mainArea && TotalArea(textBlocks) <= maxAdditionalTextArea * mainArea;
}

} // namespace

CPtr<CDocumentModelInstance> CBusinessLetterDocumentModelGenerator::DoGenerate()
{
    auto instance = generateLetter();
    Stop();
    return instance;
}

CPtr<CDocumentModelInstance> CBusinessLetterDocumentModelGenerator::generateLetter()
{
    CSRect zone;
    CSRect marginColumn;
    findLetterBodyZoneAndMarginColumn(zone, marginColumn);

    CRects mainBlocks;
    CMainTextFormatting formatting;
    CSignatures signatures;
    if (!findMainTextBlocksAndSignatures(zone, marginColumn, mainBlocks, formatting, signatures))
        return nullptr;
    // Read after the search has succeeded, because the field starts at -1.
    const int lineHeight = formatting.LineHeight;

    CRects textBlocks;
    CRects pictureBlocks;
    buildAdditionalBlocks(lineHeight, mainBlocks, marginColumn, signatures, textBlocks, pictureBlocks);
    if (!areBlocksSuitable(mainBlocks, signatures, textBlocks, pictureBlocks) || !createMainTextObjects(mainBlocks))
        return nullptr;

    // Null is accepted, since a letter may have no margin column. A column that exists but is bad
    // rejects the page.
    additionalColumn = createSideColumn(marginColumn);
    if (additionalColumn != nullptr && isAdditionalColumnBad(*additionalColumn))
        return nullptr;

    // Takes pictureBlocks by non-const reference and may change them, so the pictures are built
    // after it.
    generateAdditionalTextObjects(lineHeight, signatures, textBlocks, pictureBlocks);
    if (signatures.IsEmpty() && isAdditionalTextTooSmall(lineHeight))
        return nullptr;

    buildPictureObjects(lineHeight, signatures, pictureBlocks);
    return createInstance(findInstanceQuality(formatting, signatures));
}

// The gap between the body and a margin column, or null.
const CWhiteSeparator* CBusinessLetterDocumentModelGenerator::findLetterBodyZoneBorder() const
{
    const CSRect& page = localizationRect();
    const int minWidth = FromPunctsToPixels(minBorderWidthInPuncts, getObjectsResolution());
    for (const CWhiteSeparator* gap : extractedObjects().VertWhiteSeparators()) {
        const int marginWidth = std::min(page.right - gap->Rect().CenterX(), gap->Rect().CenterX() - page.left);
        // The first gap in list order that passes is taken, not the best one.
        if (gap->Height() >= minBorderHeight.TruncOf(page.Height()) && gap->Width() >= minWidth
            && gap->Width() <= maxBorderWidth.TruncOf(page.Width())
            && marginWidth >= minMarginWidth.TruncOf(page.Width())
            && marginWidth <= maxMarginWidth.TruncOf(page.Width()) && !isCrossedByText(*gap))
            return gap;
    }
    return nullptr;
}

bool CBusinessLetterDocumentModelGenerator::isCrossedByText(const CWhiteSeparator& gap) const
{
    const CSRect& page = localizationRect();
    const int freeHeight = letterheadHeight.TruncOf(page.Height());
    // The band covers the gap and at least the middle half of the page. On a page from 0 to 3200,
    // a gap from 1000 to 2200 gives a band from 800 to 2400.
    const CSRect band(gap.Left(), std::min(gap.Top(), page.top + freeHeight), gap.Right(),
        std::max(gap.Bottom(), page.bottom - freeHeight));
    // Heights are summed word by word, so two words on one line count twice. Words outside the
    // region count as 0.
    const int textHeight =
        SumOf(extractedObjects().WordFragments().GetRectObjects(band), [&](const CWordFragment* word) {
            return IsObjectInsideRegion(word, localizationRegion(), page) ? word->Height() : 0;
        });
    return textHeight > FromPunctsToPixels(maxCrossingTextHeightInPuncts, getObjectsResolution());
}

// The margin column is empty when the page has none.
void CBusinessLetterDocumentModelGenerator::findLetterBodyZoneAndMarginColumn(CSRect& zone, CSRect& marginColumn) const
{
    zone = localizationRect();
    marginColumn = {};
    const CWhiteSeparator* border = findLetterBodyZoneBorder();
    if (border == nullptr)
        return;

    const int middle = border->Rect().CenterX();
    const TSide side = middle < zone.CenterX() ? SD_Left : SD_Right;
    // Must precede the cut of the zone, whose outer side it copies. With a zone from 0 to 2400 and
    // a middle of 600, the column gets 0 to 600 and the zone keeps 600 to 2400.
    marginColumn = zone.WithInterval(AX_Vertical, border->Rect().VertInterval()).WithSide(OppositeSide(side), middle);
    zone.SetSide(side, middle);
}

CPtr<CDocumentModelInstance> CBusinessLetterDocumentModelGenerator::createInstance(CQuality quality) const
{
    if (quality <= WorstQuality)
        return nullptr;
    return MakeObject<CBusinessLetterDocumentModelInstance>(
        *this, mainColumns, additionalColumn, additionalParagraphs, createPictures(), quality);
}

} // namespace Paginax
