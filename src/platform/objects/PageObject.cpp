/*
 * Lets a page object have a region as its exact shape, and makes one from its rectangle when it
 * has none.
 */
#include <paginax/platform/objects/PageObject.h>

#include <paginax/platform/image/Region.h>

namespace Paginax {

CPageObject::CPageObject(const CSRect& rect)
    : CRectangularObject(rect)
{
}

CPageObject::CPageObject(const CPageObject& other) = default;
CPageObject::~CPageObject() = default;

void CPageObject::SetShape(const Image::IRegion* region)
{
    shape = region;
    isIrregular = region != nullptr && !region->IsRectangular();
    // The rectangle follows the region. A null region drops the shape but leaves the last
    // rectangle in place.
    if (region != nullptr)
        SetRect(region->Rect());
}

CPtr<const Image::IRegion> CPageObject::GetRegion() const
{
    if (HasShape())
        return shape;
    return Image::MakeRegion(Rect());
}

} // namespace Paginax
