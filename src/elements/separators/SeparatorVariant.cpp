/*
 * Wraps pointers to four kinds of separators as a kind tag plus a base pointer, and gathers such
 * references from a page's collections. The public constructors set the tag from the pointer's
 * type, and the typed getters rely on it to cast back. The rest works through the base class and
 * needs no knowledge of the kind.
 */
#include "elements/separators/SeparatorVariant.h"

#include <paginax/platform/objects/ExtractedObjects.h>

#include <array>
#include <cstdlib>

namespace Paginax {

CSeparatorVariant::CSeparatorVariant(TSeparatorType type, const CPageSeparator* separator)
    : type(type)
    , separator(separator)
{
    // All four public constructors delegate here, so this one check covers them.
    VEXO_ASSUME(separator != nullptr);
}

// The tag must name the parameter's own class, because the getters cast by the tag alone.
CSeparatorVariant::CSeparatorVariant(const CBlackSeparator* separator)
    : CSeparatorVariant(ST_Black, separator)
{
}

CSeparatorVariant::CSeparatorVariant(const CDottedSeparator* separator)
    : CSeparatorVariant(ST_Dotted, separator)
{
}

CSeparatorVariant::CSeparatorVariant(const CGradientSeparator* separator)
    : CSeparatorVariant(ST_Gradient, separator)
{
}

CSeparatorVariant::CSeparatorVariant(const CWhiteSeparator* separator)
    : CSeparatorVariant(ST_White, separator)
{
}

const CBlackSeparator* CSeparatorVariant::GetBlackSeparator() const
{
    // The static_cast checks nothing at run time, so the tag has to be tested before it. A null
    // variant fails here as well.
    VEXO_ASSUME(IsBlackSeparator());
    return static_cast<const CBlackSeparator*>(separator);
}

const CDottedSeparator* CSeparatorVariant::GetDottedSeparator() const
{
    VEXO_ASSUME(IsDottedSeparator());
    return static_cast<const CDottedSeparator*>(separator);
}

const CGradientSeparator* CSeparatorVariant::GetGradientSeparator() const
{
    VEXO_ASSUME(IsGradientSeparator());
    return static_cast<const CGradientSeparator*>(separator);
}

const CWhiteSeparator* CSeparatorVariant::GetWhiteSeparator() const
{
    VEXO_ASSUME(IsWhiteSeparator());
    return static_cast<const CWhiteSeparator*>(separator);
}

bool CSeparatorVariant::AreSeparatorsParallel(
    const CSRect& first, const CSRect& second, bool isVertical, int endsTolerance, int minDistance)
{
    const TAxis along = isVertical ? AX_Vertical : AX_Horizontal;
    const TAxis across = CrossAxis(along);
    // With a tolerance of 5, vertical lines from 100 to 500 and from 104 to 497 match, as their
    // ends differ by 4 and 3; a difference of 5 would fail. Centres at 50 and 80 then pass a
    // minimum distance of 20, but not one of 30.
    return std::abs(first.Start(along) - second.Start(along)) < endsTolerance
        && std::abs(first.End(along) - second.End(along)) < endsTolerance
        && std::abs(first.Center(across) - second.Center(across)) > minDistance;
}

bool CSeparatorVariant::AreSeparatorsParallel(
    const CSeparatorVariant& first, const CSeparatorVariant& second, int endsTolerance, int minDistance)
{
    // Orientations are compared first, so the first separator's flag can serve for both
    // rectangles.
    return first.IsVertical() == second.IsVertical()
        && AreSeparatorsParallel(first.GetRect(), second.GetRect(), first.IsVertical(), endsTolerance, minDistance);
}

CArray<CSeparatorVariant> FillSeparatorVariants(
    const IExtractedObjects* objects, const CSRect& rect, bool isVertical, CSeparatorKinds kinds)
{
    VEXO_ASSUME(objects != nullptr);
    CArray<CSeparatorVariant> separators;
    if (kinds.black)
        objects->BlackSeparators(isVertical).GetRectObjects(rect, separators);
    if (kinds.dotted)
        objects->DottedSeparators(isVertical).GetRectObjects(rect, separators);
    if (kinds.gradient)
        objects->GradientSeparators(isVertical).GetRectObjects(rect, separators);
    // A request for horizontal white separators is passed over without an error and adds nothing.
    if (kinds.white && isVertical)
        objects->VertWhiteSeparators().GetRectObjects(rect, separators);
    return separators;
}

CArray<CSeparatorVariant> FillVertSeparatorVariants(
    const IExtractedObjects* objects, const CSRect& rect, CSeparatorKinds kinds)
{
    return FillSeparatorVariants(objects, rect, true, kinds);
}

CArray<CSeparatorVariant> FillHorzSeparatorVariants(
    const IExtractedObjects* objects, const CSRect& rect, CSeparatorKinds kinds)
{
    return FillSeparatorVariants(objects, rect, false, kinds);
}

} // namespace Paginax

namespace Vexo {

CUnicodeString UnicodeStr(Paginax::TSeparatorType type)
{
    // The enum value is the index, so the names must keep the order of TSeparatorType; a new kind
    // needs its name at the same place.
    static constexpr std::array names{ L"Null", L"BlackSeparator", L"DottedSeparator", L"GradientSeparator",
        L"WhiteSeparator" };
    return At(names, type);
}

} // namespace Vexo
