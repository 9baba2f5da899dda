/*
 * Answers the host's requests for a session, reusing a listed one that suits before making
 * another, and returns copies of parameters into which the module registry's settings are worked.
 * A public request takes the turn, checks its arguments and then switches to the caller's memory
 * before it makes what it hands back. Sessions enter the list from their constructor and leave it
 * from their destructor, so being listed keeps none alive. Both steps take the lock, which is not
 * recursive: no session may be made or destroyed while it is held.
 */
#include "service/Segmentation.h"

#include "service/PublicCall.h"
#include "service/SegmentationSession.h"
#include "toolset/ranges/Selection.h"
#include "toolset/settings/ModuleRegistry.h"
#include "toolset/settings/ValidationServices.h"

namespace Paginax {
namespace {

const CSharedInstanceClassRegistrar<CSegmentation> registrar(SegmentationName);

constexpr wchar_t interfaceName[] = L"ISegmentation";

// Each setting is read from the given parameters and passed to the registry, whose answer goes
// into a duplicate. The host's own object is only read. A new setting needs a line of its own
// here, or the duplicate keeps the host's value.
CPtr<IPageAnalysisParams> AdjustParams(const IPageAnalysisParams& params)
{
    const auto copy = params.Duplicate();
    copy->ProhibitTableDetection(CModuleRegistry::IsTableDetectionProhibited(params.IsTableDetectionProhibited()));
    copy->SetAggressiveTableDetection(CModuleRegistry::IsAggressiveTableDetection(params.IsAggressiveTableDetection()));
    copy->ProhibitPictureDetection(
        CModuleRegistry::IsPictureDetectionProhibited(params.IsPictureDetectionProhibited()));
    copy->ProhibitChartTextDetection(
        CModuleRegistry::IsChartTextDetectionProhibited(params.IsChartTextDetectionProhibited()));
    copy->ProhibitHiddenTextDetection(
        CModuleRegistry::IsHiddenTextDetectionProhibited(params.IsHiddenTextDetectionProhibited()));
    copy->ProhibitSeparatorDetection(
        CModuleRegistry::IsSeparatorDetectionProhibited(params.IsSeparatorDetectionProhibited()));
    copy->ProhibitSolidLayerDetection(
        CModuleRegistry::IsSolidLayerDetectionProhibited(params.IsSolidLayerDetectionProhibited()));
    copy->ProhibitModelAnalysis(CModuleRegistry::IsModelAnalysisProhibited(params.IsModelAnalysisProhibited()));
    copy->SetGreedyModelAnalysis(CModuleRegistry::IsGreedyModelAnalysis(params.IsGreedyModelAnalysis()));
    copy->EnableTextExtractionMode(CModuleRegistry::IsTextExtractionModeEnabled(params.IsTextExtractionModeEnabled()));
    copy->SetMixedDirectionTextMode(CModuleRegistry::GetMixedDirectionTextMode(params.GetMixedDirectionTextMode()));
    return copy;
}

CPtr<ITableAnalysisParams> AdjustParams(const ITableAnalysisParams& params)
{
    const auto copy = params.Duplicate();
    copy->SetSingleLine(CModuleRegistry::IsSingleLine(params.IsSingleLine()));
    copy->SetSplitOnlyBySeparators(CModuleRegistry::ShouldSplitOnlyBySeparators(params.ShouldSplitOnlyBySeparators()));
    copy->SetDetectCellsInversion(CModuleRegistry::ShouldDetectCellsInversion(params.ShouldDetectCellsInversion()));
    copy->SetDetectCellsOrientation(
        CModuleRegistry::ShouldDetectCellsOrientation(params.ShouldDetectCellsOrientation()));
    return copy;
}

} // namespace

CSegmentation::CSegmentation()
{
    const std::scoped_lock guard(sessionsLock);
    VEXO_ASSUME(theObject == nullptr);
    theObject = this;
    RestartIdsAtNextCall();
}

// Sessions that are still alive stay usable, but no later service will know them.
CSegmentation::~CSegmentation()
{
    const std::scoped_lock guard(sessionsLock);
    theObject = nullptr;
}

CSegmentation* CSegmentation::GetObjectW()
{
    const std::scoped_lock guard(sessionsLock);
    return theObject;
}

CPtr<ISegmentationSession> CSegmentation::CreateSegmentationSession(const Folimar::IPageObjects* pageObjects,
    const Folimar::IRecognizedObjects* recognizedObjects, const IPageAnalysisParams* pageParams,
    const ITableAnalysisParams* tableParams)
{
    const CPublicCall call(interfaceName, L"CreateSegmentationSession");
    call.CheckArguments({ pageObjects != nullptr, recognizedObjects != nullptr,
        CValidationServices::TestValidPageAnalysisParams(pageParams),
        CValidationServices::TestValidTableAnalysisParams(tableParams) });

    // Must come before the search as well as the making: GetCurrentMemoryManager below then yields
    // the caller's manager, which IsSuitable compares with the one the session was created under.
    const CCallersMemory callersMemory;
    if (auto session =
            findSutableSession(pageObjects, recognizedObjects, pageParams, tableParams, GetCurrentMemoryManager());
        session != nullptr)
        return session;
    // The search has let go of the lock by now, as it must, because the session's constructor
    // registers itself under the same lock.
    return MakeObject<CSegmentationSession>(pageObjects, recognizedObjects, pageParams, tableParams);
}

CPtr<IPageAnalysisParams> CSegmentation::AdjustPageAnalysisParams(const IPageAnalysisParams* params)
{
    const CPublicCall call(interfaceName, L"AdjustPageAnalysisParams");
    call.CheckArguments({ params != nullptr });
    // The duplicate goes to the host, so its memory has to be current before the copying starts.
    const CCallersMemory callersMemory;
    return AdjustParams(*params); // NOLINT(clang-analyzer-core.NonNullParamChecker): checked above
}

CPtr<ITableAnalysisParams> CSegmentation::AdjustTableAnalysisParams(const ITableAnalysisParams* params)
{
    const CPublicCall call(interfaceName, L"AdjustTableAnalysisParams");
    call.CheckArguments({ params != nullptr });
    const CCallersMemory callersMemory;
    return AdjustParams(*params); // NOLINT(clang-analyzer-core.NonNullParamChecker): checked above
}

// A session whose last reference has gone may still be listed, its destructor waiting for the lock: it is passed over.
CPtr<ISegmentationSession> CSegmentation::findSutableSession(const Folimar::IPageObjects* pageObjects,
    const Folimar::IRecognizedObjects* recognizedObjects, const IPageAnalysisParams* pageParams,
    const ITableAnalysisParams* tableParams, const IMemoryManager* memoryManager) const
{
    const std::scoped_lock guard(sessionsLock);
    for (CSegmentationSession* session : sessions) {
        // The reference is tried for last, so a session that does not suit is left with its count
        // untouched.
        if (session->IsSuitable(pageObjects, recognizedObjects, pageParams, tableParams, memoryManager)
            && session->TryAddRef()) {
            // The pointer takes a reference of its own, so the one from TryAddRef has to be given
            // back: a count of 1 goes to 2, then 3, then 2 again. Releasing after the pointer is
            // set also means that this can't be the last reference, whose loss would run the
            // session's destructor and have it wait for the lock held here.
            const CPtr<ISegmentationSession> found = session;
            session->Release();
            return found;
        }
    }
    return nullptr;
}

void CSegmentation::RegisterSession(CSegmentationSession* session)
{
    const std::scoped_lock guard(sessionsLock);
    VEXO_ASSUME(!hasSession(session));
    sessions.push_back(session);
}

// The session must be in this very service's list; ForgetSession is the one that makes no such
// demand.
void CSegmentation::UnregisterSession(CSegmentationSession* session)
{
    const std::scoped_lock guard(sessionsLock);
    VEXO_ASSUME(hasSession(session));
    std::erase(sessions, session);
}

void CSegmentation::ForgetSession(const CSegmentationSession* session)
{
    const std::scoped_lock guard(sessionsLock);
    // The live service may be a later one that never listed this session; erasing then finds
    // nothing and changes nothing.
    if (theObject != nullptr)
        std::erase(theObject->sessions, session);
}

// Takes no lock itself, so the caller must hold it.
bool CSegmentation::hasSession(const CSegmentationSession* session) const
{
    return HasItem(sessions, session);
}

} // namespace Paginax
