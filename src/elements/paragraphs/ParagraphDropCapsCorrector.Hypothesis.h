// A candidate drop cap. Private to the corrector.
#pragma once

#include "elements/paragraphs/ParagraphDropCapsCorrector.h"

namespace Paginax {

struct CParagraphDropCapsCorrector::CDropCapHypothesis {
    CSRect Rect;
    CWords WordFragments;
    CQuality Quality;
    // Those that it stands beside, by top.
    CParagraphs Paragraphs;
};

} // namespace Paginax
