// Conversions between the colour types.
#include "platform/image/Pix.h"
#include "platform/image/Rows.h"
#include "platform/image/Transformer.h"

namespace Image {
namespace {

// The binariser's window reaches a sixteenth of an inch each way: wider than the stems of any body text.
constexpr rational defaultWindowRadius{ 1, 16 };
// Leptonica's bounds: the least radius it takes, and the pixels its 32-bit sums can add up at once.
constexpr int minWindowRadius = 2;
constexpr int maxTileSide = 2000;
// A local threshold would hollow out dark areas wider than its window, so anything this dark is black regardless.
constexpr uint8_t alwaysBlackLevel = 64;

// Only the black strokes are written, so the rows must come from BuildPixelImage already white.
CPtr<IImage> linesToPixels(const IImage& image, TColorType type)
{
    const int bytesPerPixel = type == CT_Color ? 3 : 1;
    const auto reader = image.GetImageReader<IRLEImageReader>();
    return BuildPixelImage(type, FormatOf(image), [&](int y, uint8_t* row) {
        // Strokes count pixels, the end excluded, so in colour a stroke from 10 to 14 clears 12
        // bytes from offset 30.
        for (const CRleStroke stroke : reader->Line(y))
            std::fill_n(row + static_cast<ptrdiff_t>(stroke.Start) * bytesPerPixel, stroke.Length() * bytesPerPixel, 0);
    });
}

CPtr<IImage> toGray(const IImage& image, TGrayConversion conversion)
{
    if (image.GetColorType() == CT_Gray)
        return CopyImage(image);
    if (image.IsBlackWhite())
        return linesToPixels(image, CT_Gray);

    const CSourcePixels source(image);
    return BuildPixelImage(CT_Gray, FormatOf(image), [&](int y, uint8_t* row) {
        const uint8_t* pixel = source.Row(y);
        for (uint8_t& level : std::span(row, source.Width)) {
            // Other than for GC_Brightness the darkest component is taken: (255, 0, 0) becomes 0,
            // so strongly coloured ink stays dark.
            level = conversion == GC_Brightness ? Brightness(pixel[0], pixel[1], pixel[2])
                                                : std::min({ pixel[0], pixel[1], pixel[2] });
            pixel += 3;
        }
    });
}

// A gray image comes back as itself, not as a new one, so writing through the result would change
// the caller's image.
CPtr<const IImage> asGray(const IImage& image, TGrayConversion conversion)
{
    if (image.GetColorType() == CT_Gray)
        return &image;
    return toGray(image, conversion);
}

// The limit itself is black: at 128, level 128 gives ink and 129 does not.
CPtr<IImage> threshold(const IImage& gray, uint8_t lightestBlack)
{
    const CSourcePixels source(gray);
    const auto isBlack = [=](uint8_t level) { return level <= lightestBlack; };
    return BuildRleImage(FormatOf(gray), [&](int y, CRleStroke* line) {
        const uint8_t* row = source.Row(y);
        const uint8_t* rowEnd = row + source.Width;
        // A stroke starts on a black pixel and ends before a white one or at the row's end, so
        // strokes are never empty, never touch and run left to right. Levels 0, 0, 255, 0 with a
        // limit of 64 give {0, 2} and {3, 4}; a row without black gives the sentinel alone.
        for (const uint8_t* start = std::find_if(row, rowEnd, isBlack); start != rowEnd;) {
            const uint8_t* end = std::find_if_not(start, rowEnd, isBlack);
            *line++ = { static_cast<int>(start - row), static_cast<int>(end - row) };
            start = std::find_if(end, rowEnd, isBlack);
        }
        *line++ = CRleStroke::Sentinel;
        // The returned end lies past the sentinel, so the line needs room for one entry more than
        // its strokes, which number at most half the width, rounded up.
        return line;
    });
}

class CToBlackWhiteTransformer final : public CTransformer<IColorityConversionParams> {
    CPtr<IImage> Apply(const IImage& image, const IColorityConversionParams& params) const override
    {
        // Both parameters are ignored where the image is black and white already. The temporary
        // from asGray lives until threshold has returned.
        return image.IsBlackWhite() ? CopyImage(image)
                                    : threshold(*asGray(image, params.GrayConversion), params.Threshold);
    }
};

class CToGrayTransformer final : public CTransformer<IColorityConversionParams> {
    CPtr<IImage> Apply(const IImage& image, const IColorityConversionParams& params) const override
    {
        return toGray(image, params.GrayConversion);
    }
};

class CToColorTransformer final : public CTransformer<IColorityConversionParams> {
    CPtr<IImage> Apply(const IImage& image, const IColorityConversionParams&) const override
    {
        if (image.GetColorType() == CT_Color)
            return CopyImage(image);
        if (image.IsBlackWhite())
            return linesToPixels(image, CT_Color);

        const CSourcePixels source(image);
        return BuildPixelImage(CT_Color, FormatOf(image), [&](int y, uint8_t* pixel) {
            for (const uint8_t level : std::span(source.Row(y), source.Width))
                pixel = std::fill_n(pixel, 3, level);
        });
    }
};

// Sauvola's method.
class CMainBinarizer final : public CTransformer<IBinarizationParams> {
    CPtr<IImage> Apply(const IImage& image, const IBinarizationParams& params) const override
    {
        VEXO_ASSUME(params.WindowRadius >= 0 && params.Contrast >= 0);
        if (image.IsBlackWhite())
            return CopyImage(image);

        const CPtr<const IImage> gray = asGray(image, GC_Brightness);
        // Leptonica needs each side to be at least twice the radius plus 3. A shorter side of 100
        // allows 48; one below 7 allows less than 2, and the image gets a single global threshold
        // instead.
        const int largestRadius = (RectOf(image).MinDimension() - 3) / 2;
        if (largestRadius < minWindowRadius)
            return threshold(*gray, MiddleLevel);
        // A radius of 0 asks for the default: 300 dots per inch give 18.75, rounded to 19. A
        // resolution of 0 gives 0, which the clamp below raises to 2.
        const int wantedRadius = params.WindowRadius > 0
            ? params.WindowRadius
            : defaultWindowRadius.RoundedOf(image.GetInfo()->GetXResolution());

        const CPix source = ToPix(*gray);
        PIX* binarized = nullptr;
        // std::clamp needs its bounds in order, which the early return above ensures. The tile
        // counts round up, so a width of 4500 is split into 3.
        pixSauvolaBinarizeTiled(source.get(), std::clamp(wantedRadius, minWindowRadius, largestRadius),
            static_cast<float>(params.Contrast.ToDouble()), CeilDiv(image.GetWidth(), maxTileSide),
            CeilDiv(image.GetHeight(), maxTileSide), nullptr, &binarized);
        // Within the bounds kept above, Leptonica fails only where the memory of an image cannot be had.
        const CPix ink = OwnNewPix(binarized);
        const CPix darkAreas = OwnNewPix(pixThresholdToBinary(source.get(), alwaysBlackLevel));
        // The result goes into the first operand, so this step can add black but never remove it.
        pixOr(ink.get(), ink.get(), darkAreas.get());
        return FromPix(ink.get(), FormatOf(image));
    }
};

const CClassRegistrar<CToBlackWhiteTransformer> toBlackWhiteTransformerRegistrar(
    L"Image.ColorityConversionToRLETransformer");
const CClassRegistrar<CToGrayTransformer> toGrayTransformerRegistrar(L"Image.ColorityConversionToGrayTransformer");
const CClassRegistrar<CToColorTransformer> toColorTransformerRegistrar(L"Image.ColorityConversionToRGBTransformer");
const CClassRegistrar<CMainBinarizer> mainBinarizerRegistrar(L"Image.MainBinarizer");

} // namespace
} // namespace Image
