// New images made from old ones by the transformers. The source is never changed, and the result keeps its colour
// type unless said otherwise. A converter, where one is given, is told how the coordinates moved.
// On a black-and-white image a colour paints black when it is darker than middle grey.
#pragma once

#include <paginax/platform/image/ImageTransformer.h>

namespace Image {

Vexo::CPtr<IAlgorithm> CreateAlgorithm(const std::wstring& transformerName, const Vexo::IObject* params);
Vexo::CPtr<IImage> ApplyAlgorithm(const IImage* image, const std::wstring& transformerName, const Vexo::IObject* params,
    ICompoundCoordinatesConverter* converter = nullptr);

// Colour types

// Black and white by a threshold that follows the local background. The parameters may be null.
Vexo::CPtr<IImage> Binarize(
    const IImage* image, const IBinarizationParams* params, ICompoundCoordinatesConverter* converter = nullptr);
// Black where the grey level is at most the threshold.
Vexo::CPtr<IImage> ConvertToBWImage(
    const IImage* image, unsigned char threshold, ICompoundCoordinatesConverter* converter = nullptr);
Vexo::CPtr<IImage> ConvertToGrayImage(const IImage* image, ICompoundCoordinatesConverter* converter = nullptr);
Vexo::CPtr<IImage> ConvertToColorImage(const IImage* image, ICompoundCoordinatesConverter* converter = nullptr);

// Painting

// Whitens the specks of a black-and-white image that are neither wider nor higher than `maxSize`, inside the region
// or, for a null one, everywhere.
Vexo::CPtr<IImage> RemoveGarbage(
    const IImage* image, const IRegion* region, int maxSize, ICompoundCoordinatesConverter* converter = nullptr);
Vexo::CPtr<IImage> PaintImage(
    const IImage* image, const IPaintRegions* regions, ICompoundCoordinatesConverter* converter = nullptr);
// Inside the region or, for a null one, everywhere.
Vexo::CPtr<IImage> InvertImage(
    const IImage* image, const IRegion* region, ICompoundCoordinatesConverter* converter = nullptr);

// Geometry

// An image of the region's bounding rectangle; what lies outside the region or the source takes the colour.
Vexo::CPtr<IImage> CutImage(
    const IImage* image, const IRegion* region, CColorValue color, ICompoundCoordinatesConverter* converter = nullptr);
Vexo::CPtr<IImage> CutImage(const IImage* image, Vexo::CRect rect, ICompoundCoordinatesConverter* converter = nullptr);
// Degrees clockwise about the centre. The size stays, except that quarter turns exchange the sides.
Vexo::CPtr<IImage> RotateImage(const IImage* image, Vexo::rational angle, const CColorValue& color,
    ICompoundCoordinatesConverter* converter = nullptr);
Vexo::CPtr<IImage> RotateImage(
    const IImage* image, const IImageRotationParams* params, ICompoundCoordinatesConverter* converter = nullptr);
Vexo::CPtr<IImage> MirrorImage(
    const IImage* image, TMirrorType type, ICompoundCoordinatesConverter* converter = nullptr);
// Row y of the result is column y of a black-and-white source.
Vexo::CPtr<IImage> TransposeBWImage(const IImage* image, ICompoundCoordinatesConverter* converter = nullptr);

// Scaling

// The resolutions are those of the result; 0 stands for the source's, scaled as the image is.
Vexo::CPtr<IImage> StretchImage(const IImage* image, Vexo::CSize size, int xResolution, int yResolution,
    TStretchMethod method, ICompoundCoordinatesConverter* converter = nullptr);
// Rounds both sides up and halves the resolution. The parameters may be null.
Vexo::CPtr<IImage> ScaleDownImageTwice(
    const IImage* image, const IScaleDownTwiceParams* params, ICompoundCoordinatesConverter* converter = nullptr);
Vexo::CPtr<IImage> StretchImageTwice(const IImage* image, ICompoundCoordinatesConverter* converter = nullptr);
// The image with square pixels: stretched along the coarser axis, or shrunk along the finer one if it would grow too
// large. The image itself when its two resolutions are equal.
Vexo::CPtr<const IImage> EvenOutResolution(const IImage* image, ICompoundCoordinatesConverter* converter = nullptr);

} // namespace Image
