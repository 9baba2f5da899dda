/*
 * Offers image operations as plain functions, each of which names a transformer and hands it a
 * parameter object; no pixels are touched here. A call fills in its parameters and goes through
 * ApplyAlgorithm, which packs name and parameters into an IAlgorithm, and TransformImage then has
 * the factory create the transformer of that name and runs it. The converter travels along
 * untouched, and a transformer built on CTransformer adds its coordinate step to it after the
 * pixels are done, or skips that when it is null. EvenOutResolution alone works something out
 * first: the size and resolution to stretch to.
 */
#include <paginax/platform/image/Transformations.h>

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/image/ImageFile.h>

namespace Image {
namespace {

// The factory finds these classes by string, so a name changed here must change in the
// CreateObject calls below too. Binarization, painting region and twofold scaling parameters are
// registered for callers, who pass them in ready made.
const CClassRegistrar<IAlgorithm> algorithmRegistrar(L"Image.AlgorithmClass");
const CClassRegistrar<IBinarizationParams> binarizationParamsRegistrar(L"Image.BinarizationParams");
const CClassRegistrar<IColorityConversionParams> colorityConversionParamsRegistrar(L"Image.ColorityConversionParams");
const CClassRegistrar<IGarbageRemovalParams> garbageRemovalParamsRegistrar(L"Image.GarbageRemovalParams");
const CClassRegistrar<IPaintRegions> paintRegionsRegistrar(L"Image.PaintRegions");
const CClassRegistrar<IPaintingParams> paintingParamsRegistrar(L"Image.PaintingParams");
const CClassRegistrar<ICutParams> cutParamsRegistrar(L"Image.CutParams");
const CClassRegistrar<IImageRotationParams> imageRotationParamsRegistrar(L"Image.RotationParams");
const CClassRegistrar<IMirrorParams> mirrorParamsRegistrar(L"Image.MirrorParams");
const CClassRegistrar<IInversionParams> inversionParamsRegistrar(L"Image.InversionParams");
const CClassRegistrar<IStretchParams> stretchParamsRegistrar(L"Image.StretchParams");
const CClassRegistrar<IScaleDownTwiceParams> scaleDownTwiceParamsRegistrar(L"Image.ScaleDownTwiceParams");

// The pixel size that keeps the physical size at another resolution: 1000 pixels at 200 become
// 1500 at 300. Each axis is scaled from its own resolution, so the proportions in pixels may
// change.
CSize sizeAtResolution(const IImageInfo& info, int resolution)
{
    // A thin side must not vanish: 1 pixel taken from 300 to 100 comes to a third of a pixel, and
    // is kept as 1.
    return { std::max(1, MulDivHalfUp(info.GetWidth(), resolution, info.GetXResolution())),
        std::max(1, MulDivHalfUp(info.GetHeight(), resolution, info.GetYResolution())) };
}

} // namespace

CPtr<IImage> IImageTransformer::TransformImage(
    const IImage* image, const IAlgorithm* algorithm, ICompoundCoordinatesConverter* converter)
{
    VEXO_ASSUME(algorithm != nullptr);
    return CreateObject<IImageTransformer>(algorithm->TransformerName)->Transform(image, algorithm->Params, converter);
}

// The parameters may be null; a transformer built on CTransformer then uses a default-made
// parameter object.
CPtr<IAlgorithm> CreateAlgorithm(const std::wstring& transformerName, const IObject* params)
{
    const auto algorithm = CreateObject<IAlgorithm>(L"Image.AlgorithmClass");
    algorithm->TransformerName = transformerName;
    algorithm->Params = params;
    return algorithm;
}

CPtr<IImage> ApplyAlgorithm(const IImage* image, const std::wstring& transformerName, const IObject* params,
    ICompoundCoordinatesConverter* converter)
{
    return IImageTransformer::TransformImage(image, CreateAlgorithm(transformerName, params), converter);
}

CPtr<IImage> Binarize(const IImage* image, const IBinarizationParams* params, ICompoundCoordinatesConverter* converter)
{
    return ApplyAlgorithm(image, L"Image.MainBinarizer", params, converter);
}

// Only the threshold is set; the gray conversion keeps the default of the parameter object.
CPtr<IImage> ConvertToBWImage(const IImage* image, unsigned char threshold, ICompoundCoordinatesConverter* converter)
{
    const auto params = CreateObject<IColorityConversionParams>(L"Image.ColorityConversionParams");
    params->Threshold = threshold;
    return ApplyAlgorithm(image, L"Image.ColorityConversionToRLETransformer", params, converter);
}

CPtr<IImage> ConvertToGrayImage(const IImage* image, ICompoundCoordinatesConverter* converter)
{
    const auto params = CreateObject<IColorityConversionParams>(L"Image.ColorityConversionParams");
    params->GrayConversion = GC_Brightness;
    return ApplyAlgorithm(image, L"Image.ColorityConversionToGrayTransformer", params, converter);
}

CPtr<IImage> ConvertToColorImage(const IImage* image, ICompoundCoordinatesConverter* converter)
{
    return ApplyAlgorithm(image, L"Image.ColorityConversionToRGBTransformer", nullptr, converter);
}

CPtr<IImage> RemoveGarbage(
    const IImage* image, const IRegion* region, int maxSize, ICompoundCoordinatesConverter* converter)
{
    const auto params = CreateObject<IGarbageRemovalParams>(L"Image.GarbageRemovalParams");
    params->Region = region;
    params->MaxSize = maxSize;
    return ApplyAlgorithm(image, L"Image.GarbageRemovalTransformer", params, converter);
}

CPtr<IImage> PaintImage(const IImage* image, const IPaintRegions* regions, ICompoundCoordinatesConverter* converter)
{
    const auto params = CreateObject<IPaintingParams>(L"Image.PaintingParams");
    params->Regions = regions;
    return ApplyAlgorithm(image, L"Image.PaintingTransformer", params, converter);
}

CPtr<IImage> InvertImage(const IImage* image, const IRegion* region, ICompoundCoordinatesConverter* converter)
{
    const auto params = CreateObject<IInversionParams>(L"Image.InversionParams");
    params->Region = region;
    return ApplyAlgorithm(image, L"Image.InversionTransformer", params, converter);
}

CPtr<IImage> CutImage(
    const IImage* image, const IRegion* region, CColorValue color, ICompoundCoordinatesConverter* converter)
{
    const auto params = CreateObject<ICutParams>(L"Image.CutParams");
    params->Region = region;
    params->Color = color;
    return ApplyAlgorithm(image, L"Image.CutTransformer", params, converter);
}

// Sets no colour, so the cut uses the one that a new ICutParams holds.
CPtr<IImage> CutImage(const IImage* image, CRect rect, ICompoundCoordinatesConverter* converter)
{
    const auto region = CreateObject<IRegion>(L"Image.Region");
    region->SetRect(rect);
    const auto params = CreateObject<ICutParams>(L"Image.CutParams");
    params->Region = region;
    return ApplyAlgorithm(image, L"Image.CutTransformer", params, converter);
}

// Sets only angle and colour; a caller who must decide whether the canvas grows fills in the
// parameters and uses the overload below.
CPtr<IImage> RotateImage(
    const IImage* image, rational angle, const CColorValue& color, ICompoundCoordinatesConverter* converter)
{
    const auto params = CreateObject<IImageRotationParams>(L"Image.RotationParams");
    params->Angle = angle;
    params->Color = color;
    return RotateImage(image, params, converter);
}

// Whole multiples of 90 degrees become exact quarter turns that ignore the colour: 450 gives 1 and
// -90 gives 3. Other angles are resampled or sheared, with the colour filling what comes in from
// outside.
CPtr<IImage> RotateImage(
    const IImage* image, const IImageRotationParams* params, ICompoundCoordinatesConverter* converter)
{
    return ApplyAlgorithm(image, L"Image.RotationalImageTransformer", params, converter);
}

CPtr<IImage> MirrorImage(const IImage* image, TMirrorType type, ICompoundCoordinatesConverter* converter)
{
    const auto params = CreateObject<IMirrorParams>(L"Image.MirrorParams");
    params->Type = type;
    return ApplyAlgorithm(image, L"Image.MirrorTransformer", params, converter);
}

// Gray and colour images work too: the transformer goes by runs for black and white and pixel by
// pixel otherwise. Pixel (x, y) moves to (y, x), so 300 by 200 becomes 200 by 300.
CPtr<IImage> TransposeBWImage(const IImage* image, ICompoundCoordinatesConverter* converter)
{
    return ApplyAlgorithm(image, L"Image.BWImageTransposingTransformer", nullptr, converter);
}

// Size and resolutions are passed on independently, so the caller must keep them consistent if the
// physical size is to stay.
CPtr<IImage> StretchImage(const IImage* image, CSize size, int xResolution, int yResolution, TStretchMethod method,
    ICompoundCoordinatesConverter* converter)
{
    const auto params = CreateObject<IStretchParams>(L"Image.StretchParams");
    params->Size = size;
    params->XResolution = xResolution;
    params->YResolution = yResolution;
    params->Method = method;
    return ApplyAlgorithm(image, L"Image.StretchTransformer", params, converter);
}

CPtr<IImage> ScaleDownImageTwice(
    const IImage* image, const IScaleDownTwiceParams* params, ICompoundCoordinatesConverter* converter)
{
    return ApplyAlgorithm(image, L"Image.ScaleDownTwiceTransformer", params, converter);
}

CPtr<IImage> StretchImageTwice(const IImage* image, ICompoundCoordinatesConverter* converter)
{
    return ApplyAlgorithm(image, L"Image.StretchTwiceTransformer", nullptr, converter);
}

// When the resolutions already agree, the result is the very image passed in, not a copy, hence
// the const; the converter then gets no step.
CPtr<const IImage> EvenOutResolution(const IImage* image, ICompoundCoordinatesConverter* converter)
{
    VEXO_ASSUME(image != nullptr);
    const IImageInfo& info = *image->GetInfo();
    // The braces choose the overload that returns values; the two-argument form returns
    // references, which could outlive the temporaries they refer to.
    const auto [coarser, finer] = std::minmax({ info.GetXResolution(), info.GetYResolution() });
    if (coarser == finer)
        return image;

    const CSize grown = sizeAtResolution(info, finer);
    // Both the longer side and the total pixel count must stay within their limits, since a long
    // narrow image can break the first while keeping the second.
    const bool fits = std::max(grown.cx, grown.cy) <= MaxImageDimension && grown.Area() <= MaxFilePixels;
    // The finer resolution keeps all detail but enlarges the coarser axis; the fallback shrinks
    // the finer axis instead. An image of 2000 by 1000 at 200 by 100 becomes 2000 by 2000 at 200,
    // or 1000 by 1000 at 100 if that is too large.
    const int resolution = fits ? finer : coarser;
    return StretchImage(image, sizeAtResolution(info, resolution), resolution, resolution, SM_Smooth, converter);
}

} // namespace Image
