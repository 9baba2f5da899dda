// The port layer's error codes. They are the ones that the library's callers know, not errno values.
#pragma once

#include "utility/Namespace.h"

namespace Utility {

enum TSystemError : int {
    ERROR_SUCCESS = 0,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_PATH_NOT_FOUND = 3,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_HANDLE = 6,
    ERROR_NOT_ENOUGH_MEMORY = 8,
    ERROR_GEN_FAILURE = 31,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_BROKEN_PIPE = 109,
    ERROR_DISK_FULL = 112,
    ERROR_ALREADY_EXISTS = 183,
    ERROR_NO_MORE_ITEMS = 259,
    ERROR_NOT_OWNER = 288,
    ERROR_RESOURCE_NAME_NOT_FOUND = 1814,
};

// The code of the last failure on this thread.
TSystemError GetLastError();
// Records the code and raises it: std::bad_alloc for lack of memory, else a CLastErrorException with the code.
[[noreturn]] void RaiseSystemError(TSystemError code);
// The same for an errno value; 0 raises nothing.
void CheckErrno(int errorNumber);
// Raises errno unless the call succeeded.
void CheckSystemCall(bool hasSucceeded);

} // namespace Utility
