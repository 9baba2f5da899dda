// The host's callback may refuse to go on at any time. A generator asks it at every step; a finder's long stage, which
// sees no analysis context, asks the callback of the analysis that runs now, so that a refusal ends a long stage soon.
//
// The state is process-wide and unlocked: one analysis runs at a time.
#pragma once

#include <paginax/platform/base/Errors.h>
#include <paginax/platform/layout/ProcessingCallback.h>

namespace Paginax {

// The host's callback refused to go on. Only the session catches it.
class CAnalysisCancelException : public CUserException { };

// Asks the callback, under the caller's memory manager, whether to go on; throws CAnalysisCancelException when not.
// Nothing is asked without a callback.
void AskToGoOn(Folimar::IProcessingCallback* callback);

// Makes a callback the one that PollAnalysisCancellation asks, for as long as the scope lives. Scopes nest.
class CAnalysisCancellationScope {
public:
    explicit CAnalysisCancellationScope(Folimar::IProcessingCallback* callback);
    CAnalysisCancellationScope(const CAnalysisCancellationScope&) = delete;
    CAnalysisCancellationScope& operator=(const CAnalysisCancellationScope&) = delete;
    ~CAnalysisCancellationScope();

    static Folimar::IProcessingCallback* CurrentCallback() { return current; }

private:
    static Folimar::IProcessingCallback* current;

    Folimar::IProcessingCallback* const saved;
};

// Asks the callback of the running analysis whether to go on, as AskToGoOn does. A long stage calls it once for each
// piece of its work, a piece being small enough that the host waits for no more than a fraction of a second.
inline void PollAnalysisCancellation()
{
    AskToGoOn(CAnalysisCancellationScope::CurrentCallback());
}

} // namespace Paginax
