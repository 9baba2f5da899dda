/*
 * Reads a rectangle of an already extracted result again and clears what the new reading replaces.
 * A re-extractor notes by position which items it takes and gathers their fragments, then runs a
 * fresh lines extractor over them. The cleaner unites the positions taken by several re-extractors
 * and removes all those items in one go. Since positions tie the two together, the result must
 * stay unchanged from the making of the first re-extractor until Clean.
 */
#include "elements/lines/extended/LinesReextractor.h"

#include "elements/lines/LinesExtractor.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/image/Region.h>

namespace Paginax {
namespace {

template<class T, class Test>
CDynamicBitSet positionsOf(const CArray<T>& items, Test passes)
{
    CDynamicBitSet positions;
    for (int i = 0; i < SizeOf(items); ++i)
        positions.Set(i, passes(items[i]));
    return positions;
}

// Also removes the items that were null or zero before.
template<class T>
void removeAt(const CDynamicBitSet& positions, CArray<T>& items)
{
    // Blanking first keeps the later positions valid, where erasing one by one would shift them.
    // Taking 1 and 3 from a, b, c, d leaves a, c.
    for (const int position : positions)
        At(items, position) = T();
    std::erase(items, T());
}

} // namespace

CExtendedLinesExtractor::CLinesReextractor::CLinesReextractor(
    const CExtendedLinesExtractor& owner, const CLineExtractionResult& sourceResult, const CSRect& rect)
    : owner(owner)
    , sourceResult(sourceResult)
    , rect(rect)
{
    const CSInterval rows = rect.VertInterval();
    const auto isInside = [&](const auto& object) { return rect.Contains(object->Rect()); };
    // Rows alone decide here, so a line that runs out of the rectangle sideways is taken too.
    taken.takenLines =
        positionsOf(sourceResult.Lines, [&](const auto& line) { return rows.Contains(line->Rect().VertInterval()); });
    taken.takenFailureIntervals = positionsOf(
        sourceResult.FailureIntervals, [&](CSInterval failure) { return failure.IsEmpty() || rows.Contains(failure); });
    taken.takenDropCaps = positionsOf(sourceResult.DropCaps, isInside);
    taken.takenWordFragments = positionsOf(sourceResult.WordFragments, isInside);

    // A taken line gives only its words inside the rectangle. Clean turns the others into
    // left-overs, unless another re-extractor has read them.
    for (const int i : taken.takenLines)
        AppendArray(ItemsInside(sourceResult.Lines[i]->GetWordFragments(), rect), wordFragments);
    for (const int i : taken.takenDropCaps)
        AppendArray(sourceResult.DropCaps[i]->GetWordFragments(), wordFragments);
    for (const int i : taken.takenWordFragments)
        wordFragments.push_back(sourceResult.WordFragments[i]);
}

void CExtendedLinesExtractor::CLinesReextractor::Reextract(CLineExtractionResult& result) const
{
    VEXO_ASSUME(result.IsEmpty());
    const auto part = owner.region->Intersected(rect);
    // With no image to read, the fragments are handed on as left-overs, so that they survive the
    // removal of their old lines.
    if (part->IsEmpty()) {
        result.WordFragments = wordFragments;
        return;
    }
    CLinesExtractor extractor(part, owner.pageObjects, owner.barrierIntervals, owner.isInverted, owner.isVerticalCjk,
        owner.isRightToLeft, wordFragments);
    extractor.CopyOptionsOf(owner);
    extractor.Extract(result);
}

CHashTable<const CWordFragment*> CExtendedLinesExtractor::CLinesReextractor::TakenLeftOvers() const
{
    CHashTable<const CWordFragment*> table;
    for (const int i : taken.takenWordFragments)
        table.Add(At(sourceResult.WordFragments, i));
    return table;
}

CExtendedLinesExtractor::CLineExtractionResultCleaner::CLineExtractionResultCleaner(CLineExtractionResult& result)
    : result(result)
{
}

void CExtendedLinesExtractor::CLineExtractionResultCleaner::AddReextractor(const CLinesReextractor& reextractor)
{
    const CLineExtractionResultItems& items = reextractor.TakenItems();
    taken.takenLines |= items.takenLines;
    taken.takenFailureIntervals |= items.takenFailureIntervals;
    taken.takenDropCaps |= items.takenDropCaps;
    taken.takenWordFragments |= items.takenWordFragments;
    for (const auto& fragment : reextractor.WordFragments())
        reextractedFragments.Add(fragment);
}

void CExtendedLinesExtractor::CLineExtractionResultCleaner::Clean()
{
    removeAt(taken.takenWordFragments, result.WordFragments);
    // Must come before the lines are removed, as it reads their fragments. If one re-extractor
    // read a and another c of a line a, b, c, only b becomes a left-over.
    for (const int i : taken.takenLines) {
        for (const auto& fragment : At(result.Lines, i)->GetWordFragments()) {
            if (!reextractedFragments.Has(fragment))
                result.WordFragments.push_back(fragment);
        }
    }
    removeAt(taken.takenLines, result.Lines);
    removeAt(taken.takenDropCaps, result.DropCaps);
    removeAt(taken.takenFailureIntervals, result.FailureIntervals);
}

} // namespace Paginax
