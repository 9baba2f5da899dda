// Lets a host ask whether a session would accept its parameter objects. A missing object is not valid.
#pragma once

#include <paginax/platform/base/Object.h>

#include <string_view>

namespace Paginax {

class IPageAnalysisParams;
class ITableAnalysisParams;

inline constexpr std::wstring_view SegmentationValidationServicesName = L"Paginax.SegmentationValidationServices";

class ISegmentationValidationServices : public virtual IObject {
public:
    virtual bool IsValidPageAnalysisParams(const IPageAnalysisParams* params) const = 0;
    virtual bool IsValidTableAnalysisParams(const ITableAnalysisParams* params) const = 0;
};

} // namespace Paginax
