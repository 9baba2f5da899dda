/*
 * Holds an obstacle's rectangle, its outline if that is not rectangular, and for text the rows of
 * its kernel and two qualities. The constructors make the whole height the kernel; the setters
 * refine this for text words. The free functions measure gaps, overlap and height tolerance from
 * these data.
 */
#include "elements/division/graph/DivisionWord.h"

#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"

namespace Paginax {
namespace {

// Measured sizes of one font scatter by a twentieth, and by a hundredth of an inch however small the font.
constexpr rational relativeHeightTolerance{ 1, 20 };
constexpr rational minHeightToleranceInInches{ 1, 100 };

CSRect rectOfShape(const Image::IRegion* shape)
{
    // The delegating constructor calls this first, so the shape is checked before anything reads
    // it.
    VEXO_ASSUME(shape != nullptr);
    return shape->Rect();
}

} // namespace

CDivisionWord::CDivisionWord(const CSRect& rect, TWordSource source)
    : CRectangularArea(rect)
    , baseLine(rect.bottom)
    , upperLine(rect.top)
    , source(source)
{
}

CDivisionWord::CDivisionWord(const Image::IRegion* shape, TWordSource source)
    : CDivisionWord(rectOfShape(shape), source)
{
    // A rectangular shape is not kept, so a null region is what marks a plain rectangle.
    if (!shape->IsRectangular())
        region = shape->Copy();
}

CPtr<const Image::IRegion> CDivisionWord::GetRegion() const
{
    if (HasIrregularShape())
        return region;
    return ImageWrapper::CreateRegion(Rect());
}

void CDivisionWord::SetTextQuality(CQuality quality)
{
    VEXO_ASSUME(source == WS_Text && quality.IsDefined());
    textQuality = quality;
}

void CDivisionWord::SetPunctuationQuality(CQuality quality)
{
    VEXO_ASSUME(source == WS_Text && quality.IsDefined());
    punctuationQuality = quality;
}

void CDivisionWord::SetBaseAndUpperLines(int base, int upper)
{
    // The strict comparison keeps the kernel at least one row high.
    VEXO_ASSUME(source == WS_Text && Top() <= upper && upper < base && base <= Bottom());
    baseLine = base;
    upperLine = upper;
}

int WordsGap(const CDivisionWord& first, const CDivisionWord& second)
{
    return std::max(HorizontalGap(first.Rect(), second.Rect()), VerticalGap(first.Rect(), second.Rect()));
}

int KernelsGap(const CDivisionWord& first, const CDivisionWord& second)
{
    VEXO_ASSUME(!first.Kernel().IsEmpty() && !second.Kernel().IsEmpty());
    return first.Kernel().Gap(second.Kernel());
}

bool HasObjectRegionsIntersection(const CDivisionWord& first, const CDivisionWord& second)
{
    return second.HasIrregularShape() ? HasObjectRegionIntersection(first, second.Shape(), second.Rect())
                                      : HasObjectRectIntersection(first, second.Rect());
}

int KernelHeightTolerance(int kernelHeight, int resolution)
{
    // At 300 dots per inch a kernel of 30 gives 1 by its height and 3 by resolution, so 3; a
    // kernel of 100 gives 5. The 1 keeps the tolerance above zero when both truncate to 0.
    return std::max(
        { relativeHeightTolerance.TruncOf(kernelHeight), minHeightToleranceInInches.TruncOf(resolution), 1 });
}

} // namespace Paginax
