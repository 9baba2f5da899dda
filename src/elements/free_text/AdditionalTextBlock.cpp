/*
 * Keeps a block's fragments, works out their typical height on demand and hands out the block's
 * shape. The height is cached with -1 for "not known", and adding a fragment puts it back to -1,
 * so the next request computes it afresh.
 */
#include "elements/free_text/AdditionalTextBlock.h"

#include "toolset/geometry/RectOf.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {

CAdditionalTextBlock::CAdditionalTextBlock(const CSRect& rect, bool isInverted, bool isVertical)
    : CRectangularArea(rect)
{
    SetInverted(isInverted);
    SetVertical(isVertical);
}

void CAdditionalTextBlock::AddLineFragment(const CLineFragment* fragment)
{
    VEXO_ASSUME(fragment != nullptr);
    lineFragments.emplace_back(fragment);
    averageLineHeight = -1;
}

void CAdditionalTextBlock::AddLineFragments(const CFragments& fragments)
{
    for (const CLineFragment* fragment : fragments)
        AddLineFragment(fragment);
}

int CAdditionalTextBlock::GetAverageLineHeight() const
{
    if (averageLineHeight == -1) {
        // A fragment weighs its length along the text, reduced to the part that its quality stands
        // for, so a long sure line outvotes a short doubtful one.
        const auto textLength = [&](const CLineFragment* fragment) {
            return fragment->GetTextQuality().RoundedPartOf(fragment->Rect().Length(Axis()));
        };
        averageLineHeight = WeightedMedianOf(lineFragments, LengthKey(CrossAxis(Axis())), textLength).value_or(-1);
    }
    // Without fragments there is no median, the value stays -1 and the check fails here.
    VEXO_ASSUME(averageLineHeight != -1);
    return averageLineHeight;
}

CPtr<const Image::IRegion> CAdditionalTextBlock::GetRegion() const
{
    if (exactRegion != nullptr)
        return exactRegion;
    return ImageWrapper::CreateRegion(Rect());
}

void CAdditionalTextBlock::SetExactRegion(const Image::IRegion* region)
{
    VEXO_ASSUME(region != nullptr && !region->IsRectangular() && region->Rect() == Rect());
    exactRegion = region->Copy();
}

} // namespace Paginax
