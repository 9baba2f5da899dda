// The base of the objects found on a page: a rectangle and, for an object that does not fill it, a shape of its own.
#pragma once

#include <paginax/platform/objects/RectangularArea.h>

namespace Image {
class IRegion;
}

namespace Paginax {

class CPageObject : public CRectangularObject {
public:
    explicit CPageObject(const CSRect& rect);
    CPageObject(const CPageObject& other);
    CPageObject& operator=(const CPageObject&) = delete;
    ~CPageObject() override;

    // The object's own shape, or null.
    const Image::IRegion* Shape() const { return shape.Ptr(); }
    bool HasShape() const { return Shape() != nullptr; }
    // It has a shape, and the shape is not just the rectangle.
    bool HasIrregularShape() const { return isIrregular; }
    // The shape's bounding rectangle becomes the object's. The region is shared, not copied; null removes the shape.
    void SetShape(const Image::IRegion* region);

    // The object's pixels, never null: its shape, or else its rectangle.
    CPtr<const Image::IRegion> GetRegion() const;

private:
    CPtr<const Image::IRegion> shape;
    bool isIrregular = false;
};

} // namespace Paginax
