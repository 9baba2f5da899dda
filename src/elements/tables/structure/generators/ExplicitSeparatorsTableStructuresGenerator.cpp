#include "elements/tables/structure/generators/ExplicitSeparatorsTableStructuresGenerator.h"

#include "elements/grid/TableTools.h"
#include "elements/tables/structure/generators/SplitPointLists.h"

namespace Paginax {
namespace {

// Double rules are one boundary; those of one kind may lie further apart. In line heights.
constexpr rational sameCauseMergeDistance{ 3, 4 };
constexpr rational anyCauseMergeDistance{ 1, 2 };

// A rule of any kind is strong when it is drawn over this share of the table.
constexpr rational minStrongRuleShare{ 1, 3 };
// A solid one also when it comes within the margin, in line heights, of so many others,
constexpr int minStrongRuleCrossings = 3;
constexpr rational strongCrossingMargin{ 1, 4 };
// or when it is vertical and so many line heights long.
constexpr int minStrongVertRuleLength = 4;

// A header of upright titles ends within the first rows.
constexpr int maxHeaderRows = 3;
// More upright titles than this make a header, however wide the table.
constexpr int maxStrayVerticalCells = 3;
constexpr rational maxStrayVerticalShare{ 1, 4 };
// In line heights.
constexpr int verticalTextWidthLimit = 3;

CSplitPoints withOverlapsMerged(CSplitPoints rules)
{
    TableTools::MergeIntersectedSplitPoints(rules);
    SortByPosition(rules);
    return rules;
}

} // namespace

CExplicitSeparatorsTableStructuresGenerator::CExplicitSeparatorsTableStructuresGenerator(
    const CTableGeneratorInput& input)
    : CTableStructuresGenerator(input)
{
}

CTableStructures CExplicitSeparatorsTableStructuresGenerator::Generate(
    const CSplitPoints& horzSplitPoints, const CSplitPoints& vertSplitPoints) const
{
    CSplitPoints horz = fillHorzTableStructureSplitPoints(ExplicitSplitPointsOf(horzSplitPoints), {}).Kept;
    CSplitPoints vert = fillVertTableStructureSplitPoints(ExplicitSplitPointsOf(vertSplitPoints), {});
    filterSplitPointsByIntersection(horz, vert);
    return createTableStructures(createSplitPointsHypotheses(horz, vert), createSplitPointsHypotheses(vert, horz),
        std::bind_front(&CExplicitSeparatorsTableStructuresGenerator::createTableStructure, this));
}

void CExplicitSeparatorsTableStructuresGenerator::mergeVertSplitPoints(bool, CSplitPoints& splitPoints) const
{
    TableTools::MergeSplitPoints(splitPoints, lineHeights(sameCauseMergeDistance), TableTools::SPMM_SameCause);
    TableTools::MergeSplitPoints(splitPoints, lineHeights(anyCauseMergeDistance), TableTools::SPMM_AnyCause);
}

void CExplicitSeparatorsTableStructuresGenerator::mergeHorzSplitPoints(bool, CSplitPoints& splitPoints) const
{
    TableTools::MergeSplitPointsWithoutLinesBetween(
        splitPoints, lineHeights(sameCauseMergeDistance), TableTools::SPMM_SameCause, horzLines);
    TableTools::MergeSplitPointsWithoutLinesBetween(
        splitPoints, lineHeights(anyCauseMergeDistance), TableTools::SPMM_AnyCause, horzLines);
}

// Crossing is mutual, so what leaves one list changes nothing for the other.
void CExplicitSeparatorsTableStructuresGenerator::filterSplitPointsByIntersection(
    CSplitPoints& horz, CSplitPoints& vert) const
{
    const auto dropLoose = [&](CSplitPoints& rules, const CSplitPoints& orthogonal) {
        std::erase_if(rules, [&](const auto& rule) {
            return TableTools::CalculateIntersectionCount(*rule, orthogonal, lineHeight) == 0;
        });
    };
    dropLoose(horz, vert);
    dropLoose(vert, horz);
}

CArray<CSplitPoints> CExplicitSeparatorsTableStructuresGenerator::createSplitPointsHypotheses(
    const CSplitPoints& own, const CSplitPoints& orthogonal) const
{
    if (own.empty())
        return {};
    CArray<CSplitPoints> hypotheses{ withOverlapsMerged(own) };
    const CSplitPoints strong = Filtered(own, [&](const auto& rule) { return isStrongRule(*rule, orthogonal); });
    if (!strong.empty() && strong.size() < own.size())
        hypotheses.push_back(withOverlapsMerged(strong));
    return hypotheses;
}

bool CExplicitSeparatorsTableStructuresGenerator::isStrongRule(
    const CSplitPoint& rule, const CSplitPoints& orthogonal) const
{
    const int coveredLength = TableTools::GetSeparatorOfTypeLength(rule, SC_Any);
    if (coveredLength >= minStrongRuleShare * rect.Length(rule.Axis()))
        return true;
    if (!rule.HasCause(SC_Strong))
        return false;
    if (rule.IsVertical() && coveredLength >= minStrongVertRuleLength * lineHeight)
        return true;
    return TableTools::CalculateIntersectionCount(rule, orthogonal, lineHeights(strongCrossingMargin))
        >= minStrongRuleCrossings;
}

CPtr<CTableStructure> CExplicitSeparatorsTableStructuresGenerator::createTableStructure(
    CSplitPoints horz, CSplitPoints vert) const
{
    if (horz.empty() || vert.empty())
        return nullptr;
    const CTableBorders borders = takeBorders(horz, vert);
    auto structure = createGrid(TSM_ExplicitSeparators, cutLineFragments(horz, vert), borders, horz, vert);
    completeCells(*structure, CS_None);
    structure->SetHeaderColumnsAndRows(0, calcTopHeaderRowsCount(*structure), 0, 0);
    return structure;
}

// The rows above the first boundary that runs across the whole table are a header when their titles stand upright.
int CExplicitSeparatorsTableStructuresGenerator::calcTopHeaderRowsCount(const CTableStructure& structure) const
{
    const CTableSplitPoints& boundaries = structure.GetGridStructure().GetHorzSplitPoints();
    const int index = IndexOfFirst(boundaries | std::views::take(maxHeaderRows), [&](const auto& boundary) {
        return boundary->SpanningCells.empty() && SizeOf(boundary->EndingCells) > structure.GetColumnsCount() / 2;
    });
    if (index == NotFound)
        return 0;

    const CTableCells& titles = boundaries[index]->EndingCells;
    const int verticalCount = CountIf(titles, [&](const CTableCell* cell) { return isSeemsToBeVertical(*cell); });
    const int maxStrays = std::min(maxStrayVerticalShare.TruncOf(SizeOf(titles)) + 1, maxStrayVerticalCells);
    return verticalCount > maxStrays ? index + 1 : 0;
}

bool CExplicitSeparatorsTableStructuresGenerator::isSeemsToBeVertical(const CTableCell& cell) const
{
    const CSRect& text = cell.GetLineFragmentsRect();
    return !text.IsRectEmpty() && text.Width() < verticalTextWidthLimit * lineHeight
        && text.Height() > lineHeight + 2 * cell.GetObjectsRect().Width();
}

} // namespace Paginax
