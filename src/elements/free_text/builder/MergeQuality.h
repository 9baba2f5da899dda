// How well two adjacent blocks would make one block of free text. A rating that falls below mergeThreshold stops there,
// so lower values only tell that the pair is refused.
#pragma once

#include "elements/free_text/builder/Context.h"
#include "elements/free_text/builder/TextBlock.h"

namespace Paginax::FreeText {

// The product from left to right. Each factor is a function, called only while the product reaches the threshold.
template<class... Factors>
CQuality ProductWhileMergeable(CQuality product, const Factors&... factors)
{
    ((product = product < mergeThreshold ? product : product * factors()), ...);
    return product;
}

// Chooses the rating by the mode and by which of the two are text.
CQuality calcMergeQuality(const CContext& context, const CTextBlock& first, const CTextBlock& second);
// Best when the blocks overlap by more than half a square of their line height, else worst.
CQuality calcEmergencyMergeQuality(const CTextBlock& first, const CTextBlock& second);
// Changes the order of the accepted merges when all text is extracted: unsure ones wait, aligned ones go first.
CQuality correctMergeQuality(
    const CContext& context, const CTextBlock& first, const CTextBlock& second, CQuality quality);

// What stands between the two: anchors that cross their common band, and text that their union would swallow.
CQuality calcAnchorsPenalty(const CContext& context, const CTextBlock& first, const CTextBlock& second);
CQuality calcGeometryPenalty(const CContext& context, const CTextBlock& first, const CTextBlock& second);
// The geometry penalty where the caller asked for it, else best.
CQuality calcOptionalGeometryPenalty(const CContext& context, const CTextBlock& first, const CTextBlock& second);

// How well one block continues the other: below it, and beside it.
CQuality calcVertTextBlockCorrelationQuality(
    const CContext& context, const CTextBlock& first, const CTextBlock& second);
CQuality calcHorzTextBlockCorrelationQuality(
    const CContext& context, const CTextBlock& first, const CTextBlock& second);

// For noise-text mode, where text is a block with a sure word and a plain block is one fragment without.
CQuality calcNoiseTextWithLineFragmentMergeQuality(
    const CContext& context, const CTextBlock& text, const CTextBlock& plain);
CQuality calcNoiseTextWithNoiseTextMergeQuality(
    const CContext& context, const CTextBlock& first, const CTextBlock& second);

} // namespace Paginax::FreeText
