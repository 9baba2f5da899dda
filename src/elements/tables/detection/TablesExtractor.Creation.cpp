// From rectangles to scored hypotheses.
#include "elements/tables/detection/TablesExtractor.Hypothesis.h"
#include "elements/tables/detection/finder/TableHypothesesFinder.h"
#include "elements/tables/structure/analyzer/TableAnalyzer.h"
#include "elements/tables/structure/quality/TableQualityCalculator.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Paginax {
namespace {

// A cell with text is placed by its text lines, one with other objects by those, and an empty one
// by its own rectangle, so createHypothesis has something to test against the region in each case.
const CSRect& textRectOf(const CTableCell& cell)
{
    if (!cell.GetLineFragmentsRect().IsEmpty())
        return cell.GetLineFragmentsRect();
    return cell.GetObjectsRect().IsEmpty() ? cell.Rect() : cell.GetObjectsRect();
}

} // namespace

// A wish for single-line tables must not hide the others: it is met after they are found.
CTableStructureModels CTablesExtractor::allowedModels() const
{
    return CTableAnalyzer::GetAllowedTableModels(tableAnalysisParams, true);
}

bool CTablesExtractor::areOnlyRuledModelsAllowed() const
{
    // The set must hold this model and no other. With a second model allowed the answer is no, and
    // the finder is not confined to explicit tables on this account.
    return allowedModels() == CTableStructureModels{ TSM_ExplicitSeparators };
}

CQuality CTablesExtractor::minSubQuality() const
{
    return columnMode ? minSubQualityColumnMode : minSubQualityGeneral;
}

// Built on first need over the area's whole rectangle, not the candidate's, and then shared by
// later analyzers. calculateTableQuality and the filters dereference the horizontal fragments, so
// an analyzer must have been made before they run.
void CTablesExtractor::buildLineFragments() const
{
    if (horzLineFragments != nullptr && vertLineFragments != nullptr)
        return;
    const auto lines = CTableAnalyzer::BuildLineFragments(area.Rect(), area.Objects(), extractionParams);
    VEXO_ASSUME(lines.Horizontal != nullptr && lines.Vertical != nullptr);
    horzLineFragments = lines.Horizontal;
    vertLineFragments = lines.Vertical;
}

CTableAnalyzer CTablesExtractor::analyzerOf(const CSRect& rect) const
{
    buildLineFragments();
    return { rect, pageObjects, extractionParams, aggressiveExtraction, horzLineFragments, vertLineFragments };
}

auto CTablesExtractor::createHypotheses() const -> CHypotheses
{
    CHypotheses hypotheses;
    doCreateHypotheses(findTableHypotheses(), hypotheses);
    return hypotheses;
}

CTableHypotheses CTablesExtractor::findTableHypotheses() const
{
    CTableHypothesesFinder finder(area.Region(), area.Objects(), extractionParams);
    finder.SetOnlyExplicitTablesMode(onlyExplicitTablesMode || areOnlyRuledModelsAllowed());
    finder.SetColumnMode(columnMode);
    for (const CWhiteSeparator* separator : additionalWhiteSeparators)
        finder.AddAdditionalWhiteSeparator(separator);

    CTableHypotheses candidates = finder.Find();
    // Frames keep their full size here, which matters for the check below: in an area that ends at
    // x = 500, a frame that ends at 510 is dropped whole, while another candidate is cut to 500
    // and may stay. The region need not fill its rectangle, so even a clipped candidate can fail.
    for (CTableHypothesis& candidate : candidates) {
        if (candidate.Type != THT_FrameSeparators)
            candidate.Rect &= area.Rect();
    }
    std::erase_if(candidates, [&](const CTableHypothesis& candidate) {
        return candidate.Rect.IsEmpty() || !area.Region()->Contains(candidate.Rect);
    });
    return candidates;
}

void CTablesExtractor::doCreateHypotheses(const CTableHypotheses& candidates, CHypotheses& hypotheses) const
{
    for (const CTableHypothesis& candidate : candidates) {
        PollAnalysisCancellation();
        const CTableAnalyzer analyzer = analyzerOf(candidate.Rect);
        CPtr<const CTableStructure> structure = analyzer.Analyze(allowedModels(), true);
        // A candidate in which no structure was found is still scored, as an empty table.
        // analyzeHypothesis gives none in that case.
        if (structure == nullptr)
            structure = analyzer.CreateEmptyTable();
        if (const auto hypothesis = createHypothesis(structure, candidate.Type))
            hypotheses.push_back(*hypothesis);
    }
}

auto CTablesExtractor::analyzeHypothesis(const CSRect& rect, TTableHypothesisType type) const
    -> std::optional<CHypothesis>
{
    if (rect.IsEmpty())
        return std::nullopt;
    PollAnalysisCancellation();
    const auto structure = analyzerOf(rect).Analyze(allowedModels(), true);
    return structure == nullptr ? std::nullopt : createHypothesis(structure, type);
}

// None for a poor structure, and for one with a cell outside the region.
auto CTablesExtractor::createHypothesis(const CTableStructure* structure, TTableHypothesisType type) const
    -> std::optional<CHypothesis>
{
    VEXO_ASSUME(structure != nullptr);
    // Meeting the region is enough; the text need not lie wholly inside it.
    const auto meetsRegion = [&](const CTableCell* cell) { return area.Region()->HasIntersection(textRectOf(*cell)); };
    if (!std::ranges::all_of(structure->GetCellsStructure().Cells(), meetsRegion))
        return std::nullopt;

    ++createdHypothesesCount;
    CHypothesis hypothesis{ structure, type };
    calculateTableQuality(hypothesis);
    // A SubQuality of 400 passes in column mode, where the limit is 341, but not otherwise, where
    // it is 512. LayoutQuality has no say yet.
    return hypothesis.SubQuality < minSubQuality() ? std::nullopt : std::optional(hypothesis);
}

// SubQuality decides whether createHypothesis keeps the hypothesis, while LayoutQuality counts
// later, in the products that rank and finally filter the hypotheses. Moving a factor from one to
// the other changes when it can reject a table.
void CTablesExtractor::calculateTableQuality(CHypothesis& hypothesis) const
{
    const bool isVerticalCjk = extractionParams->IsCjk() && pageObjects->RotationType() == Folimar::RT_Counterclockwise;
    const CTableQualityCalculator calculator(*hypothesis.Structure, columnMode, aggressiveExtraction, isVerticalCjk);

    hypothesis.SubQuality = columnMode
        ? calculator.CalculateCellsCountQuality() * calculator.CalculateStructureQuality()
        : hypothesis.Structure->GetQuality();
    hypothesis.LayoutQuality = BestQuality;
    // In a column, odd cells must not stop a seed before it has widened.
    (columnMode ? hypothesis.LayoutQuality : hypothesis.SubQuality) *= calculator.CalculateCellsGeometryQuality();
    hypothesis.SubQuality *= calculator.CalculateStrangeSplitsPenalty();

    const auto objects = calculator.CalculateTextsAndPicturesQuality(pictureRegions, *horzLineFragments,
        *area.Objects(), pageObjects->HasSourceDocument(), pageObjects->IsPhotographed());
    // Poor pictures can reject a hypothesis at once; poor texts lower its rank and final quality.
    hypothesis.SubQuality *= objects.Pictures;
    hypothesis.LayoutQuality *= objects.Texts;

    // With aggressive extraction the page's separators cost a hypothesis nothing in this step.
    if (!aggressiveExtraction) {
        const auto separators = calculator.CalculateLayoutSeparatorsQuality(*area.Objects(), *horzLineFragments);
        hypothesis.SubQuality *= separators.FreeSeparators;
        hypothesis.LayoutQuality *= separators.Intersections;
    }
    // Kept out of both products, so uneven filling does not lower the final quality.
    hypothesis.GapQuality = calculator.CalculateGapQuality();
}

} // namespace Paginax
