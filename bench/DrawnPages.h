// Pages drawn as the tests draw theirs, hard by their size: many specks, a large table, a newspaper page and one with
// twice its lines. The benchmark times them, and the hostile corpus starts from them as from real pages.
#pragma once

#include <paginax/platform/image/Image.h>

#include <string>
#include <vector>

namespace Paginax {

struct CDrawnPage {
    std::string Name;
    Vexo::CPtr<const Image::IImage> (*Draw)();
};

// At 300 dpi, in Latin script.
const std::vector<CDrawnPage>& DrawnPages();

} // namespace Paginax
