// Judges the paragraphs of one hypothesis against the text parameters of the whole column.
#pragma once

#include "elements/paragraphs/builder/TextParams.h"

namespace Paginax::Paragraphs {

// Main text far from the column's margins becomes indented text, and indented text on them main text. Other hypotheses
// may share the paragraphs, so they are replaced by copies.
void correctParagraphs(const CTextParams& column, int resolution, CParagraphs& paragraphs);

// Rewards good paragraphs, few of them, and main text that stays between the margins. Worst for none.
CQuality estimateParagraphsQuality(const CTextParams& column, const CParagraphs& paragraphs);

// Dissolves the poor paragraphs: their lines go, and their words and those of their drop caps are set free.
void removeBadParagraphs(CLines& lines, CWords& wordFragments, CParagraphs& paragraphs);

} // namespace Paginax::Paragraphs
