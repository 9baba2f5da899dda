/*
 * Helpers that mark word fragments and measure lines under construction. Marks live in the
 * fragments' scratch bits, so all steps that hold the same fragments share them: straddlers are
 * marked bad from the kernels alone, and rejecting a line clears the used bit so that later steps
 * may gather its fragments again. The measures only read the lines and leave both lines and marks
 * as they are.
 */
#include "elements/lines/LinesExtractor.Line.h"

#include "toolset/geometry/Rects.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax::LineAssembly {
namespace {

// Ascenders and descenders may reach this far into the neighbouring kernel. In points.
constexpr rational kernelIntrusionTolerance{ 3, 2 };
// An index stands at most this share of its size from its line.
constexpr rational maxIndexGap{ 1, 8 };

} // namespace

// Clears the used bit alone; a bad fragment stays bad and so still counts as taken.
void markUnused(const TFragments& fragments)
{
    for (const auto& fragment : fragments)
        fragment->SetScratchBit(M_Used, false);
}

void markBadWordFragments(const CArray<CLineKernel>& kernels, const CWordFragmentsMap& fragments, int resolution)
{
    const int tolerance = FromPunctsToPixels(kernelIntrusionTolerance, resolution);
    for (int i = 1; i < SizeOf(kernels); ++i) {
        // Whatever straddles the gap crosses the row above it, also where the gap is empty.
        const int gapTop = kernels[i - 1].BaseLine;
        const int gapBottom = kernels[i].UpperLine;
        for (const CWordFragment* fragment : fragments.GetHorzStripObjects(gapTop - 1, gapTop)) {
            // Both ends must pass the tolerance: with a gap from 100 to 110 and a tolerance of 3,
            // rows 96 to 114 are bad, but 97 to 114 are not.
            if (fragment->Top() < gapTop - tolerance && fragment->Bottom() > gapBottom + tolerance)
                fragment->SetScratchBit(M_Bad, true);
        }
    }
}

void rejectLine(const CLineDocumentModelObject& line, const TFragments& fragments, CArray<CSInterval>& failureIntervals)
{
    const CSInterval kernel(line.GetUpperLine(), line.GetBaseLine());
    failureIntervals.push_back(kernel | GetBoundingRect(fragments).VertInterval());
    markUnused(fragments);
}

int findLineIndex(const CPointerArray<CLine>& lines, const CLine& line)
{
    const int index = IndexOfFirst(lines, [&](const auto& other) { return other->BaseLine() > line.UpperLine(); });
    if (index == -1)
        return SizeOf(lines);
    // Kernels that merely touch do not overlap: among kernels 10-20 and 40-50, a kernel 20-40 gets
    // index 1, while 20-41 gets -1.
    return line.BaseLine() > lines[index]->UpperLine() ? -1 : index;
}

int calculateAverageKernelHeight(const CArray<const CLine*>& lines)
{
    return MeanOf(lines, &CLine::KernelHeight).RoundHalfAway();
}

int findMinKernelHeight(const CPointerArray<CLine>& lines)
{
    return MinOf(lines, &CLine::KernelHeight);
}

int findRightestLeft(const CPointerArray<CLine>& lines)
{
    return MaxOf(lines, SideKey(SD_Left));
}

int calculateMinDistanceFromBaseLine(const CSRect& rect, const CArray<const CLine*>& lines)
{
    // Nearness ignores the sign, the result keeps it: for a bottom at 100 and base lines at 90 and
    // 125 it is -10.
    const CLine* nearest = LeastBy(lines, [&](const CLine* line) { return std::abs(line->BaseLine() - rect.bottom); });
    return nearest == nullptr ? 0 : nearest->BaseLine() - rect.bottom;
}

bool isCloseToLineHorizontally(const CLine& line, const CWordFragment& fragment, rational ratio)
{
    const int gap = HorizontalGap(fragment.Rect(), line.Rect);
    const int reach = ratio.CeilOf(line.KernelHeight());
    if (gap > maxIndexGap * fragment.Rect().MaxDimension() || gap >= reach)
        return false;

    const auto hasWordWithin = [&](int margin) {
        const CSInterval columns = fragment.Rect().HorzInterval().Inflated(margin);
        return std::ranges::any_of(
            line.WordFragments, [&](const auto& word) { return columns.Overlap(word->Rect().HorzInterval()) > 0; });
    };
    // The second test narrows the fragment by half a kernel height on both sides, so a slight
    // overlap with a word is allowed.
    return hasWordWithin(reach) && !hasWordWithin(-(line.KernelHeight() / 2));
}

bool hasWordFragmentSmallHeight(const CWordFragment& fragment, int height, bool wholeOnly)
{
    if (fragment.Height() < height)
        return true;
    if (wholeOnly || fragment.RasterInfo() == nullptr)
        return false;
    // A tall fragment of low parts passes, such as two dots 4 high in a fragment of 15 against a
    // height of 10.
    return std::ranges::all_of(
        fragment.RasterInfo()->Components(), [=](const auto& component) { return component->Height() < height; });
}

} // namespace Paginax::LineAssembly
