// A colour as the image services measure it and the transformers paint it.
#pragma once

#include <cstdint>

namespace Image {

enum TColorKind : int32_t { CK_Opaque = 0, CK_Transparent = 1 };

// Black unless said otherwise.
struct CColorValue {
    static constexpr int32_t UndefinedPacked = -1;

    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    uint8_t Alpha = 255;
    TColorKind Kind = CK_Opaque;
    int32_t Packed = 0; // 0xRRGGBB

    static constexpr CColorValue Rgb(uint8_t red, uint8_t green, uint8_t blue)
    {
        return { red, green, blue, 255, CK_Opaque, red << 16 | green << 8 | blue };
    }
    static constexpr CColorValue Gray(uint8_t level) { return Rgb(level, level, level); }
    static constexpr CColorValue Black() { return Gray(0); }
    static constexpr CColorValue White() { return Gray(255); }
    // Stands for a colour that could not be measured. It paints as white.
    static constexpr CColorValue Undefined() { return { 255, 255, 255, 0, CK_Transparent, UndefinedPacked }; }

    constexpr bool IsDefined() const { return Packed != UndefinedPacked; }
    constexpr bool operator==(const CColorValue&) const = default;
};

// The grey level of a colour, 0 for black to 255 for white.
constexpr uint8_t Brightness(int red, int green, int blue)
{
    return static_cast<uint8_t>((77 * red + 150 * green + 29 * blue + 128) / 256);
}

constexpr uint8_t Brightness(const CColorValue& color)
{
    return Brightness(color.Red, color.Green, color.Blue);
}

} // namespace Image
