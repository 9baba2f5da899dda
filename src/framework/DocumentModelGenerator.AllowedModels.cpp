/*
 * Works out which document models may compete on a page. It picks a starting set by the host's
 * mode, narrows it when model analysis is prohibited, then strikes single models by script, host
 * parameter and module setting. After the start, steps only remove, so the order of the strikes
 * does not matter and one objection is enough. The result may be empty.
 */
#include "framework/DocumentModelGenerator.h"

#include "toolset/settings/ModuleRegistry.h"

#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {
namespace {

constexpr CDocumentModels textExtractionModels{ DM_Cjk, DM_TextOnly };
// Applied as a mask, so it brings nothing back: outside text extraction mode DM_TextOnly is
// already gone, and at most the other three stay.
constexpr CDocumentModels modelsWithoutAnalysis{ DM_Cjk, DM_Rtl, DM_TextOnly, DM_Pgx7StyleBlocks };

// Holds functions, not values, so the settings are asked anew at each call. A model without a row
// here cannot be struck by a setting.
constexpr std::pair<TDocumentModels, bool (*)()> prohibitingSettings[]{
    { DM_Skewed, CModuleRegistry::IsSkewedDocumentModelProhibited },
    { DM_Inverted, CModuleRegistry::IsInvertedDocumentModelProhibited },
    { DM_Cjk, CModuleRegistry::IsCjkDocumentModelProhibited },
    { DM_Rtl, CModuleRegistry::IsRtlDocumentModelProhibited },
    { DM_TwoPages, CModuleRegistry::IsTwoPagesDocumentModelProhibited },
    { DM_Shadow, CModuleRegistry::IsShadowDocumentModelProhibited },
    { DM_RunningTitles, CModuleRegistry::IsRunningTitlesDocumentModelProhibited },
    { DM_CompoundPage, CModuleRegistry::IsCompoundPageDocumentModelProhibited },
    { DM_SingleColumn, CModuleRegistry::IsSingleColumnDocumentModelProhibited },
    { DM_MultyColumn, CModuleRegistry::IsMultyColumnDocumentModelProhibited },
    { DM_TableOfContents, CModuleRegistry::IsTableOfContentsDocumentModelProhibited },
    { DM_OnePicture, CModuleRegistry::IsOnePictureDocumentModelProhibited },
    { DM_EmptyPage, CModuleRegistry::IsEmptyPageDocumentModelProhibited },
    { DM_BusinessLetter, CModuleRegistry::IsBusinessLetterDocumentModelProhibited },
    { DM_PriceList, CModuleRegistry::IsPriceListDocumentModelProhibited },
    { DM_LegalPreprinted, CModuleRegistry::IsLegalPreprintedDocumentModelProhibited },
    { DM_ComplexPictures, CModuleRegistry::IsComplexPicturesDocumentModelProhibited },
    { DM_MarginText, CModuleRegistry::IsMarginTextDocumentModelProhibited },
    { DM_TwoColumnsWithLineNumbersColumnBetween,
        CModuleRegistry::IsTwoColumnsWithLineNumbersColumnBetweenModelProhibited },
    { DM_KeyValue, CModuleRegistry::IsKeyValueModelProhibited },
    { DM_TextOnly, CModuleRegistry::IsTextOnlyDocumentModelProhibited },
    { DM_Pgx7StyleBlocks, CModuleRegistry::IsPgx7BlocksDocumentModelProhibited },
};

// Decides whether DM_Cjk may stay. The first two modes overrule the script:
// MDTM_EuropeanBroadcastVerticalTexts gives true even when IsCjk() is false.
bool mayHaveVerticalText(const IObjectsExtractionParams& extractionParams, TMixedDirectionTextMode mode)
{
    switch (mode) {
    case MDTM_CJKHorizontal:
        return false;
    case MDTM_EuropeanBroadcastVerticalTexts:
        return true;
    case MDTM_General:
    case MDTM_CJKUniform:
        return extractionParams.IsCjk();
    default:
        // A new mode needs a case of its own above.
        VEXO_UNREACHABLE();
    }
}

} // namespace

CDocumentModels CDocumentModelGenerator::GetAllowedDocumentModels(
    const IObjectsExtractionParams& extractionParams, const IPageAnalysisParams& pageParams)
{
    // DM_TextOnly can enter only through text extraction mode; the general start takes it out.
    CDocumentModels models =
        pageParams.IsTextExtractionModeEnabled() ? textExtractionModels : DM_AllModels - CDocumentModels{ DM_TextOnly };
    if (pageParams.IsModelAnalysisProhibited())
        models &= modelsWithoutAnalysis;

    const auto strikeIf = [&](bool isStruck, TDocumentModels model) {
        if (isStruck)
            models.Reset(model);
    };
    // With MDTM_General and a script that is not CJK this strikes DM_Cjk, which in text extraction
    // mode leaves DM_TextOnly alone.
    strikeIf(!mayHaveVerticalText(extractionParams, pageParams.GetMixedDirectionTextMode()), DM_Cjk);
    strikeIf(!extractionParams.IsRightToLeft(), DM_Rtl);
    // This model and the next two also have rows in the table, so either the host or a setting can
    // rule them out.
    strikeIf(pageParams.IsDoublePageModelProhibited(), DM_TwoPages);
    strikeIf(pageParams.IsShadowModelProhibited(), DM_Shadow);
    strikeIf(pageParams.IsSingleColumnModelProhibited(), DM_SingleColumn);
    for (const auto& [model, isProhibited] : prohibitingSettings)
        strikeIf(isProhibited(), model);
    return models;
}

} // namespace Paginax
