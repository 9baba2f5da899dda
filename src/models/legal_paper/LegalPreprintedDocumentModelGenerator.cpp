/*
 * Looks for line numbers beside the text of a page and joins them with a layout of the text into
 * one instance. Initialisation measures the line height, finds the margins, the region of the text
 * and the numbering columns, and stops the generator when there is no left margin. generatePage
 * can be entered repeatedly: a rating that is already defined marks its step as done, so a later
 * call goes further than one that returned nothing. Ratings, columns and the basic generator stay
 * in members between the calls, and the bound for the competition follows from them.
 */
#include "models/legal_paper/LegalPreprintedDocumentModelGenerator.h"

#include "elements/separators/CompoundVertSeparatorFinder.h"
#include "elements/xycut/RxycPage.h"
#include "framework/Competition.h"
#include "models/legal_paper/LegalPreprintedDocumentModelInstance.h"
#include "models/legal_paper/NumberingColumnFinder.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

constexpr int maxSortingPriority = 401;
// Below this the call ends after the geometry, and recognition waits for the next call.
constexpr CQuality minPromptGeometryQuality{ 896 };
// Compared with the product of both ratings, not with that of the digits alone.
constexpr CQuality idealNumberingQuality{ 819 };

constexpr CQuality minMeasuredWordQuality{ 256 };
constexpr int defaultLineHeightInPuncts = 10;
constexpr int maxSeparatorsCount = 4;
constexpr int minZoneWidthInPuncts = 10;
// Of the region's width.
constexpr rational maxLeftMargin{ 1, 3 };
constexpr rational maxRightMargin{ 1, 4 };

// A margin up to its outermost separator.
struct CMarginZone {
    // Starts as the whole page and shrinks to the margin as separators are found.
    CSRect Rect;
    // The separator is only a white gap.
    bool ShouldCheckGaps = false;
    bool IsFound = false;
};

} // namespace

struct CLegalPreprintedDocumentModelGenerator::CZones {
    CSRect TextArea;
    CMarginZone Left;
    CMarginZone Right;
};

// Follows the bound, so it can sink as the ratings become known.
int CLegalPreprintedDocumentModelGenerator::GetSortingPriority() const
{
    return GetMaxPossibleQuality().ConvertToInt(0, maxSortingPriority);
}

// The product needs both factors. One rating alone must not pass for the quality of the form.
CQuality CLegalPreprintedDocumentModelGenerator::getPreprintedFormQuality() const
{
    return preRecognizedQuality.IsDefined() && digitsQuality.IsDefined() ? preRecognizedQuality * digitsQuality
                                                                         : UndefinedQuality;
}

void CLegalPreprintedDocumentModelGenerator::DoInitialize()
{
    if (!initialize())
        Stop();
}

// A factor that is not known yet counts as the best, so that the bound stays an upper one. Before
// the first step all three factors are at their best; each rating, and then the basic generator,
// can only lower it.
CQuality CLegalPreprintedDocumentModelGenerator::DoGetMaxPossibleQuality() const
{
    const CQuality basicBound = basicGenerator != nullptr ? basicGenerator->GetMaxPossibleQuality() : BestQuality;
    return preRecognizedQuality.DefinedOr(BestQuality) * digitsQuality.DefinedOr(BestQuality) * basicBound;
}

bool CLegalPreprintedDocumentModelGenerator::initialize()
{
    // Comes first, because both the search for separators and the column finder measure in line
    // heights.
    lineHeight = calculateLineHeight();
    const auto zones = findZones();
    if (!zones)
        return false;
    basicRegion = calculateBasicRegion(*zones);
    const CNumberingColumnFinder finder(Context().ExtractedObjects(), lineHeight);
    // The right zone may be empty here; the finder then returns an empty column.
    leftNumberingColumn = finder.findNumberingColumn(zones->Left.Rect, zones->Left.ShouldCheckGaps);
    rightNumberingColumn = finder.findNumberingColumn(zones->Right.Rect, zones->Right.ShouldCheckGaps);
    return true;
}

// That of the words in the leftmost quarter of the page.
int CLegalPreprintedDocumentModelGenerator::calculateLineHeight() const
{
    const CWordFragments& words = Context().ExtractedObjects().WordFragments();
    const CSRect extent = words.GetObjectsRect();
    // A quarter of the way across the words: an extent from 100 to 2100 gives (300 + 2100) / 4 =
    // 600. Only words that end by there are measured, as the line numbers would be among them.
    const int quarter = RoundDivHalfAway(3 * extent.left + extent.right, 4);
    CArray<Histogram::CPackOfInts> heights;
    for (const CWordFragment* word : words) {
        VEXO_ASSUME(!word->IsVertical());
        if (word->Right() <= quarter && word->TextQuality() >= minMeasuredWordQuality)
            heights.push_back({ word->Height(), 1 });
    }
    // Without a single usable word the default height stands in.
    return WeightedMedianOf(heights).value_or(FromPunctsToPixels(defaultLineHeightInPuncts, Context().Resolution()));
}

CSRect CLegalPreprintedDocumentModelGenerator::calculateObjectsRect() const
{
    const IExtractedObjects& objects = Context().ExtractedObjects();
    return Context().GetRect()
        & (objects.HorzBlackSeparators().GetObjectsRect() | objects.VertBlackSeparators().GetObjectsRect()
            | objects.VerticalWordFragments().GetObjectsRect() | objects.RasterComponents().GetObjectsRect());
}

// Nothing without a left margin.
auto CLegalPreprintedDocumentModelGenerator::findZones() const -> std::optional<CZones>
{
    const CSRect objectsRect = calculateObjectsRect();
    if (objectsRect.IsEmpty())
        return std::nullopt;
    const auto separators = CCompoundVertSeparatorFinder(&Context().ExtractedObjects(), objectsRect, lineHeight).Find();
    if (SizeOf(separators) > maxSeparatorsCount)
        return std::nullopt;

    CZones zones{ Context().GetRect(), { Context().GetRect() }, { Context().GetRect() } };
    auto& [textArea, left, right] = zones;
    // Several separators may lie in the left margin. The leftmost bounds the zone of the numbers
    // and the rightmost the text: with rules at 300 to 304 and 320 to 324, the zone ends at 301
    // and the text starts at 324. Whether the gaps need a check depends on the separator that
    // bounds the zone.
    for (const auto& [rect, isExplicit] : separators) {
        if (looksLikeLeftBorder(rect)) {
            textArea.left = std::max(textArea.left, rect.right);
            left.IsFound = true;
            if (rect.left < left.Rect.right)
                left = { left.Rect.WithSide(SD_Right, rect.left + 1), !isExplicit, true };
        } else if (looksLikeRightBorder(rect)) {
            textArea.right = std::min(textArea.right, rect.right);
            right.IsFound = true;
            if (rect.right > right.Rect.left + 1)
                right = { right.Rect.WithSide(SD_Left, rect.right - 1), !isExplicit, true };
        }
    }
    // A zone without a separator still covers the whole page at this point and must be emptied, or
    // the text itself would be searched for numbers. One too narrow for numbers goes the same way.
    for (CMarginZone* zone : { &left, &right }) {
        if (!zone->IsFound || zone->Rect.Width() < FromPunctsToPixels(minZoneWidthInPuncts, Context().Resolution()))
            zone->Rect = {};
    }
    return left.Rect.IsEmpty() ? std::nullopt : std::optional(zones);
}

// The whole separator must lie in the left third: on a page from 0 to 2400, its right side must be
// below 800.
bool CLegalPreprintedDocumentModelGenerator::looksLikeLeftBorder(const CSRect& separator) const
{
    return separator.right < Context().GetRect().left + maxLeftMargin.TruncOf(Context().GetRect().Width());
}

bool CLegalPreprintedDocumentModelGenerator::looksLikeRightBorder(const CSRect& separator) const
{
    return separator.right > Context().GetRect().right - maxRightMargin.TruncOf(Context().GetRect().Width());
}

// The text area, with the blocks that stick out of it but stay clear of the margins.
CPtr<const Image::IRegion> CLegalPreprintedDocumentModelGenerator::calculateBasicRegion(const CZones& zones) const
{
    const auto region = Image::MakeRegion(zones.TextArea);
    const auto coverage = Context().GetRxycPage()->CreateMaximalOverlapsCoverage(region, WorstQuality);
    const int expansion = FromPunctsToPixels(CFoundBlock::GetMaxExpansionInPuncts(), Context().Resolution());
    // Without a right margin the blocks may reach as far as the edge of the page.
    const CInterval betweenMargins(
        zones.Left.Rect.right, zones.Right.Rect.IsEmpty() ? Context().GetRect().right : zones.Right.Rect.left);
    for (const CRxycBlock* block : coverage->Blocks()) {
        // Inflated before the test, so that the room for growth stays clear of the numbers as
        // well. With an expansion of 10, a left zone ending at 301 and text from 324, a block
        // starting at 320 widens the region to 310, while one starting at 305 would reach 295 and
        // is left out.
        const CSRect expanded = block->Rect().Inflated(expansion);
        if (block->Overlaps(zones.TextArea) && !block->IsInsideRect(zones.TextArea)
            && betweenMargins.Contains(CInterval(expanded.HorzInterval())))
            region->Unite(expanded);
    }
    // The inflated rects may reach beyond the region that this generator was given.
    return region->Intersected(Context().GetRegion());
}

CPtr<CDocumentModelInstance> CLegalPreprintedDocumentModelGenerator::generatePage()
{
    // Rated once. After a poor but not worst rating, the next call finds it defined and goes on to
    // the digits.
    if (!preRecognizedQuality.IsDefined()) {
        preRecognizedQuality = calculatePreRecognizedQuality();
        if (!passes(preRecognizedQuality, minPromptGeometryQuality))
            return nullptr;
    }
    // Also done once, so hasIdealLineNumbering can be set only in the call that rates the digits.
    // A form below the ideal still gets its instance, one call later.
    if (!digitsQuality.IsDefined()) {
        calculatePreprintQuality();
        if (!passes(getPreprintedFormQuality(), idealNumberingQuality))
            return nullptr;
        hasIdealLineNumbering = true;
    }
    initializeBasicGenerator();
    return generateBasicInstance();
}

// The worst quality also stops the generator.
bool CLegalPreprintedDocumentModelGenerator::passes(CQuality quality, CQuality minQuality)
{
    if (quality == WorstQuality)
        Stop();
    return quality >= minQuality;
}

CLineNumbersColumnQualityCalculator CLegalPreprintedDocumentModelGenerator::numbersCalculator() const
{
    return { Context().GetPageObjects(), Context().Has(DMCA_RtlText) };
}

// One column is enough to be rated; without either there is nothing to number the lines.
CQuality CLegalPreprintedDocumentModelGenerator::calculatePreRecognizedQuality() const
{
    if (leftNumberingColumn.IsEmpty() && rightNumberingColumn.IsEmpty())
        return WorstQuality;
    return calculatePreRecognizedQuality(rightNumberingColumn) * calculatePreRecognizedQuality(leftNumberingColumn);
}

CQuality CLegalPreprintedDocumentModelGenerator::calculatePreRecognizedQuality(const CSRect& column) const
{
    return numbersCalculator().GetQualityWithoutRecognition(column);
}

CQuality CLegalPreprintedDocumentModelGenerator::findDigitsQuality() const
{
    if (leftNumberingColumn.IsEmpty() && rightNumberingColumn.IsEmpty())
        return WorstQuality;
    // Kept in a variable so that the left column is recognised before the right. C++ does not fix
    // the order in which the operands of a product are evaluated.
    const CQuality left = findDigitsQuality(leftNumberingColumn);
    return left * findDigitsQuality(rightNumberingColumn);
}

CQuality CLegalPreprintedDocumentModelGenerator::findDigitsQuality(const CSRect& column) const
{
    return numbersCalculator().GetQualityByRecognition(column, Context().GetRecognizedObjects());
}

// Made once and kept, so that later calls continue with the same competition.
void CLegalPreprintedDocumentModelGenerator::initializeBasicGenerator()
{
    if (basicGenerator != nullptr)
        return;
    // A context of its own, since the region and the allowed models are narrowed for the text
    // only.
    CDocumentModelContext context = Context();
    context.SetRegion(basicRegion);
    // Without the first exclusion the inner competition could choose this same model again for its
    // own text.
    context.GetAllowedModelsRW() -=
        { DM_LegalPreprinted, DM_TwoColumnsWithLineNumbersColumnBetween, DM_Inverted, DM_TableOfContents };
    basicGenerator = CreateLayoutGenerator(context.GetRxycPage());
    basicGenerator->Initialize(context);
}

CPtr<CDocumentModelInstance> CLegalPreprintedDocumentModelGenerator::generateBasicInstance()
{
    if (!basicGenerator->CanGenerate(WorstQuality))
        Stop();
    const auto page = basicGenerator->Generate(WorstQuality);
    if (page == nullptr)
        return nullptr;
    // The left column goes first, an order that the instance promises to its users. Each connected
    // piece becomes a block of its own.
    CLegalPreprintedDocumentModelInstance::CRegions parts;
    for (const CSRect& column : { leftNumberingColumn, rightNumberingColumn })
        AppendArray(Context().GetRegion()->Intersected(column)->GetConnectedRegions(), parts);
    // Both ratings are defined by now, since generatePage comes here only after them.
    return MakeObject<CLegalPreprintedDocumentModelInstance>(*this, std::move(parts), page, getPreprintedFormQuality());
}

} // namespace Paginax
