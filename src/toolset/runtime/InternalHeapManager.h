// The library's own heap, which exists while a public call runs. Every public entry point begins with
//
//     const CInternalHeapManagerCommon heapGuard;
//     const CMemoryManagerSwitcher switcher(CInternalHeapManagerCommon::GetMemoryManager());
//
// The state is process-wide and unlocked: one analysis runs at a time.
#pragma once

#include <paginax/platform/base/MemoryManager.h>

namespace Paginax {

class CInternalHeapManagerCommon {
public:
    CInternalHeapManagerCommon();
    CInternalHeapManagerCommon(const CInternalHeapManagerCommon&) = delete;
    CInternalHeapManagerCommon& operator=(const CInternalHeapManagerCommon&) = delete;
    ~CInternalHeapManagerCommon();

    // The library heap.
    static IMemoryManager* GetMemoryManager() { return &heapManager; }
    // The caller's manager, for results and callbacks; null outside a call.
    static IMemoryManager* GetInputMemoryManager() { return inputMemoryManager; }
    // For process-wide data, which must stay out of the library heap.
    static IMemoryManager* GetNullMemoryManager() { return nullptr; }

private:
    static CHeapManager heapManager;
    static int heapManagerRefCounter;
    static IMemoryManager* inputMemoryManager;

    IMemoryManager* const savedInputMemoryManager;
};

} // namespace Paginax
