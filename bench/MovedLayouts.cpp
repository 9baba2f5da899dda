/*
 * Checks that a page layout found on a moved image matches the layout of the source image carried
 * through the same motion. The LaidOut overloads flatten a block tree, a table or a region into a
 * plain list, and Failed stands for a run that ended in an error. Moved maps such a list through a
 * page transform and clips its regions to the image. Compare then pairs the expected blocks with
 * the actual ones by nearness and checks regions, grids, separator lines and order within a
 * tolerance. What disagrees is gathered by kind, with a readable detail, in a CDifferences that
 * the caller passes through. The list order matters throughout: the top block comes first, and
 * positions in the list serve as the reading order.
 */
#include "MovedLayouts.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace Paginax {
namespace {

using namespace Folimar;

// Far enough from a table's centre that a rotation of a degree still tells which way an axis runs.
constexpr int axisProbe = 4096;

// The block type indexes the array directly, so the names must stay in the order of the enum's
// values and a new type needs its name here. The pointer refers to a string literal and stays
// valid after the call.
const char* nameOf(TBlockType type)
{
    constexpr const char* names[]{ "container", "text", "table", "raster picture", "vector picture", "separator",
        "separators box" };
    return names[type];
}

std::string textOf(CPoint point)
{
    return "(" + std::to_string(point.x) + "," + std::to_string(point.y) + ")";
}

std::string textOf(const CLine& line)
{
    return textOf(line.start) + "-" + textOf(line.end);
}

template<class T>
std::string textOf(const std::vector<T>& values)
{
    // Values are parted by single spaces, as in "10 20 30"; an empty list gives an empty string.
    std::ostringstream text;
    for (size_t index = 0; index < values.size(); ++index)
        text << (index == 0 ? "" : " ") << values[index];
    return text.str();
}

CGrid gridOf(const ITableBlock& table)
{
    CGrid grid{ { table.HorizontalLines().begin(), table.HorizontalLines().end() },
        { table.VerticalLines().begin(), table.VerticalLines().end() }, {} };
    for (const CTableBlockCell& cell : table.Cells())
        grid.cells.push_back(cell.Position);
    return grid;
}

// Takes a snapshot of one block without its children. The grid is filled for tables and the lines
// for separators and separator boxes; for other blocks both stay empty.
CLaidBlock laidBlockOf(const IBlock& block)
{
    CLaidBlock laid{ block.Type(), block.Region()->Copy(), {}, {} };
    if (const auto* table = DynamicCast<const ITableBlock>(&block))
        laid.grid = gridOf(*table);
    if (const auto* separator = DynamicCast<const ISeparatorBlock>(&block))
        laid.lines.push_back({ separator->StartPoint(), separator->EndPoint() });
    if (const auto* box = DynamicCast<const ISeparatorsBoxBlock>(&block)) {
        for (const auto& separator : box->Separators())
            laid.lines.push_back({ separator->StartPoint(), separator->EndPoint() });
    }
    return laid;
}

// Walks the tree depth first and puts a parent before its children, so the block the walk starts
// from is at index 0. Moved relies on this to keep the top block, and Compare reads order from
// these indexes.
void addBlocks(const IBlock& block, std::vector<CLaidBlock>& blocks)
{
    blocks.push_back(laidBlockOf(block));
    if (const CBlocks* children = block.Children()) {
        for (const auto& child : *children)
            addBlocks(*child, blocks);
    }
}

// Where an axis of the source goes: onto which axis of the result, and whether it runs backwards there.
struct CAxisImage {
    TAxis axis;
    bool isReversed;
};

// Moves the centre and a probe point on the axis, and takes the difference, which cancels any
// shift in the motion. The larger component names the resulting axis and its sign the direction.
// After a half turn the horizontal probe gives about (-4096, 0): still horizontal, but reversed.
CAxisImage imageOfAxis(const CPageTransform& motion, CPoint centre, TAxis axis)
{
    const CPoint probe =
        axis == AX_Horizontal ? CPoint(centre.x + axisProbe, centre.y) : CPoint(centre.x, centre.y + axisProbe);
    const CSize direction = motion.Apply(probe) - motion.Apply(centre);
    const TAxis image = std::abs(direction.cx) >= std::abs(direction.cy) ? AX_Horizontal : AX_Vertical;
    return { image, direction.Along(image) < 0 };
}

// A line of the grid lies between two pixels, at the start of the second; where the axis runs backwards, the pixel
// before it becomes the second.
int movedLine(const CPageTransform& motion, CPoint centre, TAxis axis, const CAxisImage& image, int line)
{
    const int pixel = image.isReversed ? line - 1 : line;
    const CPoint point = axis == AX_Horizontal ? CPoint(pixel, centre.y) : CPoint(centre.x, pixel);
    return motion.Apply(point).Along(image.axis);
}

// A run of columns or rows that a cell covers, with the first counted from zero.
struct CSpan {
    int first;
    int count;
};

// The grid holds inner lines, so there is one more column or row than there are lines. With 3
// lines, and so 4 columns, a cell at column 0 spanning 1 goes to 4 - 0 - 1 = 3, the last column,
// while one at column 1 spanning 2 stays at 1.
CSpan movedSpan(CSpan span, int lineCount, bool isReversed)
{
    return isReversed ? CSpan{ lineCount + 1 - span.first - span.count, span.count } : span;
}

// Moves the line positions and renumbers the cells to match. Lines move along the axis they are
// measured on: vertical lines have x positions and follow the horizontal axis, horizontal lines
// follow the vertical one.
CGrid movedGrid(const CGrid& grid, const CPageTransform& motion, CPoint centre)
{
    const CAxisImage across = imageOfAxis(motion, centre, AX_Horizontal);
    const CAxisImage down = imageOfAxis(motion, centre, AX_Vertical);
    CGrid moved;
    // Picks the list by the axis the positions run along in the result, so a quarter turn puts the
    // former vertical lines among the horizontal ones.
    const auto linesAlong = [&](TAxis axis) -> std::vector<int>& {
        return axis == AX_Horizontal ? moved.vertical : moved.horizontal;
    };
    for (const int line : grid.vertical)
        linesAlong(across.axis).push_back(movedLine(motion, centre, AX_Horizontal, across, line));
    for (const int line : grid.horizontal)
        linesAlong(down.axis).push_back(movedLine(motion, centre, AX_Vertical, down, line));
    // A reversed axis yields its lines in descending order; linesAreNear compares by position and
    // needs them ascending.
    std::ranges::sort(moved.horizontal);
    std::ranges::sort(moved.vertical);

    for (const CTableCellPosition& cell : grid.cells) {
        const CSpan columns = movedSpan(
            { cell.FirstColumn, cell.ColumnCount }, static_cast<int>(grid.vertical.size()), across.isReversed);
        const CSpan rows =
            movedSpan({ cell.FirstRow, cell.RowCount }, static_cast<int>(grid.horizontal.size()), down.isReversed);
        // In a quarter turn old columns become rows. Say x runs down and y runs backwards across
        // in a grid of 2 rows and 3 columns: the cell at row 0, column 1 gets row 1 from its
        // column, and column 2 - 0 - 1 = 1 from its row.
        const bool exchanges = across.axis == AX_Vertical;
        const CSpan& newColumns = exchanges ? rows : columns;
        const CSpan& newRows = exchanges ? columns : rows;
        moved.cells.push_back({ newColumns.first, newColumns.count, newRows.first, newRows.count });
    }
    return moved;
}

// Nothing of the region may remain once the other, grown by the tolerance on both axes, is taken
// away. An empty region therefore lies within any other.
bool lies(const Image::IRegion& region, const Image::IRegion& within, int tolerance)
{
    return region.Subtracted(within.Inflated(tolerance, tolerance))->IsEmpty();
}

// Both directions are needed: a small region inside a large one passes the first test but fails
// the second.
bool areNear(const Image::IRegion& first, const Image::IRegion& second, int tolerance)
{
    return lies(first, second, tolerance) && lies(second, first, tolerance);
}

// The largest shift of any one edge, so it compares directly with a tolerance in pixels:
// (0,0,10,10) and (2,0,10,15) are 5 apart.
int distance(const CRect& first, const CRect& second)
{
    return std::max({ std::abs(first.left - second.left), std::abs(first.top - second.top),
        std::abs(first.right - second.right), std::abs(first.bottom - second.bottom) });
}

int distance(CPoint first, CPoint second)
{
    return std::max(std::abs(first.x - second.x), std::abs(first.y - second.y));
}

// Either way round: a half turn exchanges a line's ends.
int distance(const CLine& first, const CLine& second)
{
    return std::min(std::max(distance(first.start, second.start), distance(first.end, second.end)),
        std::max(distance(first.start, second.end), distance(first.end, second.start)));
}

// Pairs of the two lists, nearest first; what is left unpaired stays -1.
template<class T, class TDistance>
std::pair<std::vector<int>, std::vector<int>> pairNearest(
    const std::vector<T>& expected, const std::vector<T>& actual, TDistance distanceOf)
{
    struct CPair {
        int distance;
        int expected;
        int actual;
    };
    std::vector<CPair> pairs;
    for (int first = 0; first < static_cast<int>(expected.size()); ++first) {
        for (int second = 0; second < static_cast<int>(actual.size()); ++second)
            pairs.push_back({ distanceOf(expected[first], actual[second]), first, second });
    }
    // The stable sort keeps equal distances in list order, so ties go to the earlier expected
    // item, then to the earlier actual one, and the result is repeatable.
    std::ranges::stable_sort(pairs, {}, &CPair::distance);
    std::vector<int> toActual(expected.size(), -1);
    std::vector<int> toExpected(actual.size(), -1);
    for (const CPair& pair : pairs) {
        if (toActual[pair.expected] < 0 && toExpected[pair.actual] < 0) {
            toActual[pair.expected] = pair.actual;
            toExpected[pair.actual] = pair.expected;
        }
    }
    return { toActual, toExpected };
}

// Compares line by line in list order, so both lists must be sorted. One missing line fails the
// whole list, whatever the tolerance.
bool linesAreNear(const std::vector<int>& expected, const std::vector<int>& actual, int tolerance)
{
    return expected.size() == actual.size() && std::ranges::equal(expected, actual, [&](int first, int second) {
        return std::abs(first - second) <= tolerance;
    });
}

// Sorts a copy by all four fields, so that two grids with the same cells compare equal however
// they list them. Moved grids keep the source's cell order, which a rotation makes differ from row
// order.
std::vector<Folimar::CTableCellPosition> sortedCells(std::vector<Folimar::CTableCellPosition> cells)
{
    std::ranges::sort(cells, {}, [](const CTableCellPosition& cell) {
        return std::tuple(cell.FirstRow, cell.FirstColumn, cell.RowCount, cell.ColumnCount);
    });
    return cells;
}

void compareGrids(
    const CGrid& expected, const CGrid& actual, int tolerance, const std::string& where, CDifferences& differences)
{
    if (!linesAreNear(expected.horizontal, actual.horizontal, tolerance))
        differences.Add(
            D_Tables, where + ": rows at " + textOf(actual.horizontal) + ", expected " + textOf(expected.horizontal));
    if (!linesAreNear(expected.vertical, actual.vertical, tolerance))
        differences.Add(
            D_Tables, where + ": columns at " + textOf(actual.vertical) + ", expected " + textOf(expected.vertical));
    // Cell positions are numbers of rows and columns, so they must match exactly, without
    // tolerance. "Or others" covers equal counts with different cells.
    if (sortedCells(expected.cells) != sortedCells(actual.cells))
        differences.Add(D_Tables,
            where + ": " + std::to_string(actual.cells.size()) + " cells, expected "
                + std::to_string(expected.cells.size()) + ", or others");
}

void compareLines(const std::vector<CLine>& expected, const std::vector<CLine>& actual, int tolerance,
    const std::string& where, CDifferences& differences)
{
    // Pairing makes the order of the lines irrelevant. A paired line beyond the tolerance is
    // reported as displaced, an unpaired one as missing or additional.
    const auto [toActual, toExpected] =
        pairNearest(expected, actual, [](const CLine& first, const CLine& second) { return distance(first, second); });
    for (size_t index = 0; index < expected.size(); ++index) {
        if (toActual[index] < 0)
            differences.Add(D_Separators, where + ": no line " + textOf(expected[index]));
        else if (distance(expected[index], actual[toActual[index]]) > tolerance)
            differences.Add(D_Separators,
                where + ": line " + textOf(expected[index]) + " comes out " + textOf(actual[toActual[index]]));
    }
    for (size_t index = 0; index < actual.size(); ++index) {
        if (toExpected[index] < 0)
            differences.Add(D_Separators, where + ": another line " + textOf(actual[index]));
    }
}

// Containers and separators are left out of the order check, so their places in the list may
// differ freely.
bool isReadInOrder(TBlockType type)
{
    return type == BLT_Text || type == BLT_Table || type == BLT_RasterPicture || type == BLT_VectorPicture;
}

void compareCounts(const CLaidOut& expected, const CLaidOut& actual, const std::string& what, CDifferences& differences)
{
    // Holds the expected count first and the actual count second. A type seen on just one side
    // starts at zero on the other and so is still reported, as in "text 2 (expected 3)".
    std::map<TBlockType, std::pair<int, int>> counts;
    for (const CLaidBlock& block : expected.blocks)
        ++counts[block.type].first;
    for (const CLaidBlock& block : actual.blocks)
        ++counts[block.type].second;
    std::string text;
    for (const auto& [type, count] : counts) {
        if (count.first != count.second)
            text += std::string(text.empty() ? "" : ", ") + nameOf(type) + " " + std::to_string(count.second)
                + " (expected " + std::to_string(count.first) + ")";
    }
    if (!text.empty())
        differences.Add(D_Blocks, what + ": " + text);
}

// Expects blocks of the same type, which Compare makes sure of before the call. Messages name the
// block by its expected rectangle, even where the actual one lies elsewhere.
void compareBlock(const CLaidBlock& expected, const CLaidBlock& actual, int tolerance, const std::string& what,
    CDifferences& differences)
{
    const CRect expectedRect = expected.region->SurroundingRect();
    const std::string where = what + ": " + nameOf(expected.type) + " " + TextOf(expectedRect);
    if (!areNear(*expected.region, *actual.region, tolerance))
        differences.Add(D_Regions, where + " lies at " + TextOf(actual.region->SurroundingRect()));
    if (expected.type == BLT_Table)
        compareGrids(expected.grid, actual.grid, tolerance, where, differences);
    if (expected.type == BLT_Separator || expected.type == BLT_SeparatorsBox)
        compareLines(expected.lines, actual.lines, tolerance, where, differences);
}

} // namespace

// Indexed by the enumerator, so the names must keep the order of the TDifference values.
const char* NameOf(TDifference difference)
{
    constexpr const char* names[]{ "blocks", "regions", "order", "tables", "separators", "errors" };
    return names[difference];
}

// Setting a kind again changes nothing, so kinds tells what sorts of difference occurred while
// details keeps one entry per call.
void CDifferences::Add(TDifference kind, std::string detail)
{
    kinds.set(kind);
    details.push_back(std::string(NameOf(kind)) + ": " + std::move(detail));
}

std::string TextOf(const CRect& rect)
{
    return "(" + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + ","
        + std::to_string(rect.bottom) + ")";
}

CLaidOut LaidOut(const ILayout& layout)
{
    CLaidOut laidOut;
    addBlocks(layout.TopBlock(), laidOut.blocks);
    return laidOut;
}

// Takes the table alone, without its child blocks, so that the comparison covers its region and
// grid but not what the cells contain.
CLaidOut LaidOut(const ITableBlock& table)
{
    return { std::nullopt, { laidBlockOf(table) } };
}

// The region is wrapped as a container, a type for which Compare checks no grid, lines or order.
CLaidOut LaidOut(const Image::IRegion& region)
{
    return { std::nullopt, { CLaidBlock{ BLT_Container, region.Copy(), {}, {} } } };
}

CLaidOut Failed(std::string error)
{
    return { std::move(error), {} };
}

// Maps an expected result into the moved image; an error is carried over unchanged. Only regions
// are clipped to the image: grid positions and separator ends may fall outside it.
CLaidOut Moved(const CLaidOut& laidOut, const CPageTransform& motion, const CRect& within)
{
    CLaidOut moved{ laidOut.error, {} };
    for (const CLaidBlock& block : laidOut.blocks) {
        // A table lies in its rectangle, where its grid is.
        const bool isRectangle = block.type == BLT_Table && block.region->IsRectangular();
        const auto region = isRectangle ? Image::MakeRegion(motion.Apply(block.region->SurroundingRect()) & within)
                                        : motion.Apply(*block.region)->Intersected(within);
        // A block that lies wholly beyond the image is none of its layout; the top block stays.
        if (region->IsEmpty() && !moved.blocks.empty())
            continue;
        // The reference holds only until the next block is added, so the grid and lines are filled
        // within this pass.
        CLaidBlock& movedBlock = moved.blocks.emplace_back(CLaidBlock{ block.type, region, {}, {} });
        // The centre comes from the source rectangle, before moving and clipping, since movedGrid
        // applies the motion itself.
        if (block.type == BLT_Table)
            movedBlock.grid = movedGrid(block.grid, motion, block.region->SurroundingRect().Center());
        for (const CLine& line : block.lines)
            movedBlock.lines.push_back({ motion.Apply(line.start), motion.Apply(line.end) });
    }
    return moved;
}

void Compare(
    const CLaidOut& expected, const CLaidOut& actual, int tolerance, const std::string& what, CDifferences& differences)
{
    // An error on either side ends the comparison, as there are no blocks to match. Two results
    // agree here only when both say NoTableFound; any other error counts as a difference even if
    // it was expected in the same words.
    if (expected.error || actual.error) {
        if (expected.error != actual.error || expected.error != NoTableFound)
            differences.Add(D_Errors,
                what + ": " + actual.error.value_or("no error") + ", expected " + expected.error.value_or("no error"));
        return;
    }
    compareCounts(expected, actual, what, differences);
    // Blocks of different types get the greatest distance, so they pair only after all pairs of
    // one type are settled. Leftovers can still be paired that way: one expected text against one
    // actual table pair up, which is why both loops below check the type again.
    const auto [toActual, toExpected] =
        pairNearest(expected.blocks, actual.blocks, [](const CLaidBlock& first, const CLaidBlock& second) {
            return first.type == second.type
                ? distance(first.region->SurroundingRect(), second.region->SurroundingRect())
                : std::numeric_limits<int>::max();
        });
    int lastInOrder = -1;
    bool isInOrder = true;
    for (size_t index = 0; index < expected.blocks.size(); ++index) {
        const CLaidBlock& block = expected.blocks[index];
        const int paired = toActual[index];
        if (paired < 0 || actual.blocks[paired].type != block.type) {
            differences.Add(
                D_Blocks, what + ": no " + nameOf(block.type) + " " + TextOf(block.region->SurroundingRect()));
            continue;
        }
        compareBlock(block, actual.blocks[paired], tolerance, what, differences);
        if (isReadInOrder(block.type)) {
            // Matched blocks must have rising indexes in the actual list. Pairings 0, 2, 1 break
            // the order at the last one, and the flag then stays false, so a broken order is
            // reported once. Missing blocks are skipped above and do not disturb the check.
            isInOrder = isInOrder && paired > lastInOrder;
            lastInOrder = paired;
        }
    }
    for (size_t index = 0; index < actual.blocks.size(); ++index) {
        const CLaidBlock& block = actual.blocks[index];
        if (toExpected[index] < 0 || expected.blocks[toExpected[index]].type != block.type)
            differences.Add(
                D_Blocks, what + ": another " + nameOf(block.type) + " " + TextOf(block.region->SurroundingRect()));
    }
    if (!isInOrder)
        differences.Add(D_Order, what + ": text, tables and pictures come in another order");
}

} // namespace Paginax
