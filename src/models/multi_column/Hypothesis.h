// The parts of a multi-column hypothesis, which a road gathers before it is scored.
#pragma once

#include "models/multi_column/Page.h"

namespace Paginax::MultyColumn {

// An incut that was found inside a column.
struct CColumnIncut {
    CTextColumnIncut Incut;
    CPtr<const Image::IRegion> ColumnRegion;

    const CSRect& Rect() const { return Incut.Rect; }
};

struct CHypothesis {
    // Either may be null.
    CPtr<CDocumentModelInstance> Header;
    CPtr<CDocumentModelInstance> Footer;
    // From left to right.
    CColumns Columns;
    CArray<CColumnIncut> ColumnIncuts;
    CIncutInstances Incuts;

    // The instances of the strips that exist.
    CArray<const CDocumentModelInstance*> Strips() const
    {
        CArray<const CDocumentModelInstance*> strips{ Header, Footer };
        std::erase(strips, nullptr);
        return strips;
    }
};

} // namespace Paginax::MultyColumn
