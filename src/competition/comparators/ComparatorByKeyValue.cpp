/*
 * Weighs a key-value form against a rival reading that has no form, and gives 0 when `own` has
 * none or both have one. `pointsOf` tries the kinds of rival in a fixed order, and the first one
 * found decides the comparison. All of them go through `tableStructureBonus`, which counts the
 * rows and rules of the form's tables that the rival's own tables do not already explain. Against
 * several columns or a page with margin text, penalties are then taken off for signs that favour
 * the rival.
 */
#include "competition/comparators/ComparatorTools.h"
#include "competition/comparators/Comparators.h"
#include "elements/tables/structure/TableDocumentModelObject.h"
#include "found/FoundTableBlock.h"
#include "models/compound/CompoundPageDocumentModelInstance.h"
#include "models/key_value/KeyValuePageInstance.h"
#include "models/margin_text/MarginTextDocumentModelInstance.h"
#include "models/multi_column/MultyColumnDocumentModelInstance.h"
#include "models/single_column/SingleColumnDocumentModelInstance.h"
#include "toolset/geometry/Rects.h"

#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {
namespace {

using CForm = CKeyValuePageInstance;
using CMargins = CMarginTextDocumentModelInstance;
using CTable = CTableDocumentModelObject;
using CRects = CArray<CSRect>;

constexpr rational minRuledShare{ 2, 3 };
constexpr int innerRulePoints = 2;
// Row boundaries count double against column boundaries.
constexpr int rowsWeight = 2;
// Applied to the count plus one: two to four row boundaries give 1 point, five give 2.
constexpr int rowsPerPoint = 3;

constexpr int singleRowsPenalty = 5;
constexpr int rightKeysPenalty = 10;
constexpr int maxStylePoints = 6;
constexpr int minMarginRuleHeight = 5;
constexpr int ruleEndToleranceInPuncts = 2;

CArray<const CTable*> tablesOf(const CForm& form)
{
    auto tables = Mapped(form.GetObjects(), [](const auto& object) { return DynamicCast<CTable>(object.Ptr()); });
    // The cast leaves a null for every object that is not a table, and callers dereference the
    // rest unchecked.
    std::erase(tables, nullptr);
    return tables;
}

// Those of more than two columns: they explain the rows as well as the form does.
CRects getOverlappedTables(const CDocumentModelInstance& instance)
{
    const auto tables = Filtered(BlocksOf<CFoundTableBlock>(instance),
        [](const auto* table) { return table->GetVertSplitPositionsCount() > 1; });
    return Mapped(tables, &CFoundBlock::GetSurroundingRect);
}

// The rectangle must hold the boundary's full height, while sideways an overlap is enough. A
// boundary that sticks out above or below the rival's table still counts as the form's own.
bool isInsideRect(const CTableSplitPoint& split, const CRects& rects)
{
    VEXO_ASSUME(!split.IsVertical());
    return std::ranges::any_of(rects, [&](const CSRect& rect) {
        return split.SplitPoint->OverlapsHorizontally(rect)
            && rect.VertInterval().Contains(split.Rect().VertInterval());
    });
}

// Accepts null, so the outer borders of a grid can be passed without a check. The share of two
// thirds is taken over the whole length of the boundary.
bool isRuled(const CTableSplitPoint* boundary, unsigned causes)
{
    if (boundary == nullptr)
        return false;
    const CSInterval extent = boundary->SplitPoint->Along();
    return boundary->SplitPoint->HasCauseInInterval(extent.start, extent.end, minRuledShare, causes);
}

// One key and one value, both with content; rows of any other number of cells do not qualify.
bool isFilledPair(const CTableCells& cells)
{
    return cells.size() == 2
        && std::ranges::none_of(cells, [](const auto* cell) { return cell->GetObjectsRect().IsEmpty(); });
}

int getExplicitOrWideHorizontalSplitsBonus(const CTableStructure& table, const CRects& overlapped, bool isCjk)
{
    const CTableGridStructure& grid = table.GetGridStructure();
    // At a line height of 20, the space between rows must exceed 40 for CJK text and 31 for other
    // text.
    const int wide = isCjk ? 2 * table.GetLineHeight() : 3 * table.GetLineHeight() / 2 + 1;
    int bonus = 0;
    for (const auto& split : grid.GetHorzSplitPoints()) {
        if (isInsideRect(*split, overlapped))
            continue;
        // A ruled inner boundary adds 2 points and a wide space between two filled pairs adds 1,
        // so one boundary can bring 3 before the caller doubles it.
        bonus += innerRulePoints * isRuled(split.get(), SC_Explicit);
        bonus +=
            isFilledPair(split->EndingCells) && isFilledPair(split->StartingCells) && split->Rect().Height() > wide;
    }
    for (const CTableSplitPoint* border : { grid.GetTopBorder(), grid.GetBottomBorder() })
        bonus += isRuled(border, SC_Explicit) && !isInsideRect(*border, overlapped);
    return bonus;
}

// Looks for black separators in particular, where the row rules accept any explicit cause. An
// outer rule gives 1 point and an inner one 2.
int getVerticalRulesBonus(const CTableGridStructure& grid)
{
    return isRuled(grid.GetLeftBorder(), SC_BlackSeparator) + isRuled(grid.GetRightBorder(), SC_BlackSeparator)
        + innerRulePoints
        * CountIf(grid.GetVertSplitPoints(), [](const auto& split) { return isRuled(split.get(), SC_BlackSeparator); });
}

// Considers the form's tables that overlap the rival's region. `withBorders` switches off all
// vertical rules, the inner ones as well as the outer.
int tableStructureBonus(const CForm& form, const CRects& overlapped, const Image::IRegion& region, bool withBorders)
{
    const auto tables = ItemsOverlapping(tablesOf(form), region.Rect());
    if (tables.empty())
        return 0;
    const bool isCjk = form.GetPageObjects()->ExtractionParams()->IsCjk();
    // Taken once for all tables, so a form must show some evidence to gain. A single table with
    // one plain row boundary ends at -1, because (1 + 1) / 3 is 0.
    int bonus = -1;
    for (const CTable* table : tables) {
        const CTableStructure& structure = *table->GetStructure().TableStructure;
        const CTableGridStructure& grid = structure.GetGridStructure();
        const int ownSplitsCount =
            CountIf(grid.GetHorzSplitPoints(), [&](const auto& split) { return !isInsideRect(*split, overlapped); });
        bonus += rowsWeight * getExplicitOrWideHorizontalSplitsBonus(structure, overlapped, isCjk)
            + (withBorders ? getVerticalRulesBonus(grid) : 0) + (ownSplitsCount + 1) / rowsPerPoint;
    }
    return bonus;
}

// A thick rule down the whole gap, which no other crosses, sets off a margin.
int calcVertSeparatorMarginTextBonus(const CSRect& gap, const IExtractedObjects& objects)
{
    if (gap.Height() < minMarginRuleHeight)
        return 0;
    // A rule that runs down the whole gap must cross its middle, so a thin strip there finds every
    // candidate.
    const CSRect strip = gap.WithInterval(AX_Vertical, { gap.CenterY() - 1, gap.CenterY() + 1 });
    const int tolerance = FromPunctsToPixels(ruleEndToleranceInPuncts, objects.Resolution()) + 1;
    // The added pixel also keeps the divisor above zero at a low resolution.
    const int unit = FromPunctsToPixels(1, objects.Resolution()) + 1;
    return SumOf(objects.VertBlackSeparators().GetRectObjects(strip), [&](const CBlackSeparator* rule) {
        // The rule must lie within the gap sideways, reach both its ends give or take the
        // tolerance, and meet no horizontal separator.
        const bool setsOffMargin = gap.HorzInterval().Contains(rule->Rect().HorzInterval())
            && rule->Rect().VertInterval().Inflated(tolerance).Contains(gap.VertInterval())
            && objects.HorzBlackSeparators().GetRectObjects(rule->Rect()).empty();
        // Thickness counts in whole units: with a unit of 5, a rule 12 thick gives 2 and one 4
        // thick gives 0.
        return setsOffMargin ? (rule->EstimateThickness() / unit).Floor() : 0;
    });
}

int calcSeparatorBetweenPageAndColumnBonus(const CMargins& page, const IExtractedObjects& objects)
{
    const CSRect body = page.GetMainTextInstance()->GetObjectsRegion()->Rect();
    return SumOf(MarginColumnsOf(page), [&](const auto* margin) {
        // The gap lies between the facing edges of margin and body, and is as high as both
        // together.
        const CInterval between = margin == page.GetLeftColumn() ? CInterval(margin->Right(), body.left)
                                                                 : CInterval(body.right, margin->Left());
        return calcVertSeparatorMarginTextBonus((margin->Rect() | body).WithInterval(AX_Horizontal, between), objects);
    });
}

int calcStyleDifferenceBetweenPageAndColumnBonus(const CMargins& page)
{
    const int height = page.GetMainTextInstance()->GetLineHeight();
    // -1 stands for no line height, here and for the margin below; without one there is nothing to
    // compare.
    if (height == -1)
        return 0;
    // For a body line height of 24 the bounds are 14, 20, 28 and 38. A margin between 20 and 28
    // counts as the same size and gives 0, one beyond 14 or 38 gives the full 6, and those between
    // give a part.
    const CFuzzyInterval bodySize{ 2 * height / 3 - 2, 7 * height / 8 - 1, 9 * height / 8 + 1, 3 * height / 2 + 2 };
    return SumOf(MarginColumnsOf(page), [&](const auto* margin) {
        const int own = margin->GetLineHeight();
        return own == -1 ? 0 : maxStylePoints - bodySize.Contains(own).ConvertToInt(0, maxStylePoints);
    });
}

int compareWithGeneric(const CForm& form, const CDocumentModelInstance& other)
{
    return tableStructureBonus(form, getOverlappedTables(other), *other.GetRegion(), true);
}

int compareWithMultyColumn(const CForm& form, const CMultyColumnDocumentModelInstance& multi)
{
    const bool hasRows = std::ranges::any_of(
        tablesOf(form), [](const CTable* table) { return table->GetStructure().TableStructure->GetRowsCount() > 1; });
    // The penalty falls when no table of the form has a second row, and so also when the form has
    // no table at all.
    return tableStructureBonus(form, getOverlappedTables(multi), *multi.GetRegion(), false)
        - (hasRows ? 0 : singleRowsPenalty);
}

int compareWithMarginText(const CForm& form, const CMargins& page, const IExtractedObjects& objects)
{
    // Keys that are not on the left, thick rules beside the body and a margin in another size are
    // all taken off the form's bonus.
    return tableStructureBonus(form, getOverlappedTables(*page.GetMainTextInstance()), *page.GetRegion(), true)
        - (form.AreKeysOnLeft() ? 0 : rightKeysPenalty) - calcSeparatorBetweenPageAndColumnBonus(page, objects)
        - calcStyleDifferenceBetweenPageAndColumnBonus(page);
}

} // namespace

int CDocumentModelInstancesComparatorByKeyValue::pointsOf(
    const CDocumentModelInstance& own, const CDocumentModelInstance& other) const
{
    const CForm* form = FindInstanceOnlyIn<CForm>(own, other);
    if (form == nullptr)
        return 0;
    if (const auto* single = FindInstance<CSingleColumnDocumentModelInstance>(other))
        return compareWithGeneric(*form, *single);
    if (const auto* multi = FindInstance<CMultyColumnDocumentModelInstance>(other))
        return compareWithMultyColumn(*form, *multi);
    if (const auto* margins = FindInstance<CMargins>(other))
        return compareWithMarginText(*form, *margins, objects);
    const CDocumentModelInstance* compound = FindInstance<CCompoundPageDocumentModelInstance>(other);
    // Without a compound page inside, the rival itself supplies the region and the tables.
    return compareWithGeneric(*form, compound != nullptr ? *compound : other);
}

} // namespace Paginax
