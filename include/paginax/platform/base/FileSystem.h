// Operations on paths.
#pragma once

#include <paginax/platform/base/Namespaces.h>

#include <string>
#include <string_view>

namespace Vexo::FileSystem {

// Without "." and ".." components and doubled slashes. The disk is not consulted; an empty path stays empty.
std::wstring CanonicalizePath(std::wstring_view path);

// The path in at most maxLength characters, for display: an ellipsis stands for the end of the folders, and for the
// end of the file name when even that does not fit. A negative length raises the system's invalid-argument error.
std::wstring CompactPath(std::wstring_view path, int maxLength);

} // namespace Vexo::FileSystem
