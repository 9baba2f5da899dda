// The host's switches for the analysis of a table's structure. All are off in a new object.
// A session reads this very object during each of its calls, and it has no lock: change it only between calls.
#pragma once

#include <paginax/platform/base/Object.h>

#include <string_view>

namespace Paginax {

inline constexpr std::wstring_view TableAnalysisParamsName = L"Paginax.TableAnalysisParams";

class ITableAnalysisParams : public virtual IObject {
public:
    // Loads or stores by the archive's direction. Damaged data raises ERR_BAD_ARCHIVE, with the archive's name, and
    // leaves the object as it was.
    void Serialize(CArchive& archive) override = 0;
    // A new object with the same switches.
    virtual CPtr<ITableAnalysisParams> Duplicate() const = 0;
    // Equal switches. A missing object is not equal; one of another implementation is compared by what it stores.
    virtual bool IsEqualTo(const ITableAnalysisParams* other) const = 0;

    // Allows only the single-line structure model.
    virtual bool IsSingleLine() const = 0;
    virtual void SetSingleLine(bool value) = 0;

    // Allows only the explicit-separators structure model; overrides the single line.
    virtual bool ShouldSplitOnlyBySeparators() const = 0;
    virtual void SetSplitOnlyBySeparators(bool value) = 0;

    // Whether the text of each cell is white on black. Off: every cell's text block is marked dark on light.
    virtual bool ShouldDetectCellsInversion() const = 0;
    virtual void SetDetectCellsInversion(bool value) = 0;

    // Whether the text of each cell is turned; asked only when the recognised objects carry a recognition context.
    // Off: every cell's text block is marked level.
    virtual bool ShouldDetectCellsOrientation() const = 0;
    virtual void SetDetectCellsOrientation(bool value) = 0;
};

} // namespace Paginax
