// The pieces that lie over a page object which may be a shadow zone: the doubtful objects of the root block and the
// other page objects that overlap it strictly, each counting its children, or one when it has none. Both lists are
// asked through spatial indexes, so that a stained page of thousands of objects is not walked once for each of them.
// The lists must not change while the pieces are counted.
#pragma once

#include "models/pgx7/objects/ImageObject.h"

#include <paginax/platform/objects/RectangularAreasMapBody.h>

namespace Pgx7 {

class CShadowPieces {
public:
    CShadowPieces(const CImageObjectList& pageObjects, const CArray<const CImageObject*>& doubtful);

    // `zone` is one of the page objects, and does not count itself.
    int Over(const CImageObject& zone) const;

private:
    Paginax::CRectangularAreasMapBody pageIndex;
    Paginax::CRectangularAreasMapBody doubtfulIndex;
};

} // namespace Pgx7
