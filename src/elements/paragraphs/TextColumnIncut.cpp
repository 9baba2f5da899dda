/*
 * Gives a column incut its region and side, and names the search methods.
 */
#include "elements/paragraphs/TextColumnIncut.h"

#include "toolset/imaging/RegionOperations.h"

namespace Paginax {

CPtr<const Image::IRegion> CTextColumnIncut::GetRegion() const
{
    if (exactRegion != nullptr)
        return exactRegion;
    return ImageWrapper::CreateRegion(Rect);
}

void CTextColumnIncut::setSide(TIncutSide which, bool value)
{
    // Setting one side replaces the other, as a single field holds both.
    if (value)
        side = which;
    else if (side == which)
        side = IS_None;
}

} // namespace Paginax

namespace Vexo {

CUnicodeString UnicodeStr(Paginax::TTextColumnIncutSearchMethod method)
{
    // The value of the method is the index, so the names must keep the order of the enum.
    static constexpr std::array names{ L"RxycBlocks", L"InvertedZones", L"SplitPoints", L"BlackSeparators",
        L"DottedSeparators", L"GradientSeparators", L"WhiteSeparators", L"LineFragments", L"GradientAreas",
        L"XRasterImages" };
    return At(names, method);
}

} // namespace Vexo
