#include <paginax/platform/image/ImageServices.h>

#include "platform/image/Estimates.h"
#include "platform/image/Resolution.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/image/ImageTransformer.h>
#include <paginax/platform/image/MemoryImage.h>

namespace Image {
namespace {

class CSkewResult final : public ISkewResult {
public:
    explicit CSkewResult(std::optional<rational> angle)
        : angle(angle)
    {
    }

    rational GetAngle() const override { return angle.value_or(0); }
    bool IsReliable() const override { return angle.has_value(); }

private:
    const std::optional<rational> angle;
};

CImageFormat formatOf(const IImageInfo* info)
{
    VEXO_ASSUME(info != nullptr);
    return CImageFormat(*info);
}

const IImage& firstPresent(const IImage* first, const IImage* second)
{
    VEXO_ASSUME(first != nullptr || second != nullptr);
    return first != nullptr ? *first : *second;
}

class CImageServices final : public IImageServices {
public:
    CPtr<IImage> CreateRgbMemoryImage(int width, int height, int resolution, int rowAlignment) const override
    {
        return CreateImage(CT_Color, { width, height, resolution }, rowAlignment);
    }

    CPtr<IImage> CreateRgbMemoryImage(const IImageInfo* info, int rowAlignment) const override
    {
        return CreateImage(CT_Color, formatOf(info), rowAlignment);
    }

    CPtr<IImage> CreateGrayMemoryImage(int width, int height, int resolution, int rowAlignment) const override
    {
        return CreateImage(CT_Gray, { width, height, resolution }, rowAlignment);
    }

    CPtr<IImage> CreateGrayMemoryImage(const IImageInfo* info, int rowAlignment) const override
    {
        return CreateImage(CT_Gray, formatOf(info), rowAlignment);
    }

    CPtr<IImage> CreateMemoryRleImage(int width, int height, int resolution) const override
    {
        return CreateImage(CT_BlackWhite, { width, height, resolution });
    }

    CPtr<IImage> CreateMemoryRleImage(const IImageInfo* info) const override
    {
        return CreateImage(CT_BlackWhite, formatOf(info));
    }

    CPtr<IImage> CreateMemoryImage(const IImage* image, int rowAlignment) const override
    {
        VEXO_ASSUME(image != nullptr);
        return CopyImage(*image, rowAlignment);
    }

    CColorValue EstimateBackgroundColor(
        const IImage* image, const IImage* blackWhiteImage, const IRegion* region) const override
    {
        return FindBackgroundColor(firstPresent(image, blackWhiteImage), region);
    }

    std::vector<CColorValue> EstimateBackgroundColors(
        const IImage* image, const IImage* blackWhiteImage, std::span<const CPtr<const IRegion>> regions) const override
    {
        std::vector<CColorValue> colors;
        for (const IRegion* region : regions)
            colors.push_back(EstimateBackgroundColor(image, blackWhiteImage, region));
        return colors;
    }

    CPtr<ISkewResult> DetectSkew(const IImage* image, const IImage* blackWhiteImage, unsigned flags) const override
    {
        return MakeObject<CSkewResult>(FindSkewAngle(firstPresent(blackWhiteImage, image), flags));
    }

    bool IsResolutionSuspicious(int resolution) const override { return !IsPlausibleResolution(resolution); }
};

class CImageTransformationServices final : public IImageTransformationServices {
public:
    int GetScaledDownTwiceResolution(int resolution) const override { return HalvedResolution(resolution); }
    int GetStretchedTwiceResolution(int resolution) const override { return DoubledResolution(resolution); }
};

const CClassRegistrar<CImageServices> imageServicesRegistrar(L"Image.ImageServices");
const CClassRegistrar<CImageTransformationServices> imageTransformationServicesRegistrar(
    L"Image.ImageTransformationServices");
const CClassRegistrar<IRLEImageData> rleImageDataRegistrar(L"Image.RLEImageData");

} // namespace

CSize IImageTransformationServices::GetScaledDownTwiceImageSize(const CSize& size) const
{
    const auto params = CreateObject<IScaleDownTwiceParams>(L"Image.ScaleDownTwiceParams");
    return CreateObject<IImageTransformer>(L"Image.ScaleDownTwiceTransformer")->GetTransformedSize(size, params);
}

CSize IImageTransformationServices::GetStretchedTwiceImageSize(const CSize& size) const
{
    return CreateObject<IImageTransformer>(L"Image.StretchTwiceTransformer")->GetTransformedSize(size, nullptr);
}

} // namespace Image
