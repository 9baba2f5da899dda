/*
 * Measures black-and-white images and regions by their run-length strokes, row by row, so the work
 * grows with the number of strokes and not of pixels. The black counts differ in how they limit a
 * row: not at all, to a rectangle's columns, or to a region's strokes. Background colour and skew
 * are left to the image services.
 */
#include "toolset/imaging/ImageMeasurements.h"

#include "toolset/imaging/ImageWrapper.h"

#include <paginax/platform/image/ImageServices.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/raster/RleLine.h>

#include <vector>

namespace ImageWrapper {

using Image::CRleStroke;
using Image::IImage;
using Image::IRegion;

namespace {

Vexo::CRect rectOf(const IImage& image)
{
    return { 0, 0, image.GetWidth(), image.GetHeight() };
}

int blackCount(const CRleStroke* line)
{
    int count = 0;
    for (const CRleStroke stroke : Image::Strokes(line))
        count += stroke.Length();
    return count;
}

bool hasSpace(const CRleStroke* line, int minGap)
{
    const auto strokes = Image::Strokes(line);
    // The gap must exceed minGap: with minGap 3, an End of 10 and a Start of 13 do not count, but
    // a Start of 14 does.
    const auto areApart = [=](CRleStroke left, CRleStroke right) { return right.Start - left.End > minGap; };
    return std::ranges::adjacent_find(strokes, areApart) != strokes.end();
}

} // namespace

int GetBlackCount(const IImage* image)
{
    VEXO_ASSUME(image != nullptr && image->IsBlackWhite());
    const auto reader = image->GetImageReader<Image::IRLEImageReader>();
    int count = 0;
    for (int y = 0; y < image->GetHeight(); y++)
        count += blackCount(reader->Line(y));
    return count;
}

int GetBlackCount(const IImage* image, const CSRect& rect)
{
    VEXO_ASSUME(image != nullptr && image->IsBlackWhite());
    // Answered before the bounds check, so an empty rectangle may lie anywhere.
    if (rect.IsEmpty())
        return 0;
    VEXO_ASSUME(rectOf(*image).Contains(rect));
    const auto reader = image->GetImageReader<Image::IRLEImageReader>();
    int count = 0;
    for (int y = rect.top; y < rect.bottom; y++)
        count += RLELine::BlackInRect(reader->Line(y), 1, rect.left, rect.right);
    return count;
}

int GetBlackCount(const IImage* image, const IRegion* region)
{
    VEXO_ASSUME(image != nullptr && image->IsBlackWhite());
    const Vexo::CRect rect = region->SurroundingRect();
    VEXO_ASSUME(rect.IsEmpty() || rectOf(*image).Contains(rect));
    const auto reader = image->GetImageReader<Image::IRLEImageReader>();
    // One buffer, sized for the image's width, takes the common strokes of each row in turn.
    std::vector<CRleStroke> common(Image::MaxLineSize(image->GetWidth()));
    int count = 0;
    for (int y = rect.top; y < rect.bottom; y++) {
        // The same y goes to both, so the region must be given in the image's coordinates.
        RLELine::And(reader->Line(y), region->GetLine(y), common.data());
        count += blackCount(common.data());
    }
    return count;
}

bool HasHorzSpaces(const IRegion* region, int minGap, int count)
{
    VEXO_ASSUME(region != nullptr);
    VEXO_ASSUME(minGap >= 0);
    VEXO_ASSUME(count >= 0);
    // A rectangle has no gaps, so its rows need not be read.
    if (region->IsRectangular())
        return false;

    const Vexo::CRect rect = region->SurroundingRect();
    int tornRows = 0;
    for (int y = std::max(0, rect.top); y < rect.bottom; y++) {
        // A row without a gap starts the count anew, and more than count rows in succession are
        // needed. With count 2, rows torn, torn, whole, torn, torn, torn give 1, 2, 0, 1, 2, 3,
        // and the last one decides.
        tornRows = hasSpace(region->GetLine(y), minGap) ? tornRows + 1 : 0;
        if (tornRows > count)
            return true;
    }
    return false;
}

Image::CColorValue EstimateBackgroundColor(const IImage* image, const IRegion* region)
{
    VEXO_ASSUME(image != nullptr && region != nullptr);
    return CreateImageServices()->EstimateBackgroundColor(image, nullptr, nullptr);
}

Vexo::rational CalculateSkewAngle(const IImage* image, const IImage* secondImage, unsigned int flags)
{
    VEXO_ASSUME(image != nullptr);
    // The second image and the flags go to the detector unchecked.
    return CreateImageServices()->DetectSkew(image, secondImage, flags)->GetAngle();
}

} // namespace ImageWrapper
