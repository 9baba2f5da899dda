#include "support/ExifBytes.h"
#include "support/FileTest.h"
#include "support/ImageArt.h"
#include "support/PngFiles.h"

#include "platform/image/FileFormats.h"
#include "platform/image/Pix.h"

#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/MemoryImage.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <tuple>

#include <unistd.h>

namespace Image {
namespace {

namespace fs = std::filesystem;

// A page that looks different under every turn and mirror image: a thick stroke at the top and down the left, a
// block near the bottom right.
CArt uprightPage()
{
    CArt art(16, std::string(24, '.'));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 24; ++x) {
            const bool isTopStroke = y < 3 && x < 20;
            const bool isLeftStroke = x < 3 && y < 14;
            const bool isBlock = y >= 10 && y < 14 && x >= 14 && x < 18;
            art[y][x] = isTopStroke || isLeftStroke || isBlock ? '#' : '.';
        }
    }
    return art;
}

// The pixels to store so that the orientation shows the page upright. Written from the words of the EXIF standard,
// where stored row 0 and stored column 0 are shown, apart from the reader's own table of turns.
CArt storedFor(const CArt& shown, int orientation)
{
    const int height = static_cast<int>(shown.size());
    const int width = static_cast<int>(shown[0].size());
    const bool isTransposed = orientation >= 5;
    const int storedHeight = isTransposed ? width : height;
    const int storedWidth = isTransposed ? height : width;
    CArt stored(storedHeight, std::string(storedWidth, '.'));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The stored row and column of the shown pixel.
            const auto [row, column] = [&]() -> std::pair<int, int> {
                switch (orientation) {
                case 2: // row 0 at the top, column 0 at the right
                    return { y, storedWidth - 1 - x };
                case 3: // row 0 at the bottom, column 0 at the right
                    return { storedHeight - 1 - y, storedWidth - 1 - x };
                case 4: // row 0 at the bottom, column 0 at the left
                    return { storedHeight - 1 - y, x };
                case 5: // row 0 at the left, column 0 at the top
                    return { x, y };
                case 6: // row 0 at the right, column 0 at the top
                    return { storedHeight - 1 - x, y };
                case 7: // row 0 at the right, column 0 at the bottom
                    return { storedHeight - 1 - x, storedWidth - 1 - y };
                case 8: // row 0 at the left, column 0 at the bottom
                    return { x, storedWidth - 1 - y };
                default:
                    return { y, x };
                }
            }();
            stored[row][column] = shown[y][x];
        }
    }
    return stored;
}

// An uncompressed 8-bit grey TIFF in one strip that states its orientation.
std::string tiffStating(const CArt& art, int orientation)
{
    const uint32_t width = art[0].size();
    const uint32_t height = art.size();
    constexpr int entries = 10;
    constexpr uint32_t pixelsAt = 8 + 2 + entries * 12 + 4;
    CTiffWriter tiff(false);
    tiff.Put(8, 4).Put(entries, 2);
    tiff.Entry(256, 4, 1, width).Entry(257, 4, 1, height).Entry(258, 3, 1, 8).Entry(259, 3, 1, 1);
    tiff.Entry(262, 3, 1, 1).Entry(273, 4, 1, pixelsAt).Entry(274, 3, 1, orientation).Entry(277, 3, 1, 1);
    tiff.Entry(278, 4, 1, height).Entry(279, 4, 1, width * height).Put(0, 4);
    for (const std::string& row : art)
        for (const char pixel : row)
            tiff.Bytes += pixel == '#' ? '\x00' : '\xFF';
    return tiff.Bytes;
}

class ImageOrientation : public CFileTest {
protected:
    // The file's bytes as written from the art.
    std::string written(const CArt& art, const std::string& name, TColorType type) const
    {
        WriteImageFile(*FromArt(art, type), folder / name);
        std::ifstream file(folder / name, std::ios::binary);
        return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    }

    CPtr<IImage> read(const std::string& content, const std::string& name) const
    {
        return ReadImageFile(fileWith(content, name));
    }
};

struct CKind {
    std::string Name;
    TColorType Type;
};

const std::vector<CKind> kinds{ { "a.png", CT_BlackWhite }, { "a.png", CT_Color }, { "a.jpg", CT_Gray },
    { "a.jpg", CT_Color } };

// A PNG is read back exactly, a JPEG as near as its losses allow: the same black and white at middle grey.
TEST_F(ImageOrientation, ShowsJpegAndPngPagesAsTheirExifOrientationSays)
{
    const CArt page = uprightPage();
    for (const CKind& kind : kinds) {
        for (int orientation = 1; orientation <= 8; ++orientation) {
            for (const bool isBigEndian : { false, true }) {
                SCOPED_TRACE(kind.Name + " of type " + std::to_string(kind.Type) + ", orientation "
                    + std::to_string(orientation) + (isBigEndian ? ", big-endian" : ""));
                const std::string stored = written(storedFor(page, orientation), kind.Name, kind.Type);
                const auto image = read(WithExif(stored, ExifStating(orientation, isBigEndian)), kind.Name);
                EXPECT_TRUE(ToArt(image) == page);
                EXPECT_EQ(image->GetColorType(), kind.Type);
            }
        }
    }
}

// The TIFF reader shows a stated orientation too; both readers must turn alike.
TEST_F(ImageOrientation, TurnsAsATiffThatStatesTheSameOrientation)
{
    const CArt page = uprightPage();
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        const CArt stored = storedFor(page, orientation);
        const CArt fromTiff = ToArt(read(tiffStating(stored, orientation), "a.tif"));
        EXPECT_TRUE(fromTiff == page);
        EXPECT_TRUE(
            ToArt(read(WithExif(written(stored, "a.png", CT_Gray), ExifStating(orientation)), "a.png")) == fromTiff);
    }
}

TEST_F(ImageOrientation, SwapsTheResolutionsOnAQuarterTurn)
{
    CImageFormat format(12, 8, 200);
    format.YResolution = 100;
    WriteImageFile(*CreateImage(CT_Gray, format), folder / "a.png");
    std::ifstream file(folder / "a.png", std::ios::binary);
    const std::string stored{ std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    for (const auto& [orientation, width, xResolution, yResolution] :
        { std::tuple(3, 12, 200, 100), std::tuple(6, 8, 100, 200), std::tuple(7, 8, 100, 200) }) {
        const auto image = read(WithExif(stored, ExifStating(orientation)), "b.png");
        EXPECT_EQ(image->GetWidth(), width);
        EXPECT_EQ(image->GetInfo()->GetXResolution(), xResolution);
        EXPECT_EQ(image->GetInfo()->GetYResolution(), yResolution);
    }
}

// Whatever the EXIF data hold, the page is read; where they cannot be read, it is read as stored.
TEST_F(ImageOrientation, ReadsThePixelsAsStoredWhereTheOrientationCannotBeRead)
{
    const auto directory = [](uint32_t offset, uint32_t count) {
        CTiffWriter exif(false);
        return std::move(exif.Put(offset, 4).Put(count, 2));
    };
    const std::string stated = ExifStating(6);
    const std::vector<std::pair<std::string, std::string>> cases{
        { "no data after the identifier", "" },
        { "a header cut short", "II*" },
        { "an unknown byte order", "IM" + stated.substr(2) },
        { "the byte order of the other end", "MM" + stated.substr(2) },
        { "a wrong magic number", "II+" + stated.substr(3) },
        { "a directory past the end", directory(4000, 1).Bytes },
        { "a count cut short", stated.substr(0, 9) },
        { "65535 entries", directory(8, 65535).Entry(0x0112, 3, 1, 6).Put(0, 4).Bytes },
        { "an entry cut short", directory(8, 1).Put(0x0112, 2).Put(3, 2).Put(1, 4).Bytes },
        { "a directory that points at itself", directory(8, 1).Entry(0x0110, 3, 1, 6).Put(8, 4).Bytes },
        { "the header taken for the directory", directory(0, 1).Entry(0x0112, 3, 1, 6).Put(0, 4).Bytes },
        { "the orientation as a long", directory(8, 1).Entry(0x0112, 4, 1, 6).Put(0, 4).Bytes },
        { "two orientations", directory(8, 1).Entry(0x0112, 3, 2, 6).Put(0, 4).Bytes },
        { "orientation 0", ExifStating(0) },
        { "orientation 9", ExifStating(9) },
        { "orientation 65535", ExifStating(65535) },
    };
    const CArt stored = storedFor(uprightPage(), 6);
    for (const CKind& kind : kinds) {
        const std::string file = written(stored, kind.Name, kind.Type);
        for (const auto& [what, exif] : cases) {
            SCOPED_TRACE(kind.Name + " with " + what);
            EXPECT_TRUE(ToArt(read(WithExif(file, exif), kind.Name)) == stored);
        }
    }
    const std::string png = written(stored, "a.png", CT_Gray);
    // A check sum that does not match tells of a damaged file, not of data that cannot be read.
    EXPECT_THROW(read(WithExif(png, stated, false), "a.png"), CImageFileError);
    EXPECT_TRUE(ToArt(read(WithExif(png, stated), "a.png")) == uprightPage());
}

// The bytes of every pixel, row by row, or its art for black and white.
std::vector<std::string> shownPixels(const CPtr<IImage>& image)
{
    if (image->GetColorType() == CT_BlackWhite)
        return ToArt(image);
    const CConstPixels pixels = image->GetImageReader<IPixelImageReader>()->GetPixels();
    std::vector<std::string> rows;
    for (int y = 0; y < pixels.Height; ++y)
        rows.emplace_back(pixels.Row(y), pixels.Row(y) + pixels.Width * pixels.BytesPerPixel);
    return rows;
}

// Palette pages of every depth, their rows of several words with bits to spare after the last pixel, show as their
// orientation says, and as the same page stored upright.
TEST_F(ImageOrientation, ShowsPalettePagesOfEveryDepthAsTheirOrientationSays)
{
    constexpr int paletteType = 3;
    // Wider than two words of pixels of one bit, and not a multiple of any word's pixels.
    constexpr int width = 71;
    constexpr int height = 45;
    CArt page(height, std::string(width, '\0'));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            page[y][x] = static_cast<char>((x * 7 + y * 13 + x * y) % 256);
    }
    for (const int bits : { 1, 2, 4, 8 }) {
        for (const bool isColour : { false, true }) {
            std::string palette;
            for (int index = 0; index < 1 << bits; ++index) {
                const int level = index * 255 / ((1 << bits) - 1);
                palette += isColour ? std::string{ static_cast<char>(level), static_cast<char>(255 - level), '\x40' }
                                    : std::string(3, static_cast<char>(level));
            }
            const auto pngOf = [&](const CArt& art) {
                const auto indexAt = [&](int x, int y) {
                    return std::vector{ static_cast<uint8_t>(art[y][x]) % (1 << bits) };
                };
                const auto rows = static_cast<int>(art.size());
                const auto columns = static_cast<int>(art[0].size());
                return PngFile({ { "IHDR", PngHeader(columns, rows, bits, paletteType) }, { "PLTE", palette },
                    { "IDAT", PngImageData(columns, rows, bits, false, indexAt) }, { "IEND", "" } });
            };
            const std::vector<std::string> upright = shownPixels(read(pngOf(page), "upright.png"));
            for (int orientation = 2; orientation <= 8; ++orientation) {
                SCOPED_TRACE(std::to_string(bits) + " bits of " + (isColour ? "colours" : "greys") + ", orientation "
                    + std::to_string(orientation));
                const std::string file = WithExif(pngOf(storedFor(page, orientation)), ExifStating(orientation));
                EXPECT_TRUE(shownPixels(read(file, "turned.png")) == upright);
            }
        }
    }
}

// A stored page of the depth whose every word differs, with a colour map where the depth indexes one; taller than a
// band of turned words of every depth (512 rows of one bit), and neither its width nor its height a multiple of any
// word's pixels.
CPix storedPage(int depth, bool hasColourMap)
{
    constexpr int width = 75;
    constexpr int height = 1037;
    CPix pix = CreatePix(width, height, depth);
    uint32_t state = 12345;
    const auto next = [&] { return state = state * 1103515245 + 12345; };
    for (int y = 0; y < height; ++y) {
        l_uint32* line = PixLine(pix.get(), y);
        for (int x = 0; x < width; ++x) {
            const uint32_t value = next() >> 8;
            if (depth == 1)
                SET_DATA_BIT_VAL(line, x, value & 1);
            else if (depth == 2)
                SET_DATA_DIBIT(line, x, value & 3);
            else if (depth == 4)
                SET_DATA_QBIT(line, x, value & 0xF);
            else if (depth == 8)
                SET_DATA_BYTE(line, x, value & 0xFF);
            else
                line[x] = value << 8;
        }
    }
    if (hasColourMap) {
        PIXCMAP* map = pixcmapCreate(depth);
        for (int index = 0; index < 1 << depth; ++index)
            pixcmapAddColor(map, index * 16, 255 - index * 16, 64);
        pixSetColormap(pix.get(), map);
    }
    pixSetResolution(pix.get(), 300, 200);
    return pix;
}

// The bands in which a reader asks for the stored rows: their tops and sizes, and whether it writes them.
struct CBandPlan {
    int Top;
    int Count;
    bool IsWritten = true;
};

// Bands of the sizes in turn from the first row to the last, a size cut at the last row.
std::vector<CBandPlan> bandsOf(const std::vector<int>& sizes, int height)
{
    std::vector<CBandPlan> bands;
    for (int top = 0, index = 0; top < height; top += bands.back().Count, ++index)
        bands.push_back({ top, std::min(sizes[index % sizes.size()], height - top) });
    return bands;
}

// The page that a reader makes through the page rows of the orientation, writing the stored rows band by band as
// the plan says.
CPix throughPageRows(PIX* stored, int orientation, const std::vector<CBandPlan>& bands)
{
    const int wordsPerRow = pixGetWpl(stored);
    CPageRows page({ .Width = pixGetWidth(stored),
                       .Height = pixGetHeight(stored),
                       .XResolution = pixGetXRes(stored),
                       .YResolution = pixGetYRes(stored),
                       .Orientation = orientation },
        pixGetDepth(stored));
    if (pixGetColormap(stored) != nullptr)
        pixSetColormap(page.Pix(), pixcmapCopy(pixGetColormap(stored)));
    for (const CBandPlan& band : bands) {
        const CPageRows::CBand rows = page.Rows(band.Top, band.Count);
        EXPECT_EQ(rows.WordsPerRow, wordsPerRow);
        for (int y = band.Top; band.IsWritten && y < band.Top + band.Count; ++y)
            std::copy_n(PixLine(stored, y), wordsPerRow, rows.Line(y));
    }
    return page.Finish();
}

// The page shown upright as it is shown when it is stored whole, from the stored page with the rows that the plan
// leaves unwritten 0.
CPix shownWhole(PIX* stored, int orientation, const std::vector<CBandPlan>& bands)
{
    CPix copy = CPix(pixCopy(nullptr, stored));
    const int height = pixGetHeight(stored);
    std::vector<bool> isWritten(height, false);
    for (const CBandPlan& band : bands)
        std::fill_n(isWritten.begin() + band.Top, band.Count, band.IsWritten);
    for (int y = 0; y < height; ++y) {
        if (!isWritten[y])
            std::fill_n(PixLine(copy.get(), y), pixGetWpl(copy.get()), 0);
    }
    return ShowOriented(std::move(copy), orientation);
}

// Every word of the two pages, the bits after each row's last pixel too, their sizes, resolutions and colour maps.
void expectSamePages(PIX* page, PIX* expected)
{
    ASSERT_EQ(pixGetWidth(page), pixGetWidth(expected));
    ASSERT_EQ(pixGetHeight(page), pixGetHeight(expected));
    ASSERT_EQ(pixGetWpl(page), pixGetWpl(expected));
    EXPECT_EQ(pixGetXRes(page), pixGetXRes(expected));
    EXPECT_EQ(pixGetYRes(page), pixGetYRes(expected));
    const size_t words = static_cast<size_t>(pixGetWpl(page)) * pixGetHeight(page);
    EXPECT_TRUE(std::equal(PixLine(page, 0), PixLine(page, 0) + words, PixLine(expected, 0)));
    const auto coloursOf = [](PIX* pix) {
        std::vector<l_uint32> colours;
        PIXCMAP* map = pixGetColormap(pix);
        for (int index = 0; map != nullptr && index < pixcmapGetCount(map); ++index)
            pixcmapGetColor32(map, index, &colours.emplace_back());
        return colours;
    };
    EXPECT_EQ(pixGetColormap(page) != nullptr, pixGetColormap(expected) != nullptr);
    EXPECT_EQ(coloursOf(page), coloursOf(expected));
}

struct CStoredKind {
    int Depth;
    bool HasColourMap;
};

const std::vector<CStoredKind> storedKinds{ { 1, false }, { 4, true }, { 8, false }, { 32, false } };

// A reader that writes its rows into the page rows as it decodes them gets the very page that showing the whole
// stored page upright gives, whatever bands it asks for: one row at a time, all at once, or odd sizes across the
// bands in which a quarter turn puts them into place.
TEST(PageRows, ShowThePageAsTheWholeStoredPageIsShown)
{
    const std::vector<std::pair<std::string, std::vector<int>>> plans{
        { "one row at a time", { 1 } },
        { "all at once", { 100000 } },
        { "odd sizes", { 1, 5, 17, 3, 130, 2, 513, 7 } },
        { "a band of each depth's turned words and one more", { 17, 65, 513 } },
    };
    for (const CStoredKind& kind : storedKinds) {
        const CPix stored = storedPage(kind.Depth, kind.HasColourMap);
        for (const auto& [name, sizes] : plans) {
            const std::vector<CBandPlan> bands = bandsOf(sizes, pixGetHeight(stored.get()));
            for (int orientation = 0; orientation <= 9; ++orientation) {
                SCOPED_TRACE("depth " + std::to_string(kind.Depth) + ", " + name + ", orientation "
                    + std::to_string(orientation));
                expectSamePages(throughPageRows(stored.get(), orientation, bands).get(),
                    shownWhole(stored.get(), orientation, bands).get());
            }
        }
    }
}

// Rows that a reader passes over, or never reaches before it finishes, are 0 wherever the orientation shows them.
TEST(PageRows, LeaveTheRowsNotWrittenZero)
{
    struct CCase {
        std::string Name;
        std::vector<CBandPlan> Bands;
    };
    const std::vector<CCase> cases{
        { "rows that stop in the middle of a band", { { 0, 300 }, { 300, 11 } } },
        { "rows passed over", { { 0, 40 }, { 100, 3 }, { 600, 437 } } },
        { "bands asked for and not written", { { 0, 10 }, { 10, 600, false }, { 610, 427 } } },
        { "no rows", {} },
    };
    for (const CStoredKind& kind : storedKinds) {
        const CPix stored = storedPage(kind.Depth, kind.HasColourMap);
        for (const CCase& page : cases) {
            for (int orientation = 1; orientation <= 8; ++orientation) {
                SCOPED_TRACE("depth " + std::to_string(kind.Depth) + ", " + page.Name + ", orientation "
                    + std::to_string(orientation));
                expectSamePages(throughPageRows(stored.get(), orientation, page.Bands).get(),
                    shownWhole(stored.get(), orientation, page.Bands).get());
            }
        }
    }
}

// An interlaced PNG turned by a quarter, whose passes come back to rows that earlier passes wrote, shows the pixels
// of the same file read upright and then turned, and of the same samples not interlaced: of every kind that the reader
// makes, and of sizes whose passes are empty or cut short.
TEST_F(ImageOrientation, ShowsInterlacedPngPagesTurnedByAQuarterAsTheUprightOneTurned)
{
    constexpr int greyType = 0;
    constexpr int colourType = 2;
    constexpr int paletteType = 3;
    constexpr int colourAlphaType = 6;
    // Scattered, so that rows of a pass differ from the rows of the pass before them at every step.
    const auto level = [](int x, int y, int levels) {
        const auto scattered = static_cast<uint32_t>(x) * 73856093U ^ static_cast<uint32_t>(y) * 19349663U;
        return static_cast<int>((scattered >> 7) % static_cast<uint32_t>(levels));
    };
    // A palette of colours, and one of greys, which makes a grey page.
    std::string colours;
    std::string greys;
    for (int index = 0; index < 16; ++index) {
        colours += std::string{ static_cast<char>(index * 16), static_cast<char>(255 - index * 9), '\x40' };
        greys += std::string(3, static_cast<char>(index * 17));
    }
    struct CKind {
        std::string Name;
        int BitDepth;
        int ColourType;
        std::string Palette;
        CPngSamplesOf Samples;
    };
    const std::vector<CKind> kinds{
        { "one bit", 1, greyType, "", [&](int x, int y) { return std::vector{ level(x, y, 2) }; } },
        { "palette of 2 bits", 2, paletteType, colours.substr(0, 12),
            [&](int x, int y) { return std::vector{ level(x, y, 4) }; } },
        { "palette of 4 bits", 4, paletteType, colours, [&](int x, int y) { return std::vector{ level(x, y, 16) }; } },
        { "palette of greys", 8, paletteType, greys, [&](int x, int y) { return std::vector{ level(x, y, 16) }; } },
        { "grey", 8, greyType, "", [&](int x, int y) { return std::vector{ level(x, y, 256) }; } },
        { "grey of 16 bits", 16, greyType, "", [&](int x, int y) { return std::vector{ level(x, y, 65536) }; } },
        { "colour", 8, colourType, "",
            [&](int x, int y) {
                return std::vector{ x * 20 % 256, y * 20 % 256, level(x, y, 256) };
            } },
        { "colour with opacity on white", 8, colourAlphaType, "",
            [&](int x, int y) {
                return std::vector{ x * 20 % 256, y * 20 % 256, level(x, y, 256), level(y, x, 256) };
            } },
        { "colour of 16 bits", 16, colourType, "",
            [&](int x, int y) {
                return std::vector{ x * 2000, y * 2000, level(x, y, 65536) };
            } },
    };
    // Smaller than the steps of the first passes, which are then empty, a little larger than them, and of passes of
    // more rows than a turned page takes at a time.
    const std::vector<std::pair<int, int>> sizes{ { 1, 1 }, { 1, 5 }, { 3, 2 }, { 5, 7 }, { 7, 3 }, { 13, 11 },
        { 9, 17 }, { 33, 8 }, { 6, 150 } };
    for (const CKind& kind : kinds) {
        for (const auto& [width, height] : sizes) {
            const auto pngOf = [&](bool isInterlaced) {
                std::vector<CPngChunk> chunks{ { "IHDR",
                    PngHeader(width, height, kind.BitDepth, kind.ColourType, isInterlaced) } };
                if (!kind.Palette.empty())
                    chunks.push_back({ "PLTE", kind.Palette });
                chunks.push_back({ "IDAT", PngImageData(width, height, kind.BitDepth, isInterlaced, kind.Samples) });
                chunks.push_back({ "IEND", "" });
                return PngFile(chunks);
            };
            const std::string interlaced = pngOf(true);
            const std::string plain = pngOf(false);
            const CPtr<IImage> upright = read(interlaced, "upright.png");
            for (int orientation = 5; orientation <= 8; ++orientation) {
                SCOPED_TRACE(kind.Name + ", " + std::to_string(width) + " x " + std::to_string(height)
                    + ", orientation " + std::to_string(orientation));
                const CPtr<IImage> turned = read(WithExif(interlaced, ExifStating(orientation)), "turned.png");
                EXPECT_EQ(turned->GetColorType(), upright->GetColorType());
                const CPix expected = ShowOriented(ToPix(*upright), orientation);
                expectSamePages(ToPix(*turned).get(), expected.get());
                const CPtr<IImage> notInterlaced = read(WithExif(plain, ExifStating(orientation)), "plain.png");
                expectSamePages(ToPix(*turned).get(), ToPix(*notInterlaced).get());
            }
        }
    }
}

// The passes of the interlacing of PNG: the first row and column of each, and the steps between its rows and columns.
struct CPass {
    int FirstRow;
    int FirstColumn;
    int RowStep;
    int ColumnStep;
};
constexpr std::array<CPass, 7> interlacePasses{ { { 0, 0, 8, 8 }, { 0, 4, 8, 8 }, { 4, 0, 8, 4 }, { 0, 2, 4, 4 },
    { 2, 0, 4, 2 }, { 0, 1, 2, 2 }, { 1, 0, 2, 1 } } };

// A page turned by a quarter that is given its stored pixels pass by pass, a few rows of a pass at a time from stored
// rows of their own that hold nothing else, is the page that showing the whole stored page upright gives: every word,
// the bits after each row's last pixel too.
TEST(PageRows, PutTurnedPixelsWhereTheWholeStoredPageShowsThem)
{
    // Not a divisor of any pass's rows of the page.
    constexpr int rowsAtATime = 7;
    std::vector<CStoredKind> kinds = storedKinds;
    kinds.push_back({ 2, true });
    for (const CStoredKind& kind : kinds) {
        const CPix stored = storedPage(kind.Depth, kind.HasColourMap);
        const int width = pixGetWidth(stored.get());
        const int height = pixGetHeight(stored.get());
        for (int orientation = 5; orientation <= 8; ++orientation) {
            SCOPED_TRACE("depth " + std::to_string(kind.Depth) + ", orientation " + std::to_string(orientation));
            CPageRows page({ .Width = width,
                               .Height = height,
                               .XResolution = pixGetXRes(stored.get()),
                               .YResolution = pixGetYRes(stored.get()),
                               .Orientation = orientation },
                kind.Depth);
            ASSERT_TRUE(page.IsQuarterTurned());
            if (kind.HasColourMap)
                pixSetColormap(page.Pix(), pixcmapCopy(pixGetColormap(stored.get())));
            for (const CPass& pass : interlacePasses) {
                const int columns = std::max(0, (width - pass.FirstColumn + pass.ColumnStep - 1) / pass.ColumnStep);
                // Rows of the pass a few at a time, the last few fewer.
                for (int top = pass.FirstRow; top < height; top += rowsAtATime * pass.RowStep) {
                    const int rows = std::min(rowsAtATime, (height - top + pass.RowStep - 1) / pass.RowStep);
                    // The rows hold their pass's pixels alone, so that a pixel taken from another place shows.
                    const CPix passRows = CreatePix(width, rows, kind.Depth);
                    for (int row = 0; row < rows; ++row) {
                        for (int x = pass.FirstColumn; x < width; x += pass.ColumnStep) {
                            l_uint32 pixel = 0;
                            pixGetPixel(stored.get(), x, top + row * pass.RowStep, &pixel);
                            pixSetPixel(passRows.get(), x, row, pixel);
                        }
                    }
                    page.PutTurnedPixels(top, pass.RowStep, rows, PixLine(passRows.get(), 0), pass.FirstColumn,
                        pass.ColumnStep, columns);
                }
            }
            expectSamePages(page.Finish().get(), ShowOriented(CPix(pixCopy(nullptr, stored.get())), orientation).get());
        }
    }
}

// The EXIF data state the orientation, and the resolution that a JPEG or PNG without its own falls back to: in its
// unit, inches where it names none, and none where the unit is not one of length or a value cannot be read.
TEST(ExifData, StateTheOrientationAndTheResolutionInTheirUnit)
{
    constexpr uint16_t shortType = 3;
    constexpr uint16_t rationalType = 5;
    struct CTag {
        uint16_t Tag;
        uint16_t Type;
        uint32_t Value;
    };
    // A directory of the tags, after it the rationals of 300/1 and 11811/100 (300 dots an inch in centimetres), and
    // one of a denominator 0.
    const auto exifOf = [](const std::vector<CTag>& tags, bool isBigEndian) {
        CTiffWriter exif(isBigEndian);
        exif.Put(8, 4).Put(static_cast<uint32_t>(tags.size()), 2);
        const uint32_t rationalsAt = 8 + 2 + 12 * static_cast<uint32_t>(tags.size()) + 4;
        for (const CTag& tag : tags)
            exif.Entry(tag.Tag, tag.Type, 1, tag.Type == rationalType ? rationalsAt + 8 * tag.Value : tag.Value);
        exif.Put(0, 4).Put(300, 4).Put(1, 4).Put(11811, 4).Put(100, 4).Put(7, 4).Put(0, 4);
        return exif.Bytes;
    };
    const CTag inches{ 0x0128, shortType, 2 };
    const CTag centimetres{ 0x0128, shortType, 3 };
    const CTag noUnit{ 0x0128, shortType, 1 };
    const CTag x300{ 0x011A, rationalType, 0 };
    const CTag y300{ 0x011B, rationalType, 0 };
    const CTag xInCentimetres{ 0x011A, rationalType, 1 };
    const CTag yOfNoDenominator{ 0x011B, rationalType, 2 };
    const CTag xBeyondTheEnd{ 0x011A, rationalType, 1000 };
    const auto orientation = [](uint32_t number) { return CTag{ 0x0112, shortType, number }; };
    struct CCase {
        std::string What;
        std::vector<CTag> Tags;
        CExif Stated;
    };
    const std::vector<CCase> cases{
        { "in inches", { orientation(6), x300, y300, inches }, { 6, 300, 300 } },
        { "without a unit", { x300, y300 }, { 1, 300, 300 } },
        { "in centimetres", { xInCentimetres, y300, centimetres }, { 1, 300, 762 } },
        { "of no unit of length", { x300, y300, noUnit }, { 1, 0, 0 } },
        { "of a denominator 0", { x300, yOfNoDenominator, inches }, { 1, 300, 0 } },
        { "beyond the end", { xBeyondTheEnd, y300 }, { 1, 0, 300 } },
        { "as a short", { { 0x011A, shortType, 300 } }, { 1, 0, 0 } },
        { "of orientation 0", { orientation(0), x300 }, { 1, 300, 0 } },
        { "of orientation 9", { orientation(9), x300 }, { 1, 300, 0 } },
        { "of orientation 8", { orientation(8) }, { 8, 0, 0 } },
    };
    for (const auto& [what, tags, stated] : cases) {
        for (const bool isBigEndian : { false, true }) {
            SCOPED_TRACE(what + (isBigEndian ? ", big-endian" : ""));
            const std::string bytes = exifOf(tags, isBigEndian);
            const CExif exif = ReadExif(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
            EXPECT_EQ(exif.Orientation, stated.Orientation);
            EXPECT_EQ(exif.XResolution, stated.XResolution);
            EXPECT_EQ(exif.YResolution, stated.YResolution);
        }
    }
}

} // namespace
} // namespace Image
