/*
 * Loads a page image, evens out its resolution and turns it level, keeping the transform that
 * leads back to the image as read. The constructor does all of this once. The mapping methods then
 * apply that transform or its inverse, and clip the result to the image they map onto.
 */
#include "Page.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/extraction/PageExtractor.h>
#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/ImageServices.h>
#include <paginax/platform/image/Transformations.h>

#include <cmath>

using namespace Vexo;

namespace {

// In degrees. Less moves the end of a line by a few pixels, which does less harm than resampling.
constexpr rational minSkew{ 1, 8 };
// A slanted rectangle is reported as a stair whose steps are this many pixels wide.
constexpr double stairStep = 4;

CRect rectOf(const Image::IImage& image)
{
    return { 0, 0, image.GetWidth(), image.GetHeight() };
}

} // namespace

CPage::CPage(const std::string& path, std::optional<int> resolution)
    : input(Image::ReadImageFile(path, resolution))
{
    // The same converter is handed to both steps, so that its transform covers the change of
    // resolution and the turn together.
    const auto converter = Image::CreateCoordinatesConverter();
    straightened = Image::EvenOutResolution(input, converter);

    const auto services = CreateObject<Image::IImageServices>(L"Image.ImageServices");
    blackWhite = CreateObject<Paginax::IPageExtractor>(Paginax::PageExtractorName)->Binarize(*straightened);
    const rational angle = services->DetectSkew(straightened, blackWhite, Image::SF_Default)->GetAngle();
    if (angle >= minSkew || angle <= -minSkew) {
        const auto rotation = CreateObject<Image::IImageRotationParams>(L"Image.RotationParams");
        rotation->Angle = angle;
        rotation->Color = services->EstimateBackgroundColor(straightened, nullptr, nullptr);
        // The canvas may grow only while the longer side is at most half the limit, as a turned
        // page needs up to about 1.41 times that side.
        rotation->GrowsCanvas =
            std::max(straightened->GetWidth(), straightened->GetHeight()) <= Image::MaxImageDimension / 2;
        // Made before the turn, it would no longer match the straightened image pixel for pixel.
        blackWhite = nullptr;
        straightened = Image::RotateImage(straightened, rotation.Ptr(), converter);
    }
    toInput = converter->GetTransform().Inverse();
}

CRect CPage::ToInput(const CRect& rect) const
{
    return toInput.Apply(rect) & rectOf(*input);
}

CPtr<Image::IRegion> CPage::ToInput(const Image::IRegion& region) const
{
    const double slope = std::max(std::abs(toInput.XY), std::abs(toInput.YX));
    // With a slope of 0.03, 4 / 0.03 gives 133 and the tile is 134 pixels. Without slope the limit
    // caps the infinity before the cast, and the added 1 keeps the loops below advancing.
    const int tile =
        static_cast<int>(std::min<double>(Image::MaxImageDimension, slope > 0 ? stairStep / slope : INFINITY)) + 1;
    std::vector<CRect> tiles;
    for (const CRect& rect : region.GetRects()) {
        for (int top = rect.top; top < rect.bottom; top += tile) {
            for (int left = rect.left; left < rect.right; left += tile)
                tiles.push_back(ToInput(CRect(left, top, left + tile, top + tile) & rect));
        }
    }
    return Image::MakeRegion(tiles);
}

CRect CPage::FromInput(const CRect& rect) const
{
    return toInput.Inverse().Apply(rect) & rectOf(*straightened);
}
