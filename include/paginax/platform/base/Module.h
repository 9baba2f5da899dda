// Registration of the dynamic libraries that stand on the base library.
#pragma once

#include <paginax/platform/base/Errors.h>

#include <string>
#include <string_view>

namespace Vexo {

// Compiled into the base library and into every module, which must agree.
inline constexpr int InterfaceVersion = 1108;

inline constexpr CMessage ERR_INTERFACE_VERSION{ L"ERR_INTERFACE_VERSION" };

// A module's entry is one static object of this class: it initialises the module when the library is loaded and
// deinitialises it when the library is unloaded. Either callback may be null.
class CModuleRegistration {
public:
    using TCallback = void (*)();

    // Another interface version than the base library's raises ERR_INTERFACE_VERSION with the name and both versions.
    CModuleRegistration(
        std::wstring_view name, TCallback initialize, TCallback deinitialize, int interfaceVersion = InterfaceVersion);
    CModuleRegistration(const CModuleRegistration&) = delete;
    CModuleRegistration& operator=(const CModuleRegistration&) = delete;
    ~CModuleRegistration();

private:
    std::wstring name;
    TCallback deinitialize;
};

bool IsModuleRegistered(std::wstring_view name);

} // namespace Vexo
