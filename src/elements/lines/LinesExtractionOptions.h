// The options that the plain and the extended lines extractor share. They are set before the extraction.
#pragma once

#include <paginax/platform/base/Rational.h>

namespace Paginax {

class CLinesExtractionOptions {
public:
    // The widest gap across which a doubtful fragment joins a line, in kernel heights; 0 for no limit. 3 at first.
    rational GetMaxRelativeGlueDistance() const { return maxRelativeGlueDistance; }
    void SetMaxRelativeGlueDistance(rational distance) { maxRelativeGlueDistance = distance; }
    // Allowed at first.
    bool IsDropCapsProhibited() const { return isDropCapsProhibited; }
    void ProhibitDropCaps(bool prohibit) { isDropCapsProhibited = prohibit; }

    void CopyOptionsOf(const CLinesExtractionOptions& other) { *this = other; }

protected:
    rational maxRelativeGlueDistance{ 3 };
    bool isDropCapsProhibited = false;
    bool shouldBuildCurvedLines = true;

    // Back to the defaults.
    void initParams() { *this = {}; }
};

} // namespace Paginax
