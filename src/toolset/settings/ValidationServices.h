// The validity rules of the parameter objects, and the error for a bad argument of a public operation.
#pragma once

#include <paginax/SegmentationValidationServices.h>
#include <paginax/platform/base/Containers.h>

namespace Paginax {

class CValidationServices final : public ISegmentationValidationServices {
public:
    bool IsValidPageAnalysisParams(const IPageAnalysisParams* params) const override;
    bool IsValidTableAnalysisParams(const ITableAnalysisParams* params) const override;

    // Both are false for a missing object.
    static bool TestValidPageAnalysisParams(const IPageAnalysisParams* params);
    static bool TestValidTableAnalysisParams(const ITableAnalysisParams* params);

    [[noreturn]] static void ThrowBadParamsCallException(
        const CUnicodeString& interfaceName, const CUnicodeString& methodName, int argumentIndex);
};

} // namespace Paginax
