#include "elements/tables/detection/filters/FullWidthFilter.h"

#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

// What stands closer to a table may be a part that it missed. In its line heights.
constexpr int sideMargin = 2;

// Objects are measured in letters: the line height, but no more than so many points.
constexpr int maxLetterSize = 8;
// One word of a letter's size and of this quality is essential.
constexpr CQuality essentialWordQuality{ 768 };
// Poorer ink is essential when it covers more squares of a letter.
constexpr int maxDirtArea = 8;
// Rules are essential when they are longer than the strip is wide, or half as long as it is high, and so many letters.
constexpr int maxHorzRulesLength = 2;
constexpr int maxVertRulesLength = 4;

bool hasEssentialWords(const CTableSearchArea& area, const CSRect& strip, int letterSize)
{
    const int minSize = letterSize / 2;
    std::int64_t dirtArea = 0;
    for (const CWordFragment* word : area.Objects()->WordFragments().GetRectObjects(strip)) {
        const CSRect& rect = word->Rect();
        if (rect.MaxDimension() < minSize || !IsObjectInsideRegion(word, area.Region(), area.Rect()))
            continue;
        const bool isSure = word->XObjectInfo() != nullptr || word->TextQuality() >= essentialWordQuality;
        if (isSure && rect.MaxDimension() >= letterSize && rect.MinDimension() >= minSize)
            return true;
        dirtArea += rect.Area();
    }
    return dirtArea > maxDirtArea * Square(letterSize);
}

int calculateRulesLength(const CTableSearchArea& area, const CSRect& strip, TAxis axis, int letterSize)
{
    const auto rules =
        FillSeparatorVariants(area.Objects(), strip, axis == AX_Vertical, { .black = true, .dotted = true });
    return SumOf(rules, [&](const CSeparatorVariant& rule) {
        const CSRect& rect = rule.GetRect();
        const bool counts =
            rect.MaxDimension() >= letterSize / 2 && strip.Contains(rect) && area.Region()->Contains(rect);
        return counts ? rect.Length(axis) : 0;
    });
}

bool hasEssentialObjectsInRect(const CTableSearchArea& area, const CSRect& strip, int lineHeight)
{
    const int letterSize = std::min(area.InPixels(maxLetterSize), lineHeight);
    const int maxHorzLength = std::max(strip.Width(), maxHorzRulesLength * letterSize);
    const int maxVertLength = std::max(strip.Height() / 2, maxVertRulesLength * letterSize);
    return hasEssentialWords(area, strip, letterSize)
        || calculateRulesLength(area, strip, AX_Horizontal, letterSize) > maxHorzLength
        || calculateRulesLength(area, strip, AX_Vertical, letterSize) > maxVertLength;
}

bool isHypothesisFullWide(const CTableSearchArea& area, const CTableStructure& table, int lineHeight)
{
    const CSRect withMargins = table.Rect().Inflated(sideMargin * table.GetLineHeight(), 0);
    return std::ranges::none_of(std::array{ SD_Left, SD_Right }, [&](TSide side) {
        const CSRect strip = withMargins.OuterStrip(side, Inset(area.Rect(), side, withMargins));
        return !strip.IsEmpty() && hasEssentialObjectsInRect(area, strip, lineHeight);
    });
}

bool isStandaloneTableWithExplicitBorders(const CTableSearchArea& area, const CTableStructure& table)
{
    return table.GetGridStructure().IsBoundExplicit()
        && std::ranges::all_of(area.FindOverlapsRules(table.Rect(), AX_Horizontal),
            [&](const CSeparatorVariant& rule) { return table.Rect().Contains(rule.GetRect()); });
}

} // namespace

void filterNotFullWideHypotheses(const CTableSearchArea& area, CTablesExtractor::CHypotheses& hypotheses)
{
    if (hypotheses.empty())
        return;
    const int lineHeight = calculateLineHeight(area, hypotheses);
    std::erase_if(hypotheses, [&](const CTablesExtractor::CHypothesis& hypothesis) {
        return !isStandaloneTableWithExplicitBorders(area, *hypothesis.Structure)
            && !isHypothesisFullWide(area, *hypothesis.Structure, lineHeight);
    });
}

int calculateLineHeight(const CTableSearchArea& area, const CTablesExtractor::CHypotheses& hypotheses)
{
    VEXO_ASSUME(!hypotheses.empty());
    const auto lineHeightOf = [&](const auto& hypothesis) { return area.CalculateLineHeight(*hypothesis.Structure); };
    return *WeightedMedianOf(hypotheses, lineHeightOf, AreaOf);
}

} // namespace Paginax
