/*
 * Gathers horizontal rules that are parallel and well apart into sets, and tells whether a gutter
 * or a column region would cut through one. The constructor pairs each rule with its later
 * parallels and keeps the rules and bounding rectangle of each set. The queries first look at
 * these rectangles, and for a column then at the rules themselves. Tolerances scale with the line
 * height.
 */
#include "models/multi_column/ParallelSeparatorsSets.h"

#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

#include <numeric>

namespace Paginax::MultyColumn {
namespace {

// All in line heights.
constexpr rational endsTolerance{ 1, 2 };
constexpr int minRulesDistance = 3;
// A rule spans its set when its ends come this close to the set's.
constexpr int spanTolerance = 2;

} // namespace

CArray<CArray<int>> FindLaterParallelRules(std::span<const CSRect> rules, int endsTolerance, int minDistance)
{
    // Parallel rules start within the tolerance of each other, so each rule seeks among those near its left end.
    CArray<int> byLeft(rules.size());
    // Sorts indices and not the rules, because the results refer to positions in the given list.
    std::iota(byLeft.begin(), byLeft.end(), 0);
    std::ranges::stable_sort(byLeft, {}, [&](int index) { return rules[index].left; });
    const auto leftOf = [&](int index) { return int{ rules[index].left }; };

    CArray<CArray<int>> later(rules.size());
    for (int index = 0; index < SizeOf(rules); ++index) {
        const int left = rules[index].left;
        // Both limits are exclusive: for a left end of 100 and a tolerance of 10, rules from 91 to
        // 109 are tried. With a tolerance of zero, first lies beyond last, so the loop has to
        // compare with less-than.
        const auto first = std::ranges::upper_bound(byLeft, left - endsTolerance, {}, leftOf);
        const auto last = std::ranges::lower_bound(byLeft, left + endsTolerance, {}, leftOf);
        for (auto other = first; other < last; ++other) {
            // Taking only later rules records each pair once and keeps a rule from pairing with
            // itself.
            if (*other > index
                && CSeparatorVariant::AreSeparatorsParallel(
                    rules[index], rules[*other], false, endsTolerance, minDistance))
                later[index].push_back(*other);
        }
        // The matches were found by their left ends, so the list's order has to be restored.
        std::ranges::sort(later[index]);
    }
    return later;
}

CParallelSeparatorsSets::CParallelSeparatorsSets(const IExtractedObjects& objects, const CSRect& rect, int lineHeight)
    : lineHeight(lineHeight)
{
    const auto rules = ItemsInside(
        FillHorzSeparatorVariants(&objects, rect, { .black = true, .dotted = true, .gradient = true }), rect);
    VEXO_ASSUME(std::ranges::none_of(rules, &CSeparatorVariant::IsVertical));
    const auto later = FindLaterParallelRules(
        Mapped(rules, &CSeparatorVariant::Rect), endsTolerance.TruncOf(lineHeight), minRulesDistance * lineHeight);
    for (int i = 0; i < SizeOf(rules); ++i) {
        // Each rule opens a set of its own, and one without partners is dropped. Three mutually
        // parallel rules give the sets {0, 1, 2} and {1, 2}.
        CArray<CSeparatorVariant> set{ rules[i] };
        for (const int other : later[i])
            set.push_back(rules[other]);
        if (set.size() > 1) {
            AppendArray(set, separators);
            setRects.push_back(GetBoundingRect(set));
        }
    }
}

bool CParallelSeparatorsSets::ConflictsWithParallelSeparators(int x) const
{
    // Near the ends a gutter is tolerated: with a set from 100 to 500 and a line height of 20,
    // only x from 121 to 479 conflicts.
    return std::ranges::any_of(
        setRects, [&](const CSRect& set) { return set.left + lineHeight < x && x < set.right - lineHeight; });
}

bool CParallelSeparatorsSets::HasConflictsWithParallelSeparators(const Image::IRegion* column) const
{
    return std::ranges::any_of(setRects, [&](const CSRect& set) {
        return set.SharesPixels(column->Rect()) && hasIntersectionsSeparatorsFromRect(column, set);
    });
}

bool CParallelSeparatorsSets::HaveConflictsWithParallelSeparators(
    const CArray<CPtr<const Image::IRegion>>& columns) const
{
    return std::ranges::any_of(columns, [&](const auto& column) { return HasConflictsWithParallelSeparators(column); });
}

bool CParallelSeparatorsSets::hasIntersectionsSeparatorsFromRect(
    const Image::IRegion* column, const CSRect& setRect) const
{
    const CSRect bounds = column->Rect();
    const int tolerance = spanTolerance * lineHeight;
    return std::ranges::any_of(separators, [&](const CSeparatorVariant& separator) {
        const CSRect& rule = separator.Rect();
        // The list holds the rules of all sets, so containment picks those in this one. A rule
        // wholly within the column's bounds is no conflict. Otherwise it counts if each end is
        // within two line heights of the set's and the column's actual shape touches it.
        return !bounds.Contains(rule) && setRect.Contains(rule) && Inset(setRect, SD_Left, rule) <= tolerance
            && Inset(setRect, SD_Right, rule) <= tolerance && column->HasIntersection(rule);
    });
}

} // namespace Paginax::MultyColumn
