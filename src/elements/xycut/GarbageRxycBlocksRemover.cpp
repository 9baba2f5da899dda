#include "elements/xycut/GarbageRxycBlocksRemover.h"

#include "elements/basic/CjkNumeralLinesBuilder.h"
#include "elements/basic/CjkNumeralsFinder.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/profiles/Histogram.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

// Rating a block. Lengths are in whole pixels to the point, areas in their squares.

// A word that reaches less deep into the block belongs to a neighbour.
constexpr int minWordDepth = 2;
constexpr CQuality minTextWordQuality{ 512 };
// A doubtful word counts too if it is large: with half its say and a quarter of its area.
constexpr CQuality minDoubtfulWordQuality{ 256 };
constexpr int maxSmallWordArea = 12;
constexpr CQuality doubtfulWordSay{ 512 };
constexpr int doubtfulAreaDivisor = 4;
// A block is text if it has a word of a letter's height, or many words, or words of some area.
constexpr CFuzzyThreshold letterHeight{ 4, 8 };
constexpr CFuzzyThreshold wordCount{ 1, 16 };
constexpr CFuzzyThreshold textArea{ 6, 100 };
// Of a small block no more area is asked than these shares of its own.
constexpr CFuzzyThreshold textAreaShare{ rational(1, 24), rational(1, 2) };

// Removing a block costs this part of its quality.
constexpr CQuality removalCost{ 256 };

// Trimming a rectangle

// The unit of text in a column or a row is a character of this quality.
constexpr CQuality unitCharQuality{ 512 };
constexpr CQuality minMarkQuality{ 512 };
// A word is taken back from as far as its longer side, but no further than so many shorter sides or characters.
constexpr int maxWordReach = 2;
// It must overlap the kept rows by more than this part of its height, or of a character's.
constexpr int minRowOverlapDivisor = 3;
// A shaped object is taken back when the kept part of its rectangle exceeds this share of its own area.
constexpr rational minKeptShapeShare{ 9, 10 };

// The bars that make up CJK numerals: text, though each looks like a dash.
CArray<const CWordFragment*> findNumeralBars(
    const CRxycBlock& block, const IExtractedObjects& objects, bool isVerticalCjk)
{
    if (block.GetLineHeight() == -1)
        return {};
    const auto region = block.GetExactRegion();
    CArray<CPtr<const CWordFragment>> words;
    block.WordFragments().GetRectObjects(block.Rect(), words);
    std::erase_if(words, [&](const auto& word) { return !IsObjectInsideRegion(word, region, block.Rect()); });

    CPointerArray<CCjkNumeral> numerals;
    CCjkNumeralsFinder(words, objects.HorzBlackSeparators(), objects.VertBlackSeparators(), block.Rect(),
        objects.Resolution(), block.GetLineHeight(), isVerticalCjk)
        .Find(numerals);
    CPointerArray<CCjkNumeralLine> lines;
    CCjkNumeralLinesBuilder(numerals, objects.Resolution()).Build(lines);

    auto remaining = PointersOf(numerals);
    for (const auto& line : lines) {
        const bool isRowOfDashes =
            line->HasOnlySingleBars() && (line->GetCjkNumerals().size() == 1 || line->AreCjkNumeralsClose());
        if (!isRowOfDashes)
            continue;
        for (const CCjkNumeral* dash : line->GetCjkNumerals()) {
            const auto struck = std::erase(remaining, dash);
            VEXO_ASSUME(struck == 1);
        }
    }
    CArray<const CWordFragment*> bars;
    for (const CCjkNumeral* numeral : remaining)
        AppendArray(numeral->GetWordFragments(), bars);
    return bars;
}

CQuality calculateBlockQuality(const CRxycBlock& block, const Image::IRegion& region,
    const CArray<const CWordFragment*>& numeralBars, int resolution)
{
    const int point = FromPunctsToPixels(1, resolution);
    const int minHeight = letterHeight.Lower * point;
    const int fullHeight = letterHeight.Upper * point;
    const CFuzzyThreshold height{ minHeight, std::max(std::min(block.Height() - 1, fullHeight), minHeight + 1) };
    const int depth = minWordDepth * point;

    CQuality byHeight = WorstQuality;
    std::int64_t area = 0;
    int count = 0;
    for (const CWordFragment* word : block.WordFragments()) {
        if (!region.Contains(word->Rect())
            || !(word->IsInsideRect(block.Rect()) || word->Overlaps(block, -depth, -depth)))
            continue;
        if (word->XObjectInfo() != nullptr)
            return BestQuality;
        if (word->TextQuality() >= minTextWordQuality || HasItem(numeralBars, word)) {
            area += word->Area();
            byHeight |= height.Above(word->Height());
            ++count;
        } else if (word->TextQuality() >= minDoubtfulWordQuality && word->Area() > maxSmallWordArea * Square(point)) {
            area += word->Area() / doubtfulAreaDivisor;
            byHeight |= height.Above(word->Height()) * doubtfulWordSay;
            ++count;
        }
    }
    if (block.Height() <= minHeight)
        byHeight = WorstQuality;
    const CQuality byArea =
        RisingRamp(area, std::min(textAreaShare.Lower.TruncOf(block.Area()), textArea.Lower * Square(point)),
            std::min(textAreaShare.Upper.TruncOf(block.Area()), textArea.Upper * Square(point)));
    return byHeight | (wordCount.Above(count) | byArea);
}

// From the first to the last position at which the words inside the rectangle amount to so much text.
CInterval findTextExtent(const CArray<const CWordFragment*>& words, const CSRect& rect, TAxis axis, int minText)
{
    CProfileBuilder builder(rect.Interval(axis));
    for (const CWordFragment* word : words) {
        VEXO_ASSUME(!word->IsVertical());
        if (word->IsInsideRect(rect))
            builder.Add(
                word->Rect().Interval(axis), word->TextQuality().ConvertToInt(0, word->Rect().Length(CrossAxis(axis))));
    }
    const auto profile = builder.Build();
    const int first = Histogram::ScanWhileL(profile, 0, SizeOf(profile), minText);
    const int last = Histogram::ReverseScanWhileL(profile, 0, SizeOf(profile), minText);
    return CInterval(first, last + 1).Shifted(rect.Start(axis));
}

bool belongsToText(const CWordFragment& word, const CSRect& text, int charHeight)
{
    const CSRect& rect = word.Rect();
    if (word.HasIrregularShape())
        return IntersectionArea(rect, text) > minKeptShapeShare.FloorOf(GetObjectArea(word));

    if (word.PunctuationQuality() >= minMarkQuality
        && word.OverlapsHorizontally(text, std::min(rect.Width(), charHeight)) && text.top < rect.top
        && rect.bottom < text.bottom)
        return true;
    const int reach = std::min(rect.MaxDimension(), maxWordReach * std::min(rect.MinDimension(), charHeight));
    const int minRowOverlap = std::min(rect.Height(), charHeight) / minRowOverlapDivisor;
    return word.TextQuality() > minDoubtfulWordQuality && word.Overlaps(text, reach, -minRowOverlap);
}

} // namespace

CGarbageRxycBlocksRemover::CGarbageRxycBlocksRemover(const Image::IRegion* region,
    const IExtractedObjects* extractedObjects, const IObjectsExtractionParams* params, bool isVerticalCjk)
    : region(region)
    , extractedObjects(extractedObjects)
    , params(params)
    , isVerticalCjk(isVerticalCjk)
{
}

CQuality CGarbageRxycBlocksRemover::CalculateBlockQuality(const CRxycBlock& block) const
{
    const auto numeralBars =
        params->IsCjk() ? findNumeralBars(block, *extractedObjects, isVerticalCjk) : CArray<const CWordFragment*>();
    return calculateBlockQuality(block, *region, numeralBars, extractedObjects->Resolution());
}

CQuality CGarbageRxycBlocksRemover::Remove(
    CQuality threshold, CRxycCoverage& coverage, CArray<const CRxycBlock*>& removed) const
{
    CQuality result = BestQuality;
    for (int index = coverage.Count() - 1; index >= 0; --index)
        tryRemoveBlock(index, threshold, /*onlyInside*/ false, coverage, removed, result);
    return result;
}

// A block's fate does not depend on the others, so one pass removes all that can be removed.
CQuality CGarbageRxycBlocksRemover::RemoveFromBounds(
    CQuality threshold, CRxycCoverage& coverage, CArray<const CRxycBlock*>& removed) const
{
    CQuality result = BestQuality;
    for (int index = coverage.Count() - 1; index >= 0; --index)
        tryRemoveBlock(index, threshold, /*onlyInside*/ true, coverage, removed, result);
    return result;
}

CSRect CGarbageRxycBlocksRemover::RemoveGarbage(
    const CSRect& rect, int charHeight, int horizontalFactor, int verticalFactor) const
{
    VEXO_ASSUME(horizontalFactor >= 0 && verticalFactor >= 0 && (horizontalFactor > 0 || verticalFactor > 0));
    if (rect.IsEmpty())
        return {};
    const CWordFragments& words = extractedObjects->WordFragments();

    const auto wordsInRect = words.GetRectObjects(rect);
    const int unitText = unitCharQuality.ConvertToInt(0, charHeight);
    CSRect text = rect;
    for (const TAxis axis : AllAxes) {
        if (const int factor = axis == AX_Horizontal ? horizontalFactor : verticalFactor; factor != 0)
            text.SetInterval(axis, findTextExtent(wordsInRect, rect, axis, unitText * factor));
    }

    // Even when nothing inside reaches the threshold, a word around the rectangle that overlaps it enough is taken.
    for (CSRect previous; text != previous;) {
        previous = text;
        for (const CWordFragment* word : words.GetRectObjects(previous)) {
            if (!word->IsInsideRect(previous) && region->Contains(word->Rect())
                && belongsToText(*word, previous, charHeight))
                text |= word->Rect();
        }
    }
    return text;
}

bool CGarbageRxycBlocksRemover::tryRemoveBlock(int index, CQuality threshold, bool onlyInside, CRxycCoverage& coverage,
    CArray<const CRxycBlock*>& removed, CQuality& result) const
{
    const CRxycBlock* block = coverage.Block(index);
    if (onlyInside && !region->Contains(block->Rect().CreateRect().Inflated(1)))
        return false;
    const CQuality quality = CalculateBlockQuality(*block);
    if (quality >= threshold)
        return false;
    removed.push_back(block);
    coverage.RemoveBlock(index);
    result *= (quality * removalCost).Complement();
    return true;
}

} // namespace Paginax
