// What part a word fragment can play in a line, by its two qualities.
#pragma once

#include <paginax/platform/objects/WordFragment.h>

namespace Paginax::Extraction {

enum TWordRole { WR_Text, WR_Mark, WR_Picture };

inline TWordRole RoleOf(const CWordFragment& word)
{
    if (word.TextQuality() == WorstQuality && word.PunctuationQuality() <= WorstQuality)
        return WR_Picture;
    return word.PunctuationQuality() > word.TextQuality() ? WR_Mark : WR_Text;
}

// A rectangle as it lies when the text along the axis is turned to run from left to right, and back.
inline CRect Upright(const CRect& rect, TAxis textAxis)
{
    return textAxis == AX_Horizontal ? rect : rect.Transposed();
}

} // namespace Paginax::Extraction
