#include "models/multi_column/ParallelSeparatorsSets.h"

#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax::MultyColumn {
namespace {

// All in line heights.
constexpr rational endsTolerance{ 1, 2 };
constexpr int minRulesDistance = 3;
// A rule spans its set when its ends come this close to the set's.
constexpr int spanTolerance = 2;

} // namespace

CParallelSeparatorsSets::CParallelSeparatorsSets(const IExtractedObjects& objects, const CSRect& rect, int lineHeight)
    : lineHeight(lineHeight)
{
    const auto rules = ItemsInside(
        FillHorzSeparatorVariants(&objects, rect, { .black = true, .dotted = true, .gradient = true }), rect);
    for (int i = 0; i < SizeOf(rules); ++i) {
        VEXO_ASSUME(!rules[i].IsVertical());
        CArray<CSeparatorVariant> set{ rules[i] };
        for (const CSeparatorVariant& later : std::span(rules).subspan(i + 1)) {
            if (CSeparatorVariant::AreSeparatorsParallel(rules[i].Rect(), later.Rect(), false,
                    endsTolerance.TruncOf(lineHeight), minRulesDistance * lineHeight))
                set.push_back(later);
        }
        if (set.size() > 1) {
            AppendArray(set, separators);
            setRects.push_back(GetBoundingRect(set));
        }
    }
}

bool CParallelSeparatorsSets::ConflictsWithParallelSeparators(int x) const
{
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
        return !bounds.Contains(rule) && setRect.Contains(rule) && Inset(setRect, SD_Left, rule) <= tolerance
            && Inset(setRect, SD_Right, rule) <= tolerance && column->HasIntersection(rule);
    });
}

} // namespace Paginax::MultyColumn
