// The host's switches for the analysis of a table's structure. All are off in a new object.
#pragma once

#include <paginax/platform/base/Object.h>

#include <string_view>

namespace Paginax {

inline constexpr std::wstring_view TableAnalysisParamsName = L"Paginax.TableAnalysisParams";

class ITableAnalysisParams : public virtual IObject {
public:
    // Damaged data raises ERR_BAD_ARCHIVE and leaves the object as it was.
    void Serialize(CArchive& archive) override = 0;
    virtual CPtr<ITableAnalysisParams> Duplicate() const = 0;
    virtual bool IsEqualTo(const ITableAnalysisParams* other) const = 0;

    // Allows only the single-line structure model.
    virtual bool IsSingleLine() const = 0;
    virtual void SetSingleLine(bool value) = 0;

    // Allows only the explicit-separators structure model; overrides the single line.
    virtual bool ShouldSplitOnlyBySeparators() const = 0;
    virtual void SetSplitOnlyBySeparators(bool value) = 0;

    virtual bool ShouldDetectCellsInversion() const = 0;
    virtual void SetDetectCellsInversion(bool value) = 0;

    virtual bool ShouldDetectCellsOrientation() const = 0;
    virtual void SetDetectCellsOrientation(bool value) = 0;
};

} // namespace Paginax
