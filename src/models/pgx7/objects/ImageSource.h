// The page image as the older engine sees it: halved until it has at most 239 dots per inch.
#pragma once

#include <paginax/platform/base/Rational.h>
#include <paginax/platform/image/Image.h>

namespace Paginax {
class IExtractedObjects;
}

namespace Pgx7 {

class CImageSource {
public:
    // On a page with inverted zones, all that lies outside them is painted over.
    CPtr<const Image::IImage> WorkingImage;
    int Resolution = 0;
    // Page pixels to a working pixel: a power of two.
    int ReductionFactor = 1;
    int Height = 0;
    int Width = 0;
    double SkewTangent = 0;

    // The angle is in degrees.
    CImageSource(const Paginax::IExtractedObjects* objects, rational skewAngle);

    // How often the image is halved.
    static int GetStretchLogRatio(int resolution);

    // The depth of the blank wedge that the skew leaves at an edge of the image, at a column or a row.
    int TopMargin(int x) const { return margin(Width - x, x); }
    int BottomMargin(int x) const { return margin(x, Width - x); }
    int LeftMargin(int y) const { return margin(y, Height - y); }
    int RightMargin(int y) const { return margin(Height - y, y); }

private:
    int margin(int distanceIfPositive, int distanceIfNegative) const;
};

} // namespace Pgx7
