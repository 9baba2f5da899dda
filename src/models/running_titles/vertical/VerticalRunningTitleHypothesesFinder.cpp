// The search for side titles, and its way through the source document's text layer.
#include "models/running_titles/vertical/VerticalRunningTitleHypothesesFinder.h"

#include "elements/separators/SeparatorVariant.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/layout/PageServices.h>
#include <paginax/platform/objects/XObjectInfo.h>

namespace Paginax {
namespace {

using CFinder = CVerticalRunningTitleHypothesesFinder;
using CWords = CFinder::CWords;

// Side titles stand within this share of the width from an edge.
constexpr rational sideStripShare{ 1, 4 };
// Rules with the same ends, well apart, belong to a table or a frame.
constexpr int ruleEndsToleranceInPuncts = 4;
// Two rules closer than this do not make a stack.
constexpr int minRulesDistanceInPuncts = 24;
// The lines of one title differ in width by this factor at most.
constexpr int maxLineWidthRatio = 2;
// A page number stands within so many line heights of a title's end, and is text rather than a mark.
constexpr int pageNumberDistance = 2;
constexpr CQuality minPageNumberQuality{ 341 };
constexpr CQuality maxPageNumberPunctuationQuality{ 511 };

// Keeps black and dotted rules that lie wholly within the bounds and are at least the given
// length. A rule that sticks out is dropped, not clipped.
CArray<CSeparatorVariant> collectHorzSeparators(const IExtractedObjects* objects, const CSRect& bounds, int minLength)
{
    auto rules = FillHorzSeparatorVariants(objects, bounds, { .black = true, .dotted = true });
    std::erase_if(rules, [&](const CSeparatorVariant& rule) {
        VEXO_ASSUME(!rule.IsVertical());
        return !bounds.Contains(rule.Rect()) || rule.Width() < minLength;
    });
    return rules;
}

// Every source object of the word must be a vertical text run; a single horizontal run or an
// object of another kind rules the word out. A word without source data is not vertical.
bool hasVerticalTextOrientation(const CWordFragment* word)
{
    const CXObjectInfo* info = word->XObjectInfo();
    return info != nullptr && std::ranges::all_of(info->ObjectInfos(), [](const auto& source) {
        const auto* run = DynamicCast<CXTextRunObjectInfo>(source.Ptr());
        return run != nullptr && run->IsVertical();
    });
}

// Finds the word whose outer side reaches farthest toward the given edge. The array may not be
// empty, as the result is used as an index without a check.
int findUtmostWordIndex(const CWords& words, TSide side)
{
    VEXO_ASSUME(!words.empty());
    return IndexOfBest(
        words, [side](const CWordFragment* word) { return OutwardSign(side) * word->Rect().Side(side); });
}

// In sideways text the width of a word is its line height and its height is its length, so long
// words weigh more. A word 10 wide and 100 high against one 30 wide and 20 high gives 10. The
// array may not be empty.
int calculateLineHeightForVertWords(const CWords& words)
{
    return WeightedMedianOf(words, WidthOf, HeightOf).value();
}

// Each word is compared with the first one only, not with all others. An empty array gives false,
// which lets the caller read the first word after a positive answer.
bool isOnTheSameLine(const CWords& words)
{
    return !words.empty() && std::ranges::all_of(words | std::views::drop(1), [&](const CWordFragment* word) {
        return word->OverlapsVertically(words.front()->Rect());
    });
}

bool hasSameInversionType(const CWords& words)
{
    return !words.empty() && std::ranges::all_of(words, [&](const CWordFragment* word) {
        return word->IsInverted() == words.front()->IsInverted();
    });
}

// The rectangle continues the group's lines, or stands as a further line beside them.
bool adjoinsGroup(const CSRect& rect, const CSRect& group, int lineWidth)
{
    // At a line width of 20, widths from 10 to 40 are accepted.
    if (rect.Width() < lineWidth / maxLineWidthRatio || rect.Width() > lineWidth * maxLineWidthRatio)
        return false;
    // In the first case the distance along the line has no limit: sharing half a line width of
    // columns is enough. In the second, the rectangle must share half of its own height with the
    // group and stand at most one line width beside it.
    return HorizontalOverlap(rect, group) >= lineWidth / 2
        || (VerticalOverlap(rect, group) >= rect.Height() / 2 && HorizontalGap(rect, group) <= lineWidth);
}

} // namespace

CFinder::CVerticalRunningTitleHypothesesFinder(const Image::IRegion* region, const IExtractedObjects* extractedObjects,
    const IObjectsExtractionParams* extractionParams)
    : region(region)
    , extractedObjects(extractedObjects)
    , extractionParams(extractionParams)
    , isDiacriticScript(this->extractionParams->HasDiacritics())
{
}

// Tries the text layer first for both sides and turns to the raster only if neither side gave a
// title. A title found at one side thus also stops the raster search at the other. Results are
// added to the caller's arrays, whose content stays.
void CFinder::FindRunningTitles(CRunningTitleHypotheses& left, CRunningTitleHypotheses& right) const
{
    const CRects prohibited = findProhibitedRects();
    CRunningTitleHypotheses foundLeft;
    CRunningTitleHypotheses foundRight;
    if (hasXWordFragments()) {
        foundLeft = findXVerticalRunningTitle(SD_Left, prohibited);
        foundRight = findXVerticalRunningTitle(SD_Right, prohibited);
    }
    // Hieroglyphs stand in columns anyway.
    if (foundLeft.empty() && foundRight.empty() && !extractionParams->IsCjk()) {
        foundLeft = findRasterVerticalRunningTitle(SD_Left, prohibited);
        foundRight = findRasterVerticalRunningTitle(SD_Right, prohibited);
    }
    AppendArray(foundLeft, left);
    AppendArray(foundRight, right);
}

// For a region 1000 pixels wide, the strip takes the outer 250 of its bounding rectangle. Parts
// that the region itself leaves out are sorted out later, when words are selected.
CSRect CFinder::strip(TSide side) const
{
    const CSRect bounds = region->Rect();
    return bounds.InnerStrip(side, sideStripShare.TruncOf(bounds.Width()));
}

// The stacks of parallel rules of an inch or longer.
CFinder::CRects CFinder::findProhibitedRects() const
{
    const int resolution = extractedObjects->Resolution();
    const int endsTolerance = FromPunctsToPixels(ruleEndsToleranceInPuncts, resolution);
    const int minDistance = FromPunctsToPixels(minRulesDistanceInPuncts, resolution);

    CRects stacks;
    // The resolution serves as the minimum length, since that many pixels make an inch.
    auto rules = collectHorzSeparators(extractedObjects, region->Rect(), resolution);
    while (!rules.empty()) {
        // A copy, as the rule is erased from the array right after. One rule leaves the array in
        // every round, so the loop ends.
        const CSeparatorVariant first = rules.front();
        rules.erase(rules.begin());
        // Rules are compared with the first of the stack only, and those that match are taken out,
        // so no rule gets into two stacks.
        const auto parallel = ExtractIf(rules, [&](const CSeparatorVariant& rule) {
            return CSeparatorVariant::AreSeparatorsParallel(first, rule, endsTolerance, minDistance);
        });
        if (!parallel.empty())
            stacks.push_back(first.Rect() | GetBoundingRect(parallel));
    }
    return stacks;
}

// Only the columns of a prohibited rectangle matter.
bool CFinder::shouldFilterByProhibitedRects(const CWordFragment& word, const CRects& prohibited)
{
    // Height plays no part: a stack over columns 100 to 400 rules out a word in columns 120 to 150
    // even far above or below it. A word that sticks out of those columns stays.
    return std::ranges::any_of(
        prohibited, [&](const CSRect& rect) { return rect.HorzInterval().Contains(word.Rect().HorzInterval()); });
}

// The words that lie in both the rectangle and the area, and are not prohibited.
CWords CFinder::selectWords(
    const CWordFragments& source, const CSRect& rect, const Image::IRegion& area, const CRects& prohibited)
{
    // The lookup by rectangle is only a first choice; each word must then lie wholly within the
    // rectangle and the area.
    return Filtered(source.GetRectObjects(rect), [&](const CWordFragment* word) {
        return word->IsInsideRect(rect) && area.Contains(word->Rect())
            && !shouldFilterByProhibitedRects(*word, prohibited);
    });
}

// Keeps the items that make one title with the given one.
template<class Item>
void CFinder::filterVertLinesByGeometry(CArray<const Item*>& items, int baseIndex)
{
    // The base is read before anything is erased, and its index must be valid. Its width stays the
    // measure for the whole group, however wide the group grows.
    const Item* base = At(items, baseIndex);
    CArray<const Item*> group{ base };
    CSRect groupRect = base->Rect();
    // Each item that joins widens the group's rectangle, so one refused earlier may fit later. The
    // passes repeat until one adds nothing.
    for (int previousSize = 0; previousSize < SizeOf(group);) {
        previousSize = SizeOf(group);
        for (const Item* item : items) {
            if (item->IsInverted() == base->IsInverted() && !HasItem(group, item)
                && adjoinsGroup(item->Rect(), groupRect, base->Width())) {
                group.push_back(item);
                groupRect |= item->Rect();
            }
        }
    }
    // The remaining items keep their order, and at least the base is left.
    std::erase_if(items, [&](const Item* item) { return !HasItem(group, item); });
}

// The template is defined in this source file, so the version for lines, which the raster search
// calls from another one, has to be instantiated here. Without it the program would not link.
template void CFinder::filterVertLinesByGeometry(CArray<const CLineFragment*>& items, int baseIndex);

bool CFinder::hasXWordFragments() const
{
    return extractedObjects->VisibleXWords().Count() > 0 || extractedObjects->OtherXWords().Count() > 0;
}

// The outermost vertical text, and an upright page number at one of its ends.
CRunningTitleHypotheses CFinder::findXVerticalRunningTitle(TSide side, const CRects& prohibited) const
{
    CWords words = findXVertWordFragments(strip(side), prohibited);
    if (words.empty())
        return {};
    // The outermost word is the base, so vertical text farther in stays only if it adjoins that
    // word's group.
    filterVertLinesByGeometry(words, findUtmostWordIndex(words, side));

    const CSRect rect = GetBoundingRect(words);
    CRunningTitleHypotheses titles{ MakeObject<CVertRunningTitleHypothesis>(rect, detectInversion(rect)) };
    const CWords upright = findNearbyHorzWordFragments(rect, calculateLineHeightForVertWords(words), prohibited);
    // The upright words become a second title only if they share a row and are turned the same
    // way. Otherwise they are left out, and the vertical title stands alone.
    if (isOnTheSameLine(upright) && hasSameInversionType(upright))
        titles.push_back(MakeObject<CVertRunningTitleHypothesis>(GetBoundingRect(upright), upright[0]->IsInverted()));
    return titles;
}

CWords CFinder::findXVertWordFragments(const CSRect& rect, const CRects& prohibited) const
{
    return Filtered(
        selectWords(extractedObjects->OtherXWords(), rect, *region, prohibited), hasVerticalTextOrientation);
}

// At a line height of 20, the zone reaches 20 pixels past the title's sides and 40 past its ends.
// A word must lie within the zone's columns and share columns but no rows with the title, so it
// stands above or below it and not beside it.
CWords CFinder::findNearbyHorzWordFragments(const CSRect& titleRect, int lineHeight, const CRects& prohibited) const
{
    const CSRect zone = titleRect.Inflated(lineHeight, pageNumberDistance * lineHeight);
    return Filtered(extractedObjects->WordFragments().GetRectObjects(zone), [&](const CWordFragment* word) {
        const bool isAtEnd = zone.HorzInterval().Contains(word->Rect().HorzInterval())
            && word->OverlapsHorizontally(titleRect) && !word->OverlapsVertically(titleRect);
        // Both limits are inclusive.
        const bool isText = word->TextQuality() >= minPageNumberQuality
            && word->PunctuationQuality() <= maxPageNumberPunctuationQuality;
        return isAtEnd && isText && region->Contains(word->Rect()) && !shouldFilterByProhibitedRects(*word, prohibited);
    });
}

// The inversion is detected from the title's own rectangle, not from the whole region. Any answer
// other than inverted counts as not inverted.
bool CFinder::detectInversion(const CSRect& rect) const
{
    return CreatePageProcessor()->DetectInversion(*Image::MakeRegion(rect), *extractedObjects) == Folimar::IT_Inverted;
}

} // namespace Paginax
