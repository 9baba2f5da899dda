// The library's view of the settings store. Each key is read once and then kept for the life of the process.
#pragma once

#include <paginax/PageAnalysisParams.h>

#include <string_view>

namespace Paginax {

class CModuleRegistry {
public:
    CModuleRegistry() = delete;

    static constexpr std::wstring_view GetSection() { return section; }

    // Logging, which the analysis itself does not consult, and the choice of the compound page model.
    static bool IsLogsEnabled();
    static bool IsHardMemoryLogsProhibited();
    static bool UseColorImageInLogsByDefault();
    static bool ShouldShowModelGeneratorId();
    static bool IsModelLogsEnabled(int modelId);
    static bool ShouldShowBestModelDescription();
    static bool ShouldUseOldCompound();

    // Overrides of the host's page parameters: each takes the host's value and answers the one to use.
    static bool IsTableDetectionProhibited(bool value);
    static bool IsPictureDetectionProhibited(bool value);
    static bool IsChartTextDetectionProhibited(bool value);
    static bool IsHiddenTextDetectionProhibited(bool value);
    static bool IsSeparatorDetectionProhibited(bool value);
    static bool IsSolidLayerDetectionProhibited(bool value);
    static bool IsModelAnalysisProhibited(bool value);
    static bool IsGreedyModelAnalysis(bool value);
    static bool IsTextExtractionModeEnabled(bool value);
    static TMixedDirectionTextMode GetMixedDirectionTextMode(TMixedDirectionTextMode mode);
    static bool IsAggressiveTableDetection(bool value);

    // The same for the table parameters.
    static bool IsSingleLine(bool value);
    static bool ShouldSplitOnlyBySeparators(bool value);
    static bool ShouldDetectCellsInversion(bool value);
    static bool ShouldDetectCellsOrientation(bool value);

    // Page models struck from every analysis.
    static bool IsSkewedDocumentModelProhibited();
    static bool IsInvertedDocumentModelProhibited();
    static bool IsCjkDocumentModelProhibited();
    static bool IsRtlDocumentModelProhibited();
    static bool IsTwoPagesDocumentModelProhibited();
    static bool IsShadowDocumentModelProhibited();
    static bool IsRunningTitlesDocumentModelProhibited();
    static bool IsCompoundPageDocumentModelProhibited();
    static bool IsSingleColumnDocumentModelProhibited();
    static bool IsMultyColumnDocumentModelProhibited();
    static bool IsTableOfContentsDocumentModelProhibited();
    static bool IsOnePictureDocumentModelProhibited();
    static bool IsEmptyPageDocumentModelProhibited();
    static bool IsBusinessLetterDocumentModelProhibited();
    static bool IsTextOnlyDocumentModelProhibited();
    static bool IsPriceListDocumentModelProhibited();
    static bool IsLegalPreprintedDocumentModelProhibited();
    static bool IsComplexPicturesDocumentModelProhibited();
    static bool IsMarginTextDocumentModelProhibited();
    static bool IsTwoColumnsWithLineNumbersColumnBetweenModelProhibited();
    static bool IsKeyValueModelProhibited();
    static bool IsPgx7BlocksDocumentModelProhibited();

    // Table structure models struck from every analysis.
    static bool IsGeneralTableStructureModelProhibited();
    static bool IsExplicitSeparatorsTableStructureModelProhibited();
    static bool IsSingleLineTableStructureModelProhibited();
    static bool IsDigitBodyTableStructureModelProhibited();
    static bool IsTwoTextColumnsTableStructureModelProhibited();

private:
    static constexpr std::wstring_view section = L"Paginax.Segmentation";
};

} // namespace Paginax
