// The table analysis parameters: a set of flags.
#pragma once

#include <paginax/TableAnalysisParams.h>
#include <paginax/platform/base/BitSet.h>

namespace Paginax {

class CTableAnalysisParams final : public ITableAnalysisParams {
public:
    void Serialize(CArchive& archive) override;
    CPtr<ITableAnalysisParams> Duplicate() const override;
    bool IsEqualTo(const ITableAnalysisParams* other) const override;

    bool IsSingleLine() const override { return flags.Has(TF_SingleLine); }
    void SetSingleLine(bool value) override { flags.Set(TF_SingleLine, value); }
    bool ShouldSplitOnlyBySeparators() const override { return flags.Has(TF_SplitOnlyBySeparators); }
    void SetSplitOnlyBySeparators(bool value) override { flags.Set(TF_SplitOnlyBySeparators, value); }
    bool ShouldDetectCellsInversion() const override { return flags.Has(TF_DetectCellsInversion); }
    void SetDetectCellsInversion(bool value) override { flags.Set(TF_DetectCellsInversion, value); }
    bool ShouldDetectCellsOrientation() const override { return flags.Has(TF_DetectCellsOrientation); }
    void SetDetectCellsOrientation(bool value) override { flags.Set(TF_DetectCellsOrientation, value); }

    bool operator==(const CTableAnalysisParams& other) const { return flags == other.flags; }
    bool IsValid() const;

    CDynamicBitSet GetBitFlags() const;
    // False when the set holds an unknown flag; the known ones are taken all the same.
    bool SetBitFlags(const CDynamicBitSet& newFlags);

private:
    class CSerializer;

    // The flags' numbers are stored in archives.
    enum TFlag {
        TF_DetectCellsInversion,
        TF_DetectCellsOrientation,
        TF_SplitOnlyBySeparators,
        TF_SingleLine,
        TF_Count
    };

    CBitSet<TF_Count> flags;
};

} // namespace Paginax
