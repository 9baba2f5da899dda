/*
 * Answers whether a rule, a gutter or a leader lies across the gap between two pieces of a row.
 * Each question pairs a filter for one kind of separator with a finer test of position, and hands
 * both to a walk over the list. The three walks are kept apart, since each holds its own kind.
 */
#include "models/pgx7/builders/text/RowSeparators.h"

namespace Pgx7 {
namespace {

using CWalk = CDownwardWalk<CImageObject>;

// Indexes the list at the first question.
template<class Holds>
const CWalk& walkOver(
    std::optional<CWalk>& walk, const CImageObjectList& list, Holds isHeld, int (*measure)(const CImageObject&))
{
    // The filter and the measure are used only when the walk is made, so each optional must be
    // asked with the same pair every time.
    if (!walk)
        walk.emplace(list, isHeld, measure, WE_AnyObject);
    return *walk;
}

int topOf(const CImageObject& object)
{
    return object.Top();
}

int bottomOf(const CImageObject& object)
{
    return object.Bottom();
}

} // namespace

CRowSeparators::CRowSeparators(const CImageObjectList& separators, const CImageObjectList& whiteSeparators)
    : separators(separators)
    , whiteSeparators(whiteSeparators)
{
}

bool CRowSeparators::HasRuleAcross(const CSRect& gap) const
{
    const auto isRule = [](const CImageObject& separator) { return separator.SeparatesAs(IOT_BLACK_VERT_SEPARATOR); };
    // For a gap 30 high the rule must be at least 60 tall; a shorter upright stroke does not part
    // the pieces.
    const auto parts = [&](const CImageObject& rule) {
        return rule.Bottom() >= gap.top && rule.OverlapsHorizontally(gap) && rule.Height() >= 2 * gap.Height();
    };
    return walkOver(rules, separators, isRule, bottomOf).AnyOf(gap.bottom, gap.top - 1, gap.left, gap.right, parts);
}

bool CRowSeparators::HasGutterAcross(const CSRect& gap, int margin) const
{
    const auto isGutter = [](const CImageObject& separator) { return separator.HasAny(IOT_WHITE_VERT_SEPARATOR); };
    const auto parts = [&](const CImageObject& gutter) { return gutter.Overlaps(gap, 0, -margin); };
    return walkOver(gutters, whiteSeparators, isGutter, bottomOf)
        .AnyOf(gap.bottom, gap.top + margin, gap.left, gap.right, parts);
}

bool CRowSeparators::HasLeaderAcross(const CSRect& row, const CSRect& gap) const
{
    const auto isLeader = [](const CImageObject& separator) {
        return separator.HasAll(IOT_BLACK_HOR_SEPARATOR | IOT_DOTTED_SEPARATOR);
    };
    // In a row 30 high, the leader must start less than 60 right of the gap's left end and finish
    // less than 60 short of its right end.
    const int reach = 2 * row.Height();
    const auto joins = [&](const CImageObject& leader) {
        return leader.Top() >= row.CenterY() && leader.OverlapsHorizontally(gap) && leader.Left() < gap.left + reach
            && leader.Right() > gap.right - reach;
    };
    return walkOver(leaders, separators, isLeader, topOf)
        .AnyOf(row.bottom, row.CenterY() - 1, gap.left, gap.right, joins);
}

} // namespace Pgx7
