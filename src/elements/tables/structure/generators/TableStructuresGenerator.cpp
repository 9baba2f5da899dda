/*
 * Turns candidate split points into grids of cells, in steps that derived generators call.
 * Candidates are merged and filtered per direction, with the explicit ones settled first, because
 * the white ones are then tested against them. The borders are next taken out of the sorted lists,
 * the text is cut at the inner split points that remain, and a structure is created from borders,
 * lines and split points. Completing the cells comes last and works on that finished grid. Long
 * steps poll for cancellation in between.
 */
#include "elements/tables/structure/generators/TableStructuresGenerator.h"

#include "elements/grid/TableTools.h"
#include "elements/tables/structure/generators/HorzHeaderFinderForSingleLineTableStructure.h"
#include "elements/tables/structure/generators/SplitPointLists.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Paginax {
namespace {

// Split points this close stand for one boundary. In line heights.
constexpr rational explicitMergeDistance{ 1, 2 };
constexpr rational whiteVertMergeDistance{ 2, 3 };
constexpr rational whiteHorzMergeDistance{ 3, 4 };
// A rule that falls this short of two vertical rules still belongs to the ruling. In line heights.
constexpr rational maxRulingGap{ 1, 8 };
constexpr int minNearlyCrossedRules = 2;

// A rule belongs to the ruling if it really crosses one explicit vertical split point, or if it
// comes near enough to two. With a line height of 40 the margin is 5 pixels, so a rule ending 4
// pixels short of a single vertical rule does not count, but one ending that short of two does.
bool isPartOfRuling(const CSplitPoint& rule, const CSplitPoints& vert, int lineHeight)
{
    const auto countCrossedRules = [&](int margin) {
        return CountIf(vert, [&](const auto& other) {
            return other->IsExplicit() && TableTools::HasSplitPointsIntersection(rule, *other, margin);
        });
    };
    return countCrossedRules(0) > 0 || countCrossedRules(maxRulingGap.TruncOf(lineHeight)) >= minNearlyCrossedRules;
}

} // namespace

int CTableBorders::Position(TSide side, const CSRect& rect) const
{
    return borders[side] ? borders[side]->GetPosition() : rect.Side(side);
}

// The axis is the one on which the two borders lie apart, not the one they run along:
// AX_Horizontal fills left and right and so needs the list of vertical split points.
void CTableBorders::TakeFrom(CSplitPoints& splitPoints, TAxis axis, const CSRect& rect, int lineHeight)
{
    if (axis == AX_Horizontal)
        TableTools::FilterVertBorderSplitPoints(rect, lineHeight, splitPoints, borders[SD_Left], borders[SD_Right]);
    else
        TableTools::FilterHorzBorderSplitPoints(rect, lineHeight, splitPoints, borders[SD_Top], borders[SD_Bottom]);
}

CTableStructuresGenerator::CTableStructuresGenerator(const CTableGeneratorInput& input)
    : rect(input.Rect)
    , objects(input.Objects)
    , horzLines(input.HorzLines)
    , vertLines(input.VertLines)
    , lineHeight(input.LineHeight)
    , horzStrips(input.HorzStrips)
    , vertStrips(input.VertStrips)
{
    VEXO_ASSUME(horzLines != nullptr && vertLines != nullptr);
}

CTableStructuresGenerator::~CTableStructuresGenerator() = default;

// The explicit split points that were filtered out are discarded here; only the horizontal
// direction hands them on, for the search of header rules.
CSplitPoints CTableStructuresGenerator::fillVertTableStructureSplitPoints(
    const CSplitPoints& vert, const CSplitPoints& horz) const
{
    return fillSplitPoints(true, vert, horz).Kept;
}

CTableStructuresGenerator::CFilledSplitPoints CTableStructuresGenerator::fillHorzTableStructureSplitPoints(
    const CSplitPoints& horz, const CSplitPoints& vert) const
{
    return fillSplitPoints(false, horz, vert);
}

CTableStructuresGenerator::CFilledSplitPoints CTableStructuresGenerator::fillSplitPoints(
    bool isVertical, const CSplitPoints& own, const CSplitPoints& orthogonal) const
{
    const auto merge = [&](bool areExplicit, CSplitPoints& splitPoints) {
        isVertical ? mergeVertSplitPoints(areExplicit, splitPoints) : mergeHorzSplitPoints(areExplicit, splitPoints);
    };
    // The length test comes first, so an override of the two hooks cannot save a split point
    // shorter than a line height. One of exactly a line height still reaches the hook.
    const auto shouldFilter = [&](const CSplitPoint& splitPoint) {
        return splitPoint.Length() < lineHeight
            || (isVertical ? shouldFilterVertSplitPoint(splitPoint, orthogonal)
                           : shouldFilterHorzSplitPoint(splitPoint, orthogonal));
    };

    CFilledSplitPoints result;
    CSplitPoints white;
    TableTools::FillExplicitSeparatorAndWhiteSplitPoints(own, result.Kept, white);
    // Merging goes before filtering, so that the filter judges the merged split points and not
    // their pieces.
    merge(true, result.Kept);
    MoveSplitPoints(result.Kept, result.FilteredExplicit, shouldFilter);

    // White split points that fail are dropped for good, unlike the explicit ones, which are kept
    // aside in FilteredExplicit.
    std::erase_if(white, [&](const auto& splitPoint) { return shouldFilter(*splitPoint); });
    FilterSplitPointsByIntersection(result.Kept, white);
    merge(false, white);
    // Repeated because a merged white split point may now share a gap with several explicit ones,
    // though its parts each met at most one.
    FilterSplitPointsByIntersection(result.Kept, white);
    // The result is two lists end to end, not one order by position. It has to be sorted before
    // takeBorders, which expects sorted lists.
    AppendArray(white, result.Kept);
    return result;
}

bool CTableStructuresGenerator::shouldFilterHorzSplitPoint(
    const CSplitPoint& splitPoint, const CSplitPoints& vert) const
{
    // Only explicit split points are spared for the sake of the ruling; a white one is judged by
    // the header test alone.
    if (splitPoint.IsExplicit() && isPartOfRuling(splitPoint, vert, lineHeight))
        return false;
    return CHorzHeaderFinderForSingleLineTableStructure::IsHeaderOnlySplitPoint(splitPoint, rect);
}

void CTableStructuresGenerator::mergeVertSplitPoints(bool areExplicit, CSplitPoints& splitPoints) const
{
    // For a line height of 30, explicit split points merge within 15 pixels and white ones within
    // 20. The horizontal counterpart below uses 23 for white ones, as 22.5 is rounded away from
    // zero.
    const int distance = lineHeights(areExplicit ? explicitMergeDistance : whiteVertMergeDistance);
    TableTools::MergeSplitPoints(splitPoints, distance, TableTools::SPMM_AnyCause);
}

void CTableStructuresGenerator::mergeHorzSplitPoints(bool areExplicit, CSplitPoints& splitPoints) const
{
    const int distance = lineHeights(areExplicit ? explicitMergeDistance : whiteHorzMergeDistance);
    TableTools::MergeSplitPoints(splitPoints, distance, TableTools::SPMM_AnyCause);
}

CSplitPoints CTableStructuresGenerator::getHeaderSplitPoints(const CSplitPoints& filteredExplicit) const
{
    // The header test is made again because the list also holds rules that were dropped for their
    // length or by an override of the filter.
    CSplitPoints header = Filtered(filteredExplicit, [&](const auto& rule) {
        return rule->HasCause(SC_BlackSeparator)
            && CHorzHeaderFinderForSingleLineTableStructure::IsHeaderOnlySplitPoint(*rule, rect);
    });
    SortByPosition(header);
    return header;
}

CTableBorders CTableStructuresGenerator::takeBorders(CSplitPoints& horz, CSplitPoints& vert) const
{
    CTableBorders borders;
    // Each call fills its own pair of sides and removes those borders from the caller's list, so
    // afterwards both lists hold inner split points only.
    borders.TakeFrom(horz, AX_Vertical, rect, lineHeight);
    borders.TakeFrom(vert, AX_Horizontal, rect, lineHeight);
    return borders;
}

CPtr<const CLineFragments> CTableStructuresGenerator::cutLineFragments(
    const CSplitPoints& horz, const CSplitPoints& vert) const
{
    // Only the fragments of horzLines go through the splitting. Those of vertLines are chosen by
    // the same split points and join the result in the union.
    const auto inTable = TableTools::CopyTableLineFragments(horzLines, rect);
    return TableTools::UnionLineFragments(
        TableTools::SplitLineFragmentsByPositions(inTable, rect, lineHeight, horz, vert),
        TableTools::CopyIndivisibleTableLineFragments(vertLines, rect, horz, vert));
}

bool CTableStructuresGenerator::isGridEmpty(
    const CTableBorders& borders, const CSplitPoints& horz, const CSplitPoints& vert)
{
    // A single border on any side is enough to make the grid count as not empty.
    return horz.empty() && vert.empty() && !borders.HasAnyAlong(AX_Horizontal) && !borders.HasAnyAlong(AX_Vertical);
}

CPtr<CTableStructure> CTableStructuresGenerator::createGrid(TTableStructureModel model, const CLineFragments* lines,
    const CTableBorders& borders, const CSplitPoints& horz, const CSplitPoints& vert) const
{
    VEXO_ASSUME(lines != nullptr);
    PollAnalysisCancellation();
    auto left = TableTools::CreateTableSplitPoint(borders[SD_Left]);
    auto top = TableTools::CreateTableSplitPoint(borders[SD_Top]);
    auto right = TableTools::CreateTableSplitPoint(borders[SD_Right]);
    auto bottom = TableTools::CreateTableSplitPoint(borders[SD_Bottom]);
    // The structure is given plain pointers to the borders here, so it must be made while these
    // four variables still own them. The call below moves the ownership into the structure.
    auto structure = MakeObject<CTableStructure>(rect, lineHeight, model, lines, horzStrips, vertStrips, left.get(),
        top.get(), right.get(), bottom.get(), objects->Resolution());
    PollAnalysisCancellation();
    structure->InitializeAndSplitTableStructure(std::move(left), std::move(top), std::move(right), std::move(bottom),
        TableTools::CreateTableSplitPoints(horz), TableTools::CreateTableSplitPoints(vert));
    return structure;
}

// Each step walks every cell of the grid, which may be a whole page.
void CTableStructuresGenerator::completeCells(CTableStructure& structure, TCellSplitting splitting)
{
    PollAnalysisCancellation();
    structure.MergeTableStructure();
    PollAnalysisCancellation();
    // Splitting follows merging, so it works on the joined cells; with CS_None they stay as
    // merged.
    if (splitting == CS_AtWhiteGaps)
        structure.SplitTableStructure();
    PollAnalysisCancellation();
    structure.FilterTransparentTableSplitPoints();
    PollAnalysisCancellation();
    // The cell information comes last, after the steps that can still change the cells and the
    // split points.
    structure.InitializeTableSplitPointsCellsInfo();
}

} // namespace Paginax
