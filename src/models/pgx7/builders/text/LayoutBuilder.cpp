/*
 * Decides whether two pieces of text that stand apart belong to one row. TryToMerge derives the
 * widest gap from the type size of both, then tries the line against a paragraph, and failing that
 * against a single line. Both ways end in isLineNearLine, which compares rows, heights and
 * separators; for a paragraph it is asked about each child until one fits. A paragraph is also
 * refused a line if the larger rectangle would newly cover too much else.
 */
#include "models/pgx7/builders/text/LayoutBuilder.h"

#include "models/pgx7/builders/ObjectTools.h"

namespace Pgx7 {
namespace {

// A paragraph is crowded when other blocks cover as many of its pixels as this many line heights.
constexpr int crowdedArea = 16;
// A merge may newly cover so many times the line's area of other objects.
constexpr int maxNewlyCoveredArea = 8;

int adaptiveGap(const CImageObject& object)
{
    const int pitch = object.HasAny(IOT_PARAGRAPH) ? AsParagraph(object).MeanInterline : object.Height();
    // A paragraph with a mean interline of 40 and a line height of 24 gets max(60, 48) = 60.
    return std::max(3 * pitch / 2, 2 * LineHeightOf(&object));
}

bool isCrowded(const CImageObject& paragraph)
{
    int64_t covered = 0;
    for (const CImageObject& other : *paragraph.List()) {
        // Pixels that lie under two other objects count twice. At a line height of 30 the
        // paragraph is crowded from 480 on.
        if (&other != &paragraph && other.HasAny(IOT_PICTURE | IOT_PARAGRAPH | IOT_TABLE_OR_CHART))
            covered += other.GetIntersectionArea(&paragraph);
    }
    return covered >= WideProduct(crowdedArea, LineHeightOf(&paragraph));
}

bool mergeCoversOtherObjects(const CImageObject& paragraph, const CImageObject& line)
{
    const CSRect merged = paragraph.Rect() | line.Rect();
    int64_t newlyCovered = 0;
    for (const CImageObject& other : *paragraph.List()) {
        // What the paragraph covered before is taken off: an object with 500 pixels in the joint
        // rectangle, 200 of them already under the paragraph, adds 300.
        if (&other != &paragraph && &other != &line)
            newlyCovered += other.GetIntersectionArea(merged) - other.GetIntersectionArea(&paragraph);
    }
    return newlyCovered > maxNewlyCoveredArea * line.Area();
}

} // namespace

bool CLayoutBuilder::CanMerge(const CImageObject* object) const
{
    return object->HasAny(IOT_TEXT) && !object->HasAny(IOT_INVERTED);
}

bool CLayoutBuilder::TryToMerge(CImageObject*& current, CImageObject* other) const
{
    if (!AgreeIn(*current, *other, IOT_INVERTED) || !other->HasAny(IOT_LINE))
        return false;
    const int maxGap = std::max({ adaptiveGap(*current), adaptiveGap(*other), params.HorizontalGap });
    if (current->HasAny(IOT_PARAGRAPH) && isLineNearParagraph(*current, *other, maxGap)
        && !mergeCoversOtherObjects(*current, *other)) {
        AsParagraph(*current).AddFragment(other);
        return true;
    }
    if (current->HasAny(IOT_LINE) && isLineNearLine(*current, *other, maxGap)) {
        current->Merge(other);
        return true;
    }
    return false;
}

bool CLayoutBuilder::isLineNearLine(const CImageObject& first, const CImageObject& second, int maxGap) const
{
    const int gap = Distance(first, second, AX_Horizontal);
    if (!first.OverlapsVertically(second.Rect()) || gap > maxGap)
        return false;
    // Each span runs from the top of one line to the bottom of the other. Rows 10 to 40 and 15 to
    // 45 give 25 and 35, a share of 5/7. A small piece level with the middle of a tall one gives
    // equal spans, so only the height test below can refuse it.
    const auto [shorterSpan, longerSpan] =
        std::minmax({ first.Bottom() - second.Top(), second.Bottom() - first.Top() });
    const auto [lower, taller] = std::minmax({ first.Height(), second.Height() });
    // The division drops the remainder: heights of 20 and 35 give 0, and 20 and 40 give 1. A
    // height of zero is divided by as 1.
    if (shorterSpan <= params.AlignmentRatio * longerSpan
        || (taller - lower) / std::max(lower, 1) >= params.HeightDifferenceRatio)
        return false;

    const CSRect between(std::min(first.Right(), second.Right()), std::max(first.Top(), second.Top()),
        std::max(first.Left(), second.Left()), std::min(first.Bottom(), second.Bottom()));
    // Pieces that touch or overlap leave no room for a separator between them.
    return gap <= 0 || std::ranges::none_of(separators, [&](const CImageObject& separator) {
        return !separator.HasAny(IOT_DOESNT_SEPARATE) && separator.Overlaps(between);
    });
}

bool CLayoutBuilder::isLineNearParagraph(const CImageObject& paragraph, const CImageObject& line, int maxGap) const
{
    const int gap = Distance(paragraph, line, AX_Horizontal);
    // With a maxGap of 60 the line may stand 30 from the paragraph's box, but only 15 if the
    // paragraph is less than twice as wide as the line.
    if (gap > maxGap / 2 || (paragraph.Width() < 2 * line.Width() && gap > maxGap / 4))
        return false;
    // The changed limit applies to the gaps between the line and the children, which can be wider
    // than the gap to the box where a child ends short of its edge.
    if (isCrowded(paragraph))
        maxGap /= 2;
    else if (paragraph.Rect().Contains(line.Rect()))
        maxGap *= 2;
    return std::ranges::any_of(
        paragraph.Children, [&](const CImageObject& child) { return isLineNearLine(child, line, maxGap); });
}

} // namespace Pgx7
