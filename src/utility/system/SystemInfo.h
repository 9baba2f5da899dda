// Facts about the machine and about the module that holds this code.
#pragma once

#include "utility/port/Module.h"

#include <ratio>

namespace Utility {

enum TProcessorArchitecture : uint16_t { PA_Intel = 0, PA_Arm = 5, PA_Ia64 = 6, PA_Amd64 = 9, PA_Unknown = UINT16_MAX };

inline constexpr CMessage MSG_BRW_SYSTEM_INFO_PROCESSOR_ARCHITECTURE_INTEL{
    L"MSG_BRW_SYSTEM_INFO_PROCESSOR_ARCHITECTURE_INTEL"
};
inline constexpr CMessage MSG_BRW_SYSTEM_INFO_PROCESSOR_ARCHITECTURE_AMD64{
    L"MSG_BRW_SYSTEM_INFO_PROCESSOR_ARCHITECTURE_AMD64"
};
inline constexpr CMessage MSG_BRW_SYSTEM_INFO_PROCESSOR_ARCHITECTURE_IA64{
    L"MSG_BRW_SYSTEM_INFO_PROCESSOR_ARCHITECTURE_IA64"
};
inline constexpr CMessage MSG_BRW_SYSTEM_INFO_PROCESSOR_ARCHITECTURE_ARM{
    L"MSG_BRW_SYSTEM_INFO_PROCESSOR_ARCHITECTURE_ARM"
};

struct CSystemInfo {
    TProcessorArchitecture Architecture = PA_Unknown;
    int PageSize = 0;
    int AllocationGranularity = 0;
    int NumberOfProcessors = 0;
};

// With the architecture that the process runs as, and with the machine's own.
CSystemInfo GetSystemInfo();
void SafeGetNativeSystemInfo(CSystemInfo& info);

int GetAllocationGranularity();
int GetPageSize();
int GetNumberOfProcessors();
TProcessorArchitecture GetProcessorArchitecture();
TProcessorArchitecture GetNativeProcessorArchitecture();
// The internal error for one that has no name.
CUnicodeString GetProcessorArchitectureName(TProcessorArchitecture architecture);
// The machine's own first. Replaces the array's content.
void GetSupportedProcessorArchitectures(CArray<TProcessorArchitecture>& list);

// All zeros when the module tells none.
CVersion GetCurrentProductVersion();
// The module's file name when it tells none.
CUnicodeString GetCurrentProductName();
// Raises the internal error: not available in this build.
CUnicodeString GetPrivateBuildDescription();

// Processor time in milliseconds, of the kernel and the user together.
int GetThreadTickCount(pthread_t thread);
int GetProcessTickCount(pid_t process);
// The counters above need no calibration.
constexpr int CalibrateTimeStampCounter(int)
{
    return std::milli::den;
}

namespace ProcessorFeatures {

enum TFeature : uint32_t { PF_Mmx = 1, PF_Sse = 2, PF_Sse2 = 4, PF_Sse3 = 8, PF_Ssse3 = 16 };

uint32_t determineFeatures();
// Determined once.
uint32_t GetFeatures();

} // namespace ProcessorFeatures
} // namespace Utility
