// A black-and-white image as lines of black runs: a value whose buffer is shared between copies until one is changed.
//
// The empty image has no data; all operations but IsValidImage and those that change nothing refuse it with the
// internal error. Sides are at most Image::MaxRleCoordinate: an operation that would pass that is an internal error
// too.
#pragma once

#include "utility/Namespace.h"

#include <paginax/platform/base/CopyOnWritePtr.h>
#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/Rational.h>
#include <paginax/platform/raster/RleStroke.h>

namespace Utility {

using Image::CRleStroke;

// The lines one after the other, between an empty line in front and a guard behind.
class CRLEImageData : public CFastObject {
public:
    int Width;
    int Height;

    CRLEImageData(int64_t capacity, int64_t width, int64_t height);

    CPtr<CRLEImageData> Duplicate() const { return MakeObject<CRLEImageData>(*this); }
    int Capacity() const { return SizeOf(slots) - 2; }
    CRleStroke* Lines() { return slots.data() + 1; }
    const CRleStroke* Lines() const { return slots.data() + 1; }
    const CRleStroke* Line(int y) const;
    bool IsValid() const;

private:
    CArray<CRleStroke> slots;
};

class CRLEImage {
public:
    CRLEImage() = default;
    explicit CRLEImage(CPtr<CRLEImageData> data);
    // Copies a valid block of lines.
    CRLEImage(const CRleStroke* lines, int width, int height);

    bool IsEmpty() const { return !data; }
    const CRLEImageData& Data() const { return *data; }
    int Width() const { return data->Width; }
    int Height() const { return data->Height; }

    bool IsValidImage() const { return IsEmpty() || data->IsValid(); }
    bool IsBlackPresent() const;
    int BlackInImage() const;
    // The rectangle must lie in the image.
    int BlackInRect(const CRect& rect) const;
    // The slots that the lines use, sentinels included.
    int NumberOfStrokes() const;
    uint32_t HashValue() const;
    // Corners with one black pixel; corners with three, a diagonal pair counting as two; sides between black and white.
    int GetContourInfo(int& convex, int& concave, int& perimeter) const;
    // The number and the total length of the strokes of at most the given length.
    void CalcStrokeWidth(int maxWidth, int& count, int& totalLength, int& slotsUsed) const;

    // Filters. `top` and `left` tell where the result lies in the old image; those that cut the image to its black
    // leave the empty image when there is none.

    void FilterWhiteStrokes(int maxGap);
    void FilterBlackStrokes(int maxLength);
    void ExpandStrokes(int distance);
    void ExpandStrokesPreserveWhite(int distance);
    void ContractStrokes(int distance, int& top, int& left);
    void ContractStrokesPreserveBlack(int distance);
    void RemoveWhiteFields(int& top, int& left);
    [[nodiscard]] CRLEImage VerticalContractStrokes(int distance, int& top, int& left) const;
    [[nodiscard]] CRLEImage VerticalExpandStrokes(int distance) const;

    // Geometry.

    // Shifts line y by -skew * (firstLine + y) and cuts the image to its black. `shifts` may be null; otherwise it
    // receives the whole shift of every line.
    void CorrectSkew(rational skew, int& left, int* shifts, int firstLine);
    // Unites or repeats lines.
    void VerticalResize(int newHeight);
    // Moves the ends of the strokes.
    void HorizontalResize(int newWidth);
    void Mirror();
    [[nodiscard]] CRLEImage ExtractRect(const CRect& rect) const;
    [[nodiscard]] CRLEImage Invert() const;
    [[nodiscard]] CRLEImage Zoom2() const;
    // Half the size; an odd last line is dropped.
    [[nodiscard]] CRLEImage Stretch2() const;
    [[nodiscard]] CRLEImage ScaleByPowerOf2(int power) const;
    // A shrunk pixel is black when half of those it covers are.
    [[nodiscard]] CRLEImage Resize(int newWidth, int newHeight) const;
    [[nodiscard]] CRLEImage Transpose() const;

private:
    using TLineFilter = CRleStroke* (*)(const CRleStroke*, CRleStroke*, int, int);

    CCopyOnWritePtr<CRLEImageData> data;

    std::span<const CRleStroke> usedSlots() const;
    void filter(TLineFilter lineFilter, int argument, int addedWidth = 0);
    void cutSideFields(int& left);
    void checkRect(const CRect& rect) const;
};

bool operator==(const CRLEImage& first, const CRLEImage& second);
// Of two images of one size.
CRLEImage Xor(const CRLEImage& first, const CRLEImage& second);
CRLEImage Or(const CRLEImage& first, const CRLEImage& second);
CRLEImage And(const CRLEImage& first, const CRLEImage& second);

} // namespace Utility
