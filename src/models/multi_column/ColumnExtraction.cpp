/*
 * Turns column regions into text columns, settles which incuts each column keeps, and builds
 * instances inside the incuts. For each region a search finds the lines and the candidate incuts
 * once, then extracts the column repeatedly with fewer incuts until dropping one more no longer
 * pays. The surviving incuts go into the hypothesis with their column region, and extractIncuts
 * reads them from there, so it has to run after extractColumns. A nested generator analyses an
 * incut both when it is rated and when its final instance is made.
 */
#include "models/multi_column/ColumnExtraction.h"

#include "elements/columns/incuts/TextColumnIncutsFinder.h"
#include "elements/columns/quality/TextColumnQualityCalculator.h"
#include "models/single_column/ColumnAnalysis.h"
#include "toolset/geometry/Rects.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Paginax::MultyColumn {
namespace {

using CIncuts = CArray<CTextColumnIncut>;

// Both limits are inclusive: a column of exactly this quality is refused, and an incut of exactly
// the next one is dropped.
constexpr CQuality maxRejectedColumnQuality{ 341 };
constexpr CQuality BadIncutMaxQuality{ 512 };

// The kernel of an incut has the smaller of these two shares at least.
constexpr rational minKernelToColumnWidth{ 1, 4 };
constexpr rational minKernelToPageWidth{ 1, 12 };
constexpr rational maxIncutToColumnWidth{ 4, 5 };
// The text beside an incut in line heights, and the incut in widths of its cut.
constexpr rational minIncutHeightRatio{ 5, 2 };
constexpr rational minIncutWidthRatio{ 2 };

// Analyses what is left of the incut region inside the page's region and outside the excluded
// strips. The result is null for a noise incut or when nothing is left, so callers have to test
// it.
CPtr<CDocumentModelInstance> createIncutInstance(const CPage& page, const CTextColumnIncut& incut,
    const Image::IRegion* incutRegion, const CArray<const CDocumentModelInstance*>& excludedStrips)
{
    if (incut.IsNoise())
        return nullptr;
    const auto region = page.Context.GetRegion()->Intersected(incutRegion);
    for (const CDocumentModelInstance* strip : excludedStrips)
        region->Subtract(strip->GetRegion());
    if (region->IsEmpty())
        return nullptr;
    // Or the recursion would not end.
    VEXO_ASSUME(!region->IsEqualTo(page.Context.GetRegion()));
    return CreateIncutGenerator(CreateIncutContext(page.Context, incut, region), incut)
        ->GenerateAcceptableInstance(WorstQuality);
}

// The rows in which the other regions leave nothing of the column on that side of them.
CArray<CSInterval> calcIntercolumnIndentedIntervals(
    const Image::IRegion* region, const CRegions& otherRegions, TSide side)
{
    const CSRect bounds = region->Rect();
    CArray<CSInterval> intervals;
    for (const auto& other : otherRegions) {
        if (!other->HasIntersection(bounds))
            continue;
        const CSRect inside = other->Intersected(bounds)->Rect();
        // This strip runs from the other region to the column's edge on the given side. For a
        // column from 100 to 500 and another region from 420 to 600, the right strip is empty, so
        // those rows are indented on the right. The left strip runs from 100 to 420 and normally
        // meets the column, so they are not indented on the left.
        const CSRect beside = inside.OuterStrip(side, Inset(bounds, side, inside));
        if (beside.IsEmpty() || !region->HasIntersection(beside))
            intervals.push_back(inside.VertInterval());
    }
    return intervals;
}

// The outcome of extracting a column with a given set of incuts.
struct CColumnExtractionResult {
    struct CIncutWithQuality {
        CTextColumnIncut Incut;
        CQuality Quality;
    };

    // Null when the extraction found no column; both lists are then empty and the quality stays at
    // the worst.
    CPtr<const CColumn> Column;
    // Those that were given; none without a column.
    CArray<CIncutWithQuality> Incuts;
    // Those that the extractor made by itself. They are never rated or dropped.
    CIncuts AddedIncuts;
    CQuality Quality = WorstQuality;
};

CIncuts fillFilteredIncuts(const CColumnExtractionResult& result)
{
    return Mapped(result.Incuts, &CColumnExtractionResult::CIncutWithQuality::Incut);
}

CIncuts fillAllIncuts(const CColumnExtractionResult& result)
{
    CIncuts incuts = fillFilteredIncuts(result);
    incuts.insert(incuts.end(), result.AddedIncuts.begin(), result.AddedIncuts.end());
    return incuts;
}

int getWorseIncutIndex(const CColumnExtractionResult& result)
{
    return IndexOfLeast(result.Incuts, &CColumnExtractionResult::CIncutWithQuality::Quality);
}

// Needs at least one rated incut, since there must be something to erase; the caller tests for
// that first.
CIncuts fillIncutsExceptWorse(const CColumnExtractionResult& result)
{
    CIncuts incuts = fillFilteredIncuts(result);
    incuts.erase(incuts.begin() + getWorseIncutIndex(result));
    return incuts;
}

// Starts from all the incuts that can be found in a column, and drops those that do it no good.
class CBestIncutsSearch {
public:
    CBestIncutsSearch(const CPage& page, const Image::IRegion* region, const CRegions& otherRegions)
        : page(page)
        , region(region)
        , otherRegions(otherRegions)
        , calculator(page.Context.GetPageObjects(), page.Context.Has(DMCA_CjkText))
    {
    }

    // The loop ends because each successful trial leaves one rated incut fewer. The bad incuts are
    // cleared again after each trial, as a changed column changes the ratings of those that
    // remain. A failed extraction leaves no incuts, which also stops it.
    CColumnExtractionResult ExtractColumnWithBestIncuts()
    {
        CColumnExtractionResult result = extractRatedColumn(extractColumnLinesAndIncuts());
        do
            correctColumnByBadIncuts(result);
        while (tryToImproveColumnByFalseIncut(result));
        return result;
    }

private:
    // The page and the other regions are held by reference and the region by plain pointer, so all
    // three must outlive the search.
    const CPage& page;
    const Image::IRegion* const region;
    const CRegions& otherRegions;
    const CTextColumnQualityCalculator calculator;
    // Filled by extractColumnLinesAndIncuts, which must run before the first extractRatedColumn,
    // and shared by the later extractions.
    CLineExtractionResult lines;

    CIncuts extractColumnLinesAndIncuts();
    CColumnExtractionResult extractRatedColumn(const CIncuts& given) const;
    void correctColumnByBadIncuts(CColumnExtractionResult& result) const;
    bool tryToImproveColumnByFalseIncut(CColumnExtractionResult& result) const;
    CQuality calculateColumnQuality(const CColumn& column, const CIncuts& incuts) const;
    CQuality calculateIncutQuality(const CColumn& column, const CTextColumnIncut& incut) const;
};

CIncuts CBestIncutsSearch::extractColumnLinesAndIncuts()
{
    const CDocumentModelContext& context = page.Context;
    CTextColumnExtractor::ExtractLines(
        region, context.GetPageObjects(), page.RxycPage(), context.Has(DMCA_CjkText), context.Has(DMCA_RtlText), lines);
    // The lines are extracted even when no incuts are wanted, because the extraction without
    // incuts reuses them.
    if (context.Has(DMCA_DontSearchIncuts))
        return {};

    CTextColumnIncutsFinder finder(
        region, &page.Objects(), context.GetPageObjects()->HasSourceDocument(), &page.RxycPage());
    const int width = region->Rect().Width();
    // In a column 1000 wide on a page 2400 wide the shares are 250 and 200, so a kernel needs 200.
    // In a column 400 wide they are 100 and 200, so 100 is enough.
    finder.SetMinKernelWidth(
        std::min(minKernelToColumnWidth.TruncOf(width), minKernelToPageWidth.TruncOf(context.GetRect().Width())));
    finder.SetMaxWidth(maxIncutToColumnWidth.TruncOf(width));
    finder.SetMinHeightRatio(minIncutHeightRatio);
    finder.SetMinWidthRatio(minIncutWidthRatio);
    CIncuts incuts;
    finder.FindIncutsInColumn(lines, incuts);
    return incuts;
}

CColumnExtractionResult CBestIncutsSearch::extractRatedColumn(const CIncuts& given) const
{
    // The extraction may change the list it is handed. It gets a copy, so that the given incuts
    // can still be told from those it added.
    CIncuts returned = given;
    CColumnExtractionResult result;
    result.Column = extractColumn(page, region, otherRegions, returned, &lines);
    if (result.Column == nullptr)
        return result;
    for (const CTextColumnIncut& incut : given)
        result.Incuts.push_back({ incut, calculateIncutQuality(*result.Column, incut) });
    const CArray<CSRect> givenRects = RectsOf(given);
    // Incuts are matched by rectangle alone: a returned one whose rectangle equals none of the
    // given ones counts as added.
    result.AddedIncuts = Filtered(returned, [&](const auto& incut) { return !HasItem(givenRects, incut.Rect); });
    // Uses the returned list, so the incuts made by the extractor are also left out of the text
    // the column must account for.
    result.Quality = calculateColumnQuality(*result.Column, returned);
    return result;
}

// The column without bad incuts is taken even when it is worse.
void CBestIncutsSearch::correctColumnByBadIncuts(CColumnExtractionResult& result) const
{
    // Erasing leaves the old column and ratings in place, so everything is extracted and rated
    // afresh. This repeats until a round erases nothing.
    while (std::erase_if(result.Incuts, [](const auto& incut) { return incut.Quality <= BadIncutMaxQuality; }) > 0)
        result = extractRatedColumn(fillFilteredIncuts(result));
}

bool CBestIncutsSearch::tryToImproveColumnByFalseIncut(CColumnExtractionResult& result) const
{
    if (result.Incuts.empty())
        return false;
    CColumnExtractionResult trial = extractRatedColumn(fillIncutsExceptWorse(result));
    // Equal quality is enough to accept the trial, so of two equally good columns the one with
    // fewer incuts wins. Only the lowest rated incut is tried; if its removal does harm, the
    // search ends without trying the others.
    if (trial.Column == nullptr || trial.Quality < result.Quality)
        return false;
    result = std::move(trial);
    return true;
}

CQuality CBestIncutsSearch::calculateColumnQuality(const CColumn& column, const CIncuts& incuts) const
{
    const auto columnLines = LinesOfColumn(column);
    const auto basic = calculator.CalculateBasicRegion(columnLines, { &column });
    // The incuts are cut out of a copy of the region, so that their text is not held against the
    // column as lost.
    const auto rest = region->Copy();
    for (const CTextColumnIncut& incut : incuts)
        rest->Subtract(incut.GetRegion());
    const CQualityPerPiece pieces[] = {
        { calculator.CalculateLostTextQuality(rest, basic, column.GetLineHeight()), 1 },
        { calculator.CalculateRareTextQuality(columnLines, column), 1 },
        { calculator.CalculateSeparatorsQuality(columnLines, column), 1 },
    };
    return CQuality::CombineGeometricQualities(pieces);
}

CQuality CBestIncutsSearch::calculateIncutQuality(const CColumn& column, const CTextColumnIncut& incut) const
{
    // No strips are excluded while rating. The final instance made by extractIncuts does leave
    // them out, so it may cover less or not come about at all.
    const auto instance = createIncutInstance(page, incut, incut.GetRegion(), {});
    // The worst quality lies within the limit for bad incuts, so an incut that yields no instance
    // is dropped in the next correction.
    if (instance == nullptr)
        return WorstQuality;
    return calculator.CalculateIncutCorrespondenceQuality(column, incut, instance->GetRegion(), {});
}

} // namespace

// Both lists must be empty on entry. When a later region fails, the columns of the earlier ones
// are already in the hypothesis, so after false its contents are incomplete.
bool extractColumns(
    const CPage& page, const CRegions& columnRegions, const CRegions& otherRegions, CHypothesis& hypothesis)
{
    VEXO_ASSUME(hypothesis.Columns.empty() && hypothesis.ColumnIncuts.empty());
    if (std::ranges::any_of(columnRegions, &Image::IRegion::IsEmpty))
        return false;
    for (const auto& region : columnRegions) {
        const auto result = CBestIncutsSearch(page, region, otherRegions).ExtractColumnWithBestIncuts();
        if (result.Column == nullptr || result.Quality <= maxRejectedColumnQuality)
            return false;
        hypothesis.Columns.push_back(result.Column);
        for (const CTextColumnIncut& incut : fillAllIncuts(result))
            hypothesis.ColumnIncuts.push_back({ incut, region });
    }
    return true;
}

CPtr<const CColumn> extractColumn(const CPage& page, const Image::IRegion* region, const CRegions& otherRegions,
    CIncuts& incuts, const CLineExtractionResult* lines)
{
    // Each round of the incut search passes through here, so a long search can be cancelled
    // between extractions.
    PollAnalysisCancellation();
    CTextColumnExtractor extractor = CreateTextColumnExtractor(region, page.Context);
    extractor.SetCreateIncutsByDropCaps(!page.Context.Has(DMCA_DontSearchIncuts));
    const auto left = calcIntercolumnIndentedIntervals(region, otherRegions, SD_Left);
    const auto right = calcIntercolumnIndentedIntervals(region, otherRegions, SD_Right);
    // Incuts change which lines the column has.
    if (lines == nullptr || !incuts.empty())
        return extractor.Extract(page.RxycPage(), left, right, incuts);
    // The extractor works on a copy, since the caller's lines are const and the search needs them
    // again for later rounds.
    CLineExtractionResult linesCopy = *lines;
    return extractor.Extract(page.RxycPage(), left, right, linesCopy, incuts);
}

void extractIncuts(const CPage& page, const CRegions& intercolumnIncutRegions, CHypothesis& hypothesis)
{
    // The strips are read from the hypothesis, so they must be in place before this runs.
    const auto add = [&](const CTextColumnIncut& incut, const Image::IRegion* region) {
        if (const auto instance = createIncutInstance(page, incut, region, hypothesis.Strips()))
            hypothesis.Incuts.push_back({ incut, instance });
    };
    for (const auto& [incut, columnRegion] : hypothesis.ColumnIncuts) {
        const auto region = incut.GetRegion()->Intersected(columnRegion);
        VEXO_ASSUME(!region->IsEmpty());
        add(incut, region);
    }
    for (const auto& region : intercolumnIncutRegions) {
        // The rectangle is only the bounding box; the region is passed beside it so that the
        // analysis keeps the true shape.
        CTextColumnIncut incut;
        incut.Rect = region->Rect();
        add(incut, region);
    }
}

} // namespace Paginax::MultyColumn
