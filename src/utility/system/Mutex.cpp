/*
 * Builds a mutex between processes from a POSIX mutex in shared memory, which is found by name.
 * Each open handle keeps a shared file lock on that memory, so a handle that can take the
 * exclusive lock knows it is alone: on opening it then initializes the mutex, and on closing it
 * removes the name. A second lock lets only one handle at a time go through these steps. Create
 * repeats the opening when the name was removed just before.
 */
#include "utility/system/Mutex.h"

#include "utility/port/File.h"
#include "utility/port/LastError.h"
#include "utility/text/TextTools.h"

#include <paginax/platform/base/Text.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>

namespace Utility {
namespace {

constexpr mode_t ownerOnly = S_IRUSR | S_IWUSR;

// Each user has names of their own, and no name can be a path.
CString memoryNameOf(const CUnicodeString& name)
{
    return "/utility-mutex-" + std::to_string(geteuid()) + "-" + ToUtf8(CoverSpecialCharacters(name, L"/", L'%'));
}

struct stat statusOf(const CDescriptor& memory)
{
    struct stat status { };
    CheckSystemCall(fstat(memory.Value(), &status) == 0);
    return status;
}

// Keeps other processes from opening and closing the same mutex meanwhile.
class COpeningLock {
public:
    explicit COpeningLock(const CDescriptor& memory)
        : descriptor(memory.Value())
    {
        TEMP_FAILURE_RETRY(flock(descriptor, LOCK_EX));
    }
    ~COpeningLock() { flock(descriptor, LOCK_UN); }

private:
    int descriptor;
};

// Every handle holds a shared lock on the memory, which the system drops when a process dies.
bool lockAsUser(const CDescriptor& memory, short type)
{
    // A start and a length of zero cover the whole file. The call does not wait, and its lock
    // belongs to the opened file, not to the process, so two handles in one process count as two.
    const struct flock whole {
        .l_type = type, .l_whence = SEEK_SET
    };
    return fcntl(memory.Value(), F_OFD_SETLK, &whole) == 0;
}

void initialize(pthread_mutex_t* mutex)
{
    pthread_mutexattr_t attributes;
    CheckErrno(pthread_mutexattr_init(&attributes));
    CheckErrno(pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE));
    CheckErrno(pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED));
    CheckErrno(pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST));
    CheckErrno(pthread_mutex_init(mutex, &attributes));
}

timespec deadlineAfter(unsigned timeout)
{
    using namespace std::chrono;
    // The timed lock takes a moment of the system clock, not a duration: 250 milliseconds after
    // 1.9 seconds is 2 seconds and 150000000 nanoseconds.
    const nanoseconds deadline = system_clock::now().time_since_epoch() + milliseconds(timeout);
    return { duration_cast<seconds>(deadline).count(), (deadline % seconds(1)).count() };
}

} // namespace

struct CMutex::CSystemMutex {
    // Must stand before Memory, whose initializer reads it.
    const CString MemoryName;
    const CDescriptor Memory;
    pthread_mutex_t* Mutex = nullptr;
    std::atomic<int> LocksCount = 0;

    explicit CSystemMutex(const CUnicodeString& name)
        : MemoryName(name.empty() ? "" : memoryNameOf(name))
        , Memory(name.empty() ? memfd_create("CMutex", MFD_CLOEXEC)
                              : shm_open(MemoryName.c_str(), O_RDWR | O_CREAT, ownerOnly))
    {
    }

    ~CSystemMutex()
    {
        if (Mutex == nullptr)
            return;
        // The system walks a thread's locked mutexes when it ends, so a locked one must stay mapped.
        if (LocksCount == 0)
            munmap(Mutex, sizeof(*Mutex));
        const COpeningLock lock(Memory);
        // Succeeds only when no other handle holds its lock. A process that has opened the memory
        // but still waits for the opening lock will find no link left and start again.
        if (!MemoryName.empty() && lockAsUser(Memory, F_WRLCK))
            shm_unlink(MemoryName.c_str());
        lockAsUser(Memory, F_UNLCK);
    }

    // Whether the mutex is new; nothing when its last user removed the name meanwhile.
    std::optional<bool> Open(bool initialOwner)
    {
        const COpeningLock lock(Memory);
        if (statusOf(Memory).st_uid != geteuid())
            RaiseSystemError(ERROR_ACCESS_DENIED);
        // The name was removed between opening the memory and getting the lock, so later openers
        // would get a different mutex. Unnamed memory has no links from the start and is left out.
        if (!MemoryName.empty() && statusOf(Memory).st_nlink == 0)
            return std::nullopt;

        // Without another handle the mutex counts as new even if the memory is old, as after a
        // crash, and is initialized again. The exclusive lock then becomes a shared one, and
        // setting the size leaves memory of that size as it is.
        const bool isNew = lockAsUser(Memory, F_WRLCK);
        CheckSystemCall(lockAsUser(Memory, F_RDLCK) && ftruncate(Memory.Value(), sizeof(*Mutex)) == 0);
        void* view = mmap(nullptr, sizeof(*Mutex), PROT_READ | PROT_WRITE, MAP_SHARED, Memory.Value(), 0);
        CheckSystemCall(view != MAP_FAILED);
        Mutex = static_cast<pthread_mutex_t*>(view);
        if (isNew)
            initialize(Mutex);
        if (isNew && initialOwner)
            Lock(Infinite);
        return isNew;
    }

    bool Lock(unsigned timeout)
    {
        const timespec deadline = deadlineAfter(timeout);
        const int result = timeout == Infinite ? pthread_mutex_lock(Mutex) : pthread_mutex_timedlock(Mutex, &deadline);
        if (result == ETIMEDOUT)
            return false;
        // EOWNERDEAD means that the lock was acquired from a holder that died. Unless the mutex is
        // marked consistent, unlocking it would make it unusable.
        CheckErrno(result == EOWNERDEAD ? pthread_mutex_consistent(Mutex) : result);
        ++LocksCount;
        return true;
    }
};

CMutex::CMutex(const CUnicodeString& name, bool initialOwner, const _SECURITY_ATTRIBUTES* security)
{
    Create(name, initialOwner, security);
}

CMutex::CMutex(const CUnicodeString& name, bool initialOwner, bool inheritHandle, const CUnicodeString& text)
{
    Create(name, initialOwner, inheritHandle, text);
}

bool CMutex::Create(const CUnicodeString& name, bool initialOwner, const _SECURITY_ATTRIBUTES* security)
{
    VEXO_ASSUME(handle == nullptr);
    CHandle opened;
    std::optional<bool> isNew;
    while (!isNew.has_value()) {
        opened = std::make_shared<CSystemMutex>(name);
        isNew = opened->Open(initialOwner);
    }
    // Clears the close-on-exec flag, which both ways of opening set.
    if (security != nullptr && security->InheritHandle)
        CheckSystemCall(fcntl(opened->Memory.Value(), F_SETFD, 0) == 0);
    // Set last, so that an error above leaves this object without a handle.
    handle = opened;
    return *isNew;
}

bool CMutex::Create(const CUnicodeString& name, bool initialOwner, bool inheritHandle, const CUnicodeString&)
{
    const _SECURITY_ATTRIBUTES security{ inheritHandle };
    return Create(name, initialOwner, &security);
}

bool CMutex::Lock(unsigned timeout)
{
    VEXO_ASSUME(handle != nullptr);
    return handle->Lock(timeout);
}

void CMutex::Unlock()
{
    VEXO_ASSUME(handle != nullptr);
    CheckErrno(pthread_mutex_unlock(handle->Mutex));
    // Comes after the mutex is free, when another thread may be counting its own lock; hence the
    // atomic counter.
    --handle->LocksCount;
}

void CMutex::Attach(CHandle attached)
{
    VEXO_ASSUME(handle == nullptr);
    handle = std::move(attached);
}

} // namespace Utility
