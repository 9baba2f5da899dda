// The info blocks of device-independent bitmaps: a header, then a grey colour table or the colour masks.
#pragma once

#include "utility/Namespace.h"

#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/Rational.h>

namespace Utility {

inline constexpr CMessage ERR_NO_GDI_RESOURCE{ L"ERR_NO_GDI_RESOURCE" };

struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight; // negative when the rows run from the top
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};

struct RGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};

// With room for the largest colour table.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    std::array<RGBQUAD, 256> bmiColors;
};

// For 1, 4, 8, 16, 24 or 32 bits a pixel.
class CBitmapInfoHeader {
public:
    // The colour table runs from white to black; inverted, from black to white.
    CBitmapInfoHeader(
        const CSize& size, int bitCount, int xPelsPerMeter, int yPelsPerMeter, bool bottomUp, bool inverted);
    explicit CBitmapInfoHeader(const BITMAPINFOHEADER& header);

    BITMAPINFO* BitmapInfo() { return &info; }
    const BITMAPINFO* BitmapInfo() const { return &info; }
    BITMAPINFOHEADER* BitmapInfoHeader() { return &info.bmiHeader; }
    const BITMAPINFOHEADER* BitmapInfoHeader() const { return &info.bmiHeader; }
    // The bytes of the block that count.
    int GetBitmapInfoSize() const { return infoSize; }

private:
    BITMAPINFO info{};
    int infoSize = 0;

    void initialize(const BITMAPINFOHEADER& header, bool inverted);
};

// What a memory handle points to.
struct CGlobalMemory {
    CArray<uint8_t> Bytes;
    int LocksCount = 0;
};

// Keeps a memory handle locked. One that is null or too short for a header raises ERR_NO_GDI_RESOURCE.
class CDibHolder {
public:
    explicit CDibHolder(CGlobalMemory* handle);
    CDibHolder(const CDibHolder&) = delete;
    CDibHolder& operator=(const CDibHolder&) = delete;
    virtual ~CDibHolder() { --handle->LocksCount; }

    const uint8_t* Data() const { return handle->Bytes.data(); }

private:
    CGlobalMemory* handle;
};

namespace BitmapTools {

inline constexpr rational InchesInMeter{ 3937, 100 };

// Handles are always those of memory.
constexpr bool IsGdiBitmap(const CGlobalMemory*)
{
    return false;
}

BITMAPINFOHEADER BitmapInfoHeader(CGlobalMemory* handle);
CSize GetSize(const BITMAPINFOHEADER& header);
CSize GetSize(CGlobalMemory* handle);
// In dots per inch, rounded up.
int GetXResolution(const BITMAPINFOHEADER& header);
int GetXResolution(CGlobalMemory* handle);
int GetYResolution(const BITMAPINFOHEADER& header);
int GetYResolution(CGlobalMemory* handle);

} // namespace BitmapTools
} // namespace Utility
