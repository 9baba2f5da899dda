// Images, and the readers and writers through which their rows are reached.
//
//     const auto reader = image->GetImageReader<Image::IRLEImageReader>();
//     for (const Image::CRleStroke stroke : reader->Line(y)) ...
//
// A reader or a writer keeps its image alive. A row number outside the image raises the internal error.
#pragma once

#include <paginax/platform/base/Object.h>
#include <paginax/platform/raster/RleStroke.h>

#include <cstddef>
#include <map>
#include <string>

namespace Image {

// The largest width or height of an image.
inline constexpr int MaxImageDimension = 32512;

enum TColorType { CT_BlackWhite = 0, CT_Gray, CT_Color };

// Named texts that tell where an image came from.
using CImageProperties = std::map<std::wstring, std::wstring>;

class IImageInfo : public virtual Vexo::IObject {
public:
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // In dots per inch.
    virtual int GetXResolution() const = 0;
    virtual int GetYResolution() const = 0;
    // Null when the image has none.
    virtual const CImageProperties* GetProperties() const = 0;

    // The internal error when the two resolutions differ.
    int GetResolution() const;
    // Whether the property "isPDFWithTextLayer" is a 32-bit integer other than 0.
    bool IsPDFWithTextLayer() const;
};

class IImageReader : public virtual Vexo::IObject { };
class IImageWriter : public virtual Vexo::IObject { };

class IImage : public virtual Vexo::IObject {
public:
    // Never null; lives as long as the image.
    virtual const IImageInfo* GetInfo() const = 0;
    virtual TColorType GetColorType() const = 0;
    virtual Vexo::CPtr<IImageReader> CreateReader() const = 0;
    virtual Vexo::CPtr<IImageWriter> CreateWriter() = 0;

    int GetWidth() const { return GetInfo()->GetWidth(); }
    int GetHeight() const { return GetInfo()->GetHeight(); }
    int GetResolution() const { return GetInfo()->GetResolution(); }
    bool IsBlackWhite() const { return GetColorType() == CT_BlackWhite; }

    // The RLE reader and writer for a black-and-white image, the pixel ones for the others; else the internal error.
    template<class TReader>
    Vexo::CPtr<TReader> GetImageReader() const
    {
        return Vexo::CheckCast<TReader>(CreateReader());
    }
    template<class TWriter>
    Vexo::CPtr<TWriter> GetImageWriter()
    {
        return Vexo::CheckCast<TWriter>(CreateWriter());
    }
};

// Black-and-white images

class CHeldLine;

// Any number of lines may be held at once; each is found in constant time.
class IRLEImageReader : public IImageReader {
public:
    // The strokes of row y and the sentinel; valid until ReleaseLine(y).
    virtual const CRleStroke* GetLine(int y) const = 0;
    virtual void ReleaseLine(int y) const = 0;

    // Row y, released when the result goes away.
    CHeldLine Line(int y) const;
};

// A line taken from a reader. It serves as a pointer to the line, and as the range of its strokes.
class CHeldLine {
public:
    struct CEnd {
        friend bool operator==(const CRleStroke* stroke, CEnd) { return stroke->IsSentinel(); }
    };

    CHeldLine(const IRLEImageReader& reader, int y)
        : reader(reader)
        , y(y)
        , strokes(reader.GetLine(y))
    {
    }
    CHeldLine(const CHeldLine&) = delete;
    ~CHeldLine() { reader.ReleaseLine(y); }

    operator const CRleStroke*() const { return strokes; }
    const CRleStroke* begin() const { return strokes; }
    CEnd end() const { return {}; }

private:
    const IRLEImageReader& reader;
    const int y;
    const CRleStroke* const strokes;
};

inline CHeldLine IRLEImageReader::Line(int y) const
{
    return { *this, y };
}

// Rows may be written in any order, and again.
class IRLEImageWriter : public IImageWriter {
public:
    // Room for row y: for any line of the image's width, or for `capacity` strokes counting the sentinel.
    virtual CRleStroke* GetLineBuffer(int y) = 0;
    virtual CRleStroke* GetLineBuffer(int y, int capacity) = 0;
    // The buffer up to `end`, which lies just after the sentinel, becomes row y.
    virtual void CommitLine(int y, const CRleStroke* end) = 0;
    // Row y itself, to be overwritten by a line that is not longer. No commit follows.
    virtual CRleStroke* AccessLine(int y) = 0;
    // Ends the use of a buffer or of in-place access.
    virtual void ReleaseLine(int y) = 0;

    // Buffer, commit and release in one: `fill` writes a line and returns the position after its sentinel.
    template<class TFill>
    void WriteLine(int y, TFill&& fill)
    {
        CommitLine(y, fill(GetLineBuffer(y)));
        ReleaseLine(y);
    }
    // Row y becomes these strokes, given without the sentinel.
    void SetLine(int y, std::span<const CRleStroke> strokes);
};

// Grey and colour images

// All the pixels of an image. A grey pixel is one byte, 0 for black; a colour pixel is red, green and blue.
template<class TByte>
struct CPixelRows {
    TByte* Data = nullptr;
    std::ptrdiff_t Stride = 0; // bytes from one row to the next
    int Width = 0;
    int Height = 0;
    int BytesPerPixel = 1;

    TByte* Row(int y) const { return Data + y * Stride; }
    TByte* Pixel(int x, int y) const { return Row(y) + x * BytesPerPixel; }
};

using CConstPixels = CPixelRows<const uint8_t>;
using CPixels = CPixelRows<uint8_t>;

class IPixelImageReader : public IImageReader {
public:
    // Valid while the reader lives.
    virtual CConstPixels GetPixels() const = 0;
};

class IPixelImageWriter : public IImageWriter {
public:
    // Valid while the writer lives.
    virtual CPixels GetPixels() const = 0;
};

} // namespace Image
