/*
 * Stores what a generator is to analyse and turns the host's page parameters into context
 * attributes. Each setter replaces its own value and leaves the rest, so a new region keeps an
 * XY-cut that was set for the old one until SetRxycPage is called too. The static translation
 * touches no context; its result takes effect once handed to SetAttributes.
 */
#include "framework/DocumentModelContext.h"

#include "elements/xycut/RxycPage.h"

#include <paginax/PageAnalysisParams.h>
#include <paginax/platform/layout/RecognizedObjects.h>

namespace Paginax {

// Defaulted here because the header only forward-declares CRxycPage, while copying and destroying
// the context works on a CPtr to it.
CDocumentModelContext::CDocumentModelContext() = default;
CDocumentModelContext::CDocumentModelContext(const CDocumentModelContext&) = default;
CDocumentModelContext& CDocumentModelContext::operator=(const CDocumentModelContext&) = default;
CDocumentModelContext::~CDocumentModelContext() = default;

void CDocumentModelContext::SetRegion(const Image::IRegion* newRegion)
{
    // The next line reads the bounds from the region, so null stops here; the overload with a
    // rectangle has no such check.
    VEXO_ASSUME(newRegion != nullptr);
    SetRegion(newRegion, newRegion->Rect());
}

void CDocumentModelContext::SetRegion(const Image::IRegion* newRegion, const CSRect& newRect)
{
    region = newRegion;
    rect = newRect;
}

void CDocumentModelContext::SetRecognizedObjects(const Folimar::IRecognizedObjects* value)
{
    recognizedObjects = value;
}

void CDocumentModelContext::SetRxycPage(const CRxycPage* value)
{
    rxycPage = value;
}

CContextAttributes CDocumentModelContext::GetAttributes(const IPageAnalysisParams& params)
{
    CContextAttributes result;
    result.Set(DMCA_DontExtractTables, params.IsTableDetectionProhibited());
    // One host switch for tables sets two attributes, as the one for pictures does below.
    result.Set(DMCA_DontExtractWhiteTables, params.IsTableDetectionProhibited());
    result.Set(DMCA_DontExtractPictures, params.IsPictureDetectionProhibited());
    result.Set(DMCA_DontExtractCharts, params.IsPictureDetectionProhibited());
    result.Set(DMCA_DontExtractChartText, params.IsChartTextDetectionProhibited());
    result.Set(DMCA_DontExtractHiddenText, params.IsHiddenTextDetectionProhibited());
    result.Set(DMCA_AggressiveTableExtraction, params.IsAggressiveTableDetection());
    result.Set(DMCA_GreedyModelAnalysis, params.IsGreedyModelAnalysis());
    result.Set(DMCA_TextExtractionMode, params.IsTextExtractionModeEnabled());
    // A mode becomes a yes or no here: each mode other than MDTM_CJKUniform gives false.
    result.Set(DMCA_CjkUniform, params.GetMixedDirectionTextMode() == MDTM_CJKUniform);
    return result;
}

} // namespace Paginax
