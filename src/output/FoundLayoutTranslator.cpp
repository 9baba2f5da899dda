#include "output/FoundLayoutTranslator.h"

#include "found/FoundLayout.h"
#include "found/FoundTableBlock.h"

#include <paginax/platform/base/Factory.h>

namespace Paginax {

using namespace Folimar;

static TTextType textTypeOf(TFoundTextBlockRole role)
{
    VEXO_ASSUME(FTBR_Text <= role && role <= FTBR_LineNumbers);
    return role == FTBR_LineNumbers ? TT_LineNumbers : TT_Text;
}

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

    // A found block tells the turn that sets its text upright; the host's tells the turn that was done to it.
    VEXO_ASSUME(found.GetTextOrientation() != nullptr);
    CopyObject(*found.GetTextOrientation(), block->TextOrientation());
    block->TextOrientation().Orientation().Complement();
    block->SetInversionType(found.GetInversionType());
    block->SetTextType(textTypeOf(found.GetBlockRole()));
    return block;
}

CPtr<ITableBlock> CFoundLayoutTranslator::createTableBlock(
    const Image::IRegion& clip, const CFoundTableBlock& found) const
{
    const CRect rect = found.GetSurroundingRect();
    const auto block = CreateObject<ITableBlock>(L"Folimar.TableBlock");
    block->SetRegion(*Image::MakeRegion(pageObjects->ToImage(rect) & clip.SurroundingRect()));
    block->SetPresence(IPM_Content);

    for (int i = 0; i < found.GetHorzSplitPositionsCount(); ++i)
        block->AddHorizontalLine(pageObjects->ToImage(CPoint(rect.CenterX(), found.GetHorzSplitPosition(i))).y);
    for (int i = 0; i < found.GetVertSplitPositionsCount(); ++i)
        block->AddVerticalLine(pageObjects->ToImage(CPoint(found.GetVertSplitPosition(i), rect.CenterY())).x);
    for (const auto& cell : found.GetCells()) {
        const CRect position = found.GetCellPosition(*cell);
        block->AddCell({ .FirstColumn = position.left,
            .ColumnCount = position.Width(),
            .FirstRow = position.top,
            .RowCount = position.Height() });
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
