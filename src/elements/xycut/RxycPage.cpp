/*
 * Builds the root block from the words, inverted zones and other objects of a region, and hands
 * out coverages of the tree below it. The coverage methods are const but grow the tree first,
 * through `growable`, and then let the new coverage descend from the root. Separators boxes follow
 * a similar lazy scheme: regions wait in a queue until a query meets them, and are then searched
 * twice, for normal and for crude boxes. The two resulting lists are cached and filtered anew for
 * each query.
 */
#include "elements/xycut/RxycPage.h"

#include "elements/grid/SplitPoint.h"
#include "elements/separators/SeparatorsBoxesBuilder.h"
#include "elements/xycut/RxycSplitter.h"
#include "elements/xycut/cjk/CjkRxycSplitter.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {
namespace {

// Crude boxes are sought with gaps so many times wider than usual, and once more so when none is found.
constexpr int crudeDistanceFactor = 2;

using CBoxes = CArray<CSeparatorsBox>;

// The border is clipped to the box first, and a side whose clipped border is empty fails the test.
// A box with a missing side therefore does not count as lying in the region.
bool areSeparatorsBoxBordersInsideRegion(const CSeparatorsBox& box, const Image::IRegion* region)
{
    return std::ranges::all_of(AllSides, [&](TSide side) {
        const CSRect border = box.GetBorder(side).Rect() & box.Rect();
        return !border.IsEmpty() && region->Contains(border);
    });
}

// A box around the region does not count, unless the region is the very box.
bool doesRegionCrossBox(const CSeparatorsBox& box, const Image::IRegion* region)
{
    // Take a box from 0 to 100 on both axes with its interior from 10 to 90. A rectangular region
    // from 50 to 150 crosses it. Regions from 20 to 50 or from 5 to 50 do not, as the box encloses
    // them, but one from 0 to 100 does.
    const CSRect interior = box.CalculateRectWithoutBorders();
    if (interior.IsEmpty())
        return false;
    VEXO_ASSUME(box.Rect().Contains(interior));
    const CSRect bounds = region->Rect();
    return region->HasIntersection(interior) && !interior.Contains(bounds)
        && (!box.Rect().Contains(bounds) || bounds == box.Rect());
}

// Of nested boxes the outer one stays.
void addBoxToArray(const CSeparatorsBox& box, CBoxes& boxes)
{
    VEXO_ASSUME(!box.Rect().IsEmpty());
    if (std::ranges::any_of(boxes, [&](const CSeparatorsBox& taken) { return box.IsInsideRect(taken.Rect()); }))
        return;
    std::erase_if(boxes, [&](const CSeparatorsBox& taken) { return taken.IsInsideRect(box.Rect()); });
    boxes.push_back(box);
}

// Each box is compared with the full input and not with the survivors: if A overlaps B and B
// overlaps C, all three are dropped. The input must have come through addBoxToArray, which removes
// the nesting that the assumption rules out.
CBoxes filterIntersectedBoxes(const CBoxes& boxes)
{
    return Filtered(boxes, [&](const CSeparatorsBox& box) {
        return std::ranges::none_of(boxes, [&](const CSeparatorsBox& other) {
            if (&other == &box || !other.Overlaps(box))
                return false;
            VEXO_ASSUME(!other.IsInsideRect(box.Rect()));
            return true;
        });
    });
}

CBoxes copySeparatorsBoxes(const CBoxes& source, const Image::IRegion* region, bool crossing)
{
    CBoxes boxes;
    for (const CSeparatorsBox& box : source) {
        if (crossing ? doesRegionCrossBox(box, region) : areSeparatorsBoxBordersInsideRegion(box, region))
            addBoxToArray(box, boxes);
    }
    return filterIntersectedBoxes(boxes);
}

// A box that reaches out of the region stays. An empty new list still clears the old boxes inside.
void replaceBoxesInRegion(CBoxes& boxes, const Image::IRegion* region, const CBoxes& newBoxes)
{
    std::erase_if(boxes, [&](const CSeparatorsBox& box) { return areSeparatorsBoxBordersInsideRegion(box, region); });
    AppendArray(newBoxes, boxes);
}

// The distance is changed in the builder itself, so calls add up: from 10, the first call searches
// with 20 and the second with 40.
CBoxes buildWithWiderGaps(CSeparatorsBoxesBuilder& builder)
{
    builder.SetMaxSeparatorDistanceInPuncts(builder.GetMaxSeparatorDistanceInPuncts() * crudeDistanceFactor);
    return builder.Build();
}

} // namespace

CRxycPage::CRxycPage(const Image::IRegion* region, const IExtractedObjects* extractedObjects,
    const IObjectsExtractionParams* extractionParams, bool isHorizontalTextOnly)
    : region(region)
    , extractedObjects(extractedObjects)
    , extractionParams(extractionParams)
    , isHorizontalTextOnly(isHorizontalTextOnly)
{
    VEXO_ASSUME(region != nullptr);
    // The rectangle must be set before createRootBlock, which selects words and zones by it.
    SetRect(region->Rect());
    pendingRegions.push_back(region);
    createRootBlock();
}

CRxycPage::~CRxycPage() = default;

void CRxycPage::AddSplitPoints(const CArray<CPtr<CSplitPoint>>& points)
{
    AppendArray(points, splitPoints);
}

std::unique_ptr<CRxycCoverage> CRxycPage::CreateCoverage(
    CQuality minSplitQuality, const CRxycBlockDivisionRule* rule) const
{
    createTreeIfNeeded();
    auto coverage = std::make_unique<CRxycCoverage>(*this);
    coverage->Create(*rootBlock, minSplitQuality, rule);
    return coverage;
}

std::unique_ptr<CRxycCoverage> CRxycPage::CreateOverlapsCoverage(
    const Image::IRegion* area, CQuality minSplitQuality, const CRxycBlockDivisionRule* rule) const
{
    createTreeIfNeeded();
    auto coverage = std::make_unique<CRxycCoverage>(*this);
    coverage->CreateOverlaps(*rootBlock, area, minSplitQuality, rule);
    return coverage;
}

std::unique_ptr<CRxycCoverage> CRxycPage::CreateMaximalOverlapsCoverage(
    const Image::IRegion* area, CQuality minSplitQuality, const CRxycBlockDivisionRule* rule) const
{
    createTreeIfNeeded();
    auto coverage = std::make_unique<CRxycCoverage>(*this);
    coverage->CreateMaximalOverlaps(*rootBlock, area, minSplitQuality, rule);
    return coverage;
}

std::unique_ptr<CRxycCoverage> CRxycPage::CreateCjkCoverage(const CLineFragments& lineFragments,
    const CArray<CSRect>& tableRects, const CArray<CSRect>& separatorBoxRects, const CRxycBlockDivisionRule* rule) const
{
    CCjkRxycSplitter(*extractedObjects, growable(), lineFragments, tableRects, separatorBoxRects).Split();
    auto coverage = std::make_unique<CRxycCoverage>(*this);
    coverage->Create(*rootBlock, WorstQuality, rule);
    return coverage;
}

void CRxycPage::BuildSeparatorsBoxes(const Image::IRegion* area)
{
    if (!area->IsEmpty())
        pendingRegions.push_back(area);
}

CArray<CSeparatorsBox> CRxycPage::GetSeparatorsBoxes(const Image::IRegion* area, bool crude, bool crossing) const
{
    buildSeparatorsBoxesIfNeeded(area);
    return copySeparatorsBoxes(crude ? crudeSeparatorsBoxes : separatorsBoxes, area, crossing);
}

// Models share the page as a constant, though its tree grows on demand.
CRxycPage& CRxycPage::growable() const
{
    // The cast is valid as long as the page object itself was not created const, because the
    // splitters write to it.
    return const_cast<CRxycPage&>(*this);
}

void CRxycPage::createRootBlock()
{
    const auto meetsRegion = [&](const auto* object) { return HasObjectRegionIntersection(object, region, Rect()); };
    rootBlock = std::make_unique<CRxycBlock>(*this, Rect());

    auto words = extractedObjects->WordFragments().GetRectObjects(Rect());
    if (!isHorizontalTextOnly)
        extractedObjects->VerticalWordFragments().GetRectObjects(Rect(), words);
    for (const CWordFragment* word : words) {
        PollAnalysisCancellation();
        // In horizontal mode vertical words are kept out twice: their own collection is not
        // queried, and those found among the ordinary words are skipped here.
        if (!(isHorizontalTextOnly && word->IsVertical()) && meetsRegion(word))
            rootBlock->AddWordFragment(word);
    }

    PollAnalysisCancellation();
    const auto zones = Filtered(extractedObjects->InvertedZones().GetRectObjects(Rect()), meetsRegion);
    const CSRect objectsRect = rootBlock->CalculateObjectsRect(false, extractedObjects->RasterComponents());
    // The root shrinks from the whole page to its contents, clipped to the page. Its properties
    // are calculated after this, on the final rectangle.
    rootBlock->SetRect((UnionOfRects(zones, RectOf) | objectsRect) & Rect());
    PollAnalysisCancellation();
    rootBlock->CalculateProperties();
}

void CRxycPage::createTreeIfNeeded() const
{
    if (isTreeNeeded) {
        CRxycSplitter(*extractedObjects, growable()).Split();
        isTreeNeeded = false;
    }
}

void CRxycPage::buildSeparatorsBoxesIfNeeded(const Image::IRegion* area) const
{
    // The due regions leave the queue, so each entry is searched once, while those that miss the
    // area keep waiting. The order of the searches matters, because each one replaces the boxes
    // found earlier inside its region.
    const auto due = ExtractIf(pendingRegions, [&](const auto& pending) { return area->HasIntersection(pending); });
    for (const auto& pending : due | std::views::reverse)
        buildSeparatorsBoxes(pending);
}

void CRxycPage::buildSeparatorsBoxes(const Image::IRegion* area) const
{
    PollAnalysisCancellation();
    CSeparatorsBoxesBuilder builder(area, extractedObjects->Resolution());
    builder.AddAllBlackSeparators(/*onlyInside*/ false, extractedObjects);
    builder.AddAllDottedSeparators(/*onlyInside*/ false, extractedObjects);
    builder.AddAllGradientSeparators(/*onlyInside*/ false, extractedObjects);
    PollAnalysisCancellation();
    replaceBoxesInRegion(separatorsBoxes, area, builder.Build());

    PollAnalysisCancellation();
    // This has to follow the normal build, since it widens the distance in the same builder. If
    // the second attempt finds nothing either, the old crude boxes inside the region are still
    // cleared.
    CBoxes crudeBoxes = buildWithWiderGaps(builder);
    if (crudeBoxes.empty()) {
        PollAnalysisCancellation();
        crudeBoxes = buildWithWiderGaps(builder);
    }
    replaceBoxesInRegion(crudeSeparatorsBoxes, area, crudeBoxes);
}

} // namespace Paginax
