// Operations on black-and-white images; a null image or one of another colour type raises the internal error.
//
// A form that takes the image first leaves it alone and returns another, or the source itself when a length, a
// distance or both paddings are 0. A form that takes the image last changes it in place.
#pragma once

#include <paginax/platform/image/Image.h>

namespace ImageWrapper {

// Combinations of two images of one size and resolution

Vexo::CPtr<Image::IImage> AndRleImages(const Image::IImage* first, const Image::IImage* second);
Vexo::CPtr<Image::IImage> OrRleImages(const Image::IImage* first, const Image::IImage* second);
Vexo::CPtr<Image::IImage> XorRleImages(const Image::IImage* first, const Image::IImage* second);

// Filters

// Drops the strokes not longer than `length`.
Vexo::CPtr<const Image::IImage> FilterRleImageBlackStrokes(const Image::IImage* image, int length);
void FilterRleImageBlackStrokes(int length, Image::IImage* image);
// Closes the gaps between strokes that are not longer than `length`.
Vexo::CPtr<const Image::IImage> FilterRleImageWhiteStrokes(const Image::IImage* image, int length);
void FilterRleImageWhiteStrokes(int length, Image::IImage* image);
// Drops the pixels that have no black directly above or below.
Vexo::CPtr<Image::IImage> FilterRleImageOnePixelVerticalStrokes(const Image::IImage* image);
// Drops the single pixels that stick out of the edge of a black area.
Vexo::CPtr<Image::IImage> FilterRleImageIsolatedSurfacePixels(const Image::IImage* image);
// There is no in-place form: always the internal error. Pass a constant image to reach the other one.
[[noreturn]] void FilterRleImageIsolatedSurfacePixels(Image::IImage* image);

// Expansion and constriction move only the right end of a stroke, or the lower end of a vertical run

Vexo::CPtr<const Image::IImage> ExpandRleImageBlackStrokes(const Image::IImage* image, int distance);
void ExpandRleImageBlackStrokes(int distance, Image::IImage* image);
Vexo::CPtr<const Image::IImage> ConstrictRleImageBlackStrokes(const Image::IImage* image, int distance);
void ConstrictRleImageBlackStrokes(int distance, Image::IImage* image);

// Only the rows strictly between `top` and `bottom` change or are looked at; without them, all rows but row 0.
Vexo::CPtr<const Image::IImage> ExpandRleImageBlackStrokesTransposed(
    const Image::IImage* image, int top, int bottom, int distance);
Vexo::CPtr<const Image::IImage> ExpandRleImageBlackStrokesTransposed(const Image::IImage* image, int distance);
Vexo::CPtr<const Image::IImage> ConstrictRleImageBlackStrokesTransposed(
    const Image::IImage* image, int top, int bottom, int distance);
Vexo::CPtr<const Image::IImage> ConstrictRleImageBlackStrokesTransposed(const Image::IImage* image, int distance);

// Geometry

// White margins at the left and the top, which put a cut-out back at its place on the page.
Vexo::CPtr<const Image::IImage> AddPaddingsToRleImage(const Image::IImage* image, int left, int top);
// Left to right.
void MirrorRleImage(Image::IImage* image);
// Row y of the result is column y of the source.
Vexo::CPtr<Image::IImage> TransposeRleImage(const Image::IImage* image);

} // namespace ImageWrapper
