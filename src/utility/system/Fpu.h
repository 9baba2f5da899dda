// The floating-point modes of the calling thread.
#pragma once

#include <cfenv>
#include <cstdint>

namespace Utility::Fpu {

// All exceptions masked, full precision, rounding to nearest, no flags.
void ResetMode();
// Invalid operations, divisions by zero and overflows trap.
void UnmaskExceptions();

// Holds the default modes until it saves others. Status flags are not kept.
class CModeSnapshot {
public:
    void Save();
    void Restore() const;

private:
#if defined(__x86_64__) || defined(__i386__)
    friend void UnmaskExceptions();

    uint32_t sseWord = 0x1F80;
    uint16_t x87Word = 0x037F;
#else
    int rounding = FE_TONEAREST;
    int trapped = 0;
#endif
};

} // namespace Utility::Fpu
