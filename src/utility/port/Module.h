// The resources and version information of a module. Executables carry none here, so a program fills these tables.
#pragma once

#include "utility/Namespace.h"

#include <map>
#include <optional>

namespace Utility {

// Major, minor and two more.
using CVersion = std::array<uint16_t, 4>;

struct CVerInfo {
    // The fixed information: both or neither.
    std::optional<CVersion> FileVersion;
    std::optional<CVersion> ProductVersion;
    std::map<CUnicodeString, CUnicodeString> Strings;

    // Empty when there is none.
    CUnicodeString GetString(const CUnicodeString& name) const;
};

struct CModule {
    CUnicodeString FileName;
    CVerInfo Version;
    // By name and type.
    std::map<std::pair<CUnicodeString, CUnicodeString>, CArray<uint8_t>> Resources;
};

CModule& ExecutableModule();
// The one that holds this code.
CModule& CurrentModule();
// The first of those two that has such a resource, or null.
const CModule* FindResourceW(const CUnicodeString& name, const CUnicodeString& type);

// The executable's folder.
CUnicodeString GetResourcesDir();
// The last component of a path.
CUnicodeString GetName(const CUnicodeString& path);
// An absolute second path stands alone; an empty one adds nothing.
CUnicodeString MergePath(const CUnicodeString& folder, const CUnicodeString& path);

} // namespace Utility
