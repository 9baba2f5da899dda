/*
 * Holds the finished parts of a letter and turns them into a layout in reading order. The bounding
 * rectangle of the main columns is the reference: paragraphs and pictures are grouped as above,
 * beside or below it, each group is sorted into rows, and the groups are passed to the layout
 * creator around the columns. The parts are const, so the layout follows from what the constructor
 * received.
 */
#include "models/letter/BusinessLetterDocumentModelInstance.h"

#include "output/FoundLayoutCreator.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {

CBusinessLetterDocumentModelInstance::CBusinessLetterDocumentModelInstance(const CDocumentModelGenerator& generator,
    CColumns mainColumns, const CTextColumnDocumentModelObject* additionalColumn, CParagraphs paragraphs,
    CPictures pictures, CQuality quality)
    : CDocumentModelInstance(generator)
    , mainColumns(std::move(mainColumns))
    , additionalColumn(additionalColumn)
    , paragraphs(std::move(paragraphs))
    , pictures(std::move(pictures))
    , quality(quality)
{
}

CPtr<CFoundLayout> CBusinessLetterDocumentModelInstance::CreateLayout() const
{
    const CSRect body = findLetterBodyRect();
    CBlocks above;
    CBlocks beside;
    CBlocks below;
    classifyBlocks(body, above, beside, below);
    for (CBlocks* group : { &above, &beside, &below })
        sortBlocksInLogicalOrder(*group);

    // The margin column is read on the side of the body where it stands; one that reaches into the body's width is
    // on neither side and is left out.
    CBlocks columns(mainColumns.begin(), mainColumns.end());
    if (additionalColumn != nullptr && additionalColumn->Right() <= body.left)
        columns.insert(columns.begin(), additionalColumn.Ptr());
    else if (additionalColumn != nullptr && body.right <= additionalColumn->Left())
        columns.push_back(additionalColumn.Ptr());

    CFoundLayoutCreator creator(GetPageObjects(), GetTableAnalysisParams());
    // The order of this list is the reading order: blocks beside the body come after its last
    // column, not between columns.
    for (const CBlocks* group : { &above, &columns, &beside, &below })
        addBlocksToCreator(*group, creator);
    return creator.GetLayoutRW();
}

CPtr<const Image::IRegion> CBusinessLetterDocumentModelInstance::CalculateObjectsRegion() const
{
    ImageWrapper::CRegionBuilder covered;
    for (const auto& column : mainColumns)
        covered.Add(column->GetExtractionRegion());
    for (const auto& paragraph : paragraphs)
        covered.Add(paragraph->Rect());
    for (const auto& picture : pictures)
        covered.Add(picture->Rect());
    return covered.Build();
}

CSRect CBusinessLetterDocumentModelInstance::findLetterBodyRect() const
{
    // The margin column is left out, because CreateLayout compares it with this rectangle to
    // choose its side.
    return GetBoundingRect(mainColumns);
}

void CBusinessLetterDocumentModelInstance::classifyBlocks(
    const CSRect& body, CBlocks& above, CBlocks& beside, CBlocks& below) const
{
    CBlocks blocks;
    AppendArray(paragraphs, blocks);
    AppendArray(pictures, blocks);
    for (const CDocumentModelObject* block : blocks)
        (block->Top() < body.top ? above : block->Bottom() > body.bottom ? below : beside).push_back(block);
}

void CBusinessLetterDocumentModelInstance::addBlocksToCreator(const CBlocks& blocks, CFoundLayoutCreator& creator) const
{
    for (const CDocumentModelObject* block : blocks)
        creator.AddObject(block, GetRegion());
}

void sortBlocksInLogicalOrder(CArray<const CDocumentModelObject*>& blocks)
{
    const std::size_t count = blocks.size();
    auto unplaced = std::exchange(blocks, {});
    SortByTopLeft(unplaced);
    while (!unplaced.empty()) {
        const CDocumentModelObject* first = unplaced.front();
        auto row = ExtractIf(unplaced, [&](const CDocumentModelObject* block) {
            // Overlap is tested against the first block alone: with 0 to 100, 80 to 200 and 150 to
            // 250, the third starts a new row although it overlaps the second. Naming the first
            // block explicitly takes it out even if it has no height, so the loop ends.
            return block == first || first->OverlapsVertically(block->Rect());
        });
        SortByLeft(row);
        AppendArray(row, blocks);
    }
    VEXO_ASSUME(blocks.size() == count);
}

} // namespace Paginax
