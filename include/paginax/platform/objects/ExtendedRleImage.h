// A black-and-white image whose every run is labelled with the component it belongs to.
#pragma once

#include <paginax/platform/objects/RasterComponent.h>

#include <span>

namespace Image {
class IImage;
}

namespace Paginax {

// The labels. They hold the components.
class CExtendedRleImageData {
public:
    CExtendedRleImageData() = default;
    // `runComponents` names the component of every run of the image, row after row; the runs of row y begin at
    // lineStarts[y], and one more entry closes the last row.
    CExtendedRleImageData(CArray<CPtr<const CRasterComponent>> components,
        CArray<const CRasterComponent*> runComponents, CArray<int> lineStarts);

    const CArray<CPtr<const CRasterComponent>>& Components() const { return components; }
    int LinesCount() const { return SizeOf(lineStarts) - 1; }
    // The component of each run of the row, in the order of the runs.
    std::span<const CRasterComponent* const> GetLine(int y) const;

private:
    CArray<CPtr<const CRasterComponent>> components;
    CArray<const CRasterComponent*> runComponents;
    CArray<int> lineStarts{ 0 };
};

class CExtendedRleImage : public CFastObject {
public:
    CExtendedRleImage(const Image::IImage* image, CExtendedRleImageData data);
    ~CExtendedRleImage() override;

    // Finds the 8-connected components of the image with their statistics, in the order of their first runs.
    static CPtr<const CExtendedRleImage> Label(const Image::IImage* image, bool areComponentsInverted = false);

    const Image::IImage& GetImage() const;
    const CExtendedRleImageData& Data() const { return data; }

    // An image of the rectangle's size, its origin at the rectangle's corner, that shows only the given components.
    CPtr<Image::IImage> CreateImage(const CSRect& rect, std::span<const CRasterComponent* const> components) const;
    CPtr<Image::IImage> CreateImage(const CSRect& rect, const CRasterObjectInfo& info) const;

private:
    CPtr<const Image::IImage> image;
    CExtendedRleImageData data;
};

} // namespace Paginax
