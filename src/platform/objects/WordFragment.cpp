/*
 * Holds a word's rectangle, its qualities, the two lines of its kernel and an optional object
 * info, and answers from them where the kernel lies and whether the info includes a raster image.
 */
#include <paginax/platform/objects/WordFragment.h>

#include "platform/objects/Kernel.h"

#include <paginax/platform/objects/XObjectInfo.h>

namespace Paginax {

CWordFragment::CWordFragment(const CSRect& rect, CQuality textQuality, CQuality punctuationQuality)
    : CPageObject(rect)
    , textQuality(textQuality)
    , punctuationQuality(punctuationQuality)
{
}

CWordFragment::CWordFragment(const CWordFragment& other) = default;
CWordFragment::~CWordFragment() = default;

void CWordFragment::SetKernel(int upper, int base)
{
    // The lines are kept in 16 bits, so both are narrowed here.
    upperLine = ClampCoordinate<int16_t>(upper);
    baseLine = ClampCoordinate<int16_t>(base);
}

CSRect CWordFragment::CalculateRoughKernelRect() const
{
    // Without a kernel the whole rectangle stands in for it.
    return HasKernel() ? KernelPartOf(Rect(), Axis(), { upperLine, baseLine }) : Rect();
}

void CWordFragment::SetXObjectInfo(const CXObjectInfo* info)
{
    xObjectInfo = info;
}

bool CWordFragment::IsXRasterImage() const
{
    return xObjectInfo != nullptr && xObjectInfo->Find<CXRasterImageObjectInfo>() != nullptr;
}

} // namespace Paginax
