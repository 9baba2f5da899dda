/*
 * Tries to read the whole region as one table of contents, in a single step. Initialization gives
 * up early if the context forbids it, if no block is left in the coverage, or if the region falls
 * apart side by side. Generation then extracts the lines, looks for the table among them, rates
 * the text left outside it, and wraps both results in an instance. A failure at either of the
 * first two stages yields null.
 */
#include "models/contents/TableOfContentsDocumentModelGenerator.h"

#include "elements/columns/quality/TextColumnQualityCalculator.h"
#include "elements/contents/TablesOfContentsExtractor.h"
#include "elements/lines/LinesExtractor.h"
#include "models/contents/TableOfContentsDocumentModelInstance.h"
#include "models/single_column/ColumnAnalysis.h"
#include "toolset/imaging/RegionOperations.h"

namespace Paginax {
namespace {

// The region must hold a block, between good cuts, that is fairly sure to be text.
constexpr CQuality minSplitQuality{ 768 };
constexpr CQuality garbageThreshold{ 768 };
// A page number belongs to its entry however far away it stands.
constexpr rational unlimitedGlueDistance{ 0 };

} // namespace

void CTableOfContentsDocumentModelGenerator::DoInitialize()
{
    if (!initialize())
        Stop();
}

CPtr<CDocumentModelInstance> CTableOfContentsDocumentModelGenerator::DoGenerate()
{
    // The generator stops whatever the outcome, so a null result is not followed by another
    // attempt.
    auto instance = generatePage();
    Stop();
    return instance;
}

bool CTableOfContentsDocumentModelGenerator::initialize()
{
    if (Context().Has(DMCA_DontExtractTablesOfContents))
        return false;
    // The list is needed only for the call; just the coverage outlives this method.
    CArray<const CRxycBlock*> garbage;
    coverage = CreateCoverageWithoutGarbage(Context(), minSplitQuality, garbageThreshold, garbage);
    return coverage->Count() > 0 && !FallsApartSideBySide(Context().GetRegion(), Context().Resolution());
}

CPtr<CDocumentModelInstance> CTableOfContentsDocumentModelGenerator::generatePage() const
{
    CLineExtractionResult lines;
    if (!extractLines(lines))
        return nullptr;
    const auto tableOfContents = extractTableOfContents(lines);
    if (tableOfContents == nullptr)
        return nullptr;
    // The extractor is gone by now, so the instance becomes the sole owner.
    VEXO_ASSUME(tableOfContents->RefCount() == 1);
    return MakeObject<CTableOfContentsDocumentModelInstance>(
        *this, tableOfContents, calculateAdditionalPenalty(*tableOfContents));
}

// False unless the region consists of lines from top to bottom.
bool CTableOfContentsDocumentModelGenerator::extractLines(CLineExtractionResult& lines) const
{
    const CDocumentModelContext& task = Context();
    CLinesExtractor extractor(
        task.GetRegion(), task.GetPageObjects(), {}, false, task.Has(DMCA_CjkText), task.Has(DMCA_RtlText));
    extractor.SetMaxRelativeGlueDistance(unlimitedGlueDistance);
    extractor.ProhibitDropCaps(true);
    extractor.Extract(lines);
    // A single interval that could not be read as lines rejects the whole region.
    return !lines.Lines.empty() && lines.FailureIntervals.empty();
}

// Runs only after extractLines has succeeded, so the failure intervals passed on are empty.
CPtr<CTableOfContentsDocumentModelObject> CTableOfContentsDocumentModelGenerator::extractTableOfContents(
    const CLineExtractionResult& lines) const
{
    const CDocumentModelContext& task = Context();
    // The extractor's callback holds a bare pointer to this calculator, which must therefore be
    // declared first and outlive it.
    const CTextColumnQualityCalculator calculator(task.GetPageObjects(), task.Has(DMCA_CjkText));
    const CTablesOfContentsExtractor extractor(task.GetRegion(), task.GetPageObjects(), *task.GetRxycPage(),
        lines.Lines, lines.FailureIntervals, task.Has(DMCA_CjkText), task.Has(DMCA_RtlText),
        std::bind_front(&CTextColumnQualityCalculator::CalculateNoiseQuality, &calculator));
    return extractor.ExtractSingleTableOfContents();
}

// For the words that are neither in the entries nor in the titles.
CQuality CTableOfContentsDocumentModelGenerator::calculateAdditionalPenalty(
    const CTableOfContentsDocumentModelObject& tableOfContents) const
{
    // The table counts as covered by its full rectangle, but headers and footers only line by
    // line, so that text beside a short caption line still counts as lost.
    ImageWrapper::CRegionBuilder covered;
    covered.Add(tableOfContents.GetStructure().Rect);
    for (const auto* caption : { &tableOfContents.GetHeader(), &tableOfContents.GetFooter() }) {
        for (const auto& paragraph : *caption) {
            for (const auto& line : paragraph->GetLines())
                covered.Add(line->Rect());
        }
    }
    const CTextColumnQualityCalculator calculator(Context().GetPageObjects(), Context().Has(DMCA_CjkText));
    return calculator.CalculateLostTextQuality(Context().GetRegion(), covered.Build(), -1);
}

} // namespace Paginax
