/*
 * Deals the blocks of the page's coverage out to the column slots and gathers the rest into
 * non-column areas. The builder first places the blocks that surely fill a slot, splitting wide
 * ones on the way, and turns the doubtful ones into areas. It then sets aside the areas that no
 * column could take, lets the columns win the others block by block, merges what is left and
 * offers the merged areas again, and last the garbage blocks. The rectangle around the columns
 * grows with each gain and decides what is near enough, so the order of these steps changes the
 * result.
 */
#include "models/multi_column/coverage/ColumnBlocks.h"

#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax::MultyColumn {
namespace {

// A non-column area may swallow less column text than a square of this side. In line heights.
constexpr int maxSwallowedSquare = 2;
// Larger type above or below a column is a heading of the page. In the column's line heights.
constexpr int maxOuterLineHeight = 2;
// From a column to a block that a non-column area could take too. In interline distances.
constexpr int maxContestedDistance = 4;

// A diagonal neighbour is as far as the smaller of its two gaps.
int calculateDistance(const CSRect& first, const CSRect& second)
{
    if (first.HorzInterval().Intersects(second.HorzInterval()))
        return VerticalGap(first, second);
    if (first.VertInterval().Intersects(second.VertInterval()))
        return HorizontalGap(first, second);
    return std::min(HorizontalGap(first, second), VerticalGap(first, second));
}

int calculateKernelDistance(const CRxycBlock& block, const CBlocks& others)
{
    return MinOf(others,
        [&](const CRxycBlock* other) { return calculateDistance(block.GetObjectsRect(), other->GetObjectsRect()); });
}

// Measured to the rectangle around all the text of the others, not to the nearest block, so a gap
// between two blocks of a column does not count as distance.
int calculateVertKernelDistance(const CRxycBlock& block, const CBlocks& others)
{
    VEXO_ASSUME(!others.empty());
    return VerticalGap(block.GetObjectsRect(), UnionOfRects(others, &CRxycBlock::GetObjectsRect));
}

CSRect calculateBlocksRect(const CBlocks& blocks)
{
    return GetBoundingRect(blocks);
}

// Gives -1 when there are no blocks or none has a line height; callers must test for it before
// they compare.
int calculateMaxLineHeight(const CBlocks& blocks)
{
    return MaxOf(blocks, &CRxycBlock::GetLineHeight, -1);
}

int calculateMaxInterlineDistance(const CBlocks& blocks)
{
    return MaxOf(blocks, &CRxycBlock::GetInterlineDistance, -1);
}

// Merges the pairs that overlap on the axis, or without one any pairs, where that covers nothing of the columns.
void mergeAreas(CNonColumnAreas& areas, const Image::IRegion* columnsRegion, std::optional<TAxis> overlapAxis)
{
    for (int i = 0; i < SizeOf(areas); ++i) {
        // Running j downwards keeps the indexes still to be visited valid when an area is erased.
        for (int j = SizeOf(areas) - 1; j > i; --j) {
            if (overlapAxis && !areas[i].Rect.Interval(*overlapAxis).Intersects(areas[j].Rect.Interval(*overlapAxis)))
                continue;
            const CSRect united = areas[i].Rect | areas[j].Rect;
            // The united rectangle may cover ground that neither area did, so it is tested against
            // the columns before the two become one.
            if (columnsRegion->HasIntersection(united))
                continue;
            areas[i].Rect = united;
            AppendArray(areas[j].Blocks, areas[i].Blocks);
            areas.erase(areas.begin() + j);
        }
    }
}

// Areas in the same vertical range of columns are joined first, then those side by side, and only
// then the diagonal ones, whose united rectangle takes in the most foreign ground.
void mergeNonColumnAreas(CNonColumnAreas& areas, const Image::IRegion* columnsRegion)
{
    mergeAreas(areas, columnsRegion, AX_Horizontal);
    mergeAreas(areas, columnsRegion, AX_Vertical);
    mergeAreas(areas, columnsRegion, std::nullopt);
}

// Offers the areas from the last to the first, and removes those that are taken. False when none was.
template<class Taker>
bool offerAreas(CNonColumnAreas& areas, Taker tryTake)
{
    const int count = SizeOf(areas);
    // Going backwards lets an area be erased without moving those not yet offered.
    for (int i = count - 1; i >= 0; --i) {
        if (tryTake(areas[i]))
            areas.erase(areas.begin() + i);
    }
    return SizeOf(areas) < count;
}

// Holds only until the areas are merged. Areas made by placeBlock have one block each, and a
// merged area may have several.
const CRxycBlock& onlyBlockOf(const CNonColumnAreaDescription& area)
{
    VEXO_ASSUME(area.Blocks.size() == 1);
    return *area.Blocks.front();
}

// Derives privately from the result and fills it in place. Build moves that base out, so a builder
// serves for one call. The blocks it splits stay split in the page's coverage even when Build
// returns nothing.
class CColumnBlocksBuilder : private CColumnBlocks {
public:
    CColumnBlocksBuilder(CPage& page, const CColumnSlots& slots)
        : page(page)
        , slots(slots)
    {
    }

    std::optional<CColumnBlocks> Build();

private:
    // P_Done moves on to the next index, also for a block that was passed over. P_Split asks for
    // the same index again. P_Failed gives up this number of columns.
    enum TPlacement { P_Done, P_Split, P_Failed };

    CPage& page;
    const CColumnSlots& slots;
    // Around all that the columns have taken.
    CSRect sureRect;
    // A snapshot of the columns' blocks.
    CPtr<const Image::IRegion> columnsRegion;

    void fillArrayBounds();
    void findIncutsInsideColumns();
    bool isInsideColumns(const CSRect& rect) const;
    CArray<CSRect> outerSureIncuts() const;
    bool isBlockInSureIncut(const CSRect& rect) const;
    bool isBlockIntersectsWithSureIncut(const CSRect& rect) const { return AnyOverlaps(outerSureIncuts(), rect); }
    bool initSureColumns();
    TPlacement placeBlock(int index);
    bool splitBlock(int index);

    bool specifyColumnsAndNonColumnsAreas();
    CNonColumnAreas setAsideNonColumnAreas();
    void updateColumnsRegion();
    bool tryAttachBlock(const CRxycBlock& block, CSInterval sureRows, const CNonColumnAreas& setAside);
    bool tryAttachArea(const CNonColumnAreaDescription& area);
    void tryAttachGarbage(const CRxycBlock& block);
    int findPossibleNonColumnIndex(const CSRect& rect, int distance, const CNonColumnAreas& areas) const;
    bool isPossibleIntersectionArea(std::int64_t area) const;
    bool isGoodColumnsAndNonColumnsAreas() const;
    bool hasEmptyInterval() const;
};

// The bounds must come first, since the search for incuts inside columns walks them, and the
// incuts must be marked before any block is placed, since placing looks only at the unmarked ones.
std::optional<CColumnBlocks> CColumnBlocksBuilder::Build()
{
    fillArrayBounds();
    findIncutsInsideColumns();
    if (!initSureColumns() || !specifyColumnsAndNonColumnsAreas())
        return std::nullopt;
    // Areas that are left over would have to become strips or incuts, so none may remain where
    // incuts are not searched for. The second test keeps the promise that no column is without
    // blocks, on which the extraction rectangles rely.
    if ((page.Context.Has(DMCA_DontSearchIncuts) && !Areas.empty()) || hasEmptyInterval())
        return std::nullopt;
    return std::move(static_cast<CColumnBlocks&>(*this));
}

void CColumnBlocksBuilder::fillArrayBounds()
{
    for (int i = 0; i < slots.Count(); ++i)
        Columns.push_back({ slots.Bounds(i), {} });
}

void CColumnBlocksBuilder::findIncutsInsideColumns()
{
    for (int i = 0; i < SizeOf(page.SureIncuts); ++i) {
        if (isInsideColumns(page.SureIncuts[i].Rect))
            UsedIncuts.Set(i);
    }
}

// The bounds already have their margins, and an edge that lies exactly on a bound is outside.
bool liesStrictlyWithin(const CSRect& rect, const CColumnOnRxycBlocksDescription& column)
{
    return column.Bounds.start < rect.left && rect.right < column.Bounds.end;
}

bool CColumnBlocksBuilder::isInsideColumns(const CSRect& rect) const
{
    return std::ranges::any_of(Columns, [&](const auto& column) { return liesStrictlyWithin(rect, column); });
}

CArray<CSRect> CColumnBlocksBuilder::outerSureIncuts() const
{
    CArray<CSRect> rects;
    for (int i = 0; i < SizeOf(page.SureIncuts); ++i) {
        if (!UsedIncuts.Has(i))
            rects.push_back(page.SureIncuts[i].Rect);
    }
    return rects;
}

bool CColumnBlocksBuilder::isBlockInSureIncut(const CSRect& rect) const
{
    return std::ranges::any_of(outerSureIncuts(), [&](const CSRect& incut) { return incut.Contains(rect); });
}

bool CColumnBlocksBuilder::initSureColumns()
{
    // The count is read anew on each pass because a split changes it. The loop ends because only
    // blocks with children are split.
    for (int i = 0; i < page.Coverage->Count();) {
        const TPlacement placement = placeBlock(i);
        if (placement == P_Failed)
            return false;
        // A split block has left its place to the next one.
        if (placement == P_Done)
            ++i;
    }
    // Without a single sure block there is no column text to measure the other blocks against.
    return !sureRect.IsEmpty();
}

CColumnBlocksBuilder::TPlacement CColumnBlocksBuilder::placeBlock(int index)
{
    const CRxycBlock* block = page.Coverage->Block(index);
    const Image::IRegion* region = page.Context.GetRegion();
    // The region's part of the block decides about splitting and growth, while the rectangle of
    // its objects decides whether it is column text. Both are clipped to the main rectangle, which
    // keeps the slot index below in range.
    const CSRect rect = ImageWrapper::AndRegions(block->GetExactRegion(), region)->Rect() & page.MainRect;
    const CSRect text = block->GetObjectsRect() & page.MainRect;
    // A block without text here, or wholly inside an outer sure incut, goes neither to a column
    // nor to an area; the incut accounts for it.
    if (text.IsEmpty() || !region->HasIntersection(rect) || isBlockInSureIncut(text))
        return P_Done;
    // One block over the whole main rectangle ends the attempt before a split is considered.
    if (rect == page.MainRect)
        return P_Failed;

    CColumnOnRxycBlocksDescription& column = At(Columns, slots.FindColumnIndex(text));
    if (liesStrictlyWithin(text, column) && slots.IsSureColumnBlock(text, block->GetLineHeight())) {
        sureRect |= rect;
        column.Blocks.push_back(block);
        return P_Done;
    }
    if (slots.ShouldSplitBlock(rect) && splitBlock(index))
        return P_Split;
    // Tested after the split, because the children of a block that crosses an incut's border may
    // each lie clear of it or inside it.
    if (isBlockIntersectsWithSureIncut(text))
        return P_Failed;
    // A block whose region has several rectangles gives as many areas, all with the same block.
    for (const CSRect& part : ImageWrapper::GetRegionRects(block->GetExactRegion()))
        Areas.push_back({ part, { block } });
    return P_Done;
}

bool CColumnBlocksBuilder::splitBlock(int index)
{
    if (std::ranges::empty(page.Coverage->Block(index)->Children()))
        return false;
    page.Coverage->SplitBlock(index);
    return true;
}

// Gives a column every block that fits its slot and lies nearer to its text than to a true non-column area.
bool CColumnBlocksBuilder::specifyColumnsAndNonColumnsAreas()
{
    if (Areas.empty())
        return true;

    // The areas set aside are the rivals of the columns in the loop below. They are merged at
    // once, while Areas must keep one block in each until the loop is over.
    CNonColumnAreas setAside = setAsideNonColumnAreas();
    updateColumnsRegion();
    mergeNonColumnAreas(setAside, columnsRegion);
    // Taken before the columns grow, so that the test for large type keeps to the rows of the sure
    // blocks.
    const CSInterval sureRows = sureRect.VertInterval();
    // A block that has joined brings the column nearer to others.
    while (offerAreas(Areas, [&](const auto& area) { return tryAttachBlock(onlyBlockOf(area), sureRows, setAside); })) {
    }

    AppendArray(setAside, Areas);
    // The snapshot is stale once blocks have been attached, and the merge must not run over the
    // newly won ones.
    updateColumnsRegion();
    mergeNonColumnAreas(Areas, columnsRegion);
    offerAreas(Areas, [&](const auto& area) { return tryAttachArea(area); });
    for (const CRxycBlock* block : page.GarbageBlocks)
        tryAttachGarbage(*block);
    return isGoodColumnsAndNonColumnsAreas();
}

// Moves the areas that fit no slot, or lie too far above or below, out of Areas. The reach grows
// with each block that stays, so a chain of near blocks can lead far from the sure ones, as long
// as the nearer are visited first.
CNonColumnAreas CColumnBlocksBuilder::setAsideNonColumnAreas()
{
    CNonColumnAreas setAside;
    CSRect reach = sureRect;
    offerAreas(Areas, [&](const CNonColumnAreaDescription& area) {
        const CSRect rect = onlyBlockOf(area).Rect() & page.MainRect;
        if (slots.IsPossibleColumnBlock(rect, reach, VF_Near)) {
            reach |= rect;
            return false;
        }
        setAside.push_back(area);
        return true;
    });
    return setAside;
}

void CColumnBlocksBuilder::updateColumnsRegion()
{
    columnsRegion =
        ImageWrapper::UniteRegions(Columns, [](const auto& column) { return calculateBlocksRegion(column.Blocks); });
}

bool CColumnBlocksBuilder::tryAttachBlock(const CRxycBlock& block, CSInterval sureRows, const CNonColumnAreas& setAside)
{
    const CSRect rect = block.Rect() & page.MainRect;
    // The index is valid because setAsideNonColumnAreas has left only blocks for which the same
    // rectangle found a slot.
    CBlocks& column = At(Columns, slots.FindPossibleColumnIndex(rect)).Blocks;
    if (column.empty())
        return false;
    const int lineHeight = calculateMaxLineHeight(column);
    // With column lines of 20, a block with lines of 41 is refused above or below the sure rows,
    // and one with lines of 40 is not. Beside those rows the size does not matter, nor when the
    // column's line height is unknown.
    if (!sureRows.Intersects(block.Rect().VertInterval()) && lineHeight != -1
        && block.GetLineHeight() > maxOuterLineHeight * lineHeight)
        return false;

    const int distance = calculateVertKernelDistance(block, column);
    // A rival must lie within half the distance to the column. With a distance of 60 that is 30
    // rows above or below; if its nearest block is 59 away it wins, and at 60 the column does.
    // With an interline distance of 14 the block is lost to any rival, as 60 is more than 56.
    if (const int rival = findPossibleNonColumnIndex(rect, distance / 2, setAside); rival != NotFound) {
        const int interline = calculateMaxInterlineDistance(column);
        if ((interline != -1 && distance > maxContestedDistance * interline)
            || calculateKernelDistance(block, setAside[rival].Blocks) < distance)
            return false;
    }
    column.push_back(&block);
    sureRect |= rect;
    return true;
}

// Merged areas get a stricter vertical test than single blocks: they must share rows with the
// columns and may stick out only a little.
bool CColumnBlocksBuilder::tryAttachArea(const CNonColumnAreaDescription& area)
{
    if (!slots.IsPossibleColumnBlock(area.Rect, sureRect, VF_Beside))
        return false;
    AppendArray(area.Blocks, Columns[slots.FindColumnIndex(area.Rect)].Blocks);
    sureRect |= area.Rect;
    return true;
}

// Garbage is contested like other blocks, but against all the remaining areas and with no limit in
// interline distances. A block that is refused joins nothing.
void CColumnBlocksBuilder::tryAttachGarbage(const CRxycBlock& block)
{
    const CSRect& rect = block.Rect();
    if (!page.MainRect.Contains(rect) || !slots.IsPossibleColumnBlock(rect, sureRect, VF_Near))
        return;
    CBlocks& column = Columns[slots.FindColumnIndex(rect)].Blocks;
    // A garbage block may have no objects, and then its own rectangle is held against the incuts.
    if (column.empty()
        || isBlockIntersectsWithSureIncut(block.GetObjectsRect().IsEmpty() ? rect : block.GetObjectsRect()))
        return;
    const int distance = calculateVertKernelDistance(block, column);
    const int rival = findPossibleNonColumnIndex(rect, distance / 2, Areas);
    if (rival == NotFound || calculateKernelDistance(block, Areas[rival].Blocks) >= distance) {
        column.push_back(&block);
        sureRect |= rect;
    }
}

// The first area within the vertical distance that the rectangle could join.
int CColumnBlocksBuilder::findPossibleNonColumnIndex(
    const CSRect& rect, int distance, const CNonColumnAreas& areas) const
{
    return IndexOfFirst(areas, [&](const CNonColumnAreaDescription& area) {
        return area.Rect.VertInterval().Inflated(distance).Intersects(rect.VertInterval())
            && isPossibleIntersectionArea(columnsRegion->IntersectionArea(area.Rect | rect));
    });
}

bool CColumnBlocksBuilder::isPossibleIntersectionArea(std::int64_t area) const
{
    // With a line height of 20 the limit is 40 by 40, so an overlap of 1599 passes and one of 1600
    // does not.
    return area < Square(WideProduct(maxSwallowedSquare, page.LineHeight));
}

bool CColumnBlocksBuilder::isGoodColumnsAndNonColumnsAreas() const
{
    const auto extents =
        Mapped(Columns, [](const auto& column) { return calculateBlocksRect(column.Blocks).HorzInterval(); });
    // The columns run from left to right, so comparing neighbours is enough to find blocks that
    // have spread into the next column.
    return std::ranges::adjacent_find(extents, &CSInterval::Intersects) == extents.end();
}

bool CColumnBlocksBuilder::hasEmptyInterval() const
{
    return std::ranges::any_of(Columns, [](const auto& column) { return column.Blocks.empty(); });
}

} // namespace

std::optional<CColumnBlocks> fillColumnRxycBlocks(CPage& page, const CColumnSlots& slots)
{
    return CColumnBlocksBuilder(page, slots).Build();
}

CPtr<Image::IRegion> calculateBlocksRegion(const CBlocks& blocks)
{
    return ImageWrapper::UniteRegions(blocks, &CRxycBlock::GetExactRegion);
}

} // namespace Paginax::MultyColumn
