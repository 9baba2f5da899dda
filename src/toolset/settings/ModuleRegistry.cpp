#include "toolset/settings/ModuleRegistry.h"

#include "toolset/runtime/DynamicEnumItemTable.h"

#include <paginax/platform/base/Settings.h>

#include <limits>

namespace Paginax {
namespace {

// Asks for the detailed logs of all models.
constexpr int everyModelId = std::numeric_limits<int>::min();

enum TThreeState { TS_Default, TS_True, TS_False };

struct CRadioTable : CDynamicEnumItemTable {
    CRadioTable()
    {
        AddItem(TS_Default, L"Default");
        AddItem(TS_True, L"True");
        AddItem(TS_False, L"False");
    }
};

struct CMixedDirectionTable : CDynamicEnumItemTable {
    CMixedDirectionTable()
    {
        for (int mode = MDTM_Unknown; mode <= MDTM_EuropeanBroadcastVerticalTexts; ++mode)
            AddItem(mode, std::to_wstring(mode));
    }
};

const CEnumItem* radioTable()
{
    static const CRadioTable table;
    return table.GetTable();
}

const CEnumItem* mixedDirectionTable()
{
    static const CMixedDirectionTable table;
    return table.GetTable();
}

// Forces one of the host's switches on or off, or leaves it alone.
class CThreeStateSetup {
public:
    CThreeStateSetup(std::wstring_view section, std::wstring_view key)
        : setup(section, key, radioTable(), TS_Default)
    {
    }

    bool Override(bool value) const
    {
        const int state = setup.Value();
        VEXO_ASSUME(state == TS_Default || state == TS_True || state == TS_False);
        return state == TS_Default ? value : state == TS_True;
    }

private:
    CCachedEnumSetup setup;
};

std::wstring subsection(std::wstring_view name)
{
    return std::wstring(CModuleRegistry::GetSection()).append(name);
}

const std::wstring logsSection = subsection(L"\\Logs");
const std::wstring pageAnalysisParamsSection = subsection(L"\\PageAnalysisParams");
const std::wstring tableAnalysisParamsSection = subsection(L"\\TableAnalysisParams");
const std::wstring documentModelGeneratorSection = subsection(L"\\DocumentModelGenerator");
const std::wstring tableAnalyzerSection = subsection(L"\\TableAnalyzer");

const CCachedBoolSetup enableLogs(logsSection, L"Final.EnableLogs");
const CCachedBoolSetup prohibitHardMemoryLogs(logsSection, L"Final.ProhibitHardMemoryLogs");
const CCachedBoolSetup useColorImageInLogsByDefault(logsSection, L"Final.UseColorImageInLogsByDefault");
const CCachedBoolSetup dontShowModelGeneratorId(logsSection, L"Final.DontShowModelGeneratorId");
const CCachedIntSetup modelIdForDetailedLogs(logsSection, L"Final.ModelIdForDetailedLogs", everyModelId);
const CCachedBoolSetup showBestModelDescription(logsSection, L"Final.ShowBestModelDescription");
const CCachedBoolSetup useNewCompound(logsSection, L"Final.UseNewCompound", true);

const CThreeStateSetup prohibitTableDetection(pageAnalysisParamsSection, L"Final.ProhibitTableDetection");
const CThreeStateSetup prohibitPictureDetection(pageAnalysisParamsSection, L"Final.ProhibitPictureDetection");
const CThreeStateSetup prohibitChartTextDetection(pageAnalysisParamsSection, L"Final.ProhibitChartTextDetection");
const CThreeStateSetup prohibitHiddenTextDetection(pageAnalysisParamsSection, L"Final.ProhibitHiddenTextDetection");
const CThreeStateSetup prohibitSeparatorDetection(pageAnalysisParamsSection, L"Final.ProhibitSeparatorDetection");
const CThreeStateSetup prohibitSolidLayerDetection(pageAnalysisParamsSection, L"Final.ProhibitSolidLayerDetection");
const CThreeStateSetup prohibitModelAnalysis(pageAnalysisParamsSection, L"Final.ProhibitModelAnalysis");
const CThreeStateSetup greedyModelAnalysis(pageAnalysisParamsSection, L"Final.GreedyModelAnalysis");
const CThreeStateSetup textExtractionMode(pageAnalysisParamsSection, L"Final.TextExtractionMode");
const CCachedEnumSetup mixedDirectionTextMode(
    pageAnalysisParamsSection, L"Final.MixedDirectionTextMode", mixedDirectionTable(), MDTM_Unknown);
const CThreeStateSetup aggressiveTableDetection(pageAnalysisParamsSection, L"Final.AggressiveTableDetection");

const CThreeStateSetup singleLine(tableAnalysisParamsSection, L"Final.SingleLine");
const CThreeStateSetup splitOnlyBySeparators(tableAnalysisParamsSection, L"Final.SplitOnlyBySeparators");
const CThreeStateSetup detectCellsInversion(tableAnalysisParamsSection, L"Final.DetectCellsInversion");
const CThreeStateSetup detectCellsOrientation(tableAnalysisParamsSection, L"Final.DetectCellsOrientation");

const CCachedBoolSetup prohibitSkewed(documentModelGeneratorSection, L"Final.ProhibitSkewedDocumentModel");
const CCachedBoolSetup prohibitInverted(documentModelGeneratorSection, L"Final.ProhibitInvertedDocumentModel");
const CCachedBoolSetup prohibitCjk(documentModelGeneratorSection, L"Final.ProhibitCjkDocumentModel");
const CCachedBoolSetup prohibitRtl(documentModelGeneratorSection, L"Final.ProhibitRtlDocumentModel");
const CCachedBoolSetup prohibitTwoPages(documentModelGeneratorSection, L"Final.ProhibitTwoPagesDocumentModel");
const CCachedBoolSetup prohibitShadow(documentModelGeneratorSection, L"Final.ProhibitShadowDocumentModel");
const CCachedBoolSetup prohibitRunningTitles(
    documentModelGeneratorSection, L"Final.ProhibitRunningTitlesDocumentModel");
const CCachedBoolSetup prohibitCompoundPage(documentModelGeneratorSection, L"Final.ProhibitCompoundPageDocumentModel");
const CCachedBoolSetup prohibitSingleColumn(documentModelGeneratorSection, L"Final.ProhibitSingleColumnDocumentModel");
const CCachedBoolSetup prohibitMultyColumn(documentModelGeneratorSection, L"Final.ProhibitMultyColumnDocumentModel");
const CCachedBoolSetup prohibitTableOfContents(
    documentModelGeneratorSection, L"Final.ProhibitTableOfContentsDocumentModel");
const CCachedBoolSetup prohibitOnePicture(documentModelGeneratorSection, L"Final.ProhibitOnePictureDocumentModel");
const CCachedBoolSetup prohibitEmptyPage(documentModelGeneratorSection, L"Final.ProhibitEmptyPageDocumentModel");
const CCachedBoolSetup prohibitBusinessLetter(
    documentModelGeneratorSection, L"Final.ProhibitBusinessLetterDocumentModel");
const CCachedBoolSetup prohibitTextOnly(documentModelGeneratorSection, L"Final.ProhibitTextOnlyDocumentModel");
const CCachedBoolSetup prohibitPriceList(documentModelGeneratorSection, L"Final.ProhibitPriceListDocumentModel");
const CCachedBoolSetup prohibitLegalPreprinted(
    documentModelGeneratorSection, L"Final.ProhibitLegalPreprintedDocumentModel");
const CCachedBoolSetup prohibitComplexPictures(
    documentModelGeneratorSection, L"Final.ProhibitComplexPicturesDocumentModel");
const CCachedBoolSetup prohibitMarginText(documentModelGeneratorSection, L"Final.ProhibitMarginTextDocumentModel");
const CCachedBoolSetup prohibitTwoColumnsWithLineNumbersColumnBetween(
    documentModelGeneratorSection, L"Final.ProhibitTwoColumnsWithLineNumbersColumnBetweenModelSetup");
const CCachedBoolSetup prohibitKeyValue(documentModelGeneratorSection, L"Final.ProhibitKeyValueModelSetup");
const CCachedBoolSetup prohibitPgx7Blocks(documentModelGeneratorSection, L"Final.ProhibitPgx7BlocksDocumentModel");

const CCachedBoolSetup prohibitGeneralTable(tableAnalyzerSection, L"Final.ProhibitGeneralTableStructureModel");
const CCachedBoolSetup prohibitExplicitSeparatorsTable(
    tableAnalyzerSection, L"Final.ProhibitExplicitSeparatorsTableStructureModel");
const CCachedBoolSetup prohibitSingleLineTable(tableAnalyzerSection, L"Final.ProhibitSingleLineTableStructureModel");
const CCachedBoolSetup prohibitDigitBodyTable(tableAnalyzerSection, L"Final.ProhibitDigitBodyTableStructureModel");
const CCachedBoolSetup prohibitTwoTextColumnsTable(
    tableAnalyzerSection, L"Final.ProhibitTwoTextColumnsTableStructureModel");

} // namespace

bool CModuleRegistry::IsLogsEnabled()
{
    return enableLogs.Value();
}

bool CModuleRegistry::IsHardMemoryLogsProhibited()
{
    return prohibitHardMemoryLogs.Value();
}

bool CModuleRegistry::UseColorImageInLogsByDefault()
{
    return useColorImageInLogsByDefault.Value();
}

bool CModuleRegistry::ShouldShowModelGeneratorId()
{
    return !dontShowModelGeneratorId.Value();
}

bool CModuleRegistry::IsModelLogsEnabled(int modelId)
{
    return modelIdForDetailedLogs.Value() == everyModelId || modelIdForDetailedLogs.Value() == modelId;
}

bool CModuleRegistry::ShouldShowBestModelDescription()
{
    return showBestModelDescription.Value();
}

bool CModuleRegistry::ShouldUseOldCompound()
{
    return !useNewCompound.Value();
}

bool CModuleRegistry::IsTableDetectionProhibited(bool value)
{
    return prohibitTableDetection.Override(value);
}

bool CModuleRegistry::IsPictureDetectionProhibited(bool value)
{
    return prohibitPictureDetection.Override(value);
}

bool CModuleRegistry::IsChartTextDetectionProhibited(bool value)
{
    return prohibitChartTextDetection.Override(value);
}

bool CModuleRegistry::IsHiddenTextDetectionProhibited(bool value)
{
    return prohibitHiddenTextDetection.Override(value);
}

bool CModuleRegistry::IsSeparatorDetectionProhibited(bool value)
{
    return prohibitSeparatorDetection.Override(value);
}

bool CModuleRegistry::IsSolidLayerDetectionProhibited(bool value)
{
    return prohibitSolidLayerDetection.Override(value);
}

bool CModuleRegistry::IsModelAnalysisProhibited(bool value)
{
    return prohibitModelAnalysis.Override(value);
}

bool CModuleRegistry::IsGreedyModelAnalysis(bool value)
{
    return greedyModelAnalysis.Override(value);
}

bool CModuleRegistry::IsTextExtractionModeEnabled(bool value)
{
    return textExtractionMode.Override(value);
}

TMixedDirectionTextMode CModuleRegistry::GetMixedDirectionTextMode(TMixedDirectionTextMode mode)
{
    const int stored = mixedDirectionTextMode.Value();
    VEXO_ASSUME(MDTM_Unknown <= stored && stored <= MDTM_EuropeanBroadcastVerticalTexts);
    return stored == MDTM_Unknown ? mode : static_cast<TMixedDirectionTextMode>(stored);
}

bool CModuleRegistry::IsAggressiveTableDetection(bool value)
{
    return aggressiveTableDetection.Override(value);
}

bool CModuleRegistry::IsSingleLine(bool value)
{
    return singleLine.Override(value);
}

bool CModuleRegistry::ShouldSplitOnlyBySeparators(bool value)
{
    return splitOnlyBySeparators.Override(value);
}

bool CModuleRegistry::ShouldDetectCellsInversion(bool value)
{
    return detectCellsInversion.Override(value);
}

bool CModuleRegistry::ShouldDetectCellsOrientation(bool value)
{
    return detectCellsOrientation.Override(value);
}

bool CModuleRegistry::IsSkewedDocumentModelProhibited()
{
    return prohibitSkewed.Value();
}

bool CModuleRegistry::IsInvertedDocumentModelProhibited()
{
    return prohibitInverted.Value();
}

bool CModuleRegistry::IsCjkDocumentModelProhibited()
{
    return prohibitCjk.Value();
}

bool CModuleRegistry::IsRtlDocumentModelProhibited()
{
    return prohibitRtl.Value();
}

bool CModuleRegistry::IsTwoPagesDocumentModelProhibited()
{
    return prohibitTwoPages.Value();
}

bool CModuleRegistry::IsShadowDocumentModelProhibited()
{
    return prohibitShadow.Value();
}

bool CModuleRegistry::IsRunningTitlesDocumentModelProhibited()
{
    return prohibitRunningTitles.Value();
}

bool CModuleRegistry::IsCompoundPageDocumentModelProhibited()
{
    return prohibitCompoundPage.Value();
}

bool CModuleRegistry::IsSingleColumnDocumentModelProhibited()
{
    return prohibitSingleColumn.Value();
}

bool CModuleRegistry::IsMultyColumnDocumentModelProhibited()
{
    return prohibitMultyColumn.Value();
}

bool CModuleRegistry::IsTableOfContentsDocumentModelProhibited()
{
    return prohibitTableOfContents.Value();
}

bool CModuleRegistry::IsOnePictureDocumentModelProhibited()
{
    return prohibitOnePicture.Value();
}

bool CModuleRegistry::IsEmptyPageDocumentModelProhibited()
{
    return prohibitEmptyPage.Value();
}

bool CModuleRegistry::IsBusinessLetterDocumentModelProhibited()
{
    return prohibitBusinessLetter.Value();
}

bool CModuleRegistry::IsTextOnlyDocumentModelProhibited()
{
    return prohibitTextOnly.Value();
}

bool CModuleRegistry::IsPriceListDocumentModelProhibited()
{
    return prohibitPriceList.Value();
}

bool CModuleRegistry::IsLegalPreprintedDocumentModelProhibited()
{
    return prohibitLegalPreprinted.Value();
}

bool CModuleRegistry::IsComplexPicturesDocumentModelProhibited()
{
    return prohibitComplexPictures.Value();
}

bool CModuleRegistry::IsMarginTextDocumentModelProhibited()
{
    return prohibitMarginText.Value();
}

bool CModuleRegistry::IsTwoColumnsWithLineNumbersColumnBetweenModelProhibited()
{
    return prohibitTwoColumnsWithLineNumbersColumnBetween.Value();
}

bool CModuleRegistry::IsKeyValueModelProhibited()
{
    return prohibitKeyValue.Value();
}

bool CModuleRegistry::IsPgx7BlocksDocumentModelProhibited()
{
    return prohibitPgx7Blocks.Value();
}

bool CModuleRegistry::IsGeneralTableStructureModelProhibited()
{
    return prohibitGeneralTable.Value();
}

bool CModuleRegistry::IsExplicitSeparatorsTableStructureModelProhibited()
{
    return prohibitExplicitSeparatorsTable.Value();
}

bool CModuleRegistry::IsSingleLineTableStructureModelProhibited()
{
    return prohibitSingleLineTable.Value();
}

bool CModuleRegistry::IsDigitBodyTableStructureModelProhibited()
{
    return prohibitDigitBodyTable.Value();
}

bool CModuleRegistry::IsTwoTextColumnsTableStructureModelProhibited()
{
    return prohibitTwoTextColumnsTable.Value();
}

} // namespace Paginax
