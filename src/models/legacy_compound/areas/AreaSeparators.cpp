/*
 * Gathers the separators of a rectangle as one list of variants, and answers questions on such
 * variants: whether one meets a region, crosses others of a given direction, or belongs to the
 * same table as another.
 */
#include "models/legacy_compound/areas/AreaSeparators.h"

#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/ArrayExt.h"

#include <algorithm>

namespace Paginax::Legacy {
namespace {

// The rules of a table end together, and have room for text between them. In line heights.
constexpr rational tableRuleEndsTolerance{ 1, 2 };
constexpr int minTableRulesDistance = 3;

// Compares bounding rectangles only. A separator that is itself in the list and has the axis asked
// for counts as crossed.
bool crossesAny(const CSeparatorVariant& separator, const CSeparators& others, TAxis axis)
{
    return std::ranges::any_of(others, [&](const CSeparatorVariant& other) {
        return other.Axis() == axis && other.Rect().Intersects(separator.Rect());
    });
}

} // namespace

CSeparators collectSeparators(const IExtractedObjects& objects, const CSRect& rect, CSeparatorsChoice choice)
{
    CSeparators result;
    for (const CSeparatorKinds kind : { CSeparatorKinds{ .black = true }, CSeparatorKinds{ .dotted = true },
             CSeparatorKinds{ .gradient = choice.gradient } }) {
        if (choice.horizontal)
            AppendArray(FillHorzSeparatorVariants(&objects, rect, kind), result);
        if (choice.vertical)
            AppendArray(FillVertSeparatorVariants(&objects, rect, kind), result);
    }
    for (const CSeparatorVariant& separator : result)
        VEXO_ASSUME(separator.IsVertical() ? choice.vertical : choice.horizontal);
    // White separators come last and only as vertical ones. They are added even when
    // choice.vertical is false, so they have to stay behind the check above, which would fail on
    // them.
    AppendArray(FillVertSeparatorVariants(&objects, rect, { .white = choice.white }), result);
    return result;
}

bool hasIntersection(const CSeparatorVariant& separator, const Image::IRegion* region, const CSRect& rect)
{
    // A black separator is tested by its underlying object, the other kinds by the variant itself.
    return separator.IsBlackSeparator() ? HasObjectRegionIntersection(separator.GetBlackSeparator(), region, rect)
                                        : HasRegionIntersection(separator, region, rect);
}

bool hasIntersectionWithVertSeparators(const CSeparatorVariant& separator, const CSeparators& others)
{
    return crossesAny(separator, others, AX_Vertical);
}

bool hasIntersectionWithHorzSeparators(const CSeparatorVariant& separator, const CSeparators& others)
{
    return crossesAny(separator, others, AX_Horizontal);
}

bool AreRulesOfOneTable(const CSeparatorVariant& first, const CSeparatorVariant& second, int lineHeight)
{
    // For a line height of 25 the ends may differ by 12, as 12.5 is truncated, and the rules must
    // lie at least 75 apart.
    return CSeparatorVariant::AreSeparatorsParallel(
        first, second, tableRuleEndsTolerance.TruncOf(lineHeight), minTableRulesDistance * lineHeight);
}

} // namespace Paginax::Legacy
