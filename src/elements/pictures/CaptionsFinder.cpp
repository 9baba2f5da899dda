/*
 * Places paragraphs relative to an area and builds a caption on one side of it from those that lie
 * there. The static functions narrow a list of paragraphs to candidates for several areas; a
 * finder made for one area then picks from them. Each search first checks that no paragraph given
 * to the constructor blocks its side. Blocking, candidates and side captions all rest on
 * placementOf, so a change there shifts them together.
 */
#include "elements/pictures/CaptionsFinder.h"

#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"

namespace Paginax {
namespace {

using CParagraph = CParagraphDocumentModelObject;
using CParagraphs = CCaptionsFinder::CParagraphs;

// A caption is short; anything longer next to a picture is body text.
constexpr int maxCaptionLines = 3;
// How far a header or a footer may stick out at the sides of its area. In units.
constexpr int maxOverhang = 2;
// A side caption within this many units counts as near.
constexpr int maxSideCaptionDistance = 8;

// How far below its area a footer may stand, in units: body text nearest, headings furthest. A header may stand a unit
// further off than a footer.
constexpr int maxFooterGapOfBodyText = 2;
constexpr int maxFooterGapOfHeading = 4;
constexpr int maxFooterGap = 3;
constexpr int extraHeaderGap = 1;

int maxCaptionGap(TParagraphType type, TSide side)
{
    const int footerGap = type == PT_MainText ? maxFooterGapOfBodyText
        : type == PT_Header                   ? maxFooterGapOfHeading
                                              : maxFooterGap;
    return side == SD_Top ? footerGap + extraHeaderGap : footerGap;
}

// The side is the top or the bottom, here and in the next function.
bool isLineBeyond(const CLineDocumentModelObject& line, const CSRect& rect, TSide side)
{
    // The middle of the line has to clear the edge too, so less than half its height may reach in.
    // With a top edge at 100, a line from 80 to 110 has its middle at 95 and passes if its upper
    // line is also above 100.
    const int middle = line.Rect().CenterY();
    return side == SD_Top ? std::max(middle, line.GetUpperLine()) < rect.top
                          : std::min(middle, line.GetBaseLine()) > rect.bottom;
}

bool isParagraphBeyond(const CParagraph& paragraph, const CSRect& rect, TSide side)
{
    // Where the rectangles overlap, the lines decide one by one, so a caption whose descenders dip
    // into a picture still counts.
    if (GapBeyond(rect, side, paragraph.Rect()) >= 0)
        return true;
    return !paragraph.IsVertical()
        && std::ranges::all_of(paragraph.GetLines(), [&](const auto& line) { return isLineBeyond(*line, rect, side); });
}

enum TPlacement { P_Apart, P_AboveOrBelow, P_Beside, P_Across };

// Above and below are settled first, so P_Beside and P_Across are left for paragraphs that clear
// neither the top nor the bottom edge. One above the area but out of its column is P_Apart.
TPlacement placementOf(const CParagraph& paragraph, const CSRect& rect)
{
    const bool isInColumn = paragraph.OverlapsHorizontally(rect);
    if (isParagraphBeyond(paragraph, rect, SD_Top) || isParagraphBeyond(paragraph, rect, SD_Bottom))
        return isInColumn ? P_AboveOrBelow : P_Apart;
    return isInColumn ? P_Across : P_Beside;
}

CParagraphs findCandidates(CCaptionsFinder::CAreas areas, const CParagraphs& paragraphs, TPlacement wanted)
{
    return Filtered(paragraphs, [&](const CParagraph* paragraph) {
        const auto placements = Mapped(areas, [&](auto area) { return placementOf(*paragraph, area->Rect()); });
        // One area in the wanted placement is enough, but so is one area underneath to drop the
        // paragraph: text below one picture that lies on another is no candidate.
        return HasItem(placements, wanted) && !HasItem(placements, P_Across);
    });
}

// Read from outside inward, a line beyond the edge is followed by one that is not.
bool crossesEdge(const CParagraph& paragraph, const CSRect& rect, TSide side)
{
    const auto isBeyond = [&](const auto& line) { return isLineBeyond(*line, rect, side); };
    // The lines have to run outward from the area, hence the reversal at the top. Marked in, out,
    // out they are not partitioned and cross the edge; all in or all out do not cross it.
    const auto& lines = paragraph.GetLines();
    return side == SD_Top ? !std::ranges::is_partitioned(lines | std::views::reverse, isBeyond)
                          : !std::ranges::is_partitioned(lines, isBeyond);
}

} // namespace

CCaptionsFinder::CCaptionsFinder(const CRectangularArea& area, const CParagraphs& paragraphs, int unit)
    : area(area)
    , paragraphs(paragraphs)
    , unit(unit)
{
}

CParagraphs CCaptionsFinder::FindPossibleHeaderOrFooter(CAreas areas, const CParagraphs& paragraphs)
{
    return findCandidates(areas, paragraphs, P_AboveOrBelow);
}

CParagraphs CCaptionsFinder::FindPossibleLeftOrRightCaption(CAreas areas, const CParagraphs& paragraphs)
{
    return findCandidates(areas, paragraphs, P_Beside);
}

bool CCaptionsFinder::FindHeader(const CParagraphs& candidates, CParagraphs& header) const
{
    header = shouldFindHeaderOrFooter(SD_Top) ? findHeaderOrFooter(candidates, SD_Top) : CParagraphs();
    return !header.empty();
}

bool CCaptionsFinder::FindFooter(const CParagraphs& candidates, CParagraphs& footer) const
{
    footer = shouldFindHeaderOrFooter(SD_Bottom) ? findHeaderOrFooter(candidates, SD_Bottom) : CParagraphs();
    return !footer.empty();
}

bool CCaptionsFinder::FindLeftCaption(const CParagraphs& candidates, CParagraphs& left) const
{
    left = shouldFindSideCaption() ? findSideCaption(candidates, SD_Left) : CParagraphs();
    return !left.empty();
}

bool CCaptionsFinder::FindRightCaption(const CParagraphs& candidates, CParagraphs& right) const
{
    right = shouldFindSideCaption() ? findSideCaption(candidates, SD_Right) : CParagraphs();
    return !right.empty();
}

void CCaptionsFinder::FindHeaderAndFooter(const CParagraphs& candidates, CParagraphs& header, CParagraphs& footer) const
{
    FindHeader(candidates, header);
    FindFooter(candidates, footer);
}

bool CCaptionsFinder::FindLeftAndRightCaption(
    const CParagraphs& candidates, CParagraphs& left, CParagraphs& right) const
{
    FindLeftCaption(candidates, left);
    return FindRightCaption(candidates, right);
}

void CCaptionsFinder::FilterNonDuplicatedParagraphs(CParagraphs& paragraphs)
{
    // Counting needs the untouched list until the loop ends. A, B, A, C, B becomes A, B.
    CParagraphs repeated;
    for (const auto& paragraph : paragraphs) {
        if (std::ranges::count(paragraphs, paragraph) > 1 && !HasItem(repeated, paragraph))
            repeated.push_back(paragraph);
    }
    paragraphs = std::move(repeated);
}

bool CCaptionsFinder::shouldFindHeaderOrFooter(TSide side) const
{
    // Text that starts above the area and runs on over it rules out a header, yet leaves the
    // footer open.
    return std::ranges::none_of(paragraphs, [&](const CParagraph* paragraph) {
        return placementOf(*paragraph, area.Rect()) == P_Across && crossesEdge(*paragraph, area.Rect(), side);
    });
}

bool CCaptionsFinder::shouldFindSideCaption() const
{
    return std::ranges::none_of(
        paragraphs, [&](const CParagraph* paragraph) { return placementOf(*paragraph, area.Rect()) == P_Across; });
}

// The nearest paragraph, with those that follow it as closely as it follows the area.
CParagraphs CCaptionsFinder::findHeaderOrFooter(const CParagraphs& candidates, TSide side) const
{
    // One vertical candidate ends the search, even one on another side, as this comes before the
    // filter.
    if (std::ranges::any_of(candidates, &CParagraph::IsVertical))
        return {};
    CParagraphs outward = Filtered(candidates, [&](const CParagraph* candidate) {
        return candidate->OverlapsHorizontally(area.Rect()) && isParagraphBeyond(*candidate, area.Rect(), side);
    });
    if (outward.empty())
        return {};
    // Sorted by the edge that faces the area, the nearest comes first below it but last above it,
    // hence the reversal. The rest relies on front() being the nearest.
    SortBySide(outward, OppositeSide(side));
    if (side == SD_Top)
        std::ranges::reverse(outward);

    const CParagraph& nearest = *outward.front();
    // The gap is negative when a paragraph was accepted by its lines although its rectangle
    // overlaps the edge.
    const int gap = std::max(GapBeyond(area.Rect(), side, nearest.Rect()), 0);
    if (gap > maxCaptionGap(nearest.GetParagraphType(), side) * unit)
        return {};

    CParagraphs caption{ outward.front() };
    // The first gap also limits each later step. With a unit of 20, body text 30 below the area is
    // within its limit of 40; a next paragraph 25 lower joins, and one 35 below that ends the
    // chain.
    for (const CParagraph* next : outward | std::views::drop(1)) {
        if (next->IsInverted() != nearest.IsInverted() || GapBeyond(caption.back()->Rect(), side, next->Rect()) > gap)
            break;
        caption.emplace_back(next);
    }
    // A chain that is too long is rejected, not shortened: two paragraphs of two lines each give
    // no caption at all.
    const int linesCount = SumOf(caption, [](const CParagraph* paragraph) { return SizeOf(paragraph->GetLines()); });
    if (linesCount > maxCaptionLines
        || !std::ranges::all_of(caption, [&](const CParagraph* paragraph) { return fitsHeaderOrFooter(*paragraph); }))
        return {};
    if (side == SD_Top)
        std::ranges::reverse(caption);
    return caption;
}

bool CCaptionsFinder::fitsHeaderOrFooter(const CParagraph& paragraph) const
{
    return paragraph.GetLineHeight() >= unit / 2 && area.ContainsHorizontally(paragraph.Rect(), maxOverhang * unit);
}

CParagraphs CCaptionsFinder::findSideCaption(const CParagraphs& candidates, TSide side) const
{
    const auto distanceOf = [&](const CParagraph* paragraph) {
        return GapBeyond(area.Rect(), side, paragraph->Rect());
    };
    CParagraphs caption = Filtered(candidates, [&](const CParagraph* candidate) {
        return placementOf(*candidate, area.Rect()) == P_Beside && distanceOf(candidate) >= 0;
    });
    if (std::ranges::any_of(caption, &CParagraph::IsVertical))
        return {};

    SortByTop(caption);
    // Each paragraph must end lower than the one before it; two side by side with the same bottom
    // void the whole caption.
    const auto breaksStack = [](const CParagraph* upper, const CParagraph* lower) {
        return lower->IsInverted() != upper->IsInverted() || lower->Bottom() <= upper->Bottom();
    };
    if (std::ranges::adjacent_find(caption, breaksStack) != caption.end())
        return {};

    // Much text that mostly keeps its distance is a column of its own.
    const int totalHeight = SumOf(caption, HeightOf);
    const int nearHeight = SumOf(caption, [&](const CParagraph* paragraph) {
        return distanceOf(paragraph) < maxSideCaptionDistance * unit ? paragraph->Height() : 0;
    });
    // Beside an area 400 high, with a unit of 20, paragraphs 200 high in all pass at any distance;
    // 300 pass only if 150 or more of that lies closer than 160. Without candidates both sums are
    // 0 and the empty list is returned.
    return 2 * totalHeight <= area.Height() || totalHeight <= 2 * nearHeight ? caption : CParagraphs();
}

} // namespace Paginax
