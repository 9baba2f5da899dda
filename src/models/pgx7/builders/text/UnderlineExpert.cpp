/*
 * Deletes from a list of separators the short horizontal rules that text stands on. A rule goes
 * when enough text lies along its top and no black vertical separator is near it. The text comes
 * from the borrowed list, the verticals from the separator list itself, and both walks rely on the
 * order by top.
 */
#include "models/pgx7/builders/text/UnderlineExpert.h"

#include "models/pgx7/builders/ObjectTools.h"

namespace Pgx7 {
namespace {

// Text stands on more than this share of an underline, and at most so many pixels above it.
constexpr rational minUnderlinedShare{ 4, 5 };
constexpr int textTolerance = 2;

bool intersectsWithVerticals(const CImageObject& rule)
{
    const auto isNear = [&](const CImageObject& other) {
        return other.HasAny(IOT_BLACK_VERT_SEPARATOR) && rule.Overlaps(other, 2 * other.Width(), 2 * rule.Height());
    };
    // A tall vertical may start far above the rule, so the walk back has no limit.
    for (const CImageObject* earlier = rule.Prev(); earlier != nullptr; earlier = earlier->Prev()) {
        if (isNear(*earlier))
            return true;
    }
    return std::ranges::any_of(DownTo(rule.Next(), rule.Bottom() + 4 * rule.Height()), isNear);
}

} // namespace

void CUnderlineExpert::RemoveUnderlines(CImageObjectList& separators, int maxLength) const
{
    separators.DeleteIf([&](const CImageObject& rule) {
        return rule.HasAny(IOT_BLACK_HOR_SEPARATOR) && rule.Width() <= maxLength
            && getOverlappingTextLength(rule) > minUnderlinedShare * rule.Width() && !intersectsWithVerticals(rule);
    });
}

int CUnderlineExpert::getOverlappingTextLength(const CImageObject& separator) const
{
    int length = 0;
    for (const CImageObject& text : DownTo(objects, separator.Top())) {
        // Text 40 wide on a rule 100 wide must overlap it by min(30, 50) = 30 pixels.
        const int minOverlap = std::min(3 * text.Width() / 4, separator.Width() / 2);
        if (text.HasAny(IOT_LINE_FRAGMENT_SMALL_LETTER_TEXT) && text.Overlaps(separator, -minOverlap, textTolerance))
            length += text.Width();
    }
    return length;
}

} // namespace Pgx7
