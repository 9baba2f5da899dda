// What an instance carries, made from the older engine's finished document tree.
// `ratio` is the number of page pixels to a working pixel; all results are in page pixels.
#pragma once

#include "found/FoundLayout.h"

namespace Paginax {
class CDocumentModelContext;
}

namespace Pgx7 {

class CDocumentObject;

// The blocks in the tree's order, clipped to the context's region. Text and pictures need a word fragment under them.
CPtr<Paginax::CFoundLayout> createLayout(
    const CDocumentObject& root, const Paginax::CDocumentModelContext& context, int ratio);
// What the root's children cover. Their shapes are clipped to the rectangle.
CPtr<Image::IRegion> createObjectsRegion(const CDocumentObject& root, const CSRect& rect, int ratio);

// -1 when unknown.
struct CTextMeasures {
    int LineHeight = -1;
    int InterlineDistance = -1;
};

CTextMeasures measureText(const CDocumentObject& root, int ratio);

} // namespace Pgx7
