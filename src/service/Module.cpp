// The module's entry. Registering checks that the base library has the interface version this one was built for.
#include <paginax/Segmentation.h>
#include <paginax/platform/base/Module.h>

namespace Paginax {

static const CModuleRegistration moduleRegistration(SegmentationName, nullptr, nullptr);

} // namespace Paginax
