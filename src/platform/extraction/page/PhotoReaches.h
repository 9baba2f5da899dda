// The photos of a page, as they are or each with its rim, asked by position: a noisy page holds many of them, and every
// blob, word and rule is put to them.
#pragma once

#include "platform/extraction/page/ink/RectGrid.h"

#include <paginax/platform/image/Region.h>

#include <vector>

namespace Paginax::Extraction {

class CPhotoReaches {
public:
    explicit CPhotoReaches(std::vector<CPtr<Image::IRegion>> reaches);

    // The first that holds the rectangle within its bounds and touches it, or -1.
    int OwnerOf(const CRect& rect) const;
    // Whether one covers at least the share of the rectangle.
    bool AnyCovers(const CRect& rect, double share) const;

private:
    std::vector<CPtr<Image::IRegion>> reaches;
    std::vector<CRect> rects;
    CRectGrid grid;

    template<class TTest>
    int firstOf(TTest&& test) const
    {
        for (int index = 0; index < SizeOf(reaches); ++index) {
            if (test(index))
                return index;
        }
        return -1;
    }
};

} // namespace Paginax::Extraction
