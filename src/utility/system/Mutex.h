// A recursive mutex that other processes of the same user can open by its name. One whose holder died is acquired as
// if it had been released.
#pragma once

#include "utility/Namespace.h"

#include <utility>

namespace Utility {

struct _SECURITY_ATTRIBUTES {
    // Whether programs that this one starts inherit the handle.
    bool InheritHandle = false;
};

class CMutex {
public:
    struct CSystemMutex;
    using CHandle = std::shared_ptr<CSystemMutex>;

    static constexpr unsigned Infinite = UINT_MAX;

    CMutex() = default;
    explicit CMutex(CHandle attached) { Attach(std::move(attached)); }
    CMutex(const CUnicodeString& name, bool initialOwner, const _SECURITY_ATTRIBUTES* security = nullptr);
    CMutex(const CUnicodeString& name, bool initialOwner, bool inheritHandle, const CUnicodeString& text);
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;

    // False when a mutex of that name was there already; the initial owner then does not count. An empty name makes
    // an unnamed one. The text is not used.
    bool Create(const CUnicodeString& name, bool initialOwner, const _SECURITY_ATTRIBUTES* security = nullptr);
    bool Create(const CUnicodeString& name, bool initialOwner, bool inheritHandle, const CUnicodeString& text);

    // False when so many milliseconds pass first.
    bool Lock(unsigned timeout = Infinite);
    void Unlock();

    void Attach(CHandle attached);
    CHandle Detach() { return std::exchange(handle, nullptr); }
    // A name is forgotten with its last handle.
    void Delete() { handle = nullptr; }

private:
    CHandle handle;
};

} // namespace Utility
