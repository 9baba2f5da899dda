// Transformers and their parameters, all created by name. Transformations.h has a function for each of them.
#pragma once

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/Rational.h>
#include <paginax/platform/image/ColorValue.h>
#include <paginax/platform/image/Image.h>
#include <paginax/platform/image/Region.h>

#include <vector>

namespace Image {

class ICompoundCoordinatesConverter;

// "Image.AlgorithmClass": a transformer's name with the parameters to run it with.
class IAlgorithm : public virtual Vexo::IObject {
public:
    std::wstring TransformerName;
    Vexo::CPtr<const Vexo::IObject> Params; // may be null
};

class IImageTransformer : public virtual Vexo::IObject {
public:
    // A new image; the source is not changed. Null parameters stand for the default ones. The converter, unless
    // null, is told how the coordinates moved.
    virtual Vexo::CPtr<IImage> Transform(
        const IImage* image, const Vexo::IObject* params, ICompoundCoordinatesConverter* converter) const = 0;
    // The size that an image of this size gets.
    virtual Vexo::CSize GetTransformedSize(const Vexo::CSize& size, const Vexo::IObject* params) const = 0;

    // Creates the algorithm's transformer and runs it.
    static Vexo::CPtr<IImage> TransformImage(
        const IImage* image, const IAlgorithm* algorithm, ICompoundCoordinatesConverter* converter);
};

// The parameters are plain records.

// "Image.BinarizationParams"
class IBinarizationParams : public virtual Vexo::IObject {
public:
    int WindowRadius = 0; // of the neighbourhood that sets a pixel's threshold; 0 to follow the resolution
    Vexo::rational Contrast{ 1, 3 }; // by what share ink is darker than a flat neighbourhood
};

enum TGrayConversion { GC_Brightness = 0, GC_DarkestComponent };

// "Image.ColorityConversionParams"
class IColorityConversionParams : public virtual Vexo::IObject {
public:
    uint8_t Threshold = 127; // the lightest grey that becomes black
    TGrayConversion GrayConversion = GC_Brightness;
};

// "Image.GarbageRemovalParams"
class IGarbageRemovalParams : public virtual Vexo::IObject {
public:
    Vexo::CPtr<const IRegion> Region; // null for the whole image
    int MaxSize = 0; // specks neither wider nor higher than this go
};

// "Image.PaintRegions": painted in the order of addition.
class IPaintRegions : public virtual Vexo::IObject {
public:
    struct CItem {
        Vexo::CPtr<const IRegion> Region;
        CColorValue Color;
    };
    std::vector<CItem> Items;

    void Add(const IRegion* region, const CColorValue& color) { Items.push_back({ region, color }); }
};

// "Image.PaintingParams"
class IPaintingParams : public virtual Vexo::IObject {
public:
    Vexo::CPtr<const IPaintRegions> Regions;
};

// "Image.CutParams"
class ICutParams : public virtual Vexo::IObject {
public:
    Vexo::CPtr<const IRegion> Region; // null for the whole image
    CColorValue Color = CColorValue::White(); // of what lies outside the region or the image
};

// "Image.RotationParams"
class IImageRotationParams : public virtual Vexo::IObject {
public:
    Vexo::rational Angle{ 0, 1 }; // degrees, clockwise about the centre
    CColorValue Color = CColorValue::White(); // of the corners that come into view
    bool GrowsCanvas = false; // else the size stays and the corners are lost; quarter turns never lose anything
};

enum TMirrorType { MT_LeftRight = 0, MT_TopBottom };

// "Image.MirrorParams"
class IMirrorParams : public virtual Vexo::IObject {
public:
    TMirrorType Type = MT_LeftRight;
};

// "Image.InversionParams"
class IInversionParams : public virtual Vexo::IObject {
public:
    Vexo::CPtr<const IRegion> Region; // null for the whole image
};

enum TStretchMethod { SM_Smooth = 0, SM_Nearest };

// "Image.StretchParams"
class IStretchParams : public virtual Vexo::IObject {
public:
    Vexo::CSize Size{ 0, 0 };
    // Of the result; 0 for the source's, scaled as the image is.
    int XResolution = 0;
    int YResolution = 0;
    TStretchMethod Method = SM_Smooth;
};

// "Image.ScaleDownTwiceParams": halving has nothing to choose.
class IScaleDownTwiceParams : public virtual Vexo::IObject { };

} // namespace Image
