// Rebuilds lines and words found on one page for the same page turned by a quarter: horizontal ones become vertical,
// and the other way round.
#pragma once

#include "elements/basic/LineDocumentModelObject.h"

namespace Folimar {
class IPageObjects;
}

namespace Paginax {

class CLineDocumentModelObjectConverter {
public:
    // Borrows both, which must differ.
    CLineDocumentModelObjectConverter(const Folimar::IPageObjects* destination, const Folimar::IPageObjects* source);

    // `invert` toggles the inversion. What falls off the page gets an empty rectangle.
    CPtr<CWordFragment> ConvertWordFragment(const CWordFragment* wordFragment, bool invert) const;
    // The new line is updated, but keeps the quality that the line earned on its own page.
    CPtr<CLineDocumentModelObject> ConvertLine(const CLineDocumentModelObject* line, bool invert) const;

private:
    const Folimar::IPageObjects* destination;
    const Folimar::IPageObjects* source;

    CSRect convertRect(const CSRect& rect) const;
    CPtr<Image::IRegion> convertRegion(const Image::IRegion& region) const;
    CPtr<CRasterObjectInfo> convertRasterInfo(const CRasterObjectInfo& info) const;
};

} // namespace Paginax
