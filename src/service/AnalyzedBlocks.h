// The last things done to new blocks before the host gets them: filling in what the analysis leaves open, and
// checking that nothing is unset.
#pragma once

#include <paginax/Segmentation.h>

namespace Paginax {

// Borrows what it is given.
class CBlocksPostProcessor {
public:
    CBlocksPostProcessor(const Folimar::IPageObjects& pageObjects, const Folimar::IRecognizedObjects& recognizedObjects,
        const ITableAnalysisParams& tableParams);

    // In the block and below it, detects the orientation of text that has none, and gives every cell a text block.
    void PostProcessBlock(Folimar::IBlock& block) const;
    void PostProcessLayout(Folimar::ILayout& layout) const { PostProcessBlock(layout.TopBlock()); }

private:
    const Folimar::IPageObjects& pageObjects;
    const Folimar::IRecognizedObjects& recognizedObjects;
    const ITableAnalysisParams& tableParams;

    void postProcessTextBlock(Folimar::ITextBlock& block) const;
    void postProcessTableBlock(Folimar::ITableBlock& table) const;
    CPtr<Folimar::ITextBlock> createCellText(
        const Folimar::ITableBlock& table, bool isOrientationPending, bool isInversionPending) const;
};

// The block and all below it have a region and everything else that their kinds must have; a table's lines rise within
// its region, and its cells lie on its grid.
bool CheckAnalyzedBlock(const Folimar::IBlock& block);
// The layout is valid, and so is its top block.
bool CheckAnalyzedLayout(const Folimar::ILayout& layout);

} // namespace Paginax
