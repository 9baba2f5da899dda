// The bridge to Leptonica.
#pragma once

#include <paginax/platform/image/MemoryImage.h>

#include <leptonica/allheaders.h>

#include <memory>

namespace Image {

struct CPixDeleter {
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};

using CPix = std::unique_ptr<PIX, CPixDeleter>;

// Takes over the result of an operation that had no reason to fail; null raises the internal error.
CPix OwnPix(PIX* pix);
// Takes over the new image that an operation made, which gives null where the image's memory cannot be had: null
// throws std::bad_alloc, which refuses the read or write that asked for the image rather than raising the internal
// error.
CPix OwnNewPix(PIX* pix);
// A new pix with every bit 0, as Leptonica makes one. Throws std::bad_alloc where its pixels do not fit, without the
// message that Leptonica would print.
CPix CreatePix(int width, int height, int depth);

// Of depth 1, 8 or 32. The image must have pixels.
CPix ToPix(const IImage& image);
// The pix has depth 1, 8 or 32 and no colour map. The format gives all but the size.
CPtr<IImage> FromPix(PIX* pix, const CImageFormat& format);
// The same image, made from the pix's own memory where no one else holds the pix: the pixels are never held twice.
CPtr<IImage> TakeOverPix(CPix pix, const CImageFormat& format);

} // namespace Image
