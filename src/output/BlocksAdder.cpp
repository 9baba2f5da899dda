/*
 * Makes table, picture and chart blocks, and holds the clipping and splitting that the text blocks
 * use as well. A region is inflated by the margin of its block type, cut to the clip region and
 * split into compatible pieces, each of which becomes a block in the container. A table takes
 * another path: it stays one rectangle, whose sides depend on its borders, and its grid is copied
 * into the block as borders, inner boundaries and cells that refer to the boundaries by index.
 */
#include "output/BlocksAdder.h"

#include "elements/charts/ChartDocumentModelObject.h"
#include "elements/grid/TableStructure.h"
#include "found/FoundTableBlock.h"
#include "toolset/geometry/Points.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

// A side without a boundary gives null, which isExpandedBorder treats like a white border.
const CSplitPoint* getSplitPoint(const CTableSplitPoint* boundary)
{
    return boundary != nullptr ? boundary->SplitPoint.Ptr() : nullptr;
}

// A drawn border is where the table ends; a white one gets the margin that text gets.
bool isExpandedBorder(const CSplitPoint* border)
{
    return border == nullptr || !border->IsExplicit();
}

// The boundary is looked up by identity, not by position. A cell on the table's edge gets
// OuterBorderId, also where the table has no border there, as two nulls are equal. Any other
// boundary must be one of the grid's inner ones.
int findSplitPointIndex(const CTableStructure& table, const CTableCell* cell, TSide side)
{
    const CTableSplitPoint* boundary = table.GetCellsStructure().GetSplitPoint(cell, side);
    if (boundary == table.GetGridStructure().GetBorder(side))
        return CFoundTableCell::OuterBorderId;
    const int index = IndexOfFirst(table.GetGridStructure().SplitPointsAlong(AxisOf(side)),
        [&](const auto& inner) { return inner.get() == boundary; });
    VEXO_ASSUME(index >= 0);
    return index;
}

CPtr<CFoundTableCell> createFoundTableCell(const CTableStructure& table, const CTableCell* cell)
{
    const auto idOf = [&](TSide side) { return findSplitPointIndex(table, cell, side); };
    return MakeObject<CFoundTableCell>(
        cell->GetLineFragmentsRect(), idOf(SD_Left), idOf(SD_Top), idOf(SD_Right), idOf(SD_Bottom));
}

} // namespace

CFoundLayoutCreator::CBlocksAdder::CBlocksAdder(
    const IExtractedObjects& extractedObjects, const Image::IRegion& clipRegion, CFoundContainerBlock& container)
    : extractedObjects(extractedObjects)
    , clipRegion(clipRegion)
    , container(container)
{
}

void CFoundLayoutCreator::CBlocksAdder::AddTableBlock(const CTableStructure& table)
{
    const CTableGridStructure& grid = table.GetGridStructure();
    const int expansion = FromPunctsToPixels(CFoundTableBlock::GetExpansionInPuncts(), extractedObjects.Resolution());
    CSRect rect = table.Rect().Inflated(expansion) & clipRegion.Rect();
    if (rect.IsEmpty())
        return;
    for (const TSide side : AllSides) {
        // A drawn border takes the margin back: with the table's left side at 100 and a margin of
        // 8, a white border gives 92 and a drawn one 100.
        if (!isExpandedBorder(getSplitPoint(grid.GetBorder(side))))
            rect.SetSide(side, table.Rect().Side(side));
    }
    // The region may reach into the margin only, where a drawn border leaves nothing.
    if (rect.IsEmpty())
        return;

    const auto block = MakeObject<CFoundTableBlock>(rect);
    for (const TSide side : AllSides)
        block->SetBorder(side, getSplitPoint(grid.GetBorder(side)));
    // The order of the grid has to be kept, because the ids in the cells are indexes into these
    // lists.
    for (const TAxis axis : AllAxes)
        block->SetSplitPointsAlong(axis, Mapped(grid.SplitPointsAlong(axis), &CTableSplitPoint::SplitPoint));
    for (const CTableCell* cell : table.GetCellsStructure().Cells())
        block->AddCell(createFoundTableCell(table, cell));
    // Comes after the borders, boundaries and cells have been set, as it does when a table is
    // converted.
    block->CreateSplitMap();
    container.AddChild(block);
}

void CFoundLayoutCreator::CBlocksAdder::AddPictureBlocks(
    const Image::IRegion& pictureRegion, bool background, bool boxed)
{
    // If the picture falls into several pieces, each block gets the same two flags.
    for (const auto& piece :
        splitToCompatible(*expandedAndClipped(pictureRegion, CFoundPictureBlock::GetExpansionInPuncts()))) {
        const auto block = MakeObject<CFoundPictureBlock>(piece);
        block->SetBackground(background);
        block->SetBoxed(boxed);
        container.AddChild(block);
    }
}

void CFoundLayoutCreator::CBlocksAdder::AddChartBlocks(const CChartDocumentModelObjectStructure& chart)
{
    const auto region = expandedAndClipped(
        *ImageWrapper::CreateRegion(chart.GetChart()->Rect()), CFoundChartBlock::GetExpansionInPuncts());
    for (const auto& piece : splitToCompatible(*region))
        container.AddChild(MakeObject<CFoundChartBlock>(piece));
    // These texts are clipped by the adder's clip region and not by the rectangle of the chart.
    AddTextBlocks(chart.GetInternalTexts());
}

CArray<CPtr<const Image::IRegion>> CFoundLayoutCreator::CBlocksAdder::splitToCompatible(const Image::IRegion& region)
{
    if (region.IsEmpty())
        return {};
    // The region itself is handed back, not a copy.
    if (region.IsCompatible())
        return { &region };
    CArray<CPtr<const Image::IRegion>> pieces;
    // A connected piece can still be incompatible, and is then altered in place; the region that
    // was passed in stays as it was.
    for (const auto& piece : region.GetConnectedRegions()) {
        if (!piece->IsCompatible())
            ImageWrapper::MakeCompatible(piece);
        pieces.push_back(piece);
    }
    return pieces;
}

CPtr<Image::IRegion> CFoundLayoutCreator::CBlocksAdder::expandedAndClipped(
    const Image::IRegion& region, rational expansionInPuncts) const
{
    const int expansion = FromPunctsToPixels(expansionInPuncts, extractedObjects.Resolution());
    // Inflating comes before clipping, so the margin cannot reach out of the clip region.
    return region.Inflated(expansion, expansion)->Intersected(&clipRegion);
}

} // namespace Paginax
