// What every public operation stands in.
#pragma once

#include "toolset/runtime/InternalHeapManager.h"

#include <initializer_list>

namespace Paginax {

// Makes the library's heap current for the length of a call.
class CPublicCall {
    const CInternalHeapManagerCommon heapGuard;
    const CMemoryManagerSwitcher switcher{ CInternalHeapManagerCommon::GetMemoryManager() };
};

// Inside a call, makes the caller's memory manager current, for what is handed back.
class CCallersMemory {
    const CMemoryManagerSwitcher switcher{ CInternalHeapManagerCommon::GetInputMemoryManager() };
};

// Raises the bad-parameter error for the first argument that is not acceptable.
void CheckArguments(const wchar_t* interfaceName, const wchar_t* methodName, std::initializer_list<bool> areAcceptable);

} // namespace Paginax
