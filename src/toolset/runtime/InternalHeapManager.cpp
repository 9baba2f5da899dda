#include "toolset/runtime/InternalHeapManager.h"

namespace Paginax {

CHeapManager CInternalHeapManagerCommon::heapManager;
int CInternalHeapManagerCommon::heapManagerRefCounter = 0;
IMemoryManager* CInternalHeapManagerCommon::inputMemoryManager = nullptr;

CInternalHeapManagerCommon::CInternalHeapManagerCommon()
    : savedInputMemoryManager(inputMemoryManager)
{
    if (heapManagerRefCounter == 0)
        heapManager.Create();
    ++heapManagerRefCounter;

    // A call from inside the library still works for the outer caller.
    if (GetCurrentMemoryManager() != &heapManager)
        inputMemoryManager = GetCurrentMemoryManager();
}

CInternalHeapManagerCommon::~CInternalHeapManagerCommon()
{
    inputMemoryManager = savedInputMemoryManager;
    if (--heapManagerRefCounter == 0)
        heapManager.Destroy();
}

} // namespace Paginax
