// Makes a table of two columns of each table region: its well and its four borders.
#include "models/key_value/KeyValuePageGenerator.h"
#include "elements/tables/structure/analyzer/TableAnalyzer.h"

namespace Paginax {
namespace {

// A table of just this height is dropped too, since createTable tests with "not higher than".
constexpr int maxDegenerateTableHeightInPuncts = 2;
// Poorer lines do not narrow a split.
constexpr CQuality minNarrowingLineQuality{ 409 };
// How far inside a table the split that serves as its border may lie, in line heights.
constexpr int maxBorderOffset = 4;

// The pieces may be one split rectangle or an array of them; createVertSplit passes both kinds.
template<class Pieces>
std::unique_ptr<CTableSplitPoint> makeSplitPoint(bool isVertical, const Pieces& pieces)
{
    return std::make_unique<CTableSplitPoint>(MakeObject<CSplitPoint>(isVertical, pieces));
}

// The separators that stand within the columns of the search and reach its area's rows, clipped to the search.
template<class Separators>
void addCausesWithin(CArray<CSplitRect>& causes, const Separators& separators, const CSRect& search, const CSRect& area,
    TSplitCause cause)
{
    for (const auto* separator : separators.GetRectObjects(search)) {
        // Sideways the separator must fit wholly in the search, but up and down it need only touch
        // the area, so a rule that runs on past a table still counts for it, cut to the search.
        if (search.HorzInterval().Contains(separator->Rect().HorzInterval()) && separator->OverlapsVertically(area))
            causes.emplace_back(separator->Rect() & search, cause);
    }
}

} // namespace

// Lists the regions that have yielded a table.
CKeyValuePageInstance::CTables CKeyValuePageGenerator::createTables(CRects& coveredRegions) const
{
    CTables tables;
    // A region without a table is left out of both lists, so calcPenaltyForLostObjects is not told
    // that it is covered.
    for (const CSRect& region : tableRegions) {
        if (const auto table = createTable(region)) {
            tables.push_back(table);
            coveredRegions.push_back(region);
        }
    }
    return tables;
}

// Null when a side border runs into the well or the borders enclose next to nothing. The row
// splits are found first because the top and bottom borders may be taken from among them.
CPtr<CTableStructure> CKeyValuePageGenerator::createTable(const CSRect& region) const
{
    CTableSplitPoints rowSplits = splitTableHorizontally(region);
    CTableSplitPoints columnSplits;
    // The well is the one column split, hence two columns. Its interval is kept by value, as the
    // array is moved away further down.
    const CSInterval well = columnSplits.emplace_back(createVertSplit(wellPartOf(region)))->Rect().HorzInterval();

    const CSRect& page = Context().GetRect();
    // The side borders are sought in the margins, between the edge of the page and that of the
    // text.
    auto left = createVertSplit(region.WithInterval(AX_Horizontal, { page.left, rect.left }));
    auto right = createVertSplit(region.WithInterval(AX_Horizontal, { rect.right, page.right }));
    if (well.Intersects(left->Rect().HorzInterval()) || well.Intersects(right->Rect().HorzInterval()))
        return nullptr;

    // The top border has first choice. If there is a single row split and the top takes it, the
    // bottom finds the array empty and gets a rule or a hairline at its own edge.
    auto top = createHorzBorder(region.top, true, rowSplits);
    auto bottom = createHorzBorder(region.bottom, false, rowSplits);
    const CSRect tableRect(left->GetPosition(), top->GetPosition(), right->GetPosition(), bottom->GetPosition());
    const int resolution = Context().Resolution();
    if (tableRect.IsEmpty() || tableRect.Height() <= FromPunctsToPixels(maxDegenerateTableHeightInPuncts, resolution))
        return nullptr;

    const CArray<CStrip> noStrips;
    // The constructor takes plain pointers to the borders, so it must run before the next call,
    // which moves their ownership away.
    const auto table = MakeObject<CTableStructure>(tableRect, lineHeight, TSM_KeyValue, lineFragments, noStrips,
        noStrips, left.get(), top.get(), right.get(), bottom.get(), resolution);
    table->InitializeAndSplitTableStructure(std::move(left), std::move(top), std::move(right), std::move(bottom),
        std::move(rowSplits), std::move(columnSplits));
    table->SetHeaderColumnsAndRows(0, 0, 0, 0);
    table->MergeTableStructure();
    table->FilterTransparentTableSplitPoints();
    table->InitializeTableSplitPointsCellsInfo();
    CTableAnalyzer::PostAnalyzeTableStructure(*table, &objects(), false);
    calculateTableQuality(*table);
    return table;
}

// Along the rules in the area; else along its white; else a hairline at the edge of the text.
std::unique_ptr<CTableSplitPoint> CKeyValuePageGenerator::createVertSplit(const CSRect& area) const
{
    CSplits causes;
    addVerticalExplicitCauses(causes, area);
    if (!causes.empty())
        return makeSplitPoint(true, causes);
    // The margins lie outside the working rectangle, so for them this is empty and the hairline
    // below serves. White is thus found only in an area within the text, such as the well.
    if (const CSRect white = calcSplitRect(area) & rect; !white.IsEmpty())
        return makeSplitPoint(true, CSplitRect(white, SC_WhiteGap));

    // With text from 100 to 900 on a page from 0, the left margin has its centre at 50, which is
    // clamped to 100, and the hairline runs from 99 to 101. A well from 300 to 340 that a line
    // runs through gets its hairline at 320.
    int x = std::clamp(area.CenterX(), rect.Left(), rect.Right());
    if (area.HorzInterval().Contains(rect.left))
        x = rect.left;
    else if (area.HorzInterval().Contains(rect.right - 1))
        x = rect.right;
    return makeSplitPoint(true, CSplitRect(area.WithInterval(AX_Horizontal, { x - 1, x + 1 }), SC_WhiteGap));
}

// The area less the lines that reach in from the sides; empty when one runs through.
CSRect CKeyValuePageGenerator::calcSplitRect(const CSRect& area) const
{
    // Each line is tested against what the lines before it have left. In an area from 300 to 340,
    // a line that ends at 310 moves the left side there, and one from 330 to 400 then moves the
    // right side to 330. A line that touches neither side changes nothing.
    CSRect white = area;
    for (const CLineFragment* line : lineFragments->GetRectObjects(area)) {
        if (!isAnalyzed(line->Rect()) || !line->OverlapsHorizontally(white)
            || line->GetTextQuality() < minNarrowingLineQuality)
            continue;
        const bool coversLeft = line->Left() <= white.left;
        const bool coversRight = line->Right() >= white.right;
        if (coversLeft && coversRight)
            return {};
        if (coversRight)
            white.right = line->Rect().left;
        else if (coversLeft)
            white.left = line->Rect().right;
    }
    return white;
}

void CKeyValuePageGenerator::addVerticalExplicitCauses(CSplits& causes, const CSRect& area) const
{
    // Black rules may lie up to half a line height outside the area, so a border slightly inside
    // the text is still found; the other kinds must fit in the area itself.
    const CSRect nearby = area.Inflated(lineHeight / 2, 0) & Context().GetRect();
    addCausesWithin(causes, objects().VertBlackSeparators(), nearby, area, SC_BlackSeparator);
    addCausesWithin(causes, objects().VertDottedSeparators(), area, area, SC_DottedSeparator);
    addCausesWithin(causes, objects().VertGradientSeparators(), area, area, SC_GradientSeparator);
}

void CKeyValuePageGenerator::addHorizontalExplicitCauses(CSplits& causes, const CSRect& area) const
{
    // Unlike the vertical search, this asks for no containment: a rule that sticks out of the area
    // is cut to it.
    const auto add = [&](const auto& separators, TSplitCause cause) {
        for (const auto* separator : separators.GetRectObjects(area))
            causes.emplace_back(separator->Rect() & area, cause);
    };
    add(objects().HorzBlackSeparators(), SC_BlackSeparator);
    add(objects().HorzDottedSeparators(), SC_DottedSeparator);
    add(objects().HorzGradientSeparators(), SC_GradientSeparator);
}

// Takes the outermost row split out of the array if it can serve; else a hairline at y.
std::unique_ptr<CTableSplitPoint> CKeyValuePageGenerator::createHorzBorder(
    int y, bool isTop, CTableSplitPoints& rowSplits) const
{
    if (!rowSplits.empty()) {
        // Counts on the row splits running from top to bottom.
        const auto outermost = isTop ? rowSplits.begin() : std::prev(rowSplits.end());
        if (isHorzBorder(**outermost, isTop, y)) {
            // Moved out before the erase, which would otherwise destroy it. Erasing keeps the same
            // split from also standing as an inner row split.
            auto border = std::move(*outermost);
            rowSplits.erase(outermost);
            return border;
        }
    }

    // Two pixels high, so only a rule at the very edge of the region can replace the white
    // hairline.
    const CSRect hairline = rect.WithInterval(AX_Vertical, { y - 1, y + 1 });
    CSplits causes;
    addHorizontalExplicitCauses(causes, hairline);
    if (causes.empty())
        causes.emplace_back(hairline, SC_WhiteGap);
    return makeSplitPoint(false, causes);
}

// With a line height of 20 the split may lie up to 80 rows from the edge. Nothing with weight in
// the middle profile may stand between, or the border would cut that text off the table; what
// keeps to the outermost line height at either side does not count.
bool CKeyValuePageGenerator::isHorzBorder(const CTableSplitPoint& splitPoint, bool isTop, int y) const
{
    const int edge = rowOf(y);
    const int position = rowOf(splitPoint.GetPosition());
    const CInterval between = isTop ? CInterval(edge, position) : CInterval(position, edge);
    return between.Length() <= maxBorderOffset * lineHeight && isBlank(profile.middleProfile, between);
}

} // namespace Paginax
