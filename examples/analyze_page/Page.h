// A page as the file has it, and as the library wants it: with square pixels and level lines.
#pragma once

#include <paginax/platform/image/CoordinatesConverter.h>
#include <paginax/platform/image/Image.h>
#include <paginax/platform/image/Region.h>

#include <optional>
#include <string>

class CPage {
public:
    CPage(const std::string& path, std::optional<int> resolution);

    const Image::IImage& Input() const { return *input; }
    const Image::IImage& Straightened() const { return *straightened; }
    // What the extraction makes of the straightened image when it binarises it; null once the page was turned.
    const Image::IImage* BlackWhite() const { return blackWhite.Ptr(); }

    // From the straightened image to the input, and no farther than its edges.
    Vexo::CRect ToInput(const Vexo::CRect& rect) const;
    Vexo::CPtr<Image::IRegion> ToInput(const Image::IRegion& region) const;
    // The other way.
    Vexo::CRect FromInput(const Vexo::CRect& rect) const;

private:
    Vexo::CPtr<const Image::IImage> input;
    Vexo::CPtr<const Image::IImage> straightened;
    Vexo::CPtr<const Image::IImage> blackWhite;
    Image::CAffineTransform toInput;
};
