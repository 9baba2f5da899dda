/*
 * Keeps one module object for the executable and one for the binary that holds this code, each
 * created on first use with only its file name set. Resource lookups ask the executable first, so
 * its entries hide those of the same name and type in the other.
 */
#include "utility/port/Module.h"

#include <paginax/platform/base/Text.h>

#include <dlfcn.h>

#include <filesystem>

namespace Utility {

static CUnicodeString pathOfThisCode()
{
    Dl_info info{};
    // dladdr finds the loaded binary that contains an address; this function's own address serves
    // as the probe.
    VEXO_ASSUME(dladdr(reinterpret_cast<void*>(&pathOfThisCode), &info) != 0);
    return FromUtf8(info.dli_fname);
}

CUnicodeString CVerInfo::GetString(const CUnicodeString& name) const
{
    const auto found = Strings.find(name);
    return found != Strings.end() ? found->second : CUnicodeString();
}

CModule& ExecutableModule()
{
    static CModule module{ FromUtf8(std::filesystem::read_symlink("/proc/self/exe").string()) };
    return module;
}

CModule& CurrentModule()
{
    static CModule module{ pathOfThisCode() };
    return module;
}

const CModule* FindResourceW(const CUnicodeString& name, const CUnicodeString& type)
{
    for (const CModule* module : { &ExecutableModule(), &CurrentModule() }) {
        if (module->Resources.contains({ name, type }))
            return module;
    }
    return nullptr;
}

CUnicodeString GetResourcesDir()
{
    const CUnicodeString& path = ExecutableModule().FileName;
    // For "/opt/app/run" this gives "/opt/app", without the final slash.
    return path.substr(0, path.rfind(L'/'));
}

CUnicodeString GetName(const CUnicodeString& path)
{
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is returned.
    return path.substr(path.rfind(L'/') + 1);
}

CUnicodeString MergePath(const CUnicodeString& folder, const CUnicodeString& path)
{
    if (path.empty())
        return folder;
    return path.starts_with(L'/') ? path : folder + L'/' + path;
}

} // namespace Utility
