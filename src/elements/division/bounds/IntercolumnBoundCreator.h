// Builds one bound between two columns near a given x: along a tall vertical rule if there is one, and otherwise along
// the white gap between the words.
#pragma once

#include "elements/division/bounds/IntercolumnsBound.h"

#include <memory>

namespace Paginax {

class CIntercolumnBoundCreator {
public:
    // A wide span looks farther to both sides; see CIntercolumnsBound::GetSpanWidth.
    CIntercolumnBoundCreator(int resolution, bool wideSpan);

    // A finished bound within the rectangle's rows, or null when there is no acceptable one.
    // x lies strictly inside the rectangle. The words are sorted by top, then left. The white and the black separators
    // are vertical. The three measures (line height, interline distance, word spacing) are at least 1.
    std::unique_ptr<CIntercolumnsBound> Construct(int x, const CSRect& rect,
        std::span<const CWordFragment* const> words, std::span<const CWhiteSeparator* const> whiteSeparators,
        std::span<const CBlackSeparator* const> blackSeparators, std::span<const CSeparatorVariant> horzSeparators,
        int textHeight, int lineSpacing, int spanUnit) const;

private:
    const int resolution;
    const bool wideSpan;
};

} // namespace Paginax
