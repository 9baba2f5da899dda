// Edits of the bytes of a file that the hostile corpus has written: a TIFF's first directory, a PNG's chunks, a JPEG's
// segments and scans. Each leaves the rest of the file as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Paginax {

// The highest value of a byte and of a 16-bit sample, which the corpus's files and their checks share.
inline constexpr int FullByte = 255;
inline constexpr int FullWord = 65535;

std::vector<char> ReadFileBytes(const std::filesystem::path& path);
// Throws std::runtime_error when the file cannot be written.
void WriteFileBytes(const std::filesystem::path& path, const std::vector<char>& bytes);

// The first directory of a classic TIFF, in either byte order. Its entries are changed in place.
class CTiffDirectory {
public:
    // Throws std::runtime_error when the bytes are no classic TIFF.
    explicit CTiffDirectory(std::vector<char>& bytes);

    bool Has(uint16_t tag) const;
    // The values of the tag, which the directory must hold, read as numbers.
    std::vector<uint32_t> Values(uint16_t tag) const;
    // Makes the tag hold one value of its own, of the type LONG, SHORT or the one it has.
    void SetValue(uint16_t tag, uint16_t type, uint32_t value);
    // Makes the tag hold the values, of the type, which must fit in the entry itself.
    void SetValues(uint16_t tag, uint16_t type, const std::vector<uint32_t>& values);
    // Keeps the first `count` values of the tag, fewer than it holds, in the entry itself where they fit.
    void KeepValues(uint16_t tag, uint32_t count);
    // The numerator and denominator of the tag's first RATIONAL value.
    void SetRational(uint16_t tag, uint32_t numerator, uint32_t denominator);
    void Remove(uint16_t tag);
    // The first two entries swap places, out of the ascending order of their tags.
    void SwapFirstEntries();
    // The last byte of the tag's text, which must lie beyond the entry, becomes a blank in place of its closing NUL.
    void UnterminateText(uint16_t tag);
    // The first blank of the tag's text, which must lie beyond the entry, becomes a NUL: the text holds two strings.
    void SplitText(uint16_t tag);
    // The tag's entry states `count` values, its value or offset left as it is.
    void SetCount(uint16_t tag, uint32_t count);
    // The tag's entry becomes one of another tag and type, its count and value left as they are; the entries must
    // stay in the ascending order of their tags.
    void Retag(uint16_t tag, uint16_t newTag, uint16_t newType);

private:
    std::vector<char>& bytes;
    bool isBigEndian = false;
    size_t at = 0;

    uint32_t number(size_t offset, int size) const;
    void putNumber(size_t offset, uint32_t value, int size);
    uint16_t count() const;
    size_t entryOf(uint16_t tag) const;
};

// Adds a chunk of the type before the first image data chunk, its check sum right.
void InsertPngChunk(std::vector<char>& bytes, const std::string& type, const std::string& data);

struct CPngHeader {
    int Width = 0;
    int Height = 0;
    int BitDepth = 8;
    int ColourType = 0;
};
// Throws std::runtime_error where there is no image header.
CPngHeader PngHeaderOf(const std::vector<char>& bytes);

// Whether the bytes of a PNG, which may end anywhere, hold the compressed rows of every row of its image: what is cut
// after them is only its end. False for an interlaced image.
bool PngHoldsEveryRow(const std::vector<char>& bytes);

// Where the entropy-coded data of the JPEG's first scan begin and end.
struct CJpegScan {
    size_t Begin = 0;
    size_t End = 0;
};
std::optional<CJpegScan> FirstJpegScan(const std::vector<char>& bytes);

// Every scan of the JPEG, each from its marker to the marker that follows its data.
std::vector<CJpegScan> JpegScans(const std::vector<char>& bytes);

// The JFIF segment made to state no density: no unit, and pixels as wide as they are high. False where there is none.
bool DropJfifDensity(std::vector<char>& bytes);
// The JFIF segment made to state the unit and the density on both axes. False where there is none.
bool StateJfifDensity(std::vector<char>& bytes, int unit, int density);
// Where the JPEG's first segment after the start of the image ends.
size_t EndOfFirstJpegSegment(const std::vector<char>& bytes);

// EXIF data that state the orientation and the resolution in dots per inch.
std::string ExifStatingDensity(int orientation, int resolution);

} // namespace Paginax
