// The ink of a page's words once more, grouped from top to bottom.
#pragma once

#include "platform/extraction/page/Words.h"

#include <paginax/platform/objects/WordFragment.h>

namespace Paginax::Extraction {

// Pictures among the words are left out. No vertical word reaches across one of the rules.
CArray<CPtr<const CWordFragment>> RegroupVertically(
    std::span<const CWordFragment* const> words, std::vector<CRect> rules, const CWordStyle& style);

} // namespace Paginax::Extraction
