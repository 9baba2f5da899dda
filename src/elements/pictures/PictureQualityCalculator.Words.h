// What the sources of the picture quality calculator share. Private to it.
#pragma once

#include <paginax/platform/objects/WordFragment.h>

namespace Paginax::PictureQuality {

// Letters, and not marks.
bool IsTextLike(const CWordFragment* word);

// The mean of the heights weighted by area, at most that of large type; -1 when there is no area.
int MeanTextHeight(const CArray<CSRect>& rects, int resolution);

} // namespace Paginax::PictureQuality
