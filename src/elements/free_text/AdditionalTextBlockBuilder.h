// Groups stray line fragments into blocks of free text: labels in pictures and charts, notes beside a letter's body,
// or all the text of a page.
//
// It starts with a block for each fragment, merges neighbours best first, drops what is noise, and cuts exact regions
// for blocks that would overlap each other or the regions to exclude. Construct, set the options, Build once.
#pragma once

#include "elements/free_text/AdditionalTextBlock.h"

#include <paginax/platform/objects/Separators.h>

namespace Paginax {

class CAdditionalTextBlockBuilder {
public:
    using CRegions = CArray<CPtr<const Image::IRegion>>;

    // The working types, defined in the builder's own headers.
    class CTextBlock;
    struct CContext;

    // All blocks stay rectangles. Not together with extractAllText.
    bool skipExactRegions = false;
    // A merge is worth less when its rectangle swallows foreign text.
    bool applyGeometryPenalty = false;
    // For whole pages: stricter merges and filters, and a second pass that joins what still overlaps.
    bool extractAllText = false;
    bool hieroglyphicText = false;

    // The fragments must be horizontal; empty ones are ignored. Anchors are what blocks should not be merged across:
    // separators, pictures, parts of charts. Both must outlive the builder.
    // In noise-text mode, for text on pictures, blocks grow only from sure words, and those without any are dropped.
    CAdditionalTextBlockBuilder(std::span<const CLineFragment* const> lineFragments,
        std::span<const CRectangularArea* const> anchors, const CRegions& excludeRegions, bool noiseTextMode,
        int resolution);
    CAdditionalTextBlockBuilder(const CAdditionalTextBlockBuilder&) = delete;
    ~CAdditionalTextBlockBuilder();

    // With extractAllText, the crumbs of these rules are not taken for text. They must outlive the builder.
    void SetBlackSeparators(std::span<const CBlackSeparator* const> separators);

    // The widest space within a block's line lies between the two, in line heights: at first 5 (3 in noise-text mode)
    // and 7. The lower must not exceed the upper.
    void GetMaxSpaceThreshold(rational& lower, rational& upper) const;
    void SetMaxSpaceThreshold(rational lower, rational upper);

    // Appends the blocks, then sorts the whole array by top and left.
    void Build(CPointerArray<CAdditionalTextBlock>& result);

private:
    const std::unique_ptr<CContext> context;
    const CRegions excludeRegions;
    CPointerArray<CTextBlock> blocks;

    int calculateMainTextLineHeight() const;
    int calcGoodTextLineHeight(CQuality minQuality) const;
    void fillHorzSpaces();
};

} // namespace Paginax
