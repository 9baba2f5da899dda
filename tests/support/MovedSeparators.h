// The rules of a page, drawn and then found on the page moved: they must be the upright page's rules, moved.
#pragma once

#include "support/TestPage.h"

#include <paginax/platform/layout/Layout.h>
#include <paginax/platform/layout/PageTransform.h>

namespace Paginax {

// A heading over a rule, two paragraphs with a rule between them, a framed paragraph and a dotted leader, on a page of
// 1700 by 2200 pixels: every rule lies well within the part that a levelled scan keeps.
void DrawRules(CTestPage& page);

// The separators and separators boxes of the layout are those of the upright page's layout, in the same order, with
// every end, region and frame where the motion takes the upright one, to the tolerance; a box holds the same
// separators as the upright box.
void ExpectUprightSeparatorsMoved(const Folimar::ILayout& upright, const Folimar::ILayout& layout,
    const Folimar::CPageTransform& uprightToScan, int tolerance);

} // namespace Paginax
