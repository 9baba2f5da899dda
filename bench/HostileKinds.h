// Kinds of files of the hostile corpus that each hold one rule of the readers: files that state far more than their
// data hold, text that a reader need not inflate, samples of opacity, of 16 bits or of inks, resolutions stated only
// in EXIF data, files that only break a rule of form and must be read, and kinds that the system does not read.
//
//     ztxtN          a PNG with N text chunks, each of 8 MB of zeros compressed
//     firstpassN     an interlaced PNG of RGBA that states N x N, its data holding only the first pass
//     greyalpha      a PNG of grey levels with an opacity beside them
//     deep           a PNG of 16-bit samples, each a byte's level and a half, so that a high byte tells from the
//     nearest exifdensityR   a PNG without pHYs whose eXIf chunk states R dpi badcrc         a PNG with a text chunk
//     whose check sum is wrong, which the read does not use bytephotometric  a TIFF whose PhotometricInterpretation is
//     of the type BYTE unsortedtags   a TIFF whose first two tags are swapped, out of ascending order opendate       a
//     TIFF whose DateTime lacks its closing NUL nobytecounts   a TIFF of one uncompressed strip without StripByteCounts
//     smalltiles     a TIFF of grey levels in tiles of 8 x 8, uncompressed
//     hugestripN     a TIFF of RGB that states N x N in one strip, its data those of the page within 128 x 128
//     oldjpegN       a TIFF of old-style JPEG compression that states N x N grey levels, its strip a JPEG file of the
//                    page within 128 x 128
//     zerodensityR   a JPEG whose JFIF segment states a density of 0 dots per inch, its EXIF data R dpi
//     straybyte      a JPEG with one byte between two segments of its header
//     endpadding     a JPEG with 40 zero bytes before its end marker
//     progressive444 a colour JPEG in progressive scans, each component at full resolution
//     precisionB     a JPEG whose frame states samples of B bits
//     twocomponents  a JPEG of two components
//     arithrowsN     an arithmetically coded JPEG whose frame states N rows
#pragma once

#include <paginax/platform/image/Image.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace Paginax {

// What a reader must do with a file of the kind.
enum class TKindVerdict {
    Read, // every pixel is decoded as written
    Refused, // a pixel would be unknown or made up: refused for what is wrong with the file
    NotRead, // a kind that the system does not read: refused, the message saying so
};

struct CKindMutation {
    std::string Kind;
    std::vector<int> Values;
};

struct CKindFile {
    TKindVerdict Verdict = TKindVerdict::Read;
    // The memory that the run may hold, in megabytes, where the file states far more than it holds or holds far more
    // than the page needs; 0 where it is not bounded.
    long MemoryMegabytes = 0;
    bool StatesResolution = false;
};

bool IsKindOfFile(const std::string& kind, const std::string& extension);

// Nothing, or kinds of the extension, some of them written through the TIFF and PNM forms of the corpus; the damaged
// ones and those that are not read only where the file may be damaged.
std::string PickKindOfFile(std::mt19937_64& random, const std::string& extension, bool mayDamage);

// Writes the image as the kind asks, at its resolutions; a file that states it, its orientation too. Throws
// CUnmadeVariant for a kind that cannot be made of the page.
CKindFile WriteKindOfFile(const Image::IImage& image, const std::filesystem::path& path, const CKindMutation& kind,
    int orientation, const std::string& name);

} // namespace Paginax
