// The general utility library: hashes, files, text, console programs, registry scripts and a run-length image.
// It is linked in beside the analysis, which calls none of it.
#pragma once

#include <paginax/platform/base/Containers.h>

namespace Utility {
using namespace Vexo;
}
