// The messages with which the library's operations raise Vexo::CCheckException. Their texts are the host's.
#pragma once

#include <paginax/platform/base/Errors.h>

namespace Paginax {

// An argument is missing or invalid. Parameters: the interface's name, the method's name, the argument's index.
inline constexpr CMessage ERR_QX__SEGMENTATION__BAD_PARAM_CALL{ L"ERR_QX__SEGMENTATION__BAD_PARAM_CALL" };

// No structure was found for the table. No parameters.
inline constexpr CMessage ERR_QX__SEGMENTATION_CANT_ANALYZE_TABLE{ L"ERR_QX__SEGMENTATION_CANT_ANALYZE_TABLE" };

} // namespace Paginax
