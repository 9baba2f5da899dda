/*
 * Translates errno values into the port layer's codes and raises them. CheckSystemCall hands errno
 * to CheckErrno, which looks up the code and passes it to RaiseSystemError, where it is recorded
 * for the thread and thrown.
 */
#include "utility/port/LastError.h"

#include <algorithm>
#include <cerrno>

namespace Utility {
namespace {

// Written only by RaiseSystemError. Success does not reset it, so it is meaningful only after a
// failure.
thread_local TSystemError lastError = ERROR_SUCCESS;

constexpr std::pair<int, TSystemError> codesOfErrno[]{ { ENOENT, ERROR_FILE_NOT_FOUND },
    { ENOTDIR, ERROR_PATH_NOT_FOUND }, { EACCES, ERROR_ACCESS_DENIED }, { EISDIR, ERROR_ACCESS_DENIED },
    { EROFS, ERROR_ACCESS_DENIED }, { EPERM, ERROR_NOT_OWNER }, { EBADF, ERROR_INVALID_HANDLE },
    { ESRCH, ERROR_INVALID_HANDLE }, { ENOMEM, ERROR_NOT_ENOUGH_MEMORY }, { EINVAL, ERROR_INVALID_PARAMETER },
    { EPIPE, ERROR_BROKEN_PIPE }, { ENOSPC, ERROR_DISK_FULL }, { EEXIST, ERROR_ALREADY_EXISTS } };

// The base describes its code as an errno value, which these are not.
class CSystemException : public CLastErrorException {
public:
    explicit CSystemException(TSystemError code)
        : CLastErrorException(code)
        , description("System error " + std::to_string(code))
    {
    }

    const char* what() const noexcept override { return description.c_str(); }

private:
    CString description;
};

} // namespace

TSystemError GetLastError()
{
    return lastError;
}

void RaiseSystemError(TSystemError code)
{
    // Recorded before the throw, so that the code can still be read after a std::bad_alloc, which
    // carries none.
    lastError = code;
    if (code == ERROR_NOT_ENOUGH_MEMORY)
        throw std::bad_alloc();
    throw CSystemException(code);
}

void CheckErrno(int errorNumber)
{
    if (errorNumber == 0)
        return;
    const auto* known = std::ranges::find(codesOfErrno, errorNumber, &std::pair<int, TSystemError>::first);
    // An errno value outside the table becomes ERROR_GEN_FAILURE; EACCES, EISDIR and EROFS all
    // become ERROR_ACCESS_DENIED.
    RaiseSystemError(known != std::end(codesOfErrno) ? known->second : ERROR_GEN_FAILURE);
}

void CheckSystemCall(bool hasSucceeded)
{
    if (!hasSucceeded)
        CheckErrno(errno);
}

} // namespace Utility
