#include "competition/comparators/TablePenalties.h"

#include "toolset/ranges/Selection.h"

#include <paginax/platform/base/Map.h>
#include <paginax/platform/objects/ExtractedObjects.h>

#include <array>
#include <ranges>

namespace Paginax {
namespace {

constexpr int minSplitsCount = 2;
constexpr CQuality minWordQuality{ 512 };
// Also how far a word may stick out of its cell.
constexpr int minWordHeightInPuncts = 5;
constexpr int maxTextElongation = 5;

// The points of a lost cell, by the numbers of like cells in its row and in its column.
int pointsOfCell(int fewer, int more)
{
    constexpr int largeGridPoints = 5;
    constexpr int smallGridPoints = 3;
    if (fewer >= 4)
        return largeGridPoints;
    return fewer == 3 || (fewer == 2 && more >= 5) ? smallGridPoints : 0;
}

struct CCellInfo {
    // Around the words' parts in the cell.
    CSRect TextRect;
    bool HasCutWord = false;
};

class CCellsSurvey {
public:
    CCellsSurvey(const CFoundTableBlock& table, const IExtractedObjects& objects)
        : table(table)
        , objects(objects)
    {
    }

    const CCellInfo& getCellInfo(const CFoundTableCell& cell)
    {
        const CCellInfo* known = infos.Lookup(&cell);
        return known != nullptr ? *known : infos.Add(&cell, calcCellInfo(cell));
    }

    // The cells with clean text in line with this one, both ways along the axis.
    int getSameCellsCount(const CFoundTableCell& cell, TAxis axis)
    {
        return getSameCellsCount(cell, StartSide(axis)) + getSameCellsCount(cell, EndSide(axis));
    }

private:
    const CFoundTableBlock& table;
    const IExtractedObjects& objects;
    CMap<const CFoundTableCell*, CCellInfo> infos;
    // The counts already known, for each side.
    std::array<CMap<const CFoundTableCell*, int>, AllSides.size()> sameCounts;

    CCellInfo calcCellInfo(const CFoundTableCell& cell) const;
    int getSameCellsCount(const CFoundTableCell& cell, TSide side);
};

CCellInfo CCellsSurvey::calcCellInfo(const CFoundTableCell& cell) const
{
    const CSRect rect = table.GetCellRect(cell);
    const int minHeight = FromPunctsToPixels(minWordHeightInPuncts, objects.Resolution());
    CCellInfo info;
    for (const CWordFragment* word : objects.WordFragments().GetRectObjects(rect)) {
        if (word->TextQuality() < minWordQuality || word->Height() < minHeight)
            continue;
        const CSRect inside = word->Rect() & rect;
        info.TextRect |= inside;
        for (const TAxis axis : AllAxes)
            info.HasCutWord |=
                std::min(inside.Length(axis), word->Rect().Length(axis) - inside.Length(axis)) > minHeight;
    }
    return info;
}

// A cell's count is that of its sole neighbour in the band, plus one when the neighbour's text is clean. A walk stops
// where an earlier one passed, so that every row and column of a large grid is walked once and not once for each cell.
int CCellsSurvey::getSameCellsCount(const CFoundTableCell& cell, TSide side)
{
    const TAxis across = CrossAxis(AxisOf(side));
    const auto bandOf = [&](const CFoundTableCell& member) {
        return std::pair(member.GetBorderId(StartSide(across)), member.GetBorderId(EndSide(across)));
    };
    CMap<const CFoundTableCell*, int>& known = sameCounts[side];
    // The cells passed, each with whether its neighbour counts.
    CArray<std::pair<const CFoundTableCell*, bool>> passed;
    int count = 0;
    for (const CFoundTableCell* current = &cell;;) {
        if (const int* knownCount = known.Lookup(current)) {
            count = *knownCount;
            break;
        }
        const auto next = table.GetNeighbours(*current, side);
        if (next.size() != 1 || bandOf(*next.front()) != bandOf(*current)) {
            known.Add(current, 0);
            break;
        }
        const CCellInfo& info = getCellInfo(*next.front());
        passed.emplace_back(current, !info.TextRect.IsEmpty() && !info.HasCutWord);
        current = next.front();
    }
    for (const auto& [member, isNextClean] : passed | std::views::reverse) {
        count += isNextClean;
        known.Add(member, count);
    }
    return count;
}

} // namespace

int GetPenaltyForLostCells(
    const CFoundTableBlock& table, const CArray<CSRect>& covers, const IExtractedObjects& objects)
{
    // Against any cover at all, a table without a rectangle counts as kept.
    const CSRect& rect = table.GetSurroundingRect();
    if (std::min(table.GetHorzSplitPositionsCount(), table.GetVertSplitPositionsCount()) < minSplitsCount
        || std::ranges::any_of(covers, [&](const CSRect& cover) { return rect.IsEmpty() || cover.Contains(rect); }))
        return 0;

    CCellsSurvey survey(table, objects);
    int points = 0;
    for (const auto& cell : table.GetCells()) {
        if (std::ranges::any_of(
                covers, [&](const CSRect& cover) { return cover.SharesPixels(table.GetCellRect(*cell)); }))
            continue;
        const auto [text, hasCutWord] = survey.getCellInfo(*cell);
        if (hasCutWord)
            return 0;
        if (text.IsEmpty() || text.MaxDimension() > maxTextElongation * text.MinDimension())
            continue;
        const int inRow = survey.getSameCellsCount(*cell, AX_Horizontal);
        const int inColumn = survey.getSameCellsCount(*cell, AX_Vertical);
        points += pointsOfCell(std::min(inRow, inColumn), std::max(inRow, inColumn));
    }
    return points;
}

} // namespace Paginax
