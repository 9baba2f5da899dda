// Kinds of files of the hostile corpus that each hold one rule of the readers: files that state far more than their
// data hold, text that a reader need not inflate, samples of opacity, of 16 bits or of inks, resolutions stated only
// in EXIF data, files that only break a rule of form and must be read, and kinds that the system does not read.
//
//     ztxtN          a PNG with N text chunks, each of 8 MB of zeros compressed
//     firstpassN     an interlaced PNG of RGBA that states N x N, its data holding only the first pass
//     greyalpha      a PNG of grey levels with an opacity beside them
//     deep           a PNG of 16-bit samples, each a byte's level and a half, so that a high byte tells from the
//                    nearest
//     exifdensityR   a PNG without pHYs whose eXIf chunk states R dpi
//     badcrc         a PNG with a text chunk whose check sum is wrong, which the read does not use
//     bytephotometric  a TIFF whose PhotometricInterpretation is of the type BYTE
//     unsortedtags   a TIFF whose first two tags are swapped, out of ascending order
//     opendate       a TIFF whose DateTime lacks its closing NUL
//     nobytecounts   a TIFF of one uncompressed strip without StripByteCounts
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
//     arithrowsN     an arithmetically coded JPEG whose frame states N rows, more than its data hold. It is read: an
//                    arithmetic decoder that meets the end of the data takes zero bits to the last row, as the format
//                    has it, and an encoder leaves out the zero bytes that end its data, so that a sound page whose
//                    last rows are blank ends its data as early; no reader can tell the two apart
//
// Kinds whose readers have given up sound files, let a pixel come from memory that they did not write or from a
// place where no piece can lie, refused a kind in the library's words, or held memory that the file does not back:
//
//     noiend, iendcrc    a PNG without its end chunk, or with the end chunk's check sum wrong
//     noadler            a PNG whose compressed rows lack their check value
//     cutdata            a PNG cut right after its last image data, before their check sum
//     badadler           a PNG whose check value, alone in the last image data chunk, does not match its rows
//     splitadler         a PNG whose check value, split over the last two image data chunks, does not match its rows
//     rgbatrns           an RGBA PNG with a tRNS chunk, which the format does not allow beside an opacity
//     greypalette        grey levels with an opacity, as a palette and a tRNS chunk
//     twodescriptions    a TIFF whose ImageDescription holds two NUL-ended strings
//     onepagenumber      a TIFF whose PageNumber holds one value
//     unitfour           a TIFF whose ResolutionUnit is 4, which names no unit
//     twoorientations    a TIFF whose Orientation holds two values
//     unknowntype        a TIFF with a tag that the format does not know, of a type that it does not know
//     zerobytecounts, longbytecounts  a TIFF of one uncompressed strip whose size is 0, or reaches past the file's end
//     zerooffset         a TIFF of one uncompressed strip whose offset is 0, on the file's own header
//     wildcountB         a grey TIFF of B bits whose StripByteCounts entry states 0xFFFFFFFF values
//     jbig               a TIFF of black and white compressed by JBIG
//     paddedlaststrip    a grey Deflate TIFF whose last strip's data hold a whole strip
//     paddedrowstrips    a grey Deflate TIFF of strips of one row, whose data hold a row more
//     paddedtiles        a grey Deflate TIFF in tiles whose data hold a row of the tile more
//     rgbbitsB           an RGB TIFF of B bits a sample, 1, 2 or 4
//     complexS           a grey TIFF of 16 bits of the SampleFormat S, 5 or 6: complex samples
//     hugeCODECN         a TIFF of RGB that states N x N in one strip of the codec (jpeg, zstd, lzma, webp or lerc),
//                        its data those of the page within 128 x 128
//     reportingstripsN   a JPEG TIFF that states N x N grey levels in strips of 16 rows, every strip a JPEG cut short
//     noeoi              a JPEG that lacks only its end marker
//     sidewaysN          a colour JPEG of the page stretched to N pixels on its longer side, stored turned a quarter,
//                        that states the EXIF orientation 6; its upright twin beside it
//
// Kinds whose every pixel lies in the file whole, after which the file begins something more that it does not end. A
// reader may read them or refuse them as damaged, in one line either way; never as a kind that it does not read:
//
//     othermarkerC.N     a JPEG whose end marker is replaced by the marker C, 192 to 254 but the end marker's own
//                        217, and the first N bytes of its frame header after the marker, all of them where it has
//                        fewer: its length, precision, size and components
//     chunkafterT.N      a PNG whose end chunk is replaced by the first N bytes, 1 to 25, of a chunk of the type T: 0
//                        IEND, 1 IDAT, 2 IHDR, 3 PLTE, 4 tRNS, 5 pHYs, 6 eXIf, 7 tEXt, each holding the text of a
//                        text chunk, its check sum right
//     directoryafterN    a TIFF whose last directory names a next one at its end, where the first N bytes of a copy
//                        of the first directory follow, fewer than it has: its count of entries, its entries and the
//                        offset of the directory after it
#pragma once

#include <paginax/platform/image/Image.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace Paginax {

// What the host may hold beside the pixels of a page that it reads and analyses, in megabytes: the run on a file that
// states more than it holds is held to it, and 12 bytes a pixel of the page, and so is one on a kind that is read.
inline constexpr long AnalysingHostMegabytes = 512;

// What a reader must do with a file of the kind.
enum class TKindVerdict {
    Read, // every pixel is decoded as written
    Refused, // a pixel would be unknown or made up: refused for what is wrong with the file
    NotRead, // a kind that the system does not read: refused, the message saying so
    // Every pixel is whole, what follows them is not: read, or refused for what is wrong with the file.
    ReadOrRefused,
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
    // A word by which the refusal of a kind that is not read names it; empty where no word is asked.
    std::string KindNamed;
    // Whether the file of the same page stored upright, without a stated orientation, is written beside it: a page
    // stored turned must be read within the memory of the upright one and a working set.
    bool HasUprightTwin = false;
};

// Where the upright twin of a file of the kind lies.
std::filesystem::path UprightTwinOf(const std::filesystem::path& path);

bool IsKindOfFile(const std::string& kind, const std::string& extension);

// Nothing, or kinds of the extension, some of them written through the TIFF and PNM forms of the corpus; the damaged
// ones and those that are not read only where the file may be damaged.
std::string PickKindOfFile(std::mt19937_64& random, const std::string& extension, bool mayDamage);

// Every kind of the extension that may be picked, sound and damaged, each as the text that ends a name before it.
std::vector<std::string> KindsOfFiles(const std::string& extension);

// Writes the image as the kind asks, at its resolutions; a file that states it, its orientation too. Throws
// CUnmadeVariant for a kind that cannot be made of the page.
CKindFile WriteKindOfFile(const Image::IImage& image, const std::filesystem::path& path, const CKindMutation& kind,
    int orientation, const std::string& name);

} // namespace Paginax
