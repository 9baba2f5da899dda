#include "elements/tables/detection/TableSearchArea.h"

#include "elements/grid/TableStructure.h"
#include "found/FoundTableBlock.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/profiles/Profiles.h"

namespace Paginax {
namespace {

// The line height of a table without text. In points.
constexpr int defaultLineHeight = 8;
// Anything smaller that is no text at all is dirt. In points.
constexpr int minWordSize = 2;
// A separator that enters a table no further only touches it. In points.
constexpr int minSeparatorOverlap = 4;
// A border rule straddles the table's edge: by half its thickness, and at most by so many pixels.
constexpr int maxSeparatorOverhang = 3;

} // namespace

CTableSearchArea::CTableSearchArea(const Image::IRegion* region, const IExtractedObjects* objects)
    : region(region)
    , rect(this->region->Rect())
    , objects(objects)
{
    VEXO_ASSUME(objects != nullptr);
}

int CTableSearchArea::InPixels(rational points) const
{
    return FromPunctsToPixels(points, objects->Resolution());
}

int CTableSearchArea::CalculateMinExpansion() const
{
    return InPixels(CFoundTableBlock::GetExpansionInPuncts());
}

int CTableSearchArea::CalculateLineHeight(const CTableStructure& table) const
{
    return table.GetLineHeight() == -1 ? InPixels(defaultLineHeight) : table.GetLineHeight();
}

CArray<int> CTableSearchArea::CreateHisto(const CSRect& bounds, TAxis axis) const
{
    const int minSize = InPixels(minWordSize);
    CProfileBuilder profile(bounds.Interval(axis));
    for (const CWordFragment* word : objects->WordFragments().GetRectObjects(bounds)) {
        const bool isDirt = word->Rect().MaxDimension() < minSize && word->TextQuality() == WorstQuality;
        if (!isDirt && HasObjectRectIntersection(word, bounds))
            profile.Add(word->Rect().Interval(axis), word->Rect().Length(CrossAxis(axis)));
    }
    return profile.Build();
}

CArray<CSeparatorVariant> CTableSearchArea::FindOverlapsRules(const CSRect& table, TAxis axis) const
{
    const bool isVertical = axis == AX_Vertical;
    CArray<CSeparatorVariant> found;
    addOverlapsSeparators(objects->BlackSeparators(isVertical), table, axis, found);
    addOverlapsSeparators(objects->DottedSeparators(isVertical), table, axis, found);
    addOverlapsSeparators(objects->GradientSeparators(isVertical), table, axis, found);
    return found;
}

CArray<CSeparatorVariant> CTableSearchArea::FindOverlapsWhiteSeparators(const CSRect& table) const
{
    CArray<CSeparatorVariant> found;
    addOverlapsSeparators(objects->VertWhiteSeparators(), table, AX_Vertical, found);
    return found;
}

template<class Separators>
void CTableSearchArea::addOverlapsSeparators(
    const Separators& separators, const CSRect& table, TAxis axis, CArray<CSeparatorVariant>& found) const
{
    checkOrientation(separators, axis);
    // A separator that crosses the table meets it, or stays beside it by less than its overhang; the index gives
    // them in the collection's order.
    for (const auto* separator : separators.GetRectObjects(table.Inflated(maxSeparatorOverhang + 1))) {
        if (isSeparatorOverlaps(separator->Rect(), table, axis))
            found.emplace_back(separator);
    }
}

// A collection holds separators of one orientation. It is looked at whole once, the first time that it is searched.
template<class Separators>
void CTableSearchArea::checkOrientation(const Separators& separators, TAxis axis) const
{
    if (std::ranges::find(checkedCollections, &separators) != checkedCollections.end())
        return;
    for (const auto* separator : separators)
        VEXO_ASSUME(separator->Axis() == axis);
    checkedCollections.push_back(&separators);
}

bool CTableSearchArea::isSeparatorOverlaps(const CSRect& separator, const CSRect& table, TAxis axis) const
{
    const CSInterval thickness = separator.Interval(CrossAxis(axis));
    const int overhang = std::min(thickness.Length() / 2, maxSeparatorOverhang);
    return table.Interval(CrossAxis(axis)).Contains(thickness.Inflated(-overhang))
        && Overlap(separator, table, axis) > InPixels(minSeparatorOverlap) && region->Contains(separator);
}

} // namespace Paginax
