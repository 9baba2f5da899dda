// The filters that take blocks of noise out of the free text builder's list.
#pragma once

#include "elements/free_text/builder/Context.h"
#include "elements/free_text/builder/TextBlock.h"

namespace Paginax::FreeText {

// Before merging, while every block is one fragment.
void preFilterBlocks(const CContext& context, CTextBlocks& blocks);

// After the first merging in noise-text mode.
void filterBlocksBySureText(CTextBlocks& blocks);
// Blocks whose lines run into each other are not text: both go.
void filterBlocksByCrudeIntersection(CTextBlocks& blocks);

// After the exact regions, and only when all text is extracted.
void postFilterBlocks(const CContext& context, CTextBlocks& blocks);

// The block is a few specks scattered over its rectangle. Needs the height of good text.
bool shouldFilterByDensity(const CContext& context, const CTextBlock& block);

} // namespace Paginax::FreeText
