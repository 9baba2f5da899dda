/*
 * Keeps the names of the modules whose registration objects are alive. A name is added after
 * initialize has succeeded and removed after deinitialize has run; both callbacks run outside the
 * lock, which isn't recursive, so they may call IsModuleRegistered.
 */
#include <paginax/platform/base/Module.h>

#include <mutex>
#include <set>

namespace Vexo {
namespace {

struct CModules {
    std::mutex Lock;
    std::set<std::wstring, std::less<>> Names;
};

CModules& modules()
{
    // Built on first use, so static registrations can rely on it and it outlives them.
    static CModules instance;
    return instance;
}

} // namespace

CModuleRegistration::CModuleRegistration(
    std::wstring_view name, TCallback initialize, TCallback deinitialize, int interfaceVersion)
    : name(name)
    , deinitialize(deinitialize)
{
    check(interfaceVersion == InterfaceVersion, ERR_INTERFACE_VERSION, name, std::to_wstring(interfaceVersion),
        std::to_wstring(InterfaceVersion));
    VEXO_ASSUME(!IsModuleRegistered(name));
    if (initialize != nullptr)
        initialize();

    const std::scoped_lock guard(modules().Lock);
    modules().Names.emplace(name);
}

CModuleRegistration::~CModuleRegistration()
{
    if (deinitialize != nullptr)
        deinitialize();

    const std::scoped_lock guard(modules().Lock);
    modules().Names.erase(name);
}

bool IsModuleRegistered(std::wstring_view name)
{
    const std::scoped_lock guard(modules().Lock);
    return modules().Names.contains(name);
}

} // namespace Vexo
