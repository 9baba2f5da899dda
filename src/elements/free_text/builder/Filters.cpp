#include "elements/free_text/builder/Filters.h"

#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/ArrayExt.h"

#include <unordered_set>

namespace Paginax::FreeText {
namespace {

// A speck has to be this sure to be taken for text.
constexpr CQuality minSmallTextQuality{ 682 };
// A block up to this quality can be garbage of one that only overlaps it.
constexpr CQuality maxGarbageQuality{ 716 };
// The share of a garbage block that the other's fragments cover: any block; a small one; one that lies mostly inside.
constexpr rational coveredShare{ 8, 10 };
constexpr rational smallCoveredShare{ 5, 10 };
constexpr rational insideCoveredShare{ 2, 10 };
constexpr rational insideShare{ 7, 10 };

// What is left of a rule's end is no larger than this many of its thicknesses.
constexpr rational maxRuleCrumbSize{ 23, 10 };
// What is left of a corner is no larger than this many heights of good text.
constexpr rational maxCornerCrumbSize{ 5, 2 };
// A thin rule is more than this many times longer than thick.
constexpr int thinRuleRatio = 10;
// A stroke that hangs on a rule has no more pieces than this.
constexpr int maxArtefactLetters = 3;
// It is no longer than this many heights of good text and, if longer than one, no flatter than the next.
constexpr int maxArtefactSize = 2;
constexpr int maxArtefactElongation = 3;
// Its rule lies within this share of its size.
constexpr rational maxArtefactDistance{ 2, 3 };
// In its sizes across the rule: a letter stands out by the first on both sides, and its middle begins at the second.
constexpr rational minLetterOverhang{ 1, 5 };
constexpr rational letterMiddleInset{ 7, 15 };
// A crumb lies this close to its rule. In heights of good text.
constexpr rational maxCrumbDistance{ 1, 8 };

template<class Test>
void removeBlocks(CTextBlocks& blocks, Test shouldGo)
{
    std::erase_if(blocks, [&](const auto& block) { return shouldGo(*block); });
}

bool isSmallAndBad(const CContext& context, const CTextBlock& block)
{
    const int minSize = std::max(FromPunctsToPixels(1, context.resolution), context.goodTextLineHeight / 2);
    return block.GetTextQuality() < minSmallTextQuality && block.Rect().MaxDimension() < minSize;
}

// Bad, and too small to become text by merging.
bool isWeak(const CContext& context, const CTextBlock& block)
{
    const int lineHeight = context.goodTextLineHeight;
    const bool isLetterSized = lineHeight <= block.Rect().MaxDimension() && Square(lineHeight) <= 2 * block.Area();
    return block.GetTextQuality() < minTextQualityForExtractAllText && !isLetterSized;
}

bool isCrumbAtRuleEnd(const CSRect& rect, const CSRect& rule, int reach)
{
    const TAxis along = rule.Width() > rule.Height() ? AX_Horizontal : AX_Vertical;
    return rect.MaxDimension() < maxRuleCrumbSize * rule.MinDimension() && Overlap(rect, rule, along) < 2 * reach;
}

bool isCornerOfRules(const CSRect& rect, const CArray<const CBlackSeparator*>& rules, int reach)
{
    const CBlackSeparator* vertical = nullptr;
    const CBlackSeparator* horizontal = nullptr;
    for (const CBlackSeparator* rule : rules) {
        if (rect.Contains(rule->Rect()))
            continue;
        if (thinRuleRatio * rule->Width() < rule->Height())
            vertical = rule;
        else if (thinRuleRatio * rule->Height() < rule->Width())
            horizontal = rule;
        if (vertical != nullptr && horizontal != nullptr)
            return !horizontal->Rect().HorzInterval().Contains(vertical->Rect().HorzInterval().Inflated(reach));
    }
    return false;
}

bool isGarbageFromBlackSeparatorsExtraction(const CContext& context, const CTextBlock& block)
{
    const CSRect& rect = block.Rect();
    const int reach = std::max(1, maxCrumbDistance.TruncOf(context.goodTextLineHeight));
    const auto rules = context.getBlackSeparators(rect.Inflated(reach));
    if (std::ranges::any_of(rules, [&](const auto* rule) { return isCrumbAtRuleEnd(rect, rule->Rect(), reach); }))
        return true;
    return SizeOf(rules) >= 2 && block.OnlyWord() != nullptr && block.GetLinesCount() == 1
        && rect.MaxDimension() < maxCornerCrumbSize * context.goodTextLineHeight && isCornerOfRules(rect, rules, reach);
}

bool haveCloseFragments(const CTextBlock& first, const CTextBlock& second, int maxDistance)
{
    return std::ranges::any_of(first.Fragments(), [&](const CLineFragment* own) {
        return std::ranges::any_of(second.Fragments(), [&](const CLineFragment* other) {
            return HorizontalGap(own->Rect(), other->Rect()) + VerticalGap(own->Rect(), other->Rect()) <= maxDistance;
        });
    });
}

bool shouldFilterByCrudeIntersection(const CTextBlock& block, const CRectangularObjectsMap<const CTextBlock>& map)
{
    return std::ranges::any_of(map.GetRectObjects(block.Rect()), [&](const CTextBlock* other) {
        const int lineHeight = std::min(block.GetAverageLineHeight(), other->GetAverageLineHeight());
        return other != &block && VerticalOverlap(block.Rect(), other->Rect()) >= lineHeight
            && haveCloseFragments(block, *other, lineHeight);
    });
}

bool isGarbageFor(const CTextBlock& garbage, const CTextBlock& block)
{
    VEXO_ASSUME(garbage.Overlaps(block));
    const CSRect& rect = garbage.Rect();
    const int64_t area = rect.Area();
    if (area > block.Area())
        return false;
    if (ObjectContainsRect(block.ResultBlock(), rect))
        return true;
    if (garbage.GetTextQuality() > maxGarbageQuality)
        return false;

    const int64_t covered = TotalAreaInside(block.Fragments(), rect);
    if (covered > coveredShare.FloorOf(area))
        return true;
    if (covered > smallCoveredShare.FloorOf(area) && rect.MaxDimension() < block.GetAverageLineHeight())
        return true;
    return covered > insideCoveredShare.FloorOf(area)
        && ObjectRectIntersectionArea(block.ResultBlock(), rect) > insideShare.FloorOf(area);
}

void filterGarbagePairs(CTextBlocks& blocks)
{
    for (int later = 0; later < SizeOf(blocks); ++later) {
        for (int earlier = 0; earlier < later && blocks[later] != nullptr; ++earlier) {
            if (blocks[earlier] == nullptr || !blocks[earlier]->Overlaps(*blocks[later]))
                continue;
            if (isGarbageFor(*blocks[later], *blocks[earlier]))
                blocks[later].reset();
            else if (isGarbageFor(*blocks[earlier], *blocks[later]))
                blocks[earlier].reset();
        }
    }
    CompressArray(blocks);
}

void filterBlocksByDensity(const CContext& context, CTextBlocks& blocks)
{
    removeBlocks(blocks, [&](const CTextBlock& block) { return shouldFilterByDensity(context, block); });
}

bool looksLikeSeparatorArtefact(const CWordFragment& word, const CBlackSeparator& separator)
{
    const TAxis across = CrossAxis(separator.Axis());
    const CSInterval band = separator.Rect().Interval(across);
    const CSInterval span = word.Rect().Interval(across);
    if (band.Inflated(band.Length()).Contains(span))
        return true;

    // A letter would stand clearly on both sides of the rule, and off its centre.
    const int size = span.Length();
    const int lesserOverhang = std::min(span.end - band.end, band.start - span.start);
    const CSInterval middle = span.Inflated(-letterMiddleInset.TruncOf(size));
    if (band.Overlap(span) >= band.Length() && lesserOverhang >= minLetterOverhang * size && !band.Intersects(middle))
        return false;

    // A plain stroke: under two runs to a row and to a column.
    VEXO_ASSUME(word.RasterInfo() != nullptr);
    const CRasterStatistics& ink = word.RasterInfo()->Statistics();
    return ink.horizontalRuns < 2 * word.Height() && ink.verticalRuns < 2 * word.Width();
}

bool mayBeSeparatorArtefact(const CWordFragment& word, int lineHeight)
{
    const CSRect& rect = word.Rect();
    const CRasterObjectInfo* info = word.RasterInfo();
    return word.TextQuality() <= goodTextQuality
        && (rect.MaxDimension() <= lineHeight || rect.Width() <= maxArtefactElongation * rect.Height())
        && rect.MaxDimension() <= maxArtefactSize * lineHeight && rect.MinDimension() <= lineHeight && info != nullptr
        && info->Statistics().holes <= 0 && info->Components().Size() <= maxArtefactLetters;
}

// The word lies at the separator's end: in line with it or beside it, but hardly on it.
bool liesAtEndOf(const CSRect& word, const CBlackSeparator& separator, int tolerance)
{
    const bool isNear =
        separator.OverlapsHorizontally(word, tolerance) || separator.OverlapsVertically(word, tolerance);
    const TAxis along = separator.Axis();
    return isNear && (word & separator.Rect()).MinDimension() <= tolerance
        && Overlap(word, separator.Rect(), along) <= word.Length(along) / 2;
}

void filterBlocksBySeparators(const CContext& context, CTextBlocks& blocks)
{
    const int tolerance = context.EdgeTolerance();
    removeBlocks(blocks, [&](const CTextBlock& block) {
        const CWordFragment* word = block.OnlyWord();
        if (word == nullptr || !mayBeSeparatorArtefact(*word, context.goodTextLineHeight))
            return false;
        const CSRect surroundings = word->Rect().Inflated(maxArtefactDistance.TruncOf(word->Rect().MaxDimension()));
        return std::ranges::any_of(context.getBlackSeparators(surroundings), [&](const CBlackSeparator* separator) {
            return liesAtEndOf(word->Rect(), *separator, tolerance) && looksLikeSeparatorArtefact(*word, *separator);
        });
    });
}

} // namespace

void preFilterBlocks(const CContext& context, CTextBlocks& blocks)
{
    if (context.noiseTextMode) {
        removeBlocks(blocks, [](const CTextBlock& block) { return block.GetTextQuality() < badTextQuality; });
    } else if (context.extractAllText) {
        removeBlocks(blocks, [&](const CTextBlock& block) {
            return isSmallAndBad(context, block) || isWeak(context, block)
                || isGarbageFromBlackSeparatorsExtraction(context, block);
        });
    }
}

void filterBlocksBySureText(CTextBlocks& blocks)
{
    removeBlocks(blocks, [](const CTextBlock& block) { return !block.HasSureText(); });
}

void filterBlocksByCrudeIntersection(CTextBlocks& blocks)
{
    const CRectangularObjectsMap<const CTextBlock> map(blocks);
    std::unordered_set<const CTextBlock*> colliding;
    for (const auto& block : blocks) {
        if (shouldFilterByCrudeIntersection(*block, map))
            colliding.insert(block.get());
    }
    removeBlocks(blocks, [&](const CTextBlock& block) { return colliding.contains(&block); });
}

void postFilterBlocks(const CContext& context, CTextBlocks& blocks)
{
    VEXO_ASSUME(context.extractAllText);
    removeBlocks(
        blocks, [](const CTextBlock& block) { return block.GetTextQuality() < minTextQualityForExtractAllText; });
    filterGarbagePairs(blocks);
    if (context.goodTextLineHeight != -1) {
        filterBlocksByDensity(context, blocks);
        filterBlocksBySeparators(context, blocks);
    }
}

} // namespace Paginax::FreeText
