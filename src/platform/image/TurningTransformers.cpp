// Mirroring, transposition and rotation.
#include "platform/image/Pix.h"
#include "platform/image/Rows.h"
#include "platform/image/Transformer.h"

#include <paginax/platform/raster/RleLine.h>

#include <array>
#include <cmath>
#include <numbers>
#include <numeric>
#include <optional>

namespace Image {
namespace {

constexpr int degreesPerQuarter = 90;
// Three shears turn a bitmap far faster than sampling does, but clip its corners more as the angle grows. In radians.
constexpr double maxShearAngle = 0.1;
// Leptonica's: a smaller turn leaves the image as it stands. In radians.
constexpr float leastTurn = 0.001F;

CPtr<IImage> mirror(const IImage& image, TMirrorType type)
{
    const int width = image.GetWidth();
    const int lastRow = image.GetHeight() - 1;
    if (image.IsBlackWhite()) {
        const auto reader = image.GetImageReader<IRLEImageReader>();
        return BuildRleImage(FormatOf(image), [&](int y, CRleStroke* line) {
            return type == MT_LeftRight ? RLELine::Mirror(reader->Line(y), line, width, 1)
                                        : RLELine::CopyLine(reader->Line(lastRow - y), line, 1);
        });
    }
    const CSourcePixels source(image);
    return BuildPixelImage(image.GetColorType(), FormatOf(image), [&](int y, uint8_t* row) {
        if (type == MT_TopBottom) {
            std::copy_n(source.Row(lastRow - y), width * source.BytesPerPixel, row);
            return;
        }
        for (int x = width - 1; x >= 0; x--)
            row = std::copy_n(source.Pixel(x, y), source.BytesPerPixel, row);
    });
}

// Calls visit(y, columns) for the columns whose colour changes between rows y - 1 and y; all is white beyond the image.
template<class TVisit>
void forEachVerticalEdge(const IImage& image, TVisit visit)
{
    const auto reader = image.GetImageReader<IRLEImageReader>();
    std::vector<CRleStroke> changes(MaxLineSize(image.GetWidth()));
    const int height = image.GetHeight();
    for (int y = 0; height > 0 && y <= height; y++) {
        if (y == 0 || y == height)
            RLELine::CopyLine(reader->Line(std::min(y, height - 1)), changes.data(), 1);
        else
            RLELine::Xor(reader->Line(y - 1), reader->Line(y), changes.data());
        for (const CRleStroke columns : Strokes(changes.data()))
            visit(y, columns);
    }
}

// Takes time by the number of vertical runs, not of pixels: one sweep sizes the columns' lines, another fills them.
CPtr<IImage> transposeLines(const IImage& image)
{
    const int width = image.GetWidth();
    std::vector<int> edgeCounts(width + 1);
    forEachVerticalEdge(image, [&](int, CRleStroke columns) {
        edgeCounts[columns.Start]++;
        edgeCounts[columns.End]--;
    });
    std::partial_sum(edgeCounts.begin(), edgeCounts.end(), edgeCounts.begin());

    // Counted in edges, two to a stroke.
    std::vector<size_t> nextEdge(width);
    size_t blockSize = 0;
    for (int x = 0; x < width; x++)
        nextEdge[x] = 2 * std::exchange(blockSize, blockSize + edgeCounts[x] / 2 + 1);

    static constexpr std::array strokeEdges{ &CRleStroke::Start, &CRleStroke::End };
    std::vector<CRleStroke> block(blockSize, CRleStroke::Sentinel);
    forEachVerticalEdge(image, [&](int y, CRleStroke columns) {
        for (int x = columns.Start; x < columns.End; x++) {
            const size_t edge = nextEdge[x]++;
            block[edge / 2].*strokeEdges[edge % 2] = static_cast<int16_t>(y);
        }
    });
    return CreateRleImage(FormatOf(image).Transposed(), std::move(block));
}

CPtr<IImage> transpose(const IImage& image)
{
    if (image.IsBlackWhite())
        return transposeLines(image);
    const CSourcePixels source(image);
    return BuildPixelImage(image.GetColorType(), FormatOf(image).Transposed(), [&](int x, uint8_t* row) {
        for (int y = 0; y < source.Height; y++)
            row = std::copy_n(source.Pixel(x, y), source.BytesPerPixel, row);
    });
}

// The angle as 0 to 3 clockwise quarter turns, when it is a whole number of them.
std::optional<int> quarterTurns(rational angle)
{
    const int degrees = angle.Floor();
    if (angle != degrees || degrees % degreesPerQuarter != 0)
        return std::nullopt;
    return (degrees / degreesPerQuarter % 4 + 4) % 4;
}

CPtr<IImage> turnByQuarters(const IImage& image, int quarters)
{
    if (quarters == 0)
        return CopyImage(image);
    if (quarters == 2)
        return mirror(*mirror(image, MT_LeftRight), MT_TopBottom);
    return mirror(*transpose(image), quarters == 1 ? MT_LeftRight : MT_TopBottom);
}

// The colour as a pixel value of the pix.
l_uint32 pixelValue(PIX* pix, const CColorValue& color)
{
    if (pixGetDepth(pix) == 1)
        return IsDark(color) ? 1 : 0;
    if (pixGetDepth(pix) == 8)
        return Brightness(color);
    l_uint32 value = 0;
    composeRGBPixel(color.Red, color.Green, color.Blue, &value);
    return value;
}

// Leptonica's turns, made in images of our own allocation so that a turn that does not fit throws std::bad_alloc
// rather than printing; each pixel is computed as Leptonica computes it.

CPix blankLike(const PIX& pix)
{
    CPix result = CreatePix(pixGetWidth(&pix), pixGetHeight(&pix), pixGetDepth(&pix));
    pixCopyResolution(result.get(), &pix);
    return result;
}

// The margins in the colour, the pix between them.
CPix withBorder(const PIX& pix, int dx, int dy, l_uint32 value)
{
    const int width = pixGetWidth(&pix) + 2 * dx;
    const int height = pixGetHeight(&pix) + 2 * dy;
    const int depth = pixGetDepth(&pix);
    CPix result = CreatePix(width, height, depth);
    pixCopyResolution(result.get(), &pix);
    const l_uint32 fullValue = depth == 32 ? 0xFFFFFF00U : (1U << depth) - 1;
    if (value != 0 && value < fullValue) {
        pixSetAllArbitrary(result.get(), value);
    } else if (value != 0) {
        const std::array<CRect, 4> margins{ CRect(0, 0, dx, height), CRect(width - dx, 0, width, height),
            CRect(0, 0, width, dy), CRect(0, height - dy, width, height) };
        for (const CRect& margin : margins)
            pixRasterop(result.get(), margin.left, margin.top, margin.Width(), margin.Height(), PIX_SET, nullptr, 0, 0);
    }
    pixRasterop(result.get(), dx, dy, pixGetWidth(&pix), pixGetHeight(&pix), PIX_SRC, const_cast<PIX*>(&pix), 0, 0);
    return result;
}

// Calls place for each pixel of the turned image with its row, and the place that it turns from, as Leptonica finds
// it: from the centre, in steps of a pixel over the scale.
template<class TPlace>
void forEachTurnedPlace(const PIX& source, PIX& result, float radians, int scale, TPlace place)
{
    const int width = pixGetWidth(&source);
    const int height = pixGetHeight(&source);
    const int centreX = width / 2;
    const int centreY = height / 2;
    const CPixRows rows(&result);
    const auto sine = static_cast<float>(scale * std::sin(static_cast<double>(radians)));
    const auto cosine = static_cast<float>(scale * std::cos(static_cast<double>(radians)));
    for (int y = 0; y < height; ++y) {
        const int fromCentreY = centreY - y;
        l_uint32* line = rows[y];
        for (int x = 0; x < width; ++x) {
            const int fromCentreX = centreX - x;
            place(line, x, static_cast<l_int32>(-fromCentreX * cosine - fromCentreY * sine),
                static_cast<l_int32>(-fromCentreY * cosine + fromCentreX * sine));
        }
    }
}

// Calls weigh for each pixel of the turned image with the source row and column that it comes from, and how far it
// lies across and down from there in sixteenths of a pixel, as Leptonica's turn by area mapping finds them; the row is
// null where the source has no four pixels there.
template<class TWeigh>
CPix turnedByAreas(const PIX& source, float radians, TWeigh weigh)
{
    CPix result = blankLike(source);
    const int width = pixGetWidth(&source);
    const int height = pixGetHeight(&source);
    const CPixRows sourceRows(&source);
    forEachTurnedPlace(source, *result, radians, PixPlaceSteps, [&](l_uint32* line, int x, int sourceX, int sourceY) {
        const int left = width / 2 + (sourceX >> PixPlaceStepBits);
        const int top = height / 2 + (sourceY >> PixPlaceStepBits);
        const bool isInside = left >= 0 && top >= 0 && left <= width - 2 && top <= height - 2;
        weigh(line, x, isInside ? sourceRows[top] : nullptr, left, sourceX & (PixPlaceSteps - 1),
            sourceY & (PixPlaceSteps - 1));
    });
    return result;
}

CPix turnedGray(const PIX& source, float radians, uint8_t background)
{
    const int words = pixGetWpl(&source);
    return turnedByAreas(
        source, radians, [&](l_uint32* line, int x, const l_uint32* row, int left, int across, int down) {
            if (row == nullptr) {
                SET_DATA_BYTE(line, x, background);
                return;
            }
            const l_uint32* lower = row + words;
            SET_DATA_BYTE(line, x,
                WeighedLevel({ GET_DATA_BYTE(row, left), GET_DATA_BYTE(row, left + 1), GET_DATA_BYTE(lower, left),
                                 GET_DATA_BYTE(lower, left + 1) },
                    across, down));
        });
}

CPix turnedColor(const PIX& source, float radians, l_uint32 background)
{
    const int words = pixGetWpl(&source);
    return turnedByAreas(
        source, radians, [&](l_uint32* line, int x, const l_uint32* row, int left, int across, int down) {
            if (row == nullptr) {
                line[x] = background;
                return;
            }
            line[x] =
                WeighedColor({ row[left], row[left + 1], row[words + left], row[words + left + 1] }, across, down);
        });
}

// Three shears: down by half the angle, across, and down by half again.
CPix turnedByShears(const PIX& source, float radians, l_int32 incoming)
{
    auto* pix = const_cast<PIX*>(&source);
    const int centreX = pixGetWidth(&source) / 2;
    const int centreY = pixGetHeight(&source) / 2;
    const auto acrossAngle = static_cast<float>(std::atan(std::sin(static_cast<double>(radians))));
    CPix result = blankLike(source);
    CPix across = blankLike(source);
    pixVShear(result.get(), pix, centreX, radians / 2.0F, incoming);
    pixHShear(across.get(), result.get(), centreY, acrossAngle, incoming);
    pixVShear(result.get(), across.get(), centreX, radians / 2.0F, incoming);
    return result;
}

// Each pixel of a bitmap from the one nearest the place that it turns from.
CPix turnedBySampling(const PIX& source, float radians, bool bringsInBlack)
{
    CPix result = blankLike(source);
    if (bringsInBlack)
        pixSetAll(result.get());
    const int width = pixGetWidth(&source);
    const int height = pixGetHeight(&source);
    const CPixRows sourceRows(&source);
    forEachTurnedPlace(source, *result, radians, 1, [&](l_uint32* line, int x, int fromCentreX, int fromCentreY) {
        const int sourceX = width / 2 + fromCentreX;
        const int sourceY = height / 2 + fromCentreY;
        if (sourceX < 0 || sourceX > width - 1 || sourceY < 0 || sourceY > height - 1)
            return;
        const bool isBlack = GET_DATA_BIT(sourceRows[sourceY], sourceX) != 0;
        if (isBlack && !bringsInBlack)
            SET_DATA_BIT(line, x);
        else if (!isBlack && bringsInBlack)
            CLEAR_DATA_BIT(line, x);
    });
    return result;
}

CPix rotatePix(CPix pix, double degrees, const CColorValue& color)
{
    const auto radians = static_cast<float>(degrees * std::numbers::pi / 180);
    if (std::abs(radians) < leastTurn)
        return pix;
    if (pixGetDepth(pix.get()) == 32)
        return turnedColor(*pix, radians, pixelValue(pix.get(), color));
    if (pixGetDepth(pix.get()) == 8)
        return turnedGray(*pix, radians, Brightness(color));
    if (std::abs(radians) <= maxShearAngle)
        return turnedByShears(*pix, radians, IsDark(color) ? L_BRING_IN_BLACK : L_BRING_IN_WHITE);
    return turnedBySampling(*pix, radians, IsDark(color));
}

class CMirrorTransformer final : public CTransformer<IMirrorParams> {
    CPtr<IImage> Apply(const IImage& image, const IMirrorParams& params) const override
    {
        return mirror(image, params.Type);
    }

    CAffineTransform Movement(CSize size, const IMirrorParams& params) const override
    {
        return params.Type == MT_LeftRight ? CAffineTransform::Scale(-1, 1).Then(CAffineTransform::Shift(size.cx, 0))
                                           : CAffineTransform::Scale(1, -1).Then(CAffineTransform::Shift(0, size.cy));
    }
};

class CTransposingTransformer final : public CTransformer<CNoParams> {
    CPtr<IImage> Apply(const IImage& image, const CNoParams&) const override { return transpose(image); }
    CSize ResultSize(CSize size, const CNoParams&) const override { return size.Transposed(); }
    CAffineTransform Movement(CSize, const CNoParams&) const override { return { 0, 1, 0, 1, 0, 0 }; }
};

class CRotationTransformer final : public CTransformer<IImageRotationParams> {
    CPtr<IImage> Apply(const IImage& image, const IImageRotationParams& params) const override
    {
        if (const std::optional<int> quarters = quarterTurns(params.Angle))
            return turnByQuarters(image, *quarters);
        if (RectOf(image).IsEmpty())
            return CopyImage(image);

        CPix pix = ToPix(image);
        const auto [dx, dy] = margins(RectOf(image).Size(), params);
        if (dx > 0 || dy > 0)
            pix = withBorder(*pix, dx, dy, pixelValue(pix.get(), params.Color));
        CPix rotated = rotatePix(std::move(pix), params.Angle.ToDouble(), params.Color);
        return TakeOverPix(std::move(rotated), FormatOf(image));
    }

    CSize ResultSize(CSize size, const IImageRotationParams& params) const override
    {
        if (const std::optional<int> quarters = quarterTurns(params.Angle))
            return *quarters % 2 == 0 ? size : size.Transposed();
        const auto [dx, dy] = margins(size, params);
        return { size.cx + 2 * dx, size.cy + 2 * dy };
    }

    CAffineTransform Movement(CSize size, const IImageRotationParams& params) const override
    {
        const CSize result = ResultSize(size, params);
        return CAffineTransform::Shift(-size.cx / 2.0, -size.cy / 2.0)
            .Then(CAffineTransform::Rotation(params.Angle.ToDouble()))
            .Then(CAffineTransform::Shift(result.cx / 2.0, result.cy / 2.0));
    }

    // What the canvas gains on each side.
    static CSize margins(CSize size, const IImageRotationParams& params)
    {
        if (!params.GrowsCanvas || size.Area() == 0)
            return {};
        const CRect turned = CAffineTransform::Rotation(params.Angle.ToDouble()).Apply(CRect::FromSize(size));
        const auto margin = [&](TAxis axis) {
            const int side = size.Along(axis);
            return std::max(0, std::min(CeilDiv(turned.Length(axis) - side, 2), (MaxImageDimension - side) / 2));
        };
        return { margin(AX_Horizontal), margin(AX_Vertical) };
    }
};

const CClassRegistrar<CMirrorTransformer> mirrorTransformerRegistrar(L"Image.MirrorTransformer");
const CClassRegistrar<CTransposingTransformer> transposingTransformerRegistrar(L"Image.BWImageTransposingTransformer");
const CClassRegistrar<CRotationTransformer> rotationTransformerRegistrar(L"Image.RotationalImageTransformer");

} // namespace
} // namespace Image
