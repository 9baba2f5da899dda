// The page analysis parameters: two sets of flags and a mode.
#pragma once

#include <paginax/PageAnalysisParams.h>
#include <paginax/platform/base/BitSet.h>

namespace Paginax {

class CPageAnalysisParams final : public IPageAnalysisParams {
public:
    void Serialize(CArchive& archive) override;
    CPtr<IPageAnalysisParams> Duplicate() const override;
    bool IsEqualTo(const IPageAnalysisParams* other) const override;

    bool IsTableDetectionProhibited() const override { return detectionFlags.Has(DF_ProhibitTables); }
    void ProhibitTableDetection(bool value) override { detectionFlags.Set(DF_ProhibitTables, value); }
    bool IsAggressiveTableDetection() const override { return detectionFlags.Has(DF_AggressiveTables); }
    void SetAggressiveTableDetection(bool value) override { detectionFlags.Set(DF_AggressiveTables, value); }
    bool IsPictureDetectionProhibited() const override { return detectionFlags.Has(DF_ProhibitPictures); }
    void ProhibitPictureDetection(bool value) override { detectionFlags.Set(DF_ProhibitPictures, value); }
    bool IsChartTextDetectionProhibited() const override { return detectionFlags.Has(DF_ProhibitChartText); }
    void ProhibitChartTextDetection(bool value) override { detectionFlags.Set(DF_ProhibitChartText, value); }
    bool IsHiddenTextDetectionProhibited() const override { return detectionFlags.Has(DF_ProhibitHiddenText); }
    void ProhibitHiddenTextDetection(bool value) override { detectionFlags.Set(DF_ProhibitHiddenText, value); }
    bool IsSeparatorDetectionProhibited() const override { return detectionFlags.Has(DF_ProhibitSeparators); }
    void ProhibitSeparatorDetection(bool value) override { detectionFlags.Set(DF_ProhibitSeparators, value); }
    bool IsSolidLayerDetectionProhibited() const override { return detectionFlags.Has(DF_ProhibitSolidLayer); }
    void ProhibitSolidLayerDetection(bool value) override { detectionFlags.Set(DF_ProhibitSolidLayer, value); }
    bool IsModelAnalysisProhibited() const override { return modelFlags.Has(MF_ProhibitModelAnalysis); }
    void ProhibitModelAnalysis(bool value) override { modelFlags.Set(MF_ProhibitModelAnalysis, value); }
    bool IsGreedyModelAnalysis() const override { return modelFlags.Has(MF_GreedyAnalysis); }
    void SetGreedyModelAnalysis(bool value) override { modelFlags.Set(MF_GreedyAnalysis, value); }
    bool IsDoublePageModelProhibited() const override { return modelFlags.Has(MF_ProhibitDoublePage); }
    void ProhibitDoublePageModel(bool value) override { modelFlags.Set(MF_ProhibitDoublePage, value); }
    bool IsShadowModelProhibited() const override { return modelFlags.Has(MF_ProhibitShadow); }
    void ProhibitShadowModel(bool value) override { modelFlags.Set(MF_ProhibitShadow, value); }
    bool IsTextExtractionModeEnabled() const override { return modelFlags.Has(MF_TextExtractionMode); }
    void EnableTextExtractionMode(bool value) override { modelFlags.Set(MF_TextExtractionMode, value); }
    TMixedDirectionTextMode GetMixedDirectionTextMode() const override { return mixedDirectionTextMode; }
    void SetMixedDirectionTextMode(TMixedDirectionTextMode mode) override { mixedDirectionTextMode = mode; }
    bool IsSingleColumnModelProhibited() const override { return modelFlags.Has(MF_ProhibitSingleColumn); }
    void ProhibitSingleColumnModel(bool value) override { modelFlags.Set(MF_ProhibitSingleColumn, value); }

    bool operator==(const CPageAnalysisParams& other) const;
    bool IsValid() const;

    CDynamicBitSet GetBitFlags() const;
    CDynamicBitSet GetModelBitFlags() const;
    // False when the set holds an unknown flag; the known ones are taken all the same.
    bool SetBitFlags(const CDynamicBitSet& flags);
    bool SetModelBitFlags(const CDynamicBitSet& flags);

private:
    class CSerializer;

    // The flags' numbers are stored in archives.
    enum TDetectionFlag {
        DF_ProhibitTables,
        DF_ProhibitPictures,
        DF_ProhibitHiddenText,
        DF_ProhibitSeparators,
        DF_ProhibitSolidLayer,
        DF_ProhibitChartText,
        DF_AggressiveTables,
        DF_Count
    };
    // Numbers 1 and 6 mean nothing, but are kept, stored and compared.
    enum TModelFlag {
        MF_ProhibitModelAnalysis = 0,
        MF_ProhibitDoublePage = 2,
        MF_ProhibitShadow = 3,
        MF_GreedyAnalysis = 4,
        MF_TextExtractionMode = 5,
        MF_ProhibitSingleColumn = 7,
        MF_Count
    };

    CBitSet<DF_Count> detectionFlags;
    CBitSet<MF_Count> modelFlags;
    TMixedDirectionTextMode mixedDirectionTextMode = MDTM_General;
};

} // namespace Paginax
