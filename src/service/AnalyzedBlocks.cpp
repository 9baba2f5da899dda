/*
 * Completes the blocks that page analysis has produced and checks that they are complete.
 * PostProcessBlock goes down the block tree, detects the orientation of text where it is unknown,
 * and gives every table cell a text block whose orientation and inversion are either set at once
 * or marked as pending for a detector. CheckAnalyzedBlock walks the same kind of tree without
 * changing it and accepts a text block only when nothing in it is unknown or pending.
 */
#include "service/AnalyzedBlocks.h"

#include "service/PublicCall.h"
#include "toolset/language/FolimarWrapper.h"

#include <paginax/platform/language/RecognizerParams.h>
#include <paginax/platform/layout/MovedAxes.h>
#include <paginax/platform/layout/PageServices.h>

namespace Paginax {
namespace {

using namespace Folimar;

// False for a type code that does not exist. A block that is not what its code says is an internal error.
bool hasKnownType(const IBlock& block)
{
    switch (block.Type()) {
    case BLT_Container:
        return CheckCast<IContainerBlock>(&block) != nullptr;
    case BLT_Text:
        return CheckCast<ITextBlock>(&block) != nullptr;
    case BLT_Table:
        return CheckCast<ITableBlock>(&block) != nullptr;
    case BLT_RasterPicture:
        return CheckCast<IRasterPictureBlock>(&block) != nullptr;
    case BLT_VectorPicture:
        return CheckCast<IVectorPictureBlock>(&block) != nullptr;
    case BLT_Separator:
        return CheckCast<ISeparatorBlock>(&block) != nullptr;
    case BLT_SeparatorsBox:
        return CheckCast<ISeparatorsBoxBlock>(&block) != nullptr;
    }
    return false;
}

// A cell text from createCellText that still has a pending flag would fail here, even if its
// rotation were already known.
bool checkAnalyzedTextBlock(const ITextBlock& block)
{
    const CTextAttributes& attributes = block.Attributes();
    return attributes.Kind != TK_Unknown && !attributes.IsOrientationPending && !attributes.IsInversionPending
        && block.TextOrientation().Orientation().Rotation() != RT_Unknown
        && block.TextOrientation().ReadingType() != TRT_Unknown && block.InversionType() != IT_Unknown;
}

bool risesWithin(std::span<const int> lines, CInterval extent)
{
    return std::ranges::is_sorted(lines)
        && std::ranges::all_of(lines, [&](int line) { return extent.start < line && line < extent.end; });
}

bool isOnGrid(int first, int count, int gridSize)
{
    // Subtracting instead of adding first and count keeps large values from overflowing. On a grid
    // of 4, a cell at 2 may span 2 but not 3.
    return first >= 0 && count >= 1 && count <= gridSize - first;
}

// The grid as a host reads it: lines that rise within the table's region, and every cell on the grid. A table that
// AnalyzeTable writes is checked by this alone.
bool checkAnalyzedTableBlock(const ITableBlock& table)
{
    const CRect bounds = table.Region()->SurroundingRect();
    const auto isCellOnGrid = [&](const CTableBlockCell& cell) {
        return isOnGrid(cell.Position.FirstColumn, cell.Position.ColumnCount, table.ColumnCount())
            && isOnGrid(cell.Position.FirstRow, cell.Position.RowCount, table.RowCount());
    };
    return risesWithin(table.HorizontalLines(), bounds.VertInterval())
        && risesWithin(table.VerticalLines(), bounds.HorzInterval())
        && std::ranges::all_of(table.Cells(), isCellOnGrid);
}

// Rotation is looked for in every case; vertical text only in separate text blocks, as table cells
// pass false.
CPtr<IOrientationDetectionParams> createDetectionParams(bool mayBeVerticalText)
{
    const auto params = CreateObject<IOrientationDetectionParams>(L"Paginax.OrientationDetectionParams");
    params->SetDetectVerticalText(mayBeVerticalText);
    params->SetDetectRotation(true);
    return params;
}

} // namespace

CBlocksPostProcessor::CBlocksPostProcessor(const IPageObjects& pageObjects, const IRecognizedObjects& recognizedObjects,
    const ITableAnalysisParams& tableParams)
    : pageObjects(pageObjects)
    , recognizedObjects(recognizedObjects)
    , tableParams(tableParams)
{
}

void CBlocksPostProcessor::PostProcessBlock(IBlock& block) const
{
    VEXO_ASSUME(hasKnownType(block));
    if (block.Type() == BLT_Text)
        postProcessTextBlock(CheckCast<ITextBlock>(block));
    else if (block.Type() == BLT_Table)
        postProcessTableBlock(CheckCast<ITableBlock>(block));

    // The children are asked for only after the block itself has been processed; null means that
    // it has none.
    if (const CBlocks* children = block.Children()) {
        for (const auto& child : *children)
            PostProcessBlock(*child);
    }
}

void CBlocksPostProcessor::postProcessTextBlock(ITextBlock& block) const
{
    // A known rotation is kept, so processing a block again does not detect it a second time.
    if (block.TextOrientation().Orientation().Rotation() != RT_Unknown)
        return;
    // Those that CreateRecognizedObjects makes always have a recognition context; a host's own may have none, and the
    // orientation is then detected as with the context that CreateRecognizedObjects gives a host that passes none.
    const IRecognizerParams* givenParams = recognizedObjects.RecognizerParams();
    // The smart pointer keeps parameters created here alive until detection is over.
    const CPtr<const IRecognizerParams> recognizerParams =
        givenParams != nullptr ? CPtr(givenParams) : CreateRecognizerParams();
    // The detection parameters and the session are temporaries that live until the end of this
    // statement, so they outlast the call.
    CreatePageProcessor()->DetectOrientation(
        pageObjects, *recognizerParams, *createDetectionParams(true), *CreateRecognizerSession(), block);
}

void CBlocksPostProcessor::postProcessTableBlock(ITableBlock& table) const
{
    const auto detector = CreatePageProcessor();
    const IRecognizerParams* recognizerParams = recognizedObjects.RecognizerParams();
    // Without recognizer parameters the cells are not examined but taken as upright, unlike
    // separate text blocks, which fall back on default parameters. The test also guards the
    // dereference below.
    const bool detectsOrientation = recognizerParams != nullptr && tableParams.ShouldDetectCellsOrientation();
    const bool detectsInversion = tableParams.ShouldDetectCellsInversion();

    // Each cell gets a new text block in place of any it had. This comes before the detectors,
    // which work on the table, and the same two flags choose what is marked as pending and which
    // detectors run.
    for (CTableBlockCell& cell : table.Cells())
        cell.TextBlock = createCellText(table, detectsOrientation, detectsInversion);
    if (detectsInversion)
        detector->DetectCellsInversion(pageObjects, table);
    if (detectsOrientation) {
        const auto params = createDetectionParams(false);
        const CCallersMemory callersMemory;
        detector->DetectCellsOrientation(pageObjects, *recognizerParams, *params, *CreateRecognizerSession(), table);
    }
}

CPtr<ITextBlock> CBlocksPostProcessor::createCellText(
    const ITableBlock& table, bool isOrientationPending, bool isInversionPending) const
{
    const auto text = CreateObject<ITextBlock>(L"Folimar.TextBlock");
    text->SetPresence(IPM_Content);
    text->SetExtractionParams(*pageObjects.ExtractionParams());
    text->Attributes() = { TK_TableCell, isOrientationPending, isInversionPending };
    text->SetTextType(TT_Text);
    if (!isOrientationPending) {
        // Upright in the objects, and so as the page's motion took it in the image.
        text->TextOrientation().Set(RT_NoRotation, TRT_Horizontal);
        // The upright orientation is set first and then turned to the image's axes. The point used
        // is the centre of the whole table, converted from image to object coordinates, so all its
        // cells get the same orientation.
        MoveToImage(text->TextOrientation().Orientation(),
            AxesInImage(pageObjects, pageObjects.FromImage(table.Region()->SurroundingRect()).Center()));
    }
    // With no detector to run, the inversion is settled here; otherwise it is left to
    // DetectCellsInversion.
    if (!isInversionPending)
        text->SetInversionType(IT_Normal);
    return text;
}

bool CheckAnalyzedBlock(const IBlock& block)
{
    // The type is tested here because the casts below rely on it.
    if (block.Presence() == IPM_Unknown || block.Region()->IsEmpty() || !hasKnownType(block))
        return false;
    if (block.Type() == BLT_Text && !checkAnalyzedTextBlock(CheckCast<ITextBlock>(block)))
        return false;
    if (block.Type() == BLT_Separator && CheckCast<ISeparatorBlock>(block).Thickness() <= 0)
        return false;
    if (block.Type() == BLT_Table && !checkAnalyzedTableBlock(CheckCast<ITableBlock>(block)))
        return false;
    // One bad block at any depth makes the whole tree fail.
    return block.Children() == nullptr
        || std::ranges::all_of(*block.Children(), [](const auto& child) { return CheckAnalyzedBlock(*child); });
}

bool CheckAnalyzedLayout(const ILayout& layout)
{
    // The top block is reached only if the layout as a whole has passed its own test.
    return FolimarWrapper::IsValidLayout(&layout) && CheckAnalyzedBlock(layout.TopBlock());
}

} // namespace Paginax
