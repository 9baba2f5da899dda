// What the size and the build of a single blob say about it.
#pragma once

#include "platform/extraction/page/ink/PrintScale.h"
#include "platform/objects/blobs/Blobs.h"

namespace Paginax::Extraction {

// The height of a typical glyph; that of ordinary book type when there are too few to tell.
int EstimateTextHeight(std::span<const CBlob> blobs, const CPrintScale& scale, bool isHieroglyphic);

// Too small even for a full stop.
bool IsSpeck(const CBlob& blob, const CPrintScale& scale);
// A stop, comma, dash, quote, accent or bullet.
bool IsMark(const CBlob& blob, const CPrintScale& scale);
// One of the tall brackets or integrals of a formula.
bool IsBracket(const CBlob& blob, const CPrintScale& scale);
// Not built like a glyph or a few touching ones.
bool IsDrawing(const CBlob& blob, const CPrintScale& scale);
// Large enough to hold a rule, a bar or a dark ground, and not built like a large glyph.
bool MayHoldGraphics(const CBlob& blob, const CPrintScale& scale);

} // namespace Paginax::Extraction
