/*
 * Asks the operating system about the machine, and the current module about the product. Machine
 * facts are asked again at each call through one function; the view of the process differs from it
 * only in the architecture, for 32-bit code on a 64-bit machine. Processor features are determined
 * once and kept. The tick counts read the processor-time clock of a thread or process.
 */
#include "utility/system/SystemInfo.h"

#include "utility/port/Application.h"
#include "utility/port/LastError.h"

#include <paginax/platform/base/FileSystem.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace Utility {
namespace {

const CMessageText architectureNames[]{ { MSG_BRW_SYSTEM_INFO_PROCESSOR_ARCHITECTURE_INTEL, L"x86" },
    { MSG_BRW_SYSTEM_INFO_PROCESSOR_ARCHITECTURE_AMD64, L"x64" },
    { MSG_BRW_SYSTEM_INFO_PROCESSOR_ARCHITECTURE_IA64, L"IA-64" },
    { MSG_BRW_SYSTEM_INFO_PROCESSOR_ARCHITECTURE_ARM, L"ARM" } };

TProcessorArchitecture machineArchitecture()
{
    utsname system{};
    CheckSystemCall(uname(&system) == 0);
    const std::string_view machine = system.machine;
    if (machine == "x86_64")
        return PA_Amd64;
    if (machine == "ia64")
        return PA_Ia64;
    // The ending covers names from i386 to i686, and x86_64 does not have it. ARM of 32 and 64
    // bits, such as armv7l and aarch64, shares one value below.
    if (machine.ends_with("86"))
        return PA_Intel;
    return machine.starts_with("arm") || machine.starts_with("aarch") ? PA_Arm : PA_Unknown;
}

bool alsoRunsIntelCode(TProcessorArchitecture architecture)
{
    return architecture == PA_Amd64 || architecture == PA_Ia64;
}

CSystemInfo nativeInfo()
{
    // Mappings start at page boundaries, so the page size is also the granularity. Processors that
    // are offline do not count.
    const int pageSize = static_cast<int>(sysconf(_SC_PAGESIZE));
    return { machineArchitecture(), pageSize, pageSize, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)) };
}

int millisecondsOf(clockid_t clock)
{
    using namespace std::chrono;
    timespec time{};
    CheckSystemCall(clock_gettime(clock, &time) == 0);
    return static_cast<int>(duration_cast<milliseconds>(seconds(time.tv_sec) + nanoseconds(time.tv_nsec)).count());
}

} // namespace

CSystemInfo GetSystemInfo()
{
    CSystemInfo info = nativeInfo();
    // uname tells the kernel's machine: a process with 4-byte pointers on x86_64 gets PA_Intel
    // here, while one on ARM keeps its value.
    if (sizeof(void*) == sizeof(uint32_t) && alsoRunsIntelCode(info.Architecture))
        info.Architecture = PA_Intel;
    return info;
}

void SafeGetNativeSystemInfo(CSystemInfo& info)
{
    info = nativeInfo();
}

int GetAllocationGranularity()
{
    return GetSystemInfo().AllocationGranularity;
}

int GetPageSize()
{
    return GetSystemInfo().PageSize;
}

int GetNumberOfProcessors()
{
    return nativeInfo().NumberOfProcessors;
}

TProcessorArchitecture GetProcessorArchitecture()
{
    return GetSystemInfo().Architecture;
}

TProcessorArchitecture GetNativeProcessorArchitecture()
{
    return nativeInfo().Architecture;
}

CUnicodeString GetProcessorArchitectureName(TProcessorArchitecture architecture)
{
    switch (architecture) {
    case PA_Intel:
        return MessageText(MSG_BRW_SYSTEM_INFO_PROCESSOR_ARCHITECTURE_INTEL);
    case PA_Amd64:
        return MessageText(MSG_BRW_SYSTEM_INFO_PROCESSOR_ARCHITECTURE_AMD64);
    case PA_Ia64:
        return MessageText(MSG_BRW_SYSTEM_INFO_PROCESSOR_ARCHITECTURE_IA64);
    case PA_Arm:
        return MessageText(MSG_BRW_SYSTEM_INFO_PROCESSOR_ARCHITECTURE_ARM);
    default:
        VEXO_UNREACHABLE();
    }
}

void GetSupportedProcessorArchitectures(CArray<TProcessorArchitecture>& list)
{
    list = { GetNativeProcessorArchitecture() };
    if (alsoRunsIntelCode(list.front()))
        list.push_back(PA_Intel);
    // The architecture of the process must be in the list: on x86_64 that is PA_Amd64 and
    // PA_Intel, which covers a process of either width.
    VEXO_ASSUME(std::ranges::count(list, GetProcessorArchitecture()) > 0);
}

CVersion GetCurrentProductVersion()
{
    return CurrentModule().Version.ProductVersion.value_or(CVersion{});
}

CUnicodeString GetCurrentProductName()
{
    const CUnicodeString name = CurrentModule().Version.GetString(L"ProductName");
    // An empty product name counts as none.
    return name.empty() ? GetName(FileSystem::CanonicalizePath(CurrentModule().FileName)) : name;
}

// This build has no description of a private build to give.
CUnicodeString GetPrivateBuildDescription()
{
    VEXO_UNREACHABLE();
}

int GetThreadTickCount(pthread_t thread)
{
    clockid_t clock{};
    // This function returns its error instead of setting errno, hence CheckErrno; the same holds
    // for clock_getcpuclockid below.
    CheckErrno(pthread_getcpuclockid(thread, &clock));
    return millisecondsOf(clock);
}

int GetProcessTickCount(pid_t process)
{
    clockid_t clock{};
    // Zero stands for the calling process.
    CheckErrno(clock_getcpuclockid(process, &clock));
    return millisecondsOf(clock);
}

uint32_t ProcessorFeatures::determineFeatures()
{
#if defined(__x86_64__) || defined(__i386__)
    // Needed before the tests below when this runs in a static constructor, which can come earlier
    // than the library's own setup.
    __builtin_cpu_init();
    const auto bitIf = [](bool isSupported, TFeature feature) { return isSupported ? uint32_t{ feature } : 0; };
    return bitIf(__builtin_cpu_supports("mmx"), PF_Mmx) | bitIf(__builtin_cpu_supports("sse"), PF_Sse)
        | bitIf(__builtin_cpu_supports("sse2"), PF_Sse2) | bitIf(__builtin_cpu_supports("sse3"), PF_Sse3)
        | bitIf(__builtin_cpu_supports("ssse3"), PF_Ssse3);
#else
    return 0;
#endif
}

uint32_t ProcessorFeatures::GetFeatures()
{
    static const uint32_t features = determineFeatures();
    return features;
}

} // namespace Utility
