// What every public operation stands in.
#pragma once

#include "toolset/runtime/InternalHeapManager.h"

#include <initializer_list>

namespace Paginax {

// Holds the one turn of the process for the length of a call. The caches of an analysis, the library's heap and the
// ids of its objects are process-wide, so a call that comes while another runs, from one of that call's callbacks or
// recognisers or from another thread, must not start: it raises the bad-parameter error with the index -1, and the
// running call goes on as if it had not come.
class CCallTurn {
public:
    CCallTurn(const wchar_t* interfaceName, const wchar_t* methodName);
    CCallTurn(const CCallTurn&) = delete;
    CCallTurn& operator=(const CCallTurn&) = delete;
    ~CCallTurn();
};

// Takes the turn and makes the library's heap current for the length of a call.
class CPublicCall {
public:
    CPublicCall(const wchar_t* interfaceName, const wchar_t* methodName);

    // Raises the bad-parameter error for the first argument that is not acceptable.
    void CheckArguments(std::initializer_list<bool> areAcceptable) const;

private:
    const wchar_t* const interfaceName;
    const wchar_t* const methodName;
    const CCallTurn turn;
    const CInternalHeapManagerCommon heapGuard;
    const CMemoryManagerSwitcher switcher{ CInternalHeapManagerCommon::GetMemoryManager() };
};

// Inside a call, makes the caller's memory manager current, for what is handed back.
class CCallersMemory {
    const CMemoryManagerSwitcher switcher{ CInternalHeapManagerCommon::GetInputMemoryManager() };
};

// The ids of the numbered classes start again from zero at the start of the next call. A service asks for it when it
// is made, which may happen while a call of an older service's session runs.
void RestartIdsAtNextCall();

} // namespace Paginax
