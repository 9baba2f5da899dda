#include "output/FoundLayoutTranslator.h"

#include "found/FoundLayout.h"
#include "found/FoundTableBlock.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/layout/MovedAxes.h>

namespace Paginax {

using namespace Folimar;

namespace {

TTextType textTypeOf(TFoundTextBlockRole role)
{
    VEXO_ASSUME(FTBR_Text <= role && role <= FTBR_LineNumbers);
    return role == FTBR_LineNumbers ? TT_LineNumbers : TT_Text;
}

// One axis of a found table's grid as it lies in the image: its inner lines, rising and within the table's region, and
// what became of each line of the found grid, borders included.
struct CImageGridAxis {
    TAxis foundAxis;
    bool isReversed;
    CArray<int> lines;
    // In the image's order, the number of the image grid's line that each found line became; a line that lies beyond
    // the region gives way to the region's edge on its side.
    CArray<int> lineNumbers;

    // The image grid's lines [start, end) of the found grid's lines [start, end); empty where the region leaves
    // nothing between them.
    CInterval Span(CInterval found) const
    {
        const int last = SizeOf(lineNumbers) - 1;
        return isReversed ? CInterval(lineNumbers[last - found.end], lineNumbers[last - found.start])
                          : CInterval(lineNumbers[found.start], lineNumbers[found.end]);
    }
};

// Each line goes to the image by its point across the table's centre, where a turned line is nearest to its place.
CImageGridAxis imageGridAxis(const IPageObjects& pageObjects, const CFoundTableBlock& found, TAxis foundAxis,
    const CMovedAxes& axes, const CRect& imageRect)
{
    const TAxis imageAxis = axes.AxisOf(foundAxis);
    const int centreAcross = found.GetSurroundingRect().Center(CrossAxis(foundAxis));
    CArray<int> positions;
    for (int index = 0; index < SizeOf(found.SplitPointsAlong(foundAxis)); ++index) {
        const CPoint point = CPoint::FromAxis(foundAxis, found.SplitPositionAlong(foundAxis, index), centreAcross);
        positions.push_back(pageObjects.ToImage(point).Along(imageAxis));
    }
    if (axes.IsReversed[foundAxis])
        std::ranges::reverse(positions);

    const CInterval extent = imageRect.Interval(imageAxis);
    const auto isWithin = [&](int line) { return extent.start < line && line < extent.end; };
    const int lastNumber = static_cast<int>(std::ranges::count_if(positions, isWithin)) + 1;
    CImageGridAxis axis{
        .foundAxis = foundAxis, .isReversed = axes.IsReversed[foundAxis], .lines = {}, .lineNumbers = { 0 }
    };
    for (const int line : positions) {
        if (isWithin(line))
            axis.lines.push_back(line);
        axis.lineNumbers.push_back(isWithin(line) ? SizeOf(axis.lines) : line <= extent.start ? 0 : lastNumber);
    }
    axis.lineNumbers.push_back(lastNumber);
    return axis;
}

} // namespace

CFoundLayoutTranslator::CFoundLayoutTranslator(const IPageObjects* pageObjects)
    : pageObjects(pageObjects)
{
}

CPtr<ILayout> CFoundLayoutTranslator::CreateLayout(const CFoundLayout* layout) const
{
    const CSRect effectiveRect = layout->GetMaxEffectiveRect();
    const auto region = effectiveRect.IsEmpty()
        ? pageObjects->RegionInImage()
        : pageObjects->ToImage(*Image::MakeRegion(effectiveRect))->Intersected(pageObjects->ImageRect());

    const auto result = CreateObject<ILayout>(L"Folimar.Layout");
    fillContainerBlock(*region, *layout->GetBlock(), result->TopBlock());
    result->TopBlock().SetRegion(*region);
    return result;
}

CPtr<Image::IRegion> CFoundLayoutTranslator::ObjectsRegion(const CFoundLayout* layout) const
{
    const CSRect effectiveRect = layout->GetMaxEffectiveRect();
    return effectiveRect.IsEmpty() ? pageObjects->RegionInObjects() : Image::MakeRegion(effectiveRect);
}

CPtr<ITableBlock> CFoundLayoutTranslator::CreateTableBlock(
    const Image::IRegion* region, const CFoundTableBlock* table) const
{
    return region != nullptr ? createTableBlock(*region, *table)
                             : createTableBlock(*pageObjects->RegionInImage(), *table);
}

CPtr<Image::IRegion> CFoundLayoutTranslator::clippedRegion(const Image::IRegion& clip, const CFoundBlock& found) const
{
    const auto region = pageObjects->ToImage(*found.GetRegion());
    region->Intersect(&clip);
    return region;
}

CPtr<IBlock> CFoundLayoutTranslator::createBlock(const Image::IRegion& clip, const CFoundBlock& found) const
{
    switch (found.GetFoundBlockType()) {
    case FBT_Container: {
        const auto container = CreateObject<IContainerBlock>(L"Folimar.ContainerBlock");
        fillContainerBlock(clip, CheckCast<CFoundContainerBlock>(found), *container);
        return container;
    }
    case FBT_Text:
        return createTextBlock(clip, CheckCast<CFoundTextBlock>(found));
    case FBT_Table:
        return createTableBlock(clip, CheckCast<CFoundTableBlock>(found));
    case FBT_Picture:
        return createRasterPictureBlock(clip, found, CheckCast<CFoundPictureBlock>(found).IsBackground());
    case FBT_Chart:
        return createRasterPictureBlock(clip, CheckCast<CFoundChartBlock>(found), false);
    }
    VEXO_UNREACHABLE();
}

void CFoundLayoutTranslator::fillContainerBlock(
    const Image::IRegion& clip, const CFoundContainerBlock& found, IContainerBlock& block) const
{
    const auto region = clippedRegion(clip, found);
    block.SetRegion(*region);
    block.SetPresence(IPM_Content);
    for (const auto& foundChild : found.Children()) {
        if (const auto child = createBlock(*region, *foundChild); !child->Region()->IsEmpty())
            block.Children()->push_back(child);
    }
}

CPtr<ITextBlock> CFoundLayoutTranslator::createTextBlock(const Image::IRegion& clip, const CFoundTextBlock& found) const
{
    const auto block = CreateObject<ITextBlock>(L"Folimar.TextBlock");
    block->SetRegion(*clippedRegion(clip, found));
    block->SetPresence(found.IsHidden() ? IPM_Hidden : IPM_Content);
    block->SetExtractionParams(*pageObjects->ExtractionParams());
    block->Attributes() = { .Kind = TK_Block, .IsOrientationPending = false, .IsInversionPending = false };

    // A found block tells the turn that sets its text upright in the objects; the host's tells the turn that was done
    // to it, as it lies in the image.
    VEXO_ASSUME(found.GetTextOrientation() != nullptr);
    CopyObject(*found.GetTextOrientation(), block->TextOrientation());
    block->TextOrientation().Orientation().Complement();
    MoveToImage(block->TextOrientation().Orientation(), AxesInImage(*pageObjects, found.GetSurroundingRect().Center()));
    block->SetInversionType(found.GetInversionType());
    block->SetTextType(textTypeOf(found.GetBlockRole()));
    return block;
}

CPtr<ITableBlock> CFoundLayoutTranslator::createTableBlock(
    const Image::IRegion& clip, const CFoundTableBlock& found) const
{
    const CRect rect = found.GetSurroundingRect();
    const CRect imageRect = pageObjects->ToImage(rect) & clip.SurroundingRect();
    const auto block = CreateObject<ITableBlock>(L"Folimar.TableBlock");
    block->SetRegion(*Image::MakeRegion(imageRect));
    block->SetPresence(IPM_Content);
    if (imageRect.IsEmpty())
        return block;

    const CMovedAxes axes = AxesInImage(*pageObjects, rect.Center());
    const std::array grid{ imageGridAxis(*pageObjects, found, AX_Horizontal, axes, imageRect),
        imageGridAxis(*pageObjects, found, AX_Vertical, axes, imageRect) };
    // The axes of the found grid that give the image's rows, parted by horizontal lines, and its columns.
    const CImageGridAxis& rows = grid[axes.AreExchanged ? AX_Horizontal : AX_Vertical];
    const CImageGridAxis& columns = grid[axes.AreExchanged ? AX_Vertical : AX_Horizontal];

    for (const int y : rows.lines)
        block->AddHorizontalLine(y);
    for (const int x : columns.lines)
        block->AddVerticalLine(x);
    for (const auto& cell : found.GetCells()) {
        const CRect position = found.GetCellPosition(*cell);
        const CInterval rowSpan = rows.Span(position.Interval(rows.foundAxis));
        const CInterval columnSpan = columns.Span(position.Interval(columns.foundAxis));
        if (rowSpan.IsEmpty() || columnSpan.IsEmpty())
            continue;
        block->AddCell({ .FirstColumn = columnSpan.start,
            .ColumnCount = columnSpan.Length(),
            .FirstRow = rowSpan.start,
            .RowCount = rowSpan.Length() });
    }
    return block;
}

CPtr<IRasterPictureBlock> CFoundLayoutTranslator::createRasterPictureBlock(
    const Image::IRegion& clip, const CFoundBlock& found, bool isBackground) const
{
    const auto block = CreateObject<IRasterPictureBlock>(L"Folimar.RasterPictureBlock");
    block->SetRegion(*clippedRegion(clip, found));
    block->SetPresence(isBackground ? IPM_Background : IPM_Content);
    return block;
}

} // namespace Paginax
