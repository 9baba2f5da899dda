/*
 * Paints a report over a whitened colour copy of the input. The painter first pales the entire
 * page, then walks the items depth first, so children and later items lie over what was painted
 * before them. Tints, outlines and number tags all end in one blending routine, which clips to the
 * page and changes the pixels in place. Line and dot sizes follow the page's longer side, so that
 * marks stay visible on large scans.
 */
#include "Report.h"
#include "Page.h"

#include <paginax/platform/image/Transformations.h>

#include <array>
#include <set>
#include <string_view>

using namespace Vexo;
using Image::CColorValue;

namespace {

// How far each channel moves towards the new colour. At 25 towards white, black becomes 0 + 255 *
// 25 / 100 = 63.
constexpr int palenessPercent = 25;
constexpr int fillPercent = 16;
constexpr int opaquePercent = 100;
// The width of a line, and the size of a dot of a figure, as parts of the page's longer side.
constexpr int linesInPage = 1100;
// A longer side of 3300 pixels gives dots of 3300 / 400 + 1 = 9 pixels and lines of 3300 / 1100 +
// 1 = 4. The added 1 keeps both visible on a tiny page.
constexpr int dotsInPage = 400;

constexpr CColorValue green = CColorValue::Rgb(0, 150, 60);
constexpr CColorValue blue = CColorValue::Rgb(20, 80, 230);
constexpr CColorValue red = CColorValue::Rgb(225, 20, 20);
constexpr CColorValue orange = CColorValue::Rgb(255, 140, 0);
constexpr CColorValue purple = CColorValue::Rgb(170, 0, 200);
constexpr CColorValue cyan = CColorValue::Rgb(0, 190, 220);
constexpr CColorValue yellow = CColorValue::Rgb(215, 200, 0);
constexpr CColorValue brown = CColorValue::Rgb(140, 80, 20);
constexpr CColorValue pink = CColorValue::Rgb(255, 130, 190);

// Holds the type names of both kinds of report, blocks and page objects. A name that is not here
// is painted black.
const std::map<std::string_view, CColorValue> colors{ { "text", green }, { "table", blue }, { "picture", red },
    { "vector_picture", orange }, { "separator", purple }, { "separators_box", pink }, { "container", brown },
    { "word", green }, { "vertical_word", pink }, { "mark", orange }, { "black_separator", blue },
    { "dotted_separator", purple }, { "gradient_separator", brown }, { "white_separator", cyan },
    { "inverted_zone", yellow }, { "texture", pink } };

// The blocks that have a place in the reading order.
const std::set<std::string_view> readTypes{ "text", "table", "picture" };

// The figures, three dots wide and five high.
constexpr CSize figureSize{ 3, 5 };
// Indexed by the digit, each string giving its rows from top to bottom, so "1" begins with ".#."
// and then "##.".
constexpr std::array<std::string_view, 10> figures{ "####.##.##.####", ".#.##..#..#.###", "###..#####..###",
    "###..####..####", "#.##.####..#..#", "####..###..####", "####..####.####", "###..#..#..#..#", "####.#####.####",
    "####.####..####" };

class CPainter {
public:
    CPainter(Image::CPixels pixels, bool isNumbered)
        : pixels(pixels)
        , isNumbered(isNumbered)
        , lineWidth(std::max(pixels.Width, pixels.Height) / linesInPage + 1)
        , dotSize(std::max(pixels.Width, pixels.Height) / dotsInPage + 1)
    {
        blend({ 0, 0, pixels.Width, pixels.Height }, CColorValue::White(), palenessPercent);
    }

    void Paint(const CReport& items)
    {
        for (const CReportedItem& item : items) {
            const auto known = colors.find(item.type);
            const CColorValue color = known == colors.end() ? CColorValue::Black() : known->second;
            // Only items without children are tinted, as a parent's tint would mix with theirs.
            if (item.children.empty())
                fill(*item.region, color, fillPercent);
            outline(*item.region, color, lineWidth);
            for (const CReportedCell& cell : item.cells)
                outline(*Image::MakeRegion(cell.box), color, (lineWidth + 1) / 2);
            // The count rises only for items that get a tag, and as a member it runs on through
            // nested items.
            if (isNumbered && readTypes.contains(item.type))
                label(++count, item.region->SurroundingRect().TopLeft(), color);
            Paint(item.children);
        }
    }

private:
    const Image::CPixels pixels;
    const bool isNumbered;
    const int lineWidth;
    const int dotSize;
    int count = 0;

    void blend(const CRect& rect, const CColorValue& color, int percent) const
    {
        const CRect inside = rect & CRect(0, 0, pixels.Width, pixels.Height);
        for (int y = inside.top; y < inside.bottom; ++y) {
            // The loop ends on exact equality, so the three channel steps must take it from pixel
            // to pixel.
            for (uint8_t* byte = pixels.Pixel(inside.left, y); byte != pixels.Pixel(inside.right, y);) {
                // White tinted at 16 percent towards a channel of 0 gives 255 - 4080 / 100 = 215.
                // Division truncates towards zero, so a value never passes its target.
                for (const int channel : { color.Red, color.Green, color.Blue }) {
                    *byte = static_cast<uint8_t>(*byte + (channel - *byte) * percent / opaquePercent);
                    ++byte;
                }
            }
        }
    }

    void fill(const Image::IRegion& region, const CColorValue& color, int percent) const
    {
        for (const CRect& rect : region.GetRects())
            blend(rect, color, percent);
    }

    void outline(const Image::IRegion& region, const CColorValue& color, int width) const
    {
        // Taking the region out of its inflated copy leaves a ring outside it, so the line does
        // not cover the contents.
        fill(*region.Inflated(width, width)->Subtracted(&region), color, opaquePercent);
    }

    // A tag to the left of the corner, where the page has room for it.
    void label(int number, CPoint corner, const CColorValue& color) const
    {
        const std::string digits = std::to_string(number);
        const int pitch = (figureSize.cx + 1) * dotSize;
        // One dot of margin surrounds the figures and one separates them. With dots of 9 pixels,
        // "12" needs 2 * 36 + 9 = 81 by 7 * 9 = 63.
        const CSize size(SizeOf(digits) * pitch + dotSize, (figureSize.cy + 2) * dotSize);
        const CRect tag = CRect::FromSize(size).Shifted(std::max(corner.x - size.cx, 0), corner.y);
        blend(tag, color, opaquePercent);
        for (int place = 0; place < SizeOf(digits); ++place) {
            const std::string_view figure = figures[digits[place] - '0'];
            for (int dot = 0; dot < SizeOf(figure); ++dot) {
                // Dot 4 is in column 4 % 3 = 1 and row 4 / 3 = 1, each moved one further by the
                // margin.
                const int x = tag.left + place * pitch + (dot % figureSize.cx + 1) * dotSize;
                const int y = tag.top + (dot / figureSize.cx + 1) * dotSize;
                if (figure[dot] == '#')
                    blend({ x, y, x + dotSize, y + dotSize }, CColorValue::White(), opaquePercent);
            }
        }
    }
};

} // namespace

CPtr<Image::IImage> Draw(const CReport& report, const CPage& page, bool isNumbered)
{
    // Report coordinates are those of the input, so they fit this canvas without mapping.
    const auto canvas = Image::ConvertToColorImage(&page.Input());
    const auto writer = canvas->GetImageWriter<Image::IPixelImageWriter>();
    CPainter(writer->GetPixels(), isNumbered).Paint(report);
    return canvas;
}
