/*
 * Helpers for analysing a region as a single column of text: they set up the column extractor,
 * split the region into blocks without garbage, lower a column's quality for its flaws, and
 * prepare the analysis of incuts. The context's attributes steer most of them. For an incut, a
 * context is derived from the outer one first, and the generator is then created and initialized
 * from that derived context.
 */
#include "models/single_column/ColumnAnalysis.h"

#include "elements/columns/TextColumnDocumentModelObject.h"
#include "elements/columns/quality/TextColumnQualityCalculator.h"
#include "elements/contents/TableOfContentsDocumentModelObject.h"
#include "elements/xycut/GarbageRxycBlocksRemover.h"
#include "elements/xycut/RxycPage.h"
#include "framework/Competition.h"
#include "models/transformed/InvertedDocumentModel.h"
#include "toolset/imaging/ImageMeasurements.h"

namespace Paginax {

CTextColumnExtractor CreateTextColumnExtractor(const Image::IRegion* region, const CDocumentModelContext& context)
{
    CTextColumnExtractor extractor(region, context.GetPageObjects(), context.GetRecognizedObjects(),
        context.GetTableAnalysisParams(), context.Has(DMCA_CjkText), context.Has(DMCA_RtlText));
    // The attributes forbid, so the sense is turned round: a context without any of them extracts
    // everything. Aggressive table extraction is the exception and has to be asked for.
    extractor.SetExtractTablesOfContents(!context.Has(DMCA_DontExtractTablesOfContents));
    extractor.SetExtractTables(!context.Has(DMCA_DontExtractTables));
    extractor.SetWhiteExtractTables(!context.Has(DMCA_DontExtractWhiteTables));
    extractor.SetExtractPictures(!context.Has(DMCA_DontExtractPictures));
    extractor.SetExtractCharts(!context.Has(DMCA_DontExtractCharts));
    extractor.SetExtractChartText(!context.Has(DMCA_DontExtractChartText));
    extractor.SetExtractHiddenText(!context.Has(DMCA_DontExtractHiddenText));
    extractor.SetAggressiveTableExtraction(context.Has(DMCA_AggressiveTableExtraction));
    return extractor;
}

// Splitting and cleaning use the same region. The coverage is changed in place, and the removed
// blocks are reported through `garbage`.
std::unique_ptr<CRxycCoverage> CreateCoverageWithoutGarbage(const CDocumentModelContext& context,
    CQuality minSplitQuality, CQuality garbageThreshold, CArray<const CRxycBlock*>& garbage)
{
    auto coverage = context.GetRxycPage()->CreateMaximalOverlapsCoverage(context.GetRegion(), minSplitQuality);
    const CGarbageRxycBlocksRemover remover(
        context.GetRegion(), &context.ExtractedObjects(), &context.ExtractionParams(), context.Has(DMCA_CjkText));
    remover.RemoveFromBounds(garbageThreshold, *coverage, garbage);
    return coverage;
}

CQuality ApplyColumnPenalties(CQuality quality, const CTextColumnQualityCalculator& calculator,
    const CTextColumnDocumentModelObject& column, const Image::IRegion* textRegion)
{
    const auto lines = LinesOfColumn(column);
    // The factors are passed as functions, so that a costly one need not be worked out before the
    // product asks for it. They refer to the local `lines`, so the product must be finished before
    // this returns.
    return LazyProductOf([&] { return quality; }, [&] { return calculator.CalculateSeparatorsQuality(lines, column); },
        [&] { return calculator.CalculateRareTextQuality(lines, column); },
        [&] {
            return calculator.CalculateLostTextQuality(
                textRegion, calculator.CalculateBasicRegion(lines, { &column }), column.GetLineHeight());
        },
        [&] { return calculator.CalculateTooCloseObjectsPenalty(column); });
}

CArray<const CLineDocumentModelObject*> LinesOfColumn(const CTextColumnDocumentModelObject& column)
{
    CArray<const CLineDocumentModelObject*> lines;
    // Required by the call but discarded: callers get only what lands in `lines`.
    CArray<CTableOfContentsDocumentModelObjectLine> entries;
    column.AddLinesFromObjects(lines, entries);
    return lines;
}

bool FallsApartSideBySide(const Image::IRegion* region, int resolution)
{
    // Half a punct in pixels, so the verdict depends on physical distance rather than on the
    // scan's resolution.
    const int tolerance = FromPunctsToPixels(rational(1, 2), resolution);
    return ImageWrapper::HasHorzSpaces(region, tolerance, tolerance);
}

CDocumentModelContext CreateIncutContext(
    const CDocumentModelContext& context, const CTextColumnIncut& incut, const Image::IRegion* incutRegion)
{
    // Works on a copy, so the outer context keeps its region, models and attributes, while the
    // incut inherits whatever is not replaced below.
    CDocumentModelContext result = context;
    result.SetRegion(incutRegion);
    result.SetAllowedModels(incut.IsPicture() ? CDocumentModels{ DM_OnePicture } : DM_IncutModels);
    // Asks the outer context, not the copy. An incut of the page may therefore still search for
    // incuts, but an incut within it may not, which limits the nesting to two levels. Testing
    // `result` after the mark below is set would forbid even the first search.
    if (context.Has(DMCA_Incut))
        result.GetAttributesRW().Set(DMCA_DontSearchIncuts);
    result.GetAttributesRW().Set(DMCA_Incut);
    return result;
}

CPtr<CDocumentModelGenerator> CreateIncutGenerator(
    const CDocumentModelContext& incutContext, const CTextColumnIncut& incut)
{
    CPtr<CDocumentModelGenerator> generator;
    if (incut.IsInverted())
        generator = MakeObject<CInvertedLayoutDocumentModelGenerator>();
    else
        generator = CreateLayoutGenerator(incutContext.GetRxycPage());
    // Both kinds of generator are initialized here, so the caller receives one that already has
    // its context.
    generator->Initialize(incutContext);
    return generator;
}

} // namespace Paginax
