/*
 * Turns the blocks shared out for a given number of columns into a complete hypothesis, or into
 * null at the first step that fails. Each column gets an extraction region; what lies above and
 * below becomes header and footer, and the columns are then extracted. The areas that remain must
 * lie in a table or pass as incuts between the columns. The list of areas and the marks on used
 * incuts are handed from step to step, so the order matters.
 */
#include "models/multi_column/coverage/CoverageRoad.h"

#include "models/multi_column/ColumnExtraction.h"
#include "models/multi_column/ColumnTables.h"
#include "models/multi_column/Strips.h"
#include "models/multi_column/coverage/ExtractionRegions.h"
#include "models/multi_column/coverage/IntercolumnIncuts.h"
#include "models/multi_column/scoring/Scoring.h"
#include "toolset/geometry/Rects.h"

#include <ranges>

namespace Paginax::MultyColumn {
namespace {

// An area that only touches the top of the columns is above them; one that shares a row with them
// is not.
bool isHeaderArea(const CSRect& area, const CSRect& columnsRect)
{
    return area.bottom <= columnsRect.top;
}

bool isFooterArea(const CSRect& area, const CSRect& columnsRect)
{
    return columnsRect.bottom <= area.top;
}

CRegions calculateNonColumnRegions(const CPage& page, const CNonColumnAreas& areas)
{
    CRegions regions;
    for (const CNonColumnAreaDescription& area : areas)
        regions.push_back(calculateBlocksRegion(area.Blocks));
    // All sure incuts are listed, also those marked as used.
    for (const CTextColumnIncut& incut : page.SureIncuts)
        regions.push_back(Image::MakeRegion(incut.Rect));
    return regions;
}

// Makes strips of the areas and the unused sure incuts that lie above and below the columns; the incuts taken are
// marked as used, the areas stay where they are. False when a strip is too tall, or no plain text.
bool extractHeaderAndFooter(
    const CPage& page, const CRegions& columnRegions, CColumnBlocks& blocks, CHypothesis& hypothesis)
{
    const CSRect columnsRect = GetBoundingRect(columnRegions);
    // Gathers everything a strip must not grow over: the columns, and the areas and unused incuts
    // that lie beside them. The strips are generated only after the list is complete.
    CArray<CSRect> obstacles{ columnsRect };
    CSRect header;
    CSRect footer;
    const auto tryTake = [&](const CSRect& rect) {
        if (isHeaderArea(rect, columnsRect) || isFooterArea(rect, columnsRect)) {
            (isHeaderArea(rect, columnsRect) ? header : footer) |= rect;
            return true;
        }
        obstacles.push_back(rect);
        return false;
    };
    for (const CNonColumnAreaDescription& area : std::views::reverse(blocks.Areas))
        tryTake(area.Rect);
    for (int i = 0; i < SizeOf(page.SureIncuts); ++i) {
        if (!blocks.UsedIncuts.Has(i) && tryTake(page.SureIncuts[i].Rect))
            blocks.UsedIncuts.Set(i);
    }

    const int height = columnsRect.Height();
    const auto generateStrip = [&](const CSRect& rect, CPtr<CDocumentModelInstance>& strip) {
        // Nothing on this side is no failure: the strip stays null and the hypothesis goes without
        // it.
        if (rect.IsEmpty())
            return true;
        strip = GenerateLowStrip(page, calculateExpandedRect(page, rect & page.MainRect, {}, obstacles), height);
        return strip != nullptr;
    };
    // Both heights are tested on the coverage before either strip is generated, so a footer that
    // is too tall costs no work on the header.
    return isModelHeaderOrFooter(*page.Coverage, header, height)
        && isModelHeaderOrFooter(*page.Coverage, footer, height) && generateStrip(header, hypothesis.Header)
        && generateStrip(footer, hypothesis.Footer);
}

void removeIncutsThatInsideTable(const CTableDocumentModelObject& table, CNonColumnAreas& areas)
{
    // An area inside a table is part of the table's content and must not be offered as an incut as
    // well.
    std::erase_if(areas, [&](const auto& area) { return table.GetStructure().Rect.Contains(area.Rect); });
}

void removeIncutsThatInsideTables(const CColumns& columns, CNonColumnAreas& areas)
{
    for (const auto& column : columns) {
        for (const CTableDocumentModelObject* table : TableObjectsOf(*column))
            removeIncutsThatInsideTable(*table, areas);
    }
}

// The columns go on above and below the area, and nothing of them stands beside it.
bool breaksColumns(const CSRect& area, const CColumns& columns)
{
    const auto spansArea = [&](const auto& column) {
        return column->Rect().VertInterval().Contains(area.VertInterval());
    };
    const auto flanksArea = [&](const auto& object) {
        return object->OverlapsVertically(area) && (object->Left() < area.left || area.right < object->Right());
    };
    // For an area from 200 to 400 across, an object from 50 to 190 in the same rows stands beside
    // it and clears it. An object that keeps within 200 to 400 does not.
    return std::ranges::any_of(columns, spansArea) && std::ranges::none_of(columns, [&](const auto& column) {
        return std::ranges::any_of(column->GetObjects(), flanksArea);
    });
}

// The blocks are taken by value because the steps below mark incuts and erase areas in them.
CPtr<CDocumentModelInstance> findColumnsOnCoverage(
    const CPage& page, const CColumnSlots& slots, CColumnBlocks blocks, CProposals& proposals)
{
    const CRegions columnRegions = calculateColumnExtractionRegions(page, slots, blocks);
    if (page.ParallelSeparators.HaveConflictsWithParallelSeparators(columnRegions))
        return nullptr;
    // Recorded before the extraction, so the regions stay among the proposals even when a later
    // step returns null.
    proposals.ColumnRegions.AddColumnVariant(columnRegions);

    const CRegions nonColumnRegions = calculateNonColumnRegions(page, blocks.Areas);
    CHypothesis hypothesis;
    if (!extractHeaderAndFooter(page, columnRegions, blocks, hypothesis)
        || !extractColumns(page, columnRegions, nonColumnRegions, hypothesis))
        return nullptr;

    // Needs the extracted columns, as their tables are only known now, and must come before the
    // loop, or an area inside a table could fail the hypothesis.
    removeIncutsThatInsideTables(hypothesis.Columns, blocks.Areas);
    // Build gives no result when areas remain under this attribute, and the steps in between only
    // remove areas.
    VEXO_ASSUME(blocks.Areas.empty() || !page.Context.Has(DMCA_DontSearchIncuts));
    for (const CNonColumnAreaDescription& area : blocks.Areas) {
        if (breaksColumns(area.Rect, hypothesis.Columns)
            || isRegionSplitsTables(page, Image::MakeRegion(area.Rect), hypothesis.Columns))
            return nullptr;
    }
    const auto incutRegions = fillIntercolumnIncutRegions(page, slots, blocks, hypothesis);
    if (!incutRegions)
        return nullptr;
    extractIncuts(page, *incutRegions, hypothesis);

    // Set only once the columns, strips and incut regions have all been found, but without waiting
    // for what formHypothesis returns.
    proposals.GeneratedColumnCounts.Set(slots.Count());
    return formHypothesis(page, hypothesis, BestQuality);
}

} // namespace

CPtr<CDocumentModelInstance> generateColumnsOnRxyc(CPage& page, int columnCount, CProposals& proposals)
{
    // The column count must be positive and no larger than the main rectangle's width, which the
    // slots assume.
    const CColumnSlots slots(page, columnCount);
    auto blocks = fillColumnRxycBlocks(page, slots);
    return blocks ? findColumnsOnCoverage(page, slots, std::move(*blocks), proposals) : nullptr;
}

} // namespace Paginax::MultyColumn
