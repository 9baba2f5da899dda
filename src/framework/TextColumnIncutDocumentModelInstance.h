// An incut of a text column together with the hypothesis that a page model generated for its inside.
#pragma once

#include "elements/paragraphs/TextColumnIncut.h"
#include "framework/DocumentModelInstance.h"

namespace Paginax {

struct CTextColumnIncutDocumentModelInstance {
    CTextColumnIncut Incut;
    // Null for an incut that is noise.
    CPtr<CDocumentModelInstance> Instance;
};

} // namespace Paginax
