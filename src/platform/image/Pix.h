// The bridge to Leptonica.
#pragma once

#include <paginax/platform/base/Errors.h>
#include <paginax/platform/image/MemoryImage.h>

#include <leptonica/allheaders.h>

#include <array>
#include <memory>
#include <type_traits>

namespace Image {

struct CPixDeleter {
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};

using CPix = std::unique_ptr<PIX, CPixDeleter>;

struct CPixaDeleter {
    void operator()(PIXA* pixa) const { pixaDestroy(&pixa); }
};

using CPixa = std::unique_ptr<PIXA, CPixaDeleter>;

struct CBoxaDeleter {
    void operator()(BOXA* boxa) const { boxaDestroy(&boxa); }
};

using CBoxa = std::unique_ptr<BOXA, CBoxaDeleter>;

// Leptonica keeps a row in 32-bit words, the leftmost pixel in the highest bits.
inline constexpr int PixWordBits = 32;

// Leptonica's turns by area and its interpolation place each pixel to a sixteenth of a pixel, and weigh the four under
// it by the share of each that it covers.
inline constexpr int PixPlaceStepBits = 4;
inline constexpr int PixPlaceSteps = 1 << PixPlaceStepBits;

// The four levels weighed, rounded, with the place `across` and `down` from the upper left one.
inline int WeighedLevel(std::array<int, 4> levels, int across, int down)
{
    constexpr int rounding = PixPlaceSteps * PixPlaceSteps / 2;
    return ((PixPlaceSteps - across) * (PixPlaceSteps - down) * levels[0] + across * (PixPlaceSteps - down) * levels[1]
               + (PixPlaceSteps - across) * down * levels[2] + across * down * levels[3] + rounding)
        / (PixPlaceSteps * PixPlaceSteps);
}

// The same for each component of four colour pixels: upper left, upper right, lower left, lower right.
inline l_uint32 WeighedColor(std::array<l_uint32, 4> pixels, int across, int down)
{
    const auto component = [&](int shift) {
        const auto of = [&](l_uint32 pixel) { return static_cast<int>(pixel >> shift & 0xFF); };
        return WeighedLevel({ of(pixels[0]), of(pixels[1]), of(pixels[2]), of(pixels[3]) }, across, down);
    };
    l_uint32 color = 0;
    composeRGBPixel(component(L_RED_SHIFT), component(L_GREEN_SHIFT), component(L_BLUE_SHIFT), &color);
    return color;
}

// Takes over the result of an operation that had no reason to fail; null raises the internal error.
CPix OwnPix(PIX* pix);
// Takes over the new image that an operation made, which gives null where the image's memory cannot be had: null
// throws std::bad_alloc, which refuses the read or write that asked for the image rather than raising the internal
// error.
CPix OwnNewPix(PIX* pix);
// A new pix with every bit 0, as Leptonica makes one. Throws std::bad_alloc where its pixels do not fit, without the
// message that Leptonica would print.
CPix CreatePix(int width, int height, int depth);

// Calls the work with the depth of the pix, 1, 2, 4, 8 or 32, as a constant.
template<typename TWork>
void WithDepth(const PIX* pix, TWork&& work)
{
    switch (pixGetDepth(pix)) {
    case 1:
        return work(std::integral_constant<int, 1>());
    case 2:
        return work(std::integral_constant<int, 2>());
    case 4:
        return work(std::integral_constant<int, 4>());
    case 8:
        return work(std::integral_constant<int, 8>());
    case 32:
        return work(std::integral_constant<int, 32>());
    default:
        VEXO_UNREACHABLE();
    }
}

// The first word of a row of a pix.
inline l_uint32* PixLine(const PIX* pix, int y)
{
    return pixGetData(const_cast<PIX*>(pix)) + static_cast<std::ptrdiff_t>(y) * pixGetWpl(pix);
}

// The rows of a pix, found without a call into Leptonica for each.
class CPixRows {
public:
    explicit CPixRows(const PIX* pix)
        : data(pixGetData(const_cast<PIX*>(pix)))
        , wordsPerRow(pixGetWpl(pix))
    {
    }

    l_uint32* operator[](int y) const { return data + y * wordsPerRow; }

private:
    l_uint32* data;
    std::ptrdiff_t wordsPerRow;
};

// The pixels of a pix with a colour map of opaque colours, as a pix without one, through our own allocation: colour
// where some entry is a colour; black and white where one bit indexes black and white; grey otherwise. A pix of bytes
// of grey is rewritten in place.
CPix WithoutColourMap(CPix pix);

// The grey image of a pix of indices of 1, 2 or 4 bits whose colour map holds greys only, but for black and white that
// one bit indexes: its rows are made in the image's order from the indices in one pass, rather than as a pix of bytes
// that is then rewritten. Null for every other pix. The format gives all but the size.
CPtr<IImage> GreyImageOfNarrowIndices(const PIX* pix, const CImageFormat& format);

// Of depth 1, 8 or 32. The image must have pixels.
CPix ToPix(const IImage& image);
// The pix has depth 1, 8 or 32 and no colour map. The format gives all but the size.
CPtr<IImage> FromPix(PIX* pix, const CImageFormat& format);
// The same image, made from the pix's own memory where no one else holds the pix: the pixels are never held twice.
CPtr<IImage> TakeOverPix(CPix pix, const CImageFormat& format);

} // namespace Image
