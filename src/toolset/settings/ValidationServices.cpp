/*
 * Applies the validity rules for page and table analysis parameters and raises the error for a bad
 * argument. The virtual methods only pass on to the static tests, so callers with and without an
 * instance get the same answer.
 */
#include "toolset/settings/ValidationServices.h"

#include <paginax/PageAnalysisParams.h>
#include <paginax/SegmentationErrors.h>
#include <paginax/platform/base/Factory.h>

namespace Paginax {
namespace {

const CClassRegistrar<CValidationServices> registrar(SegmentationValidationServicesName);

} // namespace

bool CValidationServices::IsValidPageAnalysisParams(const IPageAnalysisParams* params) const
{
    return TestValidPageAnalysisParams(params);
}

bool CValidationServices::IsValidTableAnalysisParams(const ITableAnalysisParams* params) const
{
    return TestValidTableAnalysisParams(params);
}

bool CValidationServices::TestValidPageAnalysisParams(const IPageAnalysisParams* params)
{
    if (params == nullptr)
        return false;
    const TMixedDirectionTextMode mode = params->GetMixedDirectionTextMode();
    // The mode must lie between these two enumerators, both included; one numbered outside them is
    // refused until the range is widened.
    return MDTM_General <= mode && mode <= MDTM_EuropeanBroadcastVerticalTexts;
}

bool CValidationServices::TestValidTableAnalysisParams(const ITableAnalysisParams* params)
{
    return params != nullptr;
}

void CValidationServices::ThrowBadParamsCallException(
    const CUnicodeString& interfaceName, const CUnicodeString& methodName, int argumentIndex)
{
    GenerateCheck(ERR_QX__SEGMENTATION__BAD_PARAM_CALL, interfaceName, methodName, std::to_wstring(argumentIndex));
}

} // namespace Paginax
