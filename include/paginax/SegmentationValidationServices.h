// Lets a host ask whether a session would accept its parameter objects. A missing object is not valid. Neither test
// raises an error.
#pragma once

#include <paginax/platform/base/Object.h>

#include <string_view>

namespace Paginax {

class IPageAnalysisParams;
class ITableAnalysisParams;

inline constexpr std::wstring_view SegmentationValidationServicesName = L"Paginax.SegmentationValidationServices";

class ISegmentationValidationServices : public virtual IObject {
public:
    // True when the mixed-direction text mode is one of the four real modes; MDTM_Unknown and any other value are not.
    virtual bool IsValidPageAnalysisParams(const IPageAnalysisParams* params) const = 0;
    // True for every object.
    virtual bool IsValidTableAnalysisParams(const ITableAnalysisParams* params) const = 0;
};

} // namespace Paginax
