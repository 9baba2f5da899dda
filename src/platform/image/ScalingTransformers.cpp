// Halving, doubling and stretching to a size.
#include "platform/image/Pix.h"
#include "platform/image/Resolution.h"
#include "platform/image/Rows.h"
#include "platform/image/Transformer.h"

#include <paginax/platform/raster/RleLine.h>

#include <cstring>
#include <span>
#include <vector>

namespace Image {
namespace {

// Leptonica smooths only where both scales are below this; above, it interpolates.
constexpr float smoothingScale = 0.7F;
// Leptonica smooths by averaging boxes about as wide as one over the smaller scale. Below this smaller scale, where the
// box is wider than the image's shorter side, it warns on the standard error and gives the pixel at the image's centre.
constexpr double leastBoxedScale = 0.02;

// Whether Leptonica's smoothing would give the centre pixel alone, and warn of it.
bool isSmoothedToTheCentre(PIX* pix, float scaleX, float scaleY)
{
    const float smallest = std::min(scaleX, scaleY);
    if (std::max(scaleX, scaleY) >= smoothingScale || static_cast<double>(smallest) >= leastBoxedScale)
        return false;
    const auto boxSide = static_cast<int64_t>(1.0F / smallest + 0.5F);
    return boxSide > std::min(pixGetWidth(pix), pixGetHeight(pix));
}

// The pixel at the centre, as a pix of one pixel.
CPix centrePixel(PIX* pix)
{
    CPix centre = CreatePix(1, 1, pixGetDepth(pix));
    l_uint32 value = 0;
    pixGetPixel(pix, pixGetWidth(pix) / 2, pixGetHeight(pix) / 2, &value);
    pixSetPixel(centre.get(), 0, 0, value);
    return centre;
}

// Interpolation as Leptonica interpolates, in an image of our own allocation, so that a stretch that does not fit
// throws std::bad_alloc rather than printing. Leptonica doubles and quadruples both sides its own ways, which stay its
// own.
bool isInterpolatedInGeneral(float scaleX, float scaleY)
{
    const bool isWhole = scaleX == scaleY && (scaleX == 1 || scaleX == 2 || scaleX == 4);
    return std::max(scaleX, scaleY) >= smoothingScale && !isWhole;
}

// A side of the result, as Leptonica rounds it from the scale.
int scaledSide(int side, float scale)
{
    return static_cast<int>(static_cast<double>(scale * static_cast<float>(side)) + 0.5);
}

// The places of the source that a side's places come from, in sixteenths of a pixel.
std::vector<int> interpolatedPlaces(int side, int resultSide)
{
    const auto step = static_cast<float>(PixPlaceSteps * static_cast<double>(side) / resultSide);
    std::vector<int> places(resultSide);
    for (int place = 0; place < resultSide; ++place)
        places[place] = static_cast<int>(step * static_cast<float>(place));
    return places;
}

// Each pixel from the four about the place that it comes from, weighed by their shares; at the last column or row the
// pixels beyond stand in for the missing ones.
CPix interpolated(const PIX& source, float scaleX, float scaleY)
{
    const int depth = pixGetDepth(&source);
    VEXO_ASSUME(depth == 8 || depth == 32);
    const int sourceWidth = pixGetWidth(&source);
    const int sourceHeight = pixGetHeight(&source);
    CPix result = CreatePix(scaledSide(sourceWidth, scaleX), scaledSide(sourceHeight, scaleY), depth);
    pixCopyResolution(result.get(), &source);
    pixScaleResolution(result.get(), scaleX, scaleY);
    const std::vector<int> columns = interpolatedPlaces(sourceWidth, pixGetWidth(result.get()));
    const std::vector<int> rows = interpolatedPlaces(sourceHeight, pixGetHeight(result.get()));
    const CPixRows sourceRows(&source);
    const CPixRows resultRows(result.get());
    for (int y = 0; y < std::ssize(rows); ++y) {
        const int top = rows[y] >> PixPlaceStepBits;
        const int down = rows[y] & (PixPlaceSteps - 1);
        const l_uint32* upper = sourceRows[top];
        const l_uint32* lower = top + 1 < sourceHeight ? sourceRows[top + 1] : upper;
        l_uint32* line = resultRows[y];
        for (int x = 0; x < std::ssize(columns); ++x) {
            const int left = columns[x] >> PixPlaceStepBits;
            const int across = columns[x] & (PixPlaceSteps - 1);
            const int right = std::min(left + 1, sourceWidth - 1);
            if (depth == 8)
                SET_DATA_BYTE(line, x,
                    WeighedLevel({ GET_DATA_BYTE(upper, left), GET_DATA_BYTE(upper, right), GET_DATA_BYTE(lower, left),
                                     GET_DATA_BYTE(lower, right) },
                        across, down));
            else
                line[x] = WeighedColor({ upper[left], upper[right], lower[left], lower[right] }, across, down);
        }
    }
    return result;
}

CPix smoothed(PIX* pix, float scaleX, float scaleY)
{
    if (isSmoothedToTheCentre(pix, scaleX, scaleY))
        return centrePixel(pix);
    if (isInterpolatedInGeneral(scaleX, scaleY))
        return interpolated(*pix, scaleX, scaleY);
    // For scales to a size of a pixel or more, Leptonica fails only where the memory of an image cannot be had.
    return OwnNewPix(pixScaleGeneral(pix, scaleX, scaleY, 0, 0));
}

// Sampling as Leptonica samples, in an image of our own allocation, so that a stretch that does not fit throws
// std::bad_alloc rather than printing.

// A side of the result, as Leptonica rounds the scale that it takes from the wanted side.
int sampledSide(int side, int wanted)
{
    return scaledSide(side, static_cast<float>(wanted) / static_cast<float>(side));
}

// For each place of the result along a side, the place of the source that it takes its pixel from.
std::vector<int> sampledPlaces(int side, int resultSide)
{
    const float ratio = static_cast<float>(side) / static_cast<float>(resultSide);
    std::vector<int> places(resultSide);
    for (int place = 0; place < resultSide; ++place)
        places[place] =
            std::min(static_cast<int>(static_cast<double>(ratio * static_cast<float>(place)) + 0.5), side - 1);
    return places;
}

// A bitmap row from the source row. Leptonica keeps the last column that it read, and its bit, from one row to the
// next: where every column of the result reads the first column of the source, every row has the first row's bit.
struct CBitSampler {
    int LastColumn = -1;
    bool IsBlack = false;

    void Sample(const l_uint32* sourceLine, std::span<const int> columns, l_uint32* line)
    {
        for (int x = 0; x < std::ssize(columns); ++x) {
            if (columns[x] != LastColumn) {
                IsBlack = GET_DATA_BIT(sourceLine, columns[x]) != 0;
                LastColumn = columns[x];
            }
            if (IsBlack)
                SET_DATA_BIT(line, x);
        }
    }
};

template<int depth>
void sampleRow(const l_uint32* sourceLine, std::span<const int> columns, l_uint32* line)
{
    for (int x = 0; x < std::ssize(columns); ++x) {
        if constexpr (depth == 8)
            SET_DATA_BYTE(line, x, GET_DATA_BYTE(sourceLine, columns[x]));
        else
            line[x] = sourceLine[columns[x]];
    }
}

CPix sampledToSize(const PIX& source, int width, int height)
{
    const int depth = pixGetDepth(&source);
    VEXO_ASSUME(depth == 1 || depth == 8 || depth == 32);
    const int sourceWidth = pixGetWidth(&source);
    const int sourceHeight = pixGetHeight(&source);
    CPix result = CreatePix(sampledSide(sourceWidth, width), sampledSide(sourceHeight, height), depth);
    pixCopyResolution(result.get(), &source);
    const std::vector<int> columns = sampledPlaces(sourceWidth, pixGetWidth(result.get()));
    const std::vector<int> rows = sampledPlaces(sourceHeight, pixGetHeight(result.get()));
    const CPixRows sourceRows(&source);
    const CPixRows resultRows(result.get());
    const auto rowBytes = static_cast<size_t>(pixGetWpl(result.get())) * sizeof(l_uint32);
    CBitSampler bits;
    for (int y = 0; y < std::ssize(rows); ++y) {
        if (y > 0 && rows[y] == rows[y - 1]) {
            std::memcpy(resultRows[y], resultRows[y - 1], rowBytes);
            continue;
        }
        if (depth == 1)
            bits.Sample(sourceRows[rows[y]], columns, resultRows[y]);
        else if (depth == 8)
            sampleRow<8>(sourceRows[rows[y]], columns, resultRows[y]);
        else
            sampleRow<32>(sourceRows[rows[y]], columns, resultRows[y]);
    }
    return result;
}

// `format` says what the result is to be.
CPtr<IImage> resample(const IImage& image, const CImageFormat& format, TStretchMethod method)
{
    VEXO_ASSUME(format.Width <= MaxImageDimension && format.Height <= MaxImageDimension);
    if (RectOf(image).IsEmpty() || format.Width <= 0 || format.Height <= 0)
        return CreateImage(image.GetColorType(), format);

    CPix pix = ToPix(image);
    if (method == SM_Smooth && !image.IsBlackWhite()) {
        const float scaleX = static_cast<float>(format.Width) / static_cast<float>(image.GetWidth());
        const float scaleY = static_cast<float>(format.Height) / static_cast<float>(image.GetHeight());
        // Smoothing may round a side its own way: sampling settles it.
        pix = smoothed(pix.get(), scaleX, scaleY);
    }
    if (pixGetWidth(pix.get()) != format.Width || pixGetHeight(pix.get()) != format.Height)
        pix = sampledToSize(*pix, format.Width, format.Height);
    return TakeOverPix(std::move(pix), format);
}

CImageFormat scaledFormat(const IImage& image, CSize size, int scaleResolution(int))
{
    CImageFormat format = FormatOf(image).Resized(size.cx, size.cy);
    format.XResolution = scaleResolution(format.XResolution);
    format.YResolution = scaleResolution(format.YResolution);
    return format;
}

// An odd last row or column is paired with itself.
class CScaleDownTwiceTransformer final : public CTransformer<IScaleDownTwiceParams> {
    CPtr<IImage> Apply(const IImage& image, const IScaleDownTwiceParams& params) const override
    {
        const CImageFormat format = scaledFormat(image, ResultSize(RectOf(image).Size(), params), HalvedResolution);
        return image.IsBlackWhite() ? halveLines(image, format) : halvePixels(image, format);
    }

    CSize ResultSize(CSize size, const IScaleDownTwiceParams&) const override
    {
        return { CeilDiv(size.cx, 2), CeilDiv(size.cy, 2) };
    }

    CAffineTransform Movement(CSize, const IScaleDownTwiceParams&) const override
    {
        return CAffineTransform::Scale(0.5, 0.5);
    }

    static CPtr<IImage> halveLines(const IImage& image, const CImageFormat& format)
    {
        const auto reader = image.GetImageReader<IRLEImageReader>();
        const int lastRow = image.GetHeight() - 1;
        return BuildRleImage(format, [&](int y, CRleStroke* line) {
            return RLELine::StretchTwoLines(reader->Line(2 * y), reader->Line(std::min(2 * y + 1, lastRow)), line);
        });
    }

    static CPtr<IImage> halvePixels(const IImage& image, const CImageFormat& format)
    {
        const CSourcePixels source(image);
        const int pixelSize = source.BytesPerPixel;
        const int lastPixel = (source.Width - 1) * pixelSize;
        return BuildPixelImage(image.GetColorType(), format, [&](int y, uint8_t* row) {
            const uint8_t* upper = source.Row(2 * y);
            const uint8_t* lower = source.Row(std::min(2 * y + 1, source.Height - 1));
            for (int left = 0; left <= lastPixel; left += 2 * pixelSize) {
                const int right = std::min(left + pixelSize, lastPixel);
                for (int i = 0; i < pixelSize; i++) {
                    const int sum = upper[left + i] + upper[right + i] + lower[left + i] + lower[right + i];
                    *row++ = static_cast<uint8_t>(RoundDivHalfUp(sum, 4));
                }
            }
        });
    }
};

class CStretchTwiceTransformer final : public CTransformer<CNoParams> {
    CPtr<IImage> Apply(const IImage& image, const CNoParams& params) const override
    {
        const CImageFormat format = scaledFormat(image, ResultSize(RectOf(image).Size(), params), DoubledResolution);
        if (!image.IsBlackWhite())
            return resample(image, format, SM_Smooth);
        const auto reader = image.GetImageReader<IRLEImageReader>();
        return BuildRleImage(
            format, [&](int y, CRleStroke* line) { return RLELine::Zoom(reader->Line(y / 2), line, 1); });
    }

    CSize ResultSize(CSize size, const CNoParams&) const override { return { 2 * size.cx, 2 * size.cy }; }
    CAffineTransform Movement(CSize, const CNoParams&) const override { return CAffineTransform::Scale(2, 2); }
};

class CStretchTransformer final : public CTransformer<IStretchParams> {
    CPtr<IImage> Apply(const IImage& image, const IStretchParams& params) const override
    {
        CImageFormat format = FormatOf(image).Resized(params.Size.cx, params.Size.cy);
        const auto resolution = [&](TAxis axis, int wanted, int original) {
            return wanted != 0 ? wanted : std::max(1, scale(RectOf(image).Size(), params, axis).RoundedOf(original));
        };
        format.XResolution = resolution(AX_Horizontal, params.XResolution, format.XResolution);
        format.YResolution = resolution(AX_Vertical, params.YResolution, format.YResolution);
        return resample(image, format, params.Method);
    }

    CSize ResultSize(CSize, const IStretchParams& params) const override { return params.Size; }

    CAffineTransform Movement(CSize size, const IStretchParams& params) const override
    {
        return CAffineTransform::Scale(
            scale(size, params, AX_Horizontal).ToDouble(), scale(size, params, AX_Vertical).ToDouble());
    }

    static rational scale(CSize size, const IStretchParams& params, TAxis axis)
    {
        return size.Along(axis) == 0 ? rational(1) : rational(params.Size.Along(axis), size.Along(axis));
    }
};

const CClassRegistrar<CScaleDownTwiceTransformer> scaleDownTwiceTransformerRegistrar(
    L"Image.ScaleDownTwiceTransformer");
const CClassRegistrar<CStretchTwiceTransformer> stretchTwiceTransformerRegistrar(L"Image.StretchTwiceTransformer");
const CClassRegistrar<CStretchTransformer> stretchTransformerRegistrar(L"Image.StretchTransformer");

} // namespace
} // namespace Image
