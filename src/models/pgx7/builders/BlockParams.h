// Fits the gaps that lines and paragraphs may bridge to a block: narrower where it may hold several columns, wider
// where it is surely one.
#pragma once

#include "models/pgx7/builders/text/LineBuilder.h"
#include "models/pgx7/builders/text/ParagraphBuilder.h"
#include "models/pgx7/splitter/RxycBlock.h"

namespace Pgx7 {

// Sets the space width and the relative span, whatever they were.
void adaptLineBuilderParams(const CRXYCBlock& block, CLineBuilderParams& params);
// Derives the four gaps from their bases, and may lower the largest pitch.
void adaptParagraphBuilderParams(const CRXYCBlock& block, CParagraphBuilderParams& params);

} // namespace Pgx7
