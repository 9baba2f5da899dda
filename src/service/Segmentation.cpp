#include "service/Segmentation.h"

#include "service/PublicCall.h"
#include "service/SegmentationSession.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/UniqueIdGenerator.h"
#include "toolset/settings/ModuleRegistry.h"
#include "toolset/settings/ValidationServices.h"

namespace Paginax {
namespace {

const CSharedInstanceClassRegistrar<CSegmentation> registrar(SegmentationName);

constexpr wchar_t interfaceName[] = L"ISegmentation";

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
    VEXO_ASSUME(theObject == nullptr);
    theObject = this;
    CSelfRegisteredUniqueIdGenerator::ResetAll();
}

// Sessions that are still alive stay usable, but no later service will know them.
CSegmentation::~CSegmentation()
{
    theObject = nullptr;
}

CPtr<ISegmentationSession> CSegmentation::CreateSegmentationSession(const Folimar::IPageObjects* pageObjects,
    const Folimar::IRecognizedObjects* recognizedObjects, const IPageAnalysisParams* pageParams,
    const ITableAnalysisParams* tableParams)
{
    const CPublicCall call;
    CheckArguments(interfaceName, L"CreateSegmentationSession",
        { pageObjects != nullptr, recognizedObjects != nullptr,
            CValidationServices::TestValidPageAnalysisParams(pageParams),
            CValidationServices::TestValidTableAnalysisParams(tableParams) });

    const CCallersMemory callersMemory;
    for (CSegmentationSession* session : sessions) {
        if (session->IsSuitable(pageObjects, recognizedObjects, pageParams, tableParams, GetCurrentMemoryManager()))
            return session;
    }
    return MakeObject<CSegmentationSession>(pageObjects, recognizedObjects, pageParams, tableParams);
}

CPtr<IPageAnalysisParams> CSegmentation::AdjustPageAnalysisParams(const IPageAnalysisParams* params)
{
    const CPublicCall call;
    CheckArguments(interfaceName, L"AdjustPageAnalysisParams", { params != nullptr });
    const CCallersMemory callersMemory;
    return AdjustParams(*params); // NOLINT(clang-analyzer-core.NonNullParamChecker): checked above
}

CPtr<ITableAnalysisParams> CSegmentation::AdjustTableAnalysisParams(const ITableAnalysisParams* params)
{
    const CPublicCall call;
    CheckArguments(interfaceName, L"AdjustTableAnalysisParams", { params != nullptr });
    const CCallersMemory callersMemory;
    return AdjustParams(*params); // NOLINT(clang-analyzer-core.NonNullParamChecker): checked above
}

void CSegmentation::RegisterSession(CSegmentationSession* session)
{
    VEXO_ASSUME(!HasSession(session));
    sessions.push_back(session);
}

void CSegmentation::UnregisterSession(CSegmentationSession* session)
{
    VEXO_ASSUME(HasSession(session));
    std::erase(sessions, session);
}

bool CSegmentation::HasSession(const CSegmentationSession* session) const
{
    return HasItem(sessions, session);
}

} // namespace Paginax
