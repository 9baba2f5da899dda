// Finds where the two pages of a spread meet.
#pragma once

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/objects/Quality.h>

#include <optional>

namespace Paginax {
class IExtractedObjects;
}

namespace Paginax::Services {

struct CFold {
    CInterval Band;
    CQuality Quality;
};

struct CFoldEvidence {
    bool Gap = true; // the two inner margins
    bool Shadow = true; // the dark line of the binding
};

// Nothing for a page that is upright, or whose text runs across its middle.
std::optional<CFold> FindFold(const IExtractedObjects& objects, CFoldEvidence evidence);

} // namespace Paginax::Services
