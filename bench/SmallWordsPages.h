// Large pages of small words, made as a host makes its own page objects: words of about 24 x 10 pixels at 100 dpi,
// their letters black bars. Ragged text lines, words aligned in a grid, a directory's columns of small print, and those
// columns on a noisy scan, with specks among the words and short rules between them, between the lines and in the
// gutters. The same count of words makes the same page every time.
#pragma once

#include <paginax/platform/layout/PageObjects.h>

namespace Paginax {

enum class TArrangement { Ragged, Aligned, Columns, Noisy };

CPtr<const Folimar::IPageObjects> SmallWordsPage(TArrangement arrangement, int wordCount);

// The arrangement's name as the benchmarks print it: "ragged", "aligned", "columns" or "noisy".
const char* NameOf(TArrangement arrangement);

} // namespace Paginax
