#include "models/compound/splits/SplitChoice.h"

#include "toolset/geometry/Points.h"

namespace Paginax {
namespace {

// A horizontal gap of more interline distances than this beats any vertical one.
constexpr int wideHorzGap = 3;
// One of less than a single distance loses to a vertical gap so many times as wide.
constexpr rational narrowHorzGapRatio{ 3, 2 };
// A vertical gap with no more line heights of text on both sides must be so many times as wide as the horizontal one.
constexpr int shortVertGapHeight = 15;
constexpr int shortVertGapRatio = 2;
// The halves of a straight horizontal gap span no more than so many times the narrower one.
constexpr int maxStraightGapSpan = 2;

// The penalty rises from the first to the second over one interline distance, and is lifted beyond so many.
constexpr rational noGapPenalty{ 9, 10 };
constexpr rational usualGapPenalty{ 95, 100 };
constexpr int freeGapWidth = 5;

bool isSuspiciouslyCloseToEdge(const CSimpleSplit& split)
{
    return split.MinToEdgeDistance() < std::max(split.Area().LineHeight(), split.Area().Root().LineHeight());
}

// A rule crosses the gap where another runs along it, as in a grid.
bool seemsToBreakTable(const CSimpleSplit& split)
{
    for (const CSeparatorVariant& pinking : split.GetPinkingSeparators()) {
        for (const CSeparatorVariant& along : split.GetAlongSeparators()) {
            if (!pinking.IsWhiteSeparator() && !along.IsWhiteSeparator()
                && pinking.GetRect().SharesPixels(along.GetRect()))
                return true;
        }
    }
    return false;
}

// Whether the first is the one without the fault; no verdict when both or neither have it.
std::optional<bool> preferWithout(
    bool (*hasFault)(const CSimpleSplit&), const CSimpleSplit& first, const CSimpleSplit& second)
{
    const bool isSecondFaulty = hasFault(second);
    return hasFault(first) == isSecondFaulty ? std::nullopt : std::optional(isSecondFaulty);
}

std::optional<bool> canPreferSplitByTableBreakPossibility(const CSimpleSplit& first, const CSimpleSplit& second)
{
    return preferWithout(seemsToBreakTable, first, second);
}

// A table that a split could pass through is taken for a fake, which confirms that split. Answers whether it is the
// vertical one; no verdict without such a table, or when one meets both.
std::optional<bool> verifySplitsByFakeTables(const CSimpleSplit& horz, const CSimpleSplit& vert)
{
    const auto tablesCutBy = [](const CSimpleSplit& split) {
        return split.Area().GetPageAreaObjects({ PAOT_Table }, split.GetRect());
    };
    const auto cutByHorz = tablesCutBy(horz);
    if (std::ranges::any_of(cutByHorz, [&](const auto* table) { return table->Overlaps(vert.GetRect()); }))
        return std::nullopt;
    if (!cutByHorz.empty())
        return false;
    return tablesCutBy(vert).empty() ? std::nullopt : std::optional(true);
}

// Whether the horizontal gap runs at one height between lines on both sides of the vertical one.
bool continuesAcross(const CSimpleSplit& horz, const CSimpleSplit& vert)
{
    const CSRect& rect = horz.Area().Rect();
    const CSInterval left = horz.CalcHorzSplitGap({ rect.left, vert.Gap().start });
    const CSInterval right = horz.CalcHorzSplitGap({ vert.Gap().end, rect.right });
    return !left.IsEmpty() && !right.IsEmpty()
        && (left | right).Length() <= maxStraightGapSpan * std::min(left.Length(), right.Length());
}

bool isHorzSplitBetterThanVert(const CSimpleSplit& horz, const CSimpleSplit& vert)
{
    if (const auto verdict = canPreferSplitByTableBreakPossibility(horz, vert))
        return *verdict;

    const CPageArea& area = horz.Area();
    const int horzGap = horz.Gap().Length();
    const int vertGap = vert.Gap().Length();
    if (horzGap > wideHorzGap * area.InterlineDistance())
        return true;
    if (horzGap < area.InterlineDistance() && vertGap > narrowHorzGapRatio * horzGap)
        return false;
    if (vert.GetEffectiveHeight() <= shortVertGapHeight * area.LineHeight() && vertGap < shortVertGapRatio * horzGap)
        return true;
    return continuesAcross(horz, vert) && !verifySplitsByFakeTables(horz, vert).value_or(false);
}

} // namespace

bool IsFirstSplitBetter(const CSimpleSplit& first, const CSimpleSplit& second)
{
    if (const auto verdict = preferWithout(isSuspiciouslyCloseToEdge, first, second))
        return *verdict;
    if (first.IsVertical() != second.IsVertical())
        return first.IsVertical() ? !isHorzSplitBetterThanVert(second, first)
                                  : isHorzSplitBetterThanVert(first, second);
    if (const auto verdict = canPreferSplitByTableBreakPossibility(first, second))
        return *verdict;
    return first.CalcEffectiveWidth() > second.CalcEffectiveWidth();
}

int FindBestSplitIndex(const CPointerArray<CSimpleSplit>& splits)
{
    int best = NotFound;
    for (int i = 0; i < SizeOf(splits); ++i) {
        if (best == NotFound || !IsFirstSplitBetter(*splits[best], *splits[i]))
            best = i;
    }
    return best;
}

CQuality CalcSplitPenalty(const CSimpleSplit& split)
{
    const rational width(split.CalcEffectiveWidth(), split.Area().InterlineDistance());
    if (width > freeGapWidth)
        return BestQuality;
    return CQuality::FromRatio(
        noGapPenalty + (usualGapPenalty - noGapPenalty).Reduced() * std::min(width, rational(1)));
}

std::array<CPtr<const Image::IRegion>, 2> SplitBySimpleSplit(const CSimpleSplit& split)
{
    const CPageArea& area = split.Area();
    const CSInterval cut = split.KernelGap().IsEmpty() ? split.Gap() : split.KernelGap();
    const int reach =
        std::min(cut.Length(), FromPunctsToPixels(CFoundBlock::GetMaxExpansionInPuncts(), area.Resolution()));
    const auto partUpTo = [&](TSide side, int position) {
        const auto part = area.GetRegion()->Intersected(area.Rect().WithSide(side, position));
        VEXO_ASSUME(!part->IsEmpty());
        return part;
    };
    return { partUpTo(EndSide(split.AcrossAxis()), cut.start + reach),
        partUpTo(StartSide(split.AcrossAxis()), cut.end - reach) };
}

} // namespace Paginax
