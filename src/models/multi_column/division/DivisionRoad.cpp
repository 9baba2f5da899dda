/*
 * Builds a multi-column instance by cutting off a header and a footer, then asking a finder to
 * divide the middle into a given number of columns. The strips are tried first, because their line
 * heights decide which rows surely belong to the columns. Counts run from the largest down; each
 * division goes through a chain of checks that can reject it, and the first instance of sufficient
 * quality is returned. One finder serves all the counts, while the hypothesis is built anew for
 * each.
 */
#include "models/multi_column/division/DivisionRoad.h"

#include "elements/division/MultyColumnStructureFinder.h"
#include "models/multi_column/ColumnExtraction.h"
#include "models/multi_column/ColumnTables.h"
#include "models/multi_column/Evidence.h"
#include "models/multi_column/Strips.h"
#include "models/multi_column/division/InitialRects.h"
#include "models/multi_column/division/NoncolumnRegions.h"
#include "models/multi_column/scoring/Scoring.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax::MultyColumn {
namespace {

// Below this, fewer columns are tried.
constexpr CQuality minAcceptedQuality{ 512 };
// An overlap of a column and an incut that spoils both. In squares of a line height.
constexpr int hugeIntersectionArea = 5;

// A strip beyond an end of the columns; empty and null when there is none.
struct CEndStrip {
    CSRect Rect;
    CPtr<CDocumentModelInstance> Instance;
};

// Null at an end where no region stands alone.
struct CEndRegions {
    CPtr<const Image::IRegion> Header;
    CPtr<const Image::IRegion> Footer;
};

CSRect withBlockMargin(const CPage& page, const CSRect& rect)
{
    return safeInflateRect(rect, page.BlockExpansion()) & page.Context.GetRect();
}

// Nothing when the rectangle holds no acceptable strip.
std::optional<CEndStrip> generateInitialStrip(const CPage& page, const CSRect& rect, int columnsHeight)
{
    // Three results must be kept apart: an empty strip is a success with a null instance, a filled
    // one carries its instance, and nothing means that the rows there cannot be a strip, which
    // ends the whole attempt.
    if (rect.IsEmpty())
        return CEndStrip{};
    const CSRect grown = withBlockMargin(page, rect);
    if (const auto instance = GenerateLowStrip(page, grown, columnsHeight))
        return CEndStrip{ grown, instance };
    return std::nullopt;
}

// The same for the strip together with a region, which may be null, that the paths have left beyond the columns.
std::optional<CEndStrip> extendStrip(
    const CPage& page, const CEndStrip& strip, const Image::IRegion* region, int height)
{
    // Without a region to add, the first instance is kept as it is, not generated again for the
    // new height.
    if (region == nullptr)
        return strip;
    const CSRect rect = strip.Rect | region->Rect();
    if (const auto instance = GenerateLowStrip(page, rect, height))
        return CEndStrip{ rect, instance };
    return std::nullopt;
}

// The rows that not even the tallest header or footer would reach.
CSInterval calculateSureColumnRows(const CPage& page, const CEndStrip& header, const CEndStrip& footer)
{
    VEXO_ASSUME(!page.MainRect.IsEmpty());
    // The strip height h that is exactly the allowed share r of what remains solves h = r * (H -
    // h), so h = H / (1/r + 1). Were the ratio 1/3, a text 800 high would give 800 / 4 = 200,
    // which is a third of the remaining 600.
    const int maxStripHeight = (page.MainRect.Height() / (maxHeaderOrFooterToColumnsRatio.Inverse() + 1)).Round();
    const auto depthOf = [&](const CEndStrip& strip) {
        // A strip that was found pushes the sure rows inwards by the height of its highest lines
        // as well.
        return maxStripHeight + (strip.Instance != nullptr ? calcHighestLinesHeight(*strip.Instance) : 0);
    };
    return { page.MainRect.top + depthOf(header), page.MainRect.bottom - depthOf(footer) };
}

bool hasHugeIntersection(const CPage& page, const CRegions& columns, const CRegions& others)
{
    const std::int64_t hugeArea = hugeIntersectionArea * Square(page.LineHeight);
    return std::ranges::any_of(others, [&](const auto& other) {
        return std::ranges::any_of(columns, [&](const auto& column) {
            // The bounding rectangles are compared first as a cheap upper bound: the regions
            // cannot share more than their rectangles do. At a line height of 30 the threshold is
            // 5 * 900 = 4500 pixels.
            return IntersectionArea(column->Rect(), other->Rect()) >= hugeArea
                && column->IntersectionArea(other) >= hugeArea;
        });
    });
}

// Takes out the region that lies alone beyond each end of the columns. Nothing when an end has several.
std::optional<CEndRegions> separateHeaderAndFooter(const CRegions& columns, CRegions& others)
{
    const CSRect columnsRect = GetBoundingRect(columns);
    VEXO_ASSUME(!columnsRect.IsEmpty());
    const auto regionsBeyond = [&](TSide end) {
        // A region that only touches the end of the columns has a gap of zero and is not beyond
        // them.
        return Filtered(others, [&](const auto& other) { return GapBeyond(columnsRect, end, other->Rect()) > 0; });
    };
    const CRegions above = regionsBeyond(SD_Top);
    const CRegions below = regionsBeyond(SD_Bottom);
    if (above.size() > 1 || below.size() > 1)
        return std::nullopt;

    // A candidate stands alone if no other region reaches past its near edge. With a candidate
    // above in rows 50 to 80, another region whose top is at 70 gives a gap of -10, so the
    // candidate is no header and stays among the others.
    const auto standingAlone = [&](const CRegions& candidates, TSide end) -> CPtr<const Image::IRegion> {
        const auto reachesCandidate = [&](const auto& other) {
            return other != candidates.front() && GapBeyond(other->Rect(), end, candidates.front()->Rect()) < 0;
        };
        return candidates.empty() || std::ranges::any_of(others, reachesCandidate) ? nullptr : candidates.front();
    };
    const CEndRegions ends{ standingAlone(above, SD_Top), standingAlone(below, SD_Bottom) };
    // Removal waits until both ends are decided, so that each is judged against the full set.
    std::erase_if(others, [&](const auto& other) { return other == ends.Header || other == ends.Footer; });
    return ends;
}

// The other regions do not reach further beyond the columns than a strip might.
bool checkNoncolumnWideVerticalIntervals(const CRegions& columns, const CRegions& others)
{
    const CSInterval columnRows = calcVertInterval(columns);
    VEXO_ASSUME(!columnRows.IsEmpty());
    const CSInterval otherRows = calcVertInterval(others);
    // Without other regions there is nothing to compare. Otherwise the larger of the two overhangs
    // counts, not their sum.
    return otherRows.IsEmpty()
        || std::max(columnRows.start - otherRows.start, otherRows.end - columnRows.end)
        <= maxHeaderOrFooterToColumnsRatio * columnRows.Length();
}

// No band breaks all the columns at once.
bool checkColumnVerticalGaps(const CRegions& columns)
{
    // Pieces of rows from all the columns are merged together, so a band must be blank in every
    // column to leave two intervals. Rows 0 to 400 and 450 to 900 fail, unless some column also
    // has a piece that covers 400 to 450.
    CArray<CSInterval> rows;
    for (const auto& column : columns)
        AppendArray(IntervalsOf(column->GetConnectedRegions(), AX_Vertical), rows);
    return IntervalTools::Merged(rows, 0).size() <= 1;
}

bool checkWideIntercolumnAreas(const CRegions& columns, const CRegions& others)
{
    return checkNoncolumnWideVerticalIntervals(columns, others) && checkColumnVerticalGaps(columns);
}

std::optional<CHypothesis> createHypothesis(const CPage& page, const CRegions& columns, CRegions others,
    const CEndStrip& initialHeader, const CEndStrip& initialFooter)
{
    // Splitting comes before the checks, because a region that runs past the end of the columns
    // may yield a piece that can serve as a header or footer. The regions are taken by value, so
    // the caller's array keeps its contents.
    splitNoncolumnRegions(page, columns, others);
    if (hasHugeIntersection(page, columns, others))
        return std::nullopt;
    const auto ends = separateHeaderAndFooter(columns, others);
    if (!ends || !checkWideIntercolumnAreas(columns, others))
        return std::nullopt;

    // Measured once the end regions have left the others, so it covers the rows between the strips
    // only.
    const int height = (calcVertInterval(others) | calcVertInterval(columns)).Length();
    const auto header = extendStrip(page, initialHeader, ends->Header, height);
    // A failed header leaves the footer empty too, so one test below covers both.
    const auto footer = header ? extendStrip(page, initialFooter, ends->Footer, height) : std::nullopt;
    if (!footer)
        return std::nullopt;

    CHypothesis hypothesis;
    hypothesis.Header = header->Instance;
    hypothesis.Footer = footer->Instance;
    // The columns must be extracted before the table test, which reads them from the hypothesis.
    if (!extractColumns(page, columns, others, hypothesis) || std::ranges::any_of(others, [&](const auto& other) {
            return isRegionSplitsTables(page, other, hypothesis.Columns);
        }))
        return std::nullopt;
    extractIncuts(page, others, hypothesis);
    return hypothesis;
}

CMultyColumnStructureFinder createFinder(const CPage& page, const Image::IRegion* region, CSInterval sureRows)
{
    // The sure incuts are handed over as regions that no boundary may divide.
    CRegions undivisible;
    for (const CTextColumnIncut& incut : page.SureIncuts)
        undivisible.push_back(Image::MakeRegion(incut.Rect));
    const CSRect bounds = region->Rect();
    // Both intervals are clipped to the region, which may be smaller than the text.
    return CMultyColumnStructureFinder(&page.Objects(), &page.Context.ExtractionParams(), region,
        page.MainRect.HorzInterval() & bounds.HorzInterval(), sureRows & bounds.VertInterval(), undivisible);
}

} // namespace

CPtr<CDocumentModelInstance> generateByDivisionGraph(const CPage& page, CProposals& proposals)
{
    const auto strips = calculateInitialRectsByHorzGaps(page);
    if (!strips || !canBeMultyColumnModel(page, strips->Middle & page.MainRect))
        return nullptr;
    const auto header = generateInitialStrip(page, strips->Header, strips->Middle.Height());
    const auto footer = header ? generateInitialStrip(page, strips->Footer, strips->Middle.Height()) : std::nullopt;
    const auto region = page.Context.GetRegion()->Intersected(withBlockMargin(page, strips->Middle));
    if (!footer || region->IsEmpty())
        return nullptr;

    CMultyColumnStructureFinder finder = createFinder(page, region, calculateSureColumnRows(page, *header, *footer));
    for (int count = MaxColumnCount; count >= MinColumnCount; --count) {
        CRegions columns;
        CRegions others;
        // A division whose column regions equal cached ones is skipped before the costly steps.
        if (!finder.Find(count, columns, others) || hasEqualCachedColumnRegions(page, proposals.ColumnRegions, columns))
            continue;
        const auto hypothesis = createHypothesis(page, columns, others, *header, *footer);
        const auto instance = hypothesis ? formHypothesis(page, *hypothesis, BestQuality) : nullptr;
        // A weak instance does not end the search; the next smaller count gets its turn.
        if (instance == nullptr || instance->GetEstimatedQuality() < minAcceptedQuality)
            continue;
        // Forcing may yet do without the incuts.
        if (hypothesis->Incuts.empty())
            proposals.GeneratedColumnCounts.Set(count);
        return instance;
    }
    return nullptr;
}

// The left and top edges win when shrinking would cross them over: a span of 10 to 14 shrunk by 5
// would become 15 to 9, and comes out as the empty span 15 to 15.
CSRect safeInflateRect(const CSRect& rect, int amount)
{
    const CSRect grown = rect.Inflated(amount);
    return { grown.left, grown.top, std::max(grown.left, grown.right), std::max(grown.top, grown.bottom) };
}

} // namespace Paginax::MultyColumn
