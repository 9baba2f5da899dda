// A candidate running title: a rectangle at one edge of the page. The finders propose and penalise it; the generator
// then reads its lines and gives it its model object.
#pragma once

#include "elements/basic/RunningTitleDocumentModelObject.h"

#include <array>

namespace Paginax {

class CRunningTitleHypothesis : public CRectangularObject {
public:
    // Light on dark ground.
    bool isInverted = false;
    CQuality quality;
    // Nothing about it suggests body text.
    bool isIdeal = false;
    // Null until the generator has made it.
    CPtr<CRunningTitleDocumentModelObject> runningTitle;

    virtual bool IsVertical() const = 0;
};

// A title set sideways in the left or the right margin.
class CVertRunningTitleHypothesis : public CRunningTitleHypothesis {
public:
    CVertRunningTitleHypothesis(const CSRect& rect, bool inverted)
    {
        SetRect(rect);
        isInverted = inverted;
        quality = BestQuality;
    }

    bool IsVertical() const override { return true; }
};

using CRunningTitleHypotheses = CArray<CPtr<CRunningTitleHypothesis>>;
// The titles at the four edges of a page, by TSide.
using CPageTitleHypotheses = std::array<CRunningTitleHypotheses, AllSides.size()>;

} // namespace Paginax
