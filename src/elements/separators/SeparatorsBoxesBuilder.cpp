#include "elements/separators/SeparatorsBoxesBuilder.h"

#include "elements/separators/CornersSeparatorsBoxesBuilder.h"
#include "elements/separators/DistanceConstrainedBuilder.h"
#include "elements/separators/SeparatorTools.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/base/Map.h>

namespace Paginax {
namespace {

// Wide enough for a rounded corner or a break in the print. In points.
constexpr rational defaultMaxSeparatorDistance{ 19, 2 };
// Smaller boxes are check boxes and letters. In points.
constexpr int minBoxHeight = 7;
constexpr int minBoxWidth = 8;

// Borders are searched in runs of this many, and a run that lies wholly apart from the border that grows is passed
// over at once.
constexpr int bordersRunLength = 32;

using CBorders = CArray<CSeparatorsBoxBorder>;

// The borders of one orientation while they merge. A border that joins another stays in its place, marked, until the
// merging is over, so that places and the runs over them stay as they were.
class CMergingBorders {
public:
    CMergingBorders(CBorders borders, TAxis axis, int maxDistance);

    int Count() const { return SizeOf(borders); }
    bool IsJoined(int index) const { return isJoined[index]; }
    // Joins to a border the later ones that continue it. False when there were none.
    bool MergeBorders(int index);
    // Those that joined no other, in their order.
    CBorders Remaining() &&;

private:
    CBorders borders;
    CArray<bool> isJoined;
    // Of each run, the smallest starts and the largest ends of its borders.
    CArray<CRect> runs;
    const TAxis axis;
    const int maxDistance;

    // The last of the borders after the index and before the end that are not joined and that the rectangle
    // strictly overlaps, or the index.
    int findLastOverlapped(int index, int end, const CSRect& rect) const;
};

CMergingBorders::CMergingBorders(CBorders borders, TAxis axis, int maxDistance)
    : borders(std::move(borders))
    , isJoined(this->borders.size())
    , axis(axis)
    , maxDistance(maxDistance)
{
    for (int first = 0; first < Count(); first += bordersRunLength) {
        CRect run = this->borders[first].Rect();
        for (int index = first + 1; index < std::min(first + bordersRunLength, Count()); ++index) {
            const CSRect& rect = this->borders[index].Rect();
            run = { std::min<int>(run.left, rect.left), std::min<int>(run.top, rect.top),
                std::max<int>(run.right, rect.right), std::max<int>(run.bottom, rect.bottom) };
        }
        runs.push_back(run);
    }
}

// From the last border down: each that the border, as it has grown so far, widened along the axis overlaps joins it.
bool CMergingBorders::MergeBorders(int index)
{
    CSeparatorsBoxBorder& border = borders[index];
    bool hasMerged = false;
    for (int later = Count();
         (later = findLastOverlapped(index, later, border.Rect().InflatedAlong(axis, maxDistance))) > index;) {
        AppendArray(borders[later].Separators, border.Separators);
        border.SetRect(border.Rect() | borders[later].Rect());
        isJoined[later] = true;
        hasMerged = true;
    }
    return hasMerged;
}

int CMergingBorders::findLastOverlapped(int index, int end, const CSRect& rect) const
{
    for (int later = end - 1; later > index;) {
        const int run = later / bordersRunLength;
        if (!runs[run].Intersects(rect)) {
            later = run * bordersRunLength - 1;
            continue;
        }
        if (!isJoined[later] && borders[later].Overlaps(rect))
            return later;
        --later;
    }
    return index;
}

CBorders CMergingBorders::Remaining() &&
{
    CBorders remaining;
    for (int index = 0; index < Count(); ++index) {
        if (!isJoined[index])
            remaining.push_back(std::move(borders[index]));
    }
    return remaining;
}

CBorders createBorders(const CArray<CSeparatorVariant>& separators, TAxis axis, int maxDistance)
{
    CMergingBorders merging(Mapped(separators,
                                [](const CSeparatorVariant& separator) {
                                    return CSeparatorsBoxBorder(separator.GetRect(), { separator });
                                }),
        axis, maxDistance);
    for (int index = 0; index < merging.Count(); ++index) {
        if (!merging.IsJoined(index)) {
            PollAnalysisCancellation();
            while (merging.MergeBorders(index)) { }
        }
    }
    CBorders borders = std::move(merging).Remaining();
    SortByRect<SRectComparerByTopLeft>(borders, axis == AX_Horizontal);
    return borders;
}

// Whether a border runs well inside the box and sticks well out of it.
bool isCrossedByBorder(const CRect& box, const CBorders& borders, int maxDistance)
{
    return std::ranges::any_of(borders, [&](const CSeparatorsBoxBorder& border) {
        const CRect core = border.Rect().CreateRect().Inflated(-maxDistance);
        return core.Intersects(box) && !box.Contains(core);
    });
}

// Of a box and the later ones that overlap it, only the largest stays.
void filterByOverlaps(CArray<CSeparatorsBox>& boxes)
{
    CArray<const CSeparatorsBox*> remaining = Mapped(boxes, [](const CSeparatorsBox& box) { return &box; });
    for (int index = 0; index < SizeOf(remaining);) {
        PollAnalysisCancellation();
        const CSeparatorsBox* first = remaining[index];
        const auto isInGroup = [&](const CSeparatorsBox* box) { return box->Overlaps(*first); };
        const CSeparatorsBox* largest = BestBy(Filtered(remaining, isInGroup), &CSeparatorsBox::Area);
        if (std::erase_if(remaining, [&](const CSeparatorsBox* box) { return box != largest && isInGroup(box); }) == 0)
            ++index;
    }
    boxes = Mapped(remaining, [](const CSeparatorsBox* box) { return *box; });
}

void filterBySharedSeparators(CArray<CSeparatorsBox>& boxes)
{
    CMap<const CPageSeparator*, const CSeparatorsBox*> owners;
    CHashTable<const CPageSeparator*> shared;
    for (const CSeparatorsBox& box : boxes) {
        for (const CSeparatorVariant& separator : box.GetSeparators()) {
            const CSeparatorsBox* previousOwner = std::exchange(owners[separator.GetAnySeparator()], &box);
            if (previousOwner != nullptr && previousOwner != &box)
                shared.Add(separator.GetAnySeparator());
        }
    }
    std::erase_if(boxes, [&](const CSeparatorsBox& box) {
        return std::ranges::any_of(box.GetSeparators(),
            [&](const CSeparatorVariant& separator) { return shared.Has(separator.GetAnySeparator()); });
    });
}

} // namespace

CSeparatorsBoxesBuilder::CSeparatorsBoxesBuilder(const Image::IRegion* region, int resolution)
    : region(region)
    , regionRect(this->region->Rect())
    , resolution(resolution)
    , maxSeparatorDistanceInPuncts(defaultMaxSeparatorDistance)
{
}

void CSeparatorsBoxesBuilder::AddSeparator(const CSeparatorVariant& separator)
{
    VEXO_ASSUME(!separator.IsNull() && !separator.IsWhiteSeparator());
    if (shouldAddSeparator(separator))
        (separator.IsVertical() ? vertSeparators : horzSeparators).push_back(separator);
}

void CSeparatorsBoxesBuilder::AddAllBlackSeparators(bool onlyInside, const IExtractedObjects* objects)
{
    addAllSeparators({ .black = true }, onlyInside, objects);
}

void CSeparatorsBoxesBuilder::AddAllDottedSeparators(bool onlyInside, const IExtractedObjects* objects)
{
    addAllSeparators({ .dotted = true }, onlyInside, objects);
}

void CSeparatorsBoxesBuilder::AddAllGradientSeparators(bool onlyInside, const IExtractedObjects* objects)
{
    addAllSeparators({ .gradient = true }, onlyInside, objects);
}

CArray<CSeparatorsBox> CSeparatorsBoxesBuilder::Build() const
{
    const int maxDistance = calculateMaxSeparatorDistance();
    if (isCornersBuilderUsed)
        return CCornersSeparatorsBoxesBuilder(horzSeparators, vertSeparators, maxDistance).Build();

    const CBorders horzBorders = createBorders(horzSeparators, AX_Horizontal, maxDistance);
    const CBorders vertBorders = createBorders(vertSeparators, AX_Vertical, maxDistance);
    if (SizeOf(horzBorders) < 2 || SizeOf(vertBorders) < 2)
        return {};
    return extractBoxes(horzBorders, vertBorders);
}

int CSeparatorsBoxesBuilder::calculateMaxSeparatorDistance() const
{
    return FromPunctsToPixels(maxSeparatorDistanceInPuncts, resolution);
}

int CSeparatorsBoxesBuilder::calculateMinBoxHeight() const
{
    return FromPunctsToPixels(minBoxHeight, resolution);
}

int CSeparatorsBoxesBuilder::calculateMinBoxWidth() const
{
    return FromPunctsToPixels(minBoxWidth, resolution);
}

bool CSeparatorsBoxesBuilder::shouldAddSeparator(const CSeparatorVariant& separator) const
{
    return SeparatorTools::IsMostlyInsideRegion(separator, region, regionRect);
}

void CSeparatorsBoxesBuilder::addAllSeparators(CSeparatorKinds kinds, bool onlyInside, const IExtractedObjects* objects)
{
    for (const bool isVertical : { false, true }) {
        for (const CSeparatorVariant& separator : FillSeparatorVariants(objects, regionRect, isVertical, kinds)) {
            const CPageSeparator* object = separator.GetAnySeparator();
            if (onlyInside ? IsObjectInsideRegion(object, region, regionRect)
                           : HasObjectRegionIntersection(object, region, regionRect))
                AddSeparator(separator);
        }
    }
}

CArray<CSeparatorsBox> CSeparatorsBoxesBuilder::extractBoxes(
    const CBorders& horzBorders, const CBorders& vertBorders) const
{
    const int maxDistance = calculateMaxSeparatorDistance();
    CArray<CSeparatorsBox> boxes = CDistanceConstrainedBuilder(horzBorders, vertBorders, maxDistance).Build();
    if (!isFilterByBadSeparatorsProhibited) {
        std::erase_if(boxes, [&](const CSeparatorsBox& box) {
            PollAnalysisCancellation();
            return isCrossedByBorder(box.Rect(), horzBorders, maxDistance)
                || isCrossedByBorder(box.Rect(), vertBorders, maxDistance);
        });
    }
    filterBoxes(boxes);
    return boxes;
}

void CSeparatorsBoxesBuilder::filterBoxes(CArray<CSeparatorsBox>& boxes) const
{
    if (!isFilterBySizeProhibited)
        filterBySize(boxes);
    if (!isFilterByIntersectionProhibited) {
        filterByOverlaps(boxes);
        filterBySharedSeparators(boxes);
    }
}

void CSeparatorsBoxesBuilder::filterBySize(CArray<CSeparatorsBox>& boxes) const
{
    std::erase_if(boxes, [&](const CSeparatorsBox& box) {
        return box.Width() < calculateMinBoxWidth() || box.Height() < calculateMinBoxHeight();
    });
}

} // namespace Paginax
