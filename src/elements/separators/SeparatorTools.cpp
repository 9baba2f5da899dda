/*
 * Tests how a separator lies to other page content by comparing pixels. For a word, both regions
 * are turned so that the rule runs downward, and the rows just beyond its two ends are searched
 * for touching strokes. For a region, the shared area is divided by the separator's own area.
 */
#include "elements/separators/SeparatorTools.h"

#include "elements/separators/SeparatorVariant.h"
#include "toolset/geometry/RegionPredicates.h"

#include <paginax/platform/objects/WordFragment.h>

namespace Paginax::SeparatorTools {
namespace {

constexpr rational minShareInsideRegion{ 1, 2 };

bool hasStrokeIntersection(const Image::CRleStroke* line, Image::CRleStroke stroke)
{
    VEXO_ASSUME(line != nullptr && !stroke.IsSentinel());
    // Both comparisons are strict, so strokes 10 to 20 and 20 to 30 do not meet.
    return std::ranges::any_of(Image::Strokes(line),
        [&](Image::CRleStroke other) { return other.End > stroke.Start && other.Start < stroke.End; });
}

// The object's pixels, turned so that the given axis runs downward.
CPtr<const Image::IRegion> uprightRegion(const CPageObject& object, TAxis axis)
{
    const CPtr<const Image::IRegion> region = object.GetRegion();
    if (axis == AX_Vertical)
        return region;
    return region->Transposed();
}

template<class Object>
rational shareInsideRegion(const Object& object, const Image::IRegion* region, const CSRect& regionRect)
{
    return { ObjectRegionIntersectionArea(object, region, regionRect), GetObjectArea(object) };
}

} // namespace

bool LooksLikeContinuation(const CBlackSeparator& separator, const CWordFragment& wordFragment)
{
    const TAxis across = CrossAxis(separator.Axis());
    // Compares only rectangles, which spares turning the regions of words that lie beside the
    // rule.
    if (!separator.Rect().Interval(across).Intersects(wordFragment.Rect().Interval(across)))
        return false;

    const auto rule = uprightRegion(separator, separator.Axis());
    const auto word = uprightRegion(wordFragment, separator.Axis());
    const CInterval ruleRows = rule->SurroundingRect().VertInterval();
    const CInterval wordRows = word->SurroundingRect().VertInterval();
    const auto touches = [&](int ruleRow, int wordRow) {
        // The word's row is checked first, so GetLine is not asked for a row outside the word. For
        // a rule on rows 100 to 200, the word's rows 99 and 200 are tried.
        return wordRows.Contains(wordRow) && hasStrokeIntersection(word->GetLine(wordRow), *rule->GetLine(ruleRow));
    };
    return touches(ruleRows.start, ruleRows.start - 1) || touches(ruleRows.end - 1, ruleRows.end);
}

bool IsMostlyInsideRegion(const CSeparatorVariant& separator, const Image::IRegion* region, const CSRect& regionRect)
{
    const rational share = separator.IsBlackSeparator()
        ? shareInsideRegion(*separator.GetBlackSeparator(), region, regionRect)
        : shareInsideRegion(separator.GetRect(), region, regionRect);
    // The limit itself passes: 50 of 100 pixels is enough, 49 is not.
    return share >= minShareInsideRegion;
}

} // namespace Paginax::SeparatorTools
