// Cuts blocks of free text out of each other and out of the regions to exclude.
#pragma once

#include "elements/free_text/builder/Context.h"
#include "elements/free_text/builder/TextBlock.h"

namespace Paginax::FreeText {

using CRegions = CAdditionalTextBlockBuilder::CRegions;

// Gives each block of several fragments that overlaps something a staircase around its fragments. A block whose region
// falls apart is replaced by one for each piece; these come last and have no connections.
void makeExactRegions(const CContext& context, const CRegions& excludeRegions, CTextBlocks& blocks);

// The pairs of blocks whose rectangles overlap, as the later block's place and the earlier one's: by the later block,
// then by the earlier one.
CArray<std::pair<int, int>> OverlappingPairs(const CTextBlocks& blocks);

} // namespace Paginax::FreeText
