// What the hostile corpus does to the pixels of a page. Each mutation makes a new image and leaves its source alone;
// the random ones draw from the seed they are given.
#pragma once

#include <paginax/platform/image/Image.h>

#include <cstdint>

namespace Paginax {

using CImagePtr = Vexo::CPtr<Image::IImage>;

// In hundredths of a percent of the pixels. A black-and-white page comes out grey, as do all below but Tiled.
CImagePtr WithNoise(const Image::IImage& image, int hundredthsOfPercent, uint64_t seed);
CImagePtr Blurred(const Image::IImage& image, int radius);
// Blurred by half the period and screened with round dots of the period: black or white, on a grey image.
CImagePtr Halftoned(const Image::IImage& image, int period);
// Keeps the kind of pixels.
CImagePtr Tiled(const Image::IImage& image, int across, int down);
// A colour image on paper of a yellowish tint.
CImagePtr OnTintedPaper(const Image::IImage& image);

} // namespace Paginax
