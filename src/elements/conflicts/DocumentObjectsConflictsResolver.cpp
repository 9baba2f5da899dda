#include "elements/conflicts/DocumentObjectsConflictsResolver.h"

#include "elements/charts/ChartDocumentModelObject.h"
#include "elements/contents/TableOfContentsDocumentModelObject.h"
#include "elements/pictures/PictureDocumentModelObject.h"
#include "elements/tables/structure/TableDocumentModelObject.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

using CObjects = CDocumentObjectsConflictsResolver::CObjects;

TDocumentModelObjectType typeOf(const CDocumentModelObject& object)
{
    const TDocumentModelObjectType type = object.GetDocumentModelObjectType();
    VEXO_ASSUME(DMOT_Table <= type && type <= DMOT_Chart);
    return type;
}

// The candidates that overlap the object at the index, other than itself.
CArray<int> findConflictingObjects(const CObjects& objects, int index, const CDynamicBitSet& candidates)
{
    return Filtered(candidates, [&](int other) { return other != index && objects[other]->Overlaps(*objects[index]); });
}

// None when it shares no area with a later one.
std::optional<int> findMostlyOverlappedNextIndex(const CObjects& objects, int index, const CArray<int>& conflicting)
{
    const auto commonArea = [&](int other) { return IntersectionArea(objects[index]->Rect(), objects[other]->Rect()); };
    const auto later = Filtered(conflicting, [&](int other) { return other > index && commonArea(other) > 0; });
    return later.empty() ? std::nullopt : std::optional(*BestBy(later, commonArea));
}

// The other object reaches into the table no further than its border: the lower one for an object on the right, the
// upper one for an object on the left.
bool haveCommonTableSplitter(const CTableDocumentModelObject& table, const CDocumentModelObject& other)
{
    VEXO_ASSUME(table.OverlapsVertically(other.Rect()));
    const TSide side = other.Rect().CenterX() >= table.Rect().CenterX() ? SD_Bottom : SD_Top;
    const CTableDocumentModelObjectStructure& structure = table.GetStructure();
    const CTableSplitPoint* border = structure.TableStructure->GetGridStructure().GetBorder(side);
    return table.Rect().Side(side) == structure.Rect.Side(side) && border != nullptr
        && Inset(border->Rect(), OppositeSide(side), other.Rect()) >= 0;
}

// Whether both may stay.
bool tryToSolveConflict(const CDocumentModelObject& first, const CDocumentModelObject& second)
{
    if (!first.Overlaps(second) || typeOf(first) == typeOf(second))
        return true;
    if (typeOf(first) > typeOf(second))
        return tryToSolveConflict(second, first);
    return typeOf(first) == DMOT_Table && typeOf(second) == DMOT_Picture
        && haveCommonTableSplitter(CheckCast<CTableDocumentModelObject>(first), second);
}

} // namespace

CDocumentObjectsConflictsResolver::CDocumentObjectsConflictsResolver(const Image::IRegion* region,
    const Folimar::IPageObjects* pageObjects, const Folimar::IRecognizedObjects* recognizedObjects)
    : region(region)
    , pageObjects(pageObjects)
    , recognizedObjects(recognizedObjects)
    , resolution(pageObjects->Resolution())
{
}

bool CDocumentObjectsConflictsResolver::ResolveConflicts(
    CParagraphs& paragraphs, CWords& wordFragments, CObjects& objects)
{
    lineHeight = calculateLineHeight(paragraphs);
    SortByTop(objects);

    CDynamicBitSet stay;
    for (int index = 0; index < SizeOf(objects); ++index)
        stay.Set(index);
    findObjectIndicesToStay(objects, stay);
    objects = Mapped(stay, [&](int index) { return objects[index]; });

    resolveParagraphsAndFindCaptions(paragraphs, wordFragments, objects);
    return true;
}

// A loser goes for good only when an object that stays on its place has beaten it, directly or through others. The
// rest come back, and compete again if they overlap anything.
void CDocumentObjectsConflictsResolver::findObjectIndicesToStay(const CObjects& objects, CDynamicBitSet& stay) const
{
    const CDynamicBitSet competing = stay;
    const CArray<CDynamicBitSet> dominated = removeLosers(objects, stay);

    CDynamicBitSet restored;
    for (const int loser : competing - stay) {
        const auto hasBeatenIt = [&](int other) { return dominated[other].Has(loser); };
        if (std::ranges::none_of(findConflictingObjects(objects, loser, stay), hasBeatenIt))
            restored.Set(loser);
    }
    stay |= restored;

    const auto hasConflicts = [&](int index) { return !findConflictingObjects(objects, index, stay).empty(); };
    if (std::ranges::any_of(restored, hasConflicts)) {
        VEXO_ASSUME(stay != competing);
        findObjectIndicesToStay(objects, stay);
    }
}

// Lets each object meet the later ones that it overlaps most, until it loses or finds one that it can live with.
// Returns for each object those that it has beaten, directly or through others.
CArray<CDynamicBitSet> CDocumentObjectsConflictsResolver::removeLosers(
    const CObjects& objects, CDynamicBitSet& stay) const
{
    CArray<CDynamicBitSet> dominated(objects.size());
    for (int index = 0; index < SizeOf(objects); ++index) {
        while (stay.Has(index)) {
            const auto rival =
                findMostlyOverlappedNextIndex(objects, index, findConflictingObjects(objects, index, stay));
            if (!rival || tryToSolveConflict(*objects[index], *objects[*rival]))
                break;
            const auto [winner, loser] = IsFirstObjectBetter(*objects[index], *objects[*rival])
                ? std::pair(index, *rival)
                : std::pair(*rival, index);
            stay.Reset(loser);
            dominated[winner].Set(loser);
            dominated[winner] |= dominated[loser];
        }
    }
    return dominated;
}

bool CDocumentObjectsConflictsResolver::IsFirstObjectBetter(
    const CDocumentModelObject& first, const CDocumentModelObject& second) const
{
    return typeOf(first) < typeOf(second) ? doCompareObjects(first, second) : !doCompareObjects(second, first);
}

// The types come in the order table, table of contents, picture, chart.
bool CDocumentObjectsConflictsResolver::doCompareObjects(
    const CDocumentModelObject& lower, const CDocumentModelObject& higher) const
{
    VEXO_ASSUME(typeOf(lower) < typeOf(higher));
    if (const CTable* table = DynamicCast<CTable>(&lower)) {
        if (const CContents* contents = DynamicCast<CContents>(&higher))
            return isTableBetterThanTOC(*table, *contents);
        if (const CPicture* picture = DynamicCast<CPicture>(&higher))
            return isTableBetterThanPicture(*table, *picture);
        return isTableBetterThanChart(*table, CheckCast<CChartObject>(higher));
    }
    if (const CContents* contents = DynamicCast<CContents>(&lower)) {
        if (const CPicture* picture = DynamicCast<CPicture>(&higher))
            return isTOCBetterThanPicture(*contents, *picture);
        return isTOCBetterThanChart(*contents, CheckCast<CChartObject>(higher));
    }
    return isPictureBetterThanChart(CheckCast<CPicture>(lower), CheckCast<CChartObject>(higher));
}

} // namespace Paginax
