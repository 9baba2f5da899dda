/*
 * Reduces a block of free text to a few line figures, estimated from how much of it the fragments
 * cover across the text. CreateObject does the measuring, and the constructor stores the figures
 * with a copy of the exact region, if there is one.
 */
#include "elements/free_text/UnconstrainedText.h"

#include "elements/free_text/AdditionalTextBlock.h"
#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/runtime/UniqueIdGenerator.h"

namespace Paginax {
namespace {

CSelfRegisteredUniqueIdGenerator uniqueIdGenerator;

int lengthCoveredByText(const CAdditionalTextBlock& block, TAxis axis)
{
    // Fragments side by side give overlapping intervals, so what counts is the length covered
    // together, not the sum.
    CArray<CSInterval> intervals = IntervalsOf(block.GetLineFragments(), axis);
    for (const CLineFragment* fragment : block.GetLineFragments())
        AppendArray(IntervalsOf(fragment->WordFragments(), axis), intervals);
    return IntervalTools::CoveredLength(intervals, block.Rect().Interval(axis));
}

} // namespace

CUnconstrainedText::CUnconstrainedText(const CSRect& rect, int lineHeight, int interlineDistance, int linesCount,
    bool isInverted, bool isHidden, const Image::IRegion* exactRegion)
    : CDocumentModelObject(DMOT_UnconstrainedText, uniqueIdGenerator.GetNextId())
    , lineHeight(lineHeight)
    , interlineDistance(interlineDistance)
    , linesCount(linesCount)
    , isInverted(isInverted)
    , isHidden(isHidden)
{
    SetRect(rect);
    if (exactRegion != nullptr) {
        VEXO_ASSUME(exactRegion->Rect() == rect);
        region = exactRegion->Copy();
    }
}

CPtr<CUnconstrainedText> CUnconstrainedText::CreateObject(const CAdditionalTextBlock& block, bool isHidden)
{
    const TAxis across = CrossAxis(block.Axis());
    const int covered = lengthCoveredByText(block, across);
    // The row just past the block counts as blank.
    const int blank = block.Rect().Length(across) + 1 - covered;

    const int lineHeight = block.GetAverageLineHeight();
    // With 60 of 100 rows covered and lines of 20, there are 3 lines and 41 blank rows; 41 over 2
    // gaps is 20.5, rounded to 21. The minimum of 1 serves crowded lines: 1 blank row over 3 gaps
    // would round to 0.
    const int linesCount = RoundDivHalfAway(covered, lineHeight);
    const int interlineDistance = linesCount < 2 ? -1 : std::max(1, RoundDivHalfAway(blank, linesCount - 1));
    return MakeObject<CUnconstrainedText>(
        block.Rect(), lineHeight, interlineDistance, linesCount, block.IsInverted(), isHidden, block.ExactRegion());
}

CPtr<const Image::IRegion> CUnconstrainedText::GetRegion() const
{
    if (region != nullptr)
        return region;
    return ImageWrapper::CreateRegion(Rect());
}

} // namespace Paginax
