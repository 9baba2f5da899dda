#include "toolset/runtime/AnalysisCancellation.h"

#include "toolset/runtime/InternalHeapManager.h"

namespace Paginax {

Folimar::IProcessingCallback* CAnalysisCancellationScope::current = nullptr;

void AskToGoOn(Folimar::IProcessingCallback* callback)
{
    if (callback == nullptr)
        return;
    const CMemoryManagerSwitcher callersManager(CInternalHeapManagerCommon::GetInputMemoryManager());
    if (!callback->ReportProgress(Folimar::IProcessingCallback::NoPercentage))
        throw CAnalysisCancelException();
}

CAnalysisCancellationScope::CAnalysisCancellationScope(Folimar::IProcessingCallback* callback)
    : saved(current)
{
    current = callback;
}

CAnalysisCancellationScope::~CAnalysisCancellationScope()
{
    current = saved;
}

} // namespace Paginax
