/*
 * Weighs rows against columns in a region by two sums of side ratios, to which only line fragments
 * wholly inside the region add. The verdict and the probability both come from these sums, which
 * are counted anew on each call.
 */
#include "elements/xycut/cjk/CjkTextDirectionDetector.h"

#include "elements/xycut/cjk/LineRectsFinder.h"

namespace Paginax {

CCjkTextDirectionDetector::CCjkTextDirectionDetector(
    const Image::IRegion* region, const CLineFragments* lineFragments, const CArray<CSRect>& tableRects)
    : region(region)
    , rect(this->region->Rect())
    , lineFragments(lineFragments)
    , tableRects(tableRects)
{
}

TCjkTextDirectionDetectorResult CCjkTextDirectionDetector::Detect() const
{
    const auto [horizontal, vertical] = calculateEnlongation();
    VEXO_ASSUME(horizontal >= 0 && vertical >= 0);
    if (vertical == 0)
        return horizontal == 0 ? CTDDR_None : CTDDR_OnlyHorizontal;
    if (horizontal == 0)
        return CTDDR_OnlyVertical;
    if (horizontal == vertical)
        return CTDDR_Equal;
    return horizontal > vertical ? CTDDR_MostlyHorizontal : CTDDR_MostlyVertical;
}

CQuality CCjkTextDirectionDetector::GetProbabilityToBeHorizontal() const
{
    const auto [horizontal, vertical] = calculateEnlongation();
    // Sums of 30 and 10 give 30 parts of 40. Two zero sums would leave nothing to divide by.
    return horizontal + vertical == 0 ? UndefinedQuality : CQuality(horizontal, horizontal + vertical);
}

CCjkTextDirectionDetector::CElongation CCjkTextDirectionDetector::calculateEnlongation() const
{
    CElongation sum;
    for (const CLineFragment* line : lineFragments->GetRectObjects(rect)) {
        if (!line->IsInsideRect(rect) || !region->Contains(line->Rect()))
            continue;
        // The sums are integers: a row of 300 by 20 adds 15. A vertical line in a table takes the
        // other branch, where 20 by 100 adds 0.
        if (line->IsVertical() && !isLineInTable(*line, tableRects))
            sum.vertical += line->Height() / line->Width();
        else
            sum.horizontal += line->Width() / line->Height();
    }
    return sum;
}

} // namespace Paginax
