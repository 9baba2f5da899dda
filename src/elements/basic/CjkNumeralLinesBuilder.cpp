/*
 * Takes the remaining numeral with the lowest top edge as an anchor, gathers those level with it
 * into a line, and repeats until none is left. A second pass then settles which lines stay where
 * their rows overlap.
 */
#include "elements/basic/CjkNumeralLinesBuilder.h"

#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

// From a quarter to three quarters of the way down.
CInterval middleHalf(const CCjkNumeral& numeral)
{
    const CSRect& rect = numeral.GetApproximateFullRect();
    return { (3 * rect.top + rect.bottom) / 4, (rect.top + 3 * rect.bottom) / 4 };
}

CPointerArray<CCjkNumeralLine> buildLines(CArray<const CCjkNumeral*> numerals)
{
    SortByTop(numerals);
    CPointerArray<CCjkNumeralLine> lines;
    while (!numerals.empty()) {
        const CCjkNumeral* anchor = numerals.back();
        const int anchorRow = middleHalf(*anchor).end;
        // An anchor from 100 to 140 gives row 130: a numeral from 110 to 150 has the middle 120 to
        // 140 and joins, one from 90 to 130 does not. The anchor's own middle ends at that row and
        // fails the strict test, so it is named outright; otherwise the loop would never end.
        const auto members = ExtractIf(numerals, [&](const CCjkNumeral* numeral) {
            const CInterval middle = middleHalf(*numeral);
            return numeral == anchor || (middle.start < anchorRow && anchorRow < middle.end);
        });
        lines.push_back(std::make_unique<CCjkNumeralLine>());
        for (const CCjkNumeral* numeral : members | std::views::reverse)
            lines.back()->AddCjkNumeral(numeral);
    }
    return lines;
}

void filterLinesByIntersection(CPointerArray<CCjkNumeralLine>& lines)
{
    for (int later = SizeOf(lines) - 1; later > 0; --later) {
        for (int earlier = later - 1; earlier >= 0 && lines[later] != nullptr; --earlier) {
            if (lines[earlier] != nullptr && lines[later]->OverlapsVertically(lines[earlier]->Rect()))
                lines[lines[earlier]->Height() < lines[later]->Height() ? earlier : later].reset();
        }
    }
    std::erase(lines, nullptr);
}

} // namespace

CCjkNumeralLinesBuilder::CCjkNumeralLinesBuilder(const CPointerArray<CCjkNumeral>& numerals, int /*resolution*/)
    : numerals(numerals)
{
}

void CCjkNumeralLinesBuilder::Build(CPointerArray<CCjkNumeralLine>& lines) const
{
    lines = buildLines(Mapped(numerals, [](const auto& numeral) -> const CCjkNumeral* { return numeral.get(); }));
    filterLinesByIntersection(lines);
}

} // namespace Paginax
