/*
 * Lets one public call run at a time by means of an atomic flag, and reports a bad argument by its
 * index. A request to restart the ids only sets a second flag, which the next call clears and acts
 * on once it holds the turn.
 */
#include "service/PublicCall.h"

#include "toolset/ranges/Selection.h"
#include "toolset/runtime/UniqueIdGenerator.h"
#include "toolset/settings/ValidationServices.h"

#include <atomic>

namespace Paginax {
namespace {

// The index of the bad-parameter error that blames the call itself rather than one of its arguments.
constexpr int busyIndex = -1;

std::atomic<bool> isCallRunning = false;
std::atomic<bool> areIdsToRestart = false;

} // namespace

CCallTurn::CCallTurn(const wchar_t* interfaceName, const wchar_t* methodName)
{
    // The exchange returns the old value, so only the call that turned false into true goes on. A
    // refused one throws here, its destructor never runs, and the flag stays with the running
    // call.
    if (isCallRunning.exchange(true, std::memory_order_acquire))
        CValidationServices::ThrowBadParamsCallException(interfaceName, methodName, busyIndex);
}

CCallTurn::~CCallTurn()
{
    isCallRunning.store(false, std::memory_order_release);
}

CPublicCall::CPublicCall(const wchar_t* interfaceName, const wchar_t* methodName)
    : interfaceName(interfaceName)
    , methodName(methodName)
    , turn(interfaceName, methodName)
{
    if (areIdsToRestart.exchange(false, std::memory_order_relaxed))
        CSelfRegisteredUniqueIdGenerator::ResetAll();
}

void RestartIdsAtNextCall()
{
    areIdsToRestart.store(true, std::memory_order_relaxed);
}

void CPublicCall::CheckArguments(std::initializer_list<bool> areAcceptable) const
{
    // With { true, false, false } the index is 1.
    if (const int index = IndexOf(areAcceptable, false); index >= 0)
        CValidationServices::ThrowBadParamsCallException(interfaceName, methodName, index);
}

} // namespace Paginax
