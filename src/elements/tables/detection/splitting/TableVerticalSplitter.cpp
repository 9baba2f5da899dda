#include "elements/tables/detection/splitting/TableVerticalSplitter.h"

#include "elements/grid/TableTools.h"
#include "elements/separators/SeparatorVariant.h"
#include "elements/tables/detection/GridQueries.h"
#include "toolset/geometry/Points.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

constexpr int minRowsForWidthChange = 3;
constexpr int minRowsForBlank = 4;

// A jump in width: a share of the table's width, or else both so many points and so many line heights.
constexpr rational jumpWidthShare{ 1, 4 };
constexpr int jumpPoints = 64;
constexpr int jumpLineHeights = 8;
// A rule ends with the rows beside it when it misses their ends by no more than either: line heights, and points.
constexpr rational ruleEndLineHeights{ 1, 3 };
constexpr int ruleEndPoints = 4;
// A half that is narrower than the table by less, measured as a jump is, has its full width.
constexpr rational fullWidthShare{ 1, 8 };
constexpr int fullWidthPoints = 32;
constexpr int fullWidthLineHeights = 3;

// A rule on a boundary belongs to the table when more than this share of it lies there.
constexpr rational minRuleShareInTable{ 3, 4 };
// Tall rows are common, so the usual height is taken from the lower ones.
constexpr rational usualRowQuantile{ 1, 3 };
// A gap between two tables exceeds both: row heights, and line heights.
constexpr int gapRowHeights = 2;
constexpr int gapLineHeights = 3;
// The white that is left to a row at a cut, as a share of its height.
constexpr rational rowPadding{ 1, 8 };

// Contents that stick out of their rows tell nothing about where the rows end.
CSInterval contentsRowsOf(const CTableCells& cells)
{
    CSInterval rows;
    for (const CTableCell* cell : cells) {
        const CSInterval contents = cell->GetObjectsRect().VertInterval();
        if (isFilled(cell) && cell->Rect().VertInterval().Contains(contents))
            rows |= contents;
    }
    return rows;
}

int getTop(const CTableCells& cells, int fallback)
{
    const CSInterval rows = contentsRowsOf(cells);
    return rows.IsEmpty() ? fallback : rows.start;
}

int getBottom(const CTableCells& cells, int fallback)
{
    const CSInterval rows = contentsRowsOf(cells);
    return rows.IsEmpty() ? fallback : rows.end;
}

bool isSeparatorExplicitOnInterval(const CTableSplitPoint& split, CSInterval rows, int minOverlap)
{
    VEXO_ASSUME(split.IsVertical());
    return std::ranges::any_of(split.SplitPoint->GetSplitRects(), [&](const CSplitRect& piece) {
        return piece.IsExplicit() && piece.Rect.VertInterval().Overlap(rows) > minOverlap;
    });
}

bool hasExplicitOverlap(const CTableSplitPoint& split, CSInterval rows)
{
    return isSeparatorExplicitOnInterval(split, rows, 0);
}

int endsDistance(CSInterval first, CSInterval second)
{
    return std::abs(first.start - second.start) + std::abs(first.end - second.end);
}

} // namespace

// The rows beyond a boundary reach further to one side than all rows before it.
struct CTableVerticalSplitter::CJump {
    TSide Side;
    int Size;
    int Index = NotFound;
    CSInterval NarrowPart = {};
};

CTableVerticalSplitter::CTableVerticalSplitter(
    const CTableStructure* table, const IExtractedObjects* objects, CTableSplitSigns signs)
    : table(table)
    , objects(objects)
    , signs(signs)
    , splits(this->table->GetGridStructure().GetHorzSplitPoints())
    , lineHeight(table->GetLineHeight())
{
}

std::optional<CTableHalves> CTableVerticalSplitter::SplitVertically() const
{
    const CSInterval cut = findSplit();
    if (cut.IsEmpty())
        return std::nullopt;
    const CSRect top = getRectForVerticalSplit(SD_Top, cut.start);
    if (top.IsEmpty())
        return std::nullopt;
    const CSRect bottom = getRectForVerticalSplit(SD_Bottom, cut.end);
    return bottom.IsEmpty() ? std::nullopt : std::optional(CTableHalves{ top, bottom });
}

// The rows between the halves; empty when there is no cut.
CSInterval CTableVerticalSplitter::findSplit() const
{
    CSInterval cut = findSplitPointByWidthChange();
    if (cut.IsEmpty())
        cut = findSplitPointByEmptyRow();
    return cut.IsEmpty() ? findSplitPointByVertGap() : cut;
}

CSInterval CTableVerticalSplitter::findSplitPointByWidthChange() const
{
    if (!signs.splitByWidthChange || table->GetRowsCount() < minRowsForWidthChange)
        return {};
    const int minJump =
        std::min(jumpWidthShare.TruncOf(table->Width()), std::max(inPixels(jumpPoints), jumpLineHeights * lineHeight));
    const CSInterval cut = findSplitPointByWidthChange(minJump, SD_Top);
    return cut.IsEmpty() ? findSplitPointByWidthChange(minJump, SD_Bottom) : cut;
}

CSInterval CTableVerticalSplitter::findSplitPointByWidthChange(int minJump, TSide from) const
{
    const auto jump = findWidthJump(minJump, from);
    if (!jump)
        return {};
    const CSInterval cut = locateJumpSplitPointAt(*jump, from);
    return hasOverlapWithVertExplicitSeparator(cut) ? CSInterval() : cut;
}

// The largest jump after a rule has confirmed that the narrow part is a table of its own.
auto CTableVerticalSplitter::findWidthJump(int minJump, TSide from) const -> std::optional<CJump>
{
    const int tolerance = std::min(ruleEndLineHeights.TruncOf(lineHeight), inPixels(ruleEndPoints));
    const CSInterval border = getExplicitBounds(table->GetGridStructure().GetBorder(from));
    CSInterval passed = calcWidthIntervalByCells(splits[indexFrom(from, 0)]->CellsBoundedOn(OppositeSide(from)));
    CJump left{ SD_Left, minJump };
    CJump right{ SD_Right, minJump };
    bool isConfirmed = false;

    for (int count = 0; count < SizeOf(splits) - 1; ++count) {
        const int index = indexFrom(from, count);
        const CTableSplitPoint& split = *splits[index];
        const CSInterval rule = getExplicitBounds(&split);
        const CSInterval next =
            calcWidthIntervalByCells(split.CellsBoundedOn(from)) | rule | calcWidthIntervalByCells(split.SpanningCells);
        if (next.IsEmpty())
            continue;

        const int leftGrowth = passed.start - next.start;
        const int rightGrowth = next.end - passed.end;
        if (!passed.IsEmpty() && (leftGrowth > left.Size || rightGrowth > right.Size)) {
            isConfirmed |= endsDistance(border, passed) < std::min(endsDistance(border, next), 2 * tolerance)
                && endsDistance(border, next) > minJump;
            if (isConfirmed && leftGrowth > left.Size)
                left = { SD_Left, leftGrowth, index, passed };
            if (isConfirmed && rightGrowth > right.Size)
                right = { SD_Right, rightGrowth, index, passed };
        }
        passed |= next;
        isConfirmed |= !rule.IsEmpty() && rule.Inflated(tolerance).Contains(passed);
    }
    const CJump& larger = left.Size >= right.Size ? left : right;
    return larger.Index == NotFound ? std::nullopt : std::optional(larger);
}

// A rule at the jump stays with the part whose width it has.
CSInterval CTableVerticalSplitter::locateJumpSplitPointAt(const CJump& jump, TSide from) const
{
    const CTableSplitPoint& split = *splits[jump.Index];
    const CSInterval rule = getExplicitBounds(&split);
    const CSInterval white = whiteAround(jump.Index);
    if (rule.IsEmpty())
        return { (2 * white.start + white.end) / 3 - 1, (white.start + 2 * white.end) / 3 + 1 };

    const bool isOfNarrowPart = jump.Side == SD_Right ? rule.end - jump.NarrowPart.end < table->Right() - rule.end
                                                      : jump.NarrowPart.start - rule.start < rule.start - table->Left();
    if (isOfNarrowPart == (from == SD_Top)) {
        const int below = (split.GetPosition() + white.end) / 2;
        return { below, below + 1 };
    }
    const int above = (split.GetPosition() + white.start) / 2;
    return { above - 1, above };
}

// The first run of empty rows with filled ones on both sides, the table's last row not counted.
CSInterval CTableVerticalSplitter::findSplitPointByEmptyRow() const
{
    if (!signs.splitByEmptyRow || table->GetRowsCount() < minRowsForBlank)
        return {};
    const int margin = rowPadding.TruncOf(lineHeight) + 1;
    CSInterval run;
    bool hasFilledRow = false;
    for (int row = 0; row < SizeOf(splits); ++row) {
        const int top = row == 0 ? table->Top() : splits[row - 1]->GetPosition() + 1;
        if (!TableTools::IsRowEmpty(*table, row, margin, top)) {
            if (!run.IsEmpty())
                return run;
            hasFilledRow = true;
        } else if (hasFilledRow) {
            if (run.IsEmpty())
                run = { top, top + 1 };
            run = { run.start, std::max(run.End(), splits[row]->Rect().top - 1) };
        }
    }
    return {};
}

// The tallest gap, unless a rule runs through it.
CSInterval CTableVerticalSplitter::findSplitPointByVertGap() const
{
    if (!signs.splitByVertGap || table->GetRowsCount() < minRowsForBlank)
        return {};
    const int rowHeight = calcMeanRowHeight();
    const int padding = rowPadding.TruncOf(std::max(rowHeight, lineHeight)) + 1;
    int tallest = std::max(gapRowHeights * rowHeight, gapLineHeights * lineHeight);
    CSInterval cut;
    for (int i = 1; i < SizeOf(splits) - 1; ++i) {
        const CSInterval gap = whiteAround(i);
        if (!splits[i]->SpanningCells.empty() || gap.Length() <= tallest)
            continue;
        tallest = gap.Length();
        cut = hasVerticalExplicitSeparators(gap, padding) ? CSInterval() : gap.Inflated(-padding);
    }
    return cut;
}

// The half between y and the top or the bottom. A narrow one keeps the table's border only if that is its own rule.
CSRect CTableVerticalSplitter::getRectForVerticalSplit(TSide side, int y) const
{
    VEXO_ASSUME(table->Rect().VertInterval().Contains(y));
    const int tolerance = std::min(
        fullWidthShare.TruncOf(table->Width()), std::max(inPixels(fullWidthPoints), fullWidthLineHeights * lineHeight));
    const CSInterval width = calcWidthOfHalf(side, y);
    const CSInterval border = getExplicitBounds(table->GetGridStructure().GetBorder(side));
    const bool isFullWidth = width.start < table->Left() + tolerance && width.end > table->Right() - tolerance;
    const bool isOwnBorder =
        !border.IsEmpty() && border.start > width.start - tolerance && border.end < width.end + tolerance;
    const CSRect outer = isFullWidth || isOwnBorder ? table->Rect() : table->GetObjectsRect();
    return outer.WithInterval(AX_Horizontal, width).WithSide(OppositeSide(side), y);
}

CSInterval CTableVerticalSplitter::calcWidthOfHalf(TSide side, int y) const
{
    CSInterval width;
    for (int count = 0; count < SizeOf(splits); ++count) {
        const CTableSplitPoint& split = *splits[indexFrom(side, count)];
        // A rule right at the cut goes to the lower half.
        if ((split.GetPosition() < y) == (side == SD_Top))
            width |= getExplicitBounds(&split);
        width |= calcWidthIntervalByCells(split.CellsBoundedOn(OppositeSide(side)))
            | calcWidthIntervalByCells(split.SpanningCells);
        if (distanceBeyond(split.GetPosition(), y, side) <= 0)
            break;
    }
    return width;
}

int CTableVerticalSplitter::inPixels(int points) const
{
    return FromPunctsToPixels(points, objects->Resolution());
}

// Of the boundary that has so many others between it and the top or the bottom.
int CTableVerticalSplitter::indexFrom(TSide side, int count) const
{
    return side == SD_Top ? count : SizeOf(splits) - 1 - count;
}

// The extent of what is drawn along a row boundary, which may be null.
CSInterval CTableVerticalSplitter::getExplicitBounds(const CTableSplitPoint* split) const
{
    if (split == nullptr)
        return {};
    VEXO_ASSUME(!split->IsVertical());
    CSInterval bounds;
    for (const CSplitRect& piece : split->SplitPoint->GetSplitRects()) {
        if (piece.IsExplicit())
            bounds |= piece.Rect.HorzInterval();
    }
    const CSRect& band = split->Rect();
    for (const auto& rule : FillHorzSeparatorVariants(objects, band, { .black = true, .dotted = true })) {
        const CSInterval inside = rule.GetRect().HorzInterval() & band.HorzInterval();
        if (band.VertInterval().Contains(rule.GetRect().VertInterval())
            && inside.Length() > minRuleShareInTable.TruncOf(rule.Width()))
            bounds |= inside;
    }
    return bounds;
}

// The extent of the cells' contents and ruled sides.
CSInterval CTableVerticalSplitter::calcWidthIntervalByCells(const CTableCells& cells) const
{
    CSRect drawn;
    for (const CTableCell* cell : cells) {
        drawn |= cell->GetObjectsRect();
        for (const TSide side : { SD_Left, SD_Right }) {
            if (table->GetCellsStructure().HasExplicitSeparatorSplit(cell, side, minSplit))
                drawn |= cell->Rect().InnerStrip(side, 1);
        }
    }
    return drawn.HorzInterval();
}

// From the contents above a boundary to those below it. An empty row is white throughout.
CSInterval CTableVerticalSplitter::whiteAround(int index) const
{
    return { getBottom(splits[index]->EndingCells, boundaryPosition(*table, AX_Vertical, index - 1)),
        getTop(splits[index]->StartingCells, boundaryPosition(*table, AX_Vertical, index + 1)) };
}

int CTableVerticalSplitter::calcMeanRowHeight() const
{
    return *QuantileOf(rowHeightsOf(*table), usualRowQuantile);
}

bool CTableVerticalSplitter::hasVerticalExplicitSeparators(CSInterval rows, int minOverlap) const
{
    return std::ranges::any_of(table->GetGridStructure().BoundariesAlong(AX_Horizontal),
        [&](const CTableSplitPoint* split) { return isSeparatorExplicitOnInterval(*split, rows, minOverlap); });
}

// The borders are not looked at.
bool CTableVerticalSplitter::hasOverlapWithVertExplicitSeparator(CSInterval rows) const
{
    return std::ranges::any_of(table->GetGridStructure().GetVertSplitPoints(),
        [&](const auto& split) { return hasExplicitOverlap(*split, rows); });
}

} // namespace Paginax
