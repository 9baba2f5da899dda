/*
 * Groups the words of a region into areas by cutting their adjacency graph along the column
 * gutters and incut borders, and taking the groups that stay connected. Areas that line a column's
 * gutters from inside get that column's index, unless they belong to an incut. Marks and rules
 * that are not among the words are then handed to the one area that fits them, found through a
 * spatial index of the areas. The steps pass around pointers to areas, so the array must not grow
 * or move until they are done.
 */
#include "elements/division/structure/StructureAreas.h"

#include "elements/division/structure/WhiteSpace.h"
#include "toolset/geometry/Rects.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/objects/WordFragment.h>

#include <unordered_set>

namespace Paginax {
namespace {

// Lengths are in kernel heights.

// How far a mark, or a vertical rule, may stand from the words that it belongs to.
constexpr rational maxSideDistance{ 3, 2 };
// With a kernel height of 20, a mark may stand 30 pixels away sideways but 15 above or below.
constexpr rational maxMarkVertDistance{ 3, 4 };
// A vertical rule also belongs to a horizontal one that it comes this much short of.
constexpr rational maxCornerGap{ 1, 2 };
// A rule must exceed this value to be attached; one that equals it is ignored.
constexpr CQuality maxIgnoredVertRuleQuality{ 512 };
// The zone along an area's left and right edge. A vertical rule there must not be longer than the area, or it may be
// the gutter's; a horizontal rule must reach both zones.
constexpr int edgeZoneWidth = 2;
// Counted both upwards and downwards from the rule.
constexpr int maxHorzRuleDistance = 3;

using TWordToArea = CMap<const CDivisionWord*, CStructureArea*>;
using TAreaSet = std::unordered_set<const CStructureArea*>;

void addColumnWrapping(const std::optional<CColumnWrapping>& wrapping, TDivisionPathes& pathes)
{
    if (!wrapping)
        return;
    // Breaks are left out because no gutter runs there. The incut borders, removed separately,
    // part the words at those places.
    for (const auto& segment : wrapping->Segments()) {
        if (!segment.IsBreak())
            pathes.push_back(segment.Edges);
    }
}

TStructureAreas initStructureAreas(const CWhiteSpace& space, const TColumnStructures& columns)
{
    // The links are removed from a copy, so the adjacency graph of the white space stays whole for
    // other uses.
    const auto adjacency = CopyAdjacencyGraph(*space.WordAdjacency);
    for (const CColumnStructure& column : columns) {
        PollAnalysisCancellation();
        TDivisionPathes sides;
        addColumnWrapping(column.LeftWrapping, sides);
        addColumnWrapping(column.RightWrapping, sides);
        RemovePathesFromAdjacencyGraph(*adjacency, sides);
        RemovePathesFromAdjacencyGraph(*adjacency, column.UpperIncutPathes);
        RemovePathesFromAdjacencyGraph(*adjacency, column.LowerIncutPathes);
    }
    PollAnalysisCancellation();
    return Mapped(adjacency->FindWordGroups(), [](const TDivisionWords& words) {
        PollAnalysisCancellation();
        return CStructureArea(words);
    });
}

// Holds pointers into the array, so it is valid only while the areas stay in place.
TWordToArea fillWordToAreasMap(TStructureAreas& areas)
{
    TWordToArea wordToArea;
    for (CStructureArea& area : areas) {
        for (const CDivisionWord* word : area.Words)
            wordToArea.Add(word, &area);
    }
    return wordToArea;
}

// The words on the incut's side of its upper, or lower, border.
TDivisionWords getFullIncutWords(const TDivisionPath& border, bool isUpper)
{
    // Edges between words side by side are dropped, as they have no upper and lower word. The
    // incut lies below its upper border and above its lower one, hence the choice of the word.
    return Mapped(Filtered(border, &CDivisionGraphEdge::AreWordsStacked),
        isUpper ? &CDivisionGraphEdge::LowerWord : &CDivisionGraphEdge::UpperWord);
}

TAreaSet defineFullIncutAreas(const TColumnStructures& columns, const TWordToArea& wordToArea)
{
    TAreaSet incutAreas;
    for (const CColumnStructure& column : columns) {
        for (const bool isUpper : { true, false }) {
            for (const TDivisionPath& border : isUpper ? column.UpperIncutPathes : column.LowerIncutPathes) {
                for (const CDivisionWord* word : getFullIncutWords(border, isUpper))
                    incutAreas.insert(wordToArea.Get(word));
            }
        }
    }
    return incutAreas;
}

// The words that line the column's gutters from inside.
TDivisionWords getColumnWords(const CColumnStructure& column)
{
    TDivisionWords words;
    for (const bool isLeft : { true, false }) {
        const auto& wrapping = isLeft ? column.LeftWrapping : column.RightWrapping;
        if (!wrapping)
            continue;
        for (const auto& segment : wrapping->Segments()) {
            if (!segment.IsIntercolumnPath())
                continue;
            for (const CDivisionGraphEdge* edge : Filtered(segment.Edges, &CDivisionGraphEdge::AreWordsSideBySide))
                words.push_back(isLeft ? edge->RightWord() : edge->LeftWord());
        }
    }
    return words;
}

// Several areas may get the same index, which is how a column interrupted by incuts keeps its
// parts. False when two columns claim one area or a column is left with none.
bool fillColumnIndices(const TColumnStructures& columns, TStructureAreas& areas)
{
    const TWordToArea wordToArea = fillWordToAreasMap(areas);
    const TAreaSet incutAreas = defineFullIncutAreas(columns, wordToArea);
    for (int index = 0; index < SizeOf(columns); ++index) {
        PollAnalysisCancellation();
        bool hasArea = false;
        for (const CDivisionWord* word : getColumnWords(columns[index])) {
            CStructureArea* area = wordToArea.Get(word);
            // Where a gutter runs past an incut, the incut's own words can line it too. They must
            // not make the incut a part of the column.
            if (incutAreas.contains(area))
                continue;
            // An area without an index passes, because the default equals the current one. If
            // column 0 has claimed the area and column 1 now meets it, the boundaries have failed
            // to part the two.
            if (area->ColumnIndex.value_or(index) != index)
                return false;
            area->ColumnIndex = index;
            hasArea = true;
        }
        if (!hasArea)
            return false;
    }
    return true;
}

// Null when no area passes, or several do.
CStructureArea* onlyAreaThat(const CArray<CStructureArea*>& areas, auto passes)
{
    const auto passesThere = [&](const CStructureArea* area) { return passes(*area); };
    // A tie is not broken by distance: the mark or rule then stays without an owner.
    return CountIf(areas, passesThere) == 1 ? *std::ranges::find_if(areas, passesThere) : nullptr;
}

// The bounding rectangle is a quick first test. It can intersect the place even though no word is
// there, as with an area of uneven outline, so the words are asked as well.
bool hasWordsIn(const CStructureArea& area, const CSRect& rect)
{
    return area.Rect.Intersects(rect) && !area.WordMap.GetRectObjects(rect).empty();
}

CStructureArea* findBestStructureForPunctuation(const CSRect& mark, const CAreasIndex& areas, int kernelHeight)
{
    const CSRect vicinity =
        mark.Inflated(maxSideDistance.TruncOf(kernelHeight), maxMarkVertDistance.TruncOf(kernelHeight));
    return onlyAreaThat(
        areas.Candidates(vicinity), [&](const CStructureArea& area) { return hasWordsIn(area, vicinity); });
}

CStructureArea* findBestStructureForVertSeparator(const CSRect& rule, const CAreasIndex& areas, int kernelHeight)
{
    // With a kernel height of 20, a rule at 100 to 104 across and 200 to 500 down gives 70 to 134
    // by 200 to 500 here. The vicinity adds 10 on every side. Words found only in that extra
    // margin count just when they are separators wider than high, so text right above or below the
    // rule does not claim it.
    const CSRect beside = rule.Inflated(maxSideDistance.TruncOf(kernelHeight), 0);
    const CSRect vicinity = beside.Inflated(maxCornerGap.TruncOf(kernelHeight));
    CStructureArea* owner = onlyAreaThat(areas.Candidates(vicinity), [&](const CStructureArea& area) {
        return std::ranges::any_of(area.WordMap.GetRectObjects(vicinity), [&](const CDivisionWord* word) {
            return word->Overlaps(beside)
                || (word->Source() == CDivisionWord::WS_Separator && word->Height() < word->Width());
        });
    });
    // A rule without width is accepted as soon as it has an owner, with no check of its place or
    // length.
    if (owner == nullptr || rule.HorzInterval().IsEmpty())
        return owner;

    const bool isWellInside =
        owner->Rect.HorzInterval().Inflated(-edgeZoneWidth * kernelHeight).Contains(rule.HorzInterval());
    // Negative when the rule ends inside the area at both ends. For a kernel height of 20, a rule
    // from 200 to 500 beside an area from 210 to 485 sticks out by 10 and 15, so 15 counts and it
    // is kept. Deep inside the area the length does not matter.
    const int overhang = std::max(owner->Rect.top - rule.top, rule.bottom - owner->Rect.bottom);
    return isWellInside || overhang < kernelHeight ? owner : nullptr;
}

CStructureArea* findBestStructureForHorzSeparator(const CSRect& rule, const CAreasIndex& areas, int kernelHeight)
{
    const CSRect vicinity = rule.Inflated(0, maxHorzRuleDistance * kernelHeight);
    // For a rule from 100 to 500 and a kernel height of 20, the area must lie within 60 to 540. A
    // narrower area passes too, but it must overlap the rule itself, not merely the margin beside
    // it.
    const CSInterval span = rule.HorzInterval().Inflated(edgeZoneWidth * kernelHeight);
    return onlyAreaThat(areas.Candidates(vicinity), [&](const CStructureArea& area) {
        return HorizontalOverlap(area.Rect, rule) > 0 && span.Contains(area.Rect.HorzInterval())
            && hasWordsIn(area, vicinity);
    });
}

void fillAdditionalRects(const CWhiteSpace& space, TStructureAreas& areas)
{
    // Built once for all the rules and marks. Attaching adds to AdditionalRects alone, which the
    // searches do not look at, so one attached rectangle cannot draw in the next.
    const CAreasIndex index(areas);
    const auto attach = [&](const CSRect& rect, auto findOwner) {
        PollAnalysisCancellation();
        if (CStructureArea* owner = findOwner(rect, index, space.KernelHeight()))
            owner->AdditionalRects.push_back(rect);
    };
    // Applied to rules but not to marks.
    const auto isInRegion = [&](const CSeparatorVariant& rule) {
        return space.Region->Contains(CRect(rule.GetRect()));
    };

    for (const CWordFragment* mark : space.Obstacles.PunctuationFragments)
        attach(mark->Rect(), findBestStructureForPunctuation);
    // Vertical rules are not kept among the obstacles, so they are looked up here. The search
    // covers the region's bounding rectangle and may find rules outside the region itself, which
    // the containment test drops.
    for (const CSeparatorVariant& rule : FillVertSeparatorVariants(
             &space.Objects, space.Region->Rect(), { .black = true, .dotted = true, .gradient = true })) {
        if (rule.GetQuality() > maxIgnoredVertRuleQuality && isInRegion(rule))
            attach(rule.GetRect(), findBestStructureForVertSeparator);
    }
    for (const CSeparatorVariant& rule : Filtered(space.Obstacles.HorzSeparators, isInRegion))
        attach(rule.GetRect(), findBestStructureForHorzSeparator);
}

} // namespace

CAreasIndex::CAreasIndex(TStructureAreas& areas)
    : areas(areas)
    , rects(Mapped(areas, [](const CStructureArea& area) { return CRectangularArea(area.Rect); }))
{
    // The map keeps pointers to the elements of rects, and Candidates turns them back into indexes
    // by subtraction, so rects must not be resized afterwards.
    map.SetEstimatedObjectsCount(SizeOf(rects));
    for (int index = 0; index < SizeOf(rects); ++index) {
        if (rects[index].Rect().IsEmpty())
            withoutExtent.push_back(index);
        else
            map.AddObject(&rects[index]);
    }
}

// Areas with an empty rectangle cannot be found by place, so they are offered for every query and
// the caller's own test decides.
CArray<CStructureArea*> CAreasIndex::Candidates(const CSRect& rect) const
{
    const CArray<int> overlapping =
        Mapped(map.GetRectObjects(rect), [&](const CRectangularArea* found) { return int(found - rects.data()); });
    CArray<int> indexes;
    // Merging needs both lists in ascending order. The second is so by construction; the first
    // relies on the map giving its objects in the order of the array.
    std::ranges::merge(overlapping, withoutExtent, std::back_inserter(indexes));
    return Mapped(indexes, [&](int index) { return &areas[index]; });
}

// WordMap and Rect are made from the member, not from the parameter, which has been moved from by
// then. Words must therefore be declared before them, and changing it later would leave both out
// of date.
CStructureArea::CStructureArea(TDivisionWords words)
    : Words(std::move(words))
    , WordMap(Words)
    , Rect(GetBoundingRect(Words))
{
}

std::optional<TStructureAreas> CreateStructureAreas(const CWhiteSpace& space, const TColumnStructures& columns)
{
    TStructureAreas areas = initStructureAreas(space, columns);
    // Each column needs at least one area of its own, so fewer areas than columns cannot succeed
    // and the indexing is skipped.
    if (areas.size() < columns.size() || !fillColumnIndices(columns, areas))
        return std::nullopt;
    fillAdditionalRects(space, areas);
    return areas;
}

} // namespace Paginax
