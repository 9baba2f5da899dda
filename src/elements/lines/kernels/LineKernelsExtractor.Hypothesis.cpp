/*
 * Keeps a stack of lines and the gaps between them consistent while lines are added, dropped and
 * merged. Neighbouring lines share one interline, linked from both sides, and merging ends in the
 * same deletion step that mends these links.
 */
#include "elements/lines/kernels/LineKernelsExtractor.Hypothesis.h"

namespace Paginax {

CLineKernelsExtractor::CLine::CLine(
    const CLineKernel& kernel, int maximumBlack, int maximumStrokes, std::int64_t blackCount)
    : kernel(kernel)
    , maximumBlack(maximumBlack)
    , maximumStrokes(maximumStrokes)
    , blackCount(blackCount)
{
}

CLineKernelsExtractor::CInterline::CInterline(CLine& upperLine, CLine& lowerLine)
    : upperLine(&upperLine)
    , lowerLine(&lowerLine)
{
}

CLineKernelsExtractor::CHypothesis::CHypothesis(const CArray<int>& blackProfile, const CArray<int>& strokesProfile)
    : blackProfile(blackProfile)
    , strokesProfile(strokesProfile)
{
}

void CLineKernelsExtractor::CHypothesis::AddLineLast(std::unique_ptr<CLine> line)
{
    if (CLine* last = lines.Last()) {
        VEXO_ASSUME(last->kernel.BaseLine <= line->kernel.UpperLine);
        last->lowerInterline = line->upperInterline = interlines.EmplaceLast(*last, *line);
    }
    lines.AddLast(std::move(line));
}

// With lines A, B and C, deleting B destroys the interline between B and C and stretches the one
// between A and B to reach C. The stretched interline keeps its place in the list, even after a
// sort by height. The bottom line has no interline below it, so the one above goes instead.
void CLineKernelsExtractor::CHypothesis::DeleteLine(CLine& line)
{
    if (CLine* below = line.Next()) {
        below->upperInterline = line.upperInterline;
        if (line.upperInterline != nullptr)
            line.upperInterline->lowerLine = below;
        line.lowerInterline->Delete();
    } else if (CLine* above = line.Prev()) {
        above->lowerInterline = nullptr;
        line.upperInterline->Delete();
    }
    line.Delete();
}

void CLineKernelsExtractor::CHypothesis::DeleteInterline(CInterline& interline)
{
    CLine& upper = *interline.upperLine;
    CLine& lower = *interline.lowerLine;
    // The rows of the gap belonged to neither line, so their ink is added here to make the sums
    // cover the whole merged kernel.
    for (int row = upper.kernel.BaseLine; row < lower.kernel.UpperLine; ++row) {
        upper.maximumBlack = std::max(upper.maximumBlack, blackProfile[row]);
        upper.maximumStrokes = std::max(upper.maximumStrokes, strokesProfile[row]);
        upper.blackCount += blackProfile[row];
    }
    upper.maximumBlack = std::max(upper.maximumBlack, lower.maximumBlack);
    upper.maximumStrokes = std::max(upper.maximumStrokes, lower.maximumStrokes);
    upper.blackCount += lower.blackCount;
    upper.kernel.BaseLine = lower.kernel.BaseLine;
    // If a line follows the lower one, the given interline lives on as the gap below the merged
    // line; otherwise it is destroyed.
    DeleteLine(lower);
}

void CLineKernelsExtractor::CHypothesis::SortInterlinesByHeight()
{
    interlines.Sort(std::less<>(), &CInterline::Height);
}

} // namespace Paginax
