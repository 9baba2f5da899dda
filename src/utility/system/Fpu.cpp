/*
 * Saves, changes and restores the floating-point modes, through the control words on x86 and
 * through the C library elsewhere. Resetting restores a snapshot that has saved nothing and so
 * still holds the defaults.
 */
#include "utility/system/Fpu.h"

#include "utility/system/SystemInfo.h"

namespace Utility::Fpu {

constexpr int fatalExceptions = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

void ResetMode()
{
    CModeSnapshot().Restore();
}

#if defined(__x86_64__) || defined(__i386__)

// The library's exception bits are the masks of the x87 word; the SSE word has the same masks higher up.
constexpr int sseMaskShift = 7;
constexpr uint32_t sseStatusFlags = 0x3F;

static bool hasSse()
{
    return (ProcessorFeatures::GetFeatures() & ProcessorFeatures::PF_Sse) != 0;
}

void UnmaskExceptions()
{
    CModeSnapshot mode;
    asm volatile("fnstcw %0" : "=m"(mode.x87Word));
    if (hasSse())
        asm volatile("stmxcsr %0" : "=m"(mode.sseWord));
    mode.x87Word &= ~fatalExceptions;
    mode.sseWord &= ~(fatalExceptions << sseMaskShift);
    mode.Restore();
}

void CModeSnapshot::Save()
{
    asm volatile("fnstcw %0" : "=m"(x87Word));
    if (hasSse())
        asm volatile("stmxcsr %0" : "=m"(sseWord));
    sseWord &= ~sseStatusFlags;
}

void CModeSnapshot::Restore() const
{
    // Pending exceptions are cleared first, as loading a word that unmasks them would make a later
    // x87 instruction trap.
    asm volatile("fnclex; fldcw %0" : : "m"(x87Word));
    if (hasSse())
        asm volatile("ldmxcsr %0" : : "m"(sseWord));
}

#else

void UnmaskExceptions()
{
    feenableexcept(fatalExceptions);
}

void CModeSnapshot::Save()
{
    rounding = std::fegetround();
    trapped = fegetexcept();
}

void CModeSnapshot::Restore() const
{
    // Must come first: feenableexcept only adds traps, so those enabled now but not in the
    // snapshot go away here.
    std::fesetenv(FE_DFL_ENV);
    std::fesetround(rounding);
    feenableexcept(trapped);
}

#endif

} // namespace Utility::Fpu
