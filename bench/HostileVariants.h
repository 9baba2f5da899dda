// The variants of the hostile corpus: pages made hard to read or to analyse, each named by what was done to it.
//
//     reports/us-029-03+scale50+noise5+dpi31.tif
//     drawn/newspaper+tile2x2+turn90+invert3.png
//     papers/some-paper+grey+cut69.jpg
//
// A name is a source page, the mutations in the order they are applied, and the kind of file as its extension.
// Whatever is random in a mutation is drawn from the name, so that the name alone makes the same file again.
//
//     noiseP      P % of the pixels turn black or white at random
//     halftoneS   the page blurred and printed again as a screen of dots S pixels apart
//     blurR       a box blur of radius R
//     scaleP      both sides stretched to P %; the stated resolution follows
//     sizeWxH     stretched to W x H pixels; the stated resolution follows the mean of the two factors
//     tileCxR     C copies across and R down
//     turnA       A degrees clockwise, on a canvas that grows to hold the whole page
//     invertN     N boxes inverted, at random places
//     bw, grey, colour   the kind of pixels (colour on tinted paper)
//     dpiD        the resolution stated to the analysis, in place of the page's
//     filedpiXxY  the file states X dpi across and Y down, and the host is left to take them
//     cutP        the file cut after P % of its bytes: it must be refused, a plain PNM file where it loses a sample
//     flipO.B     bit B of the file's byte O flipped; where no reader could take the file for sound, it must be refused
//     exifO       a JPEG or PNG file that states the EXIF orientation O, its pixels stored turned and mirrored so that
//                 the orientation shows the page as it was; made before any damage to the file
//
// A file of a kind that is not read and damaged too may be refused for either, where a reader may see the damage
// before the kind; a cut that loses no pixel leaves it to be refused as a kind that is not read.
//
// A PNM file may be written in other forms, which are picked last, before the extension, and applied before any
// damage:
//
//     plain       the samples written as decimal numbers, P1, P2 or P3; a bitmap's as digits without blanks
//     maxM        the samples scaled to the maximum M, 1 to 65535; a black-and-white page becomes grey
//     notesB      comments in the header after the kind (bit 1), the width (2), the height (4) and the maximum (8),
//                 the one after the last number right after its digits; in a PAM file four lines of them in each place
//     aboveI.D    sample I of a plain file, counted round, made D more than the maximum: it must be refused
//     negativeI   sample I of a plain file, counted round, made negative: it must be refused
//     pam         a PAM file, P7, of grey or RGB samples; a black-and-white page becomes grey
//     alpha       a PAM file's opacity beside the colours, from whole at the top row to half at the bottom one
//     inks        a PAM file of the tuple type CMYK, the inks that print the page's colours
//     oddtuple    a PAM file of a tuple type that is not known, its samples as they were: it must be refused as a kind
//                 that is not read
//     narrowerD   the header states a width D less than the samples hold: it must be refused
//     statesWxH   the header states W x H, the samples left as they are; where they then hold another number of
//                 samples, it must be refused
//
// TIFF and JPEG files may be of kinds that only some readers read, picked last as well:
//
//     tiled       a TIFF in tiles of 256 x 256
//     planar      a TIFF with each sample in a plane of its own
//     cmykB       a TIFF of cyan, magenta, yellow and black, B bits each
//     framewidthW the JPEG's frame header states a width of W, its data left whole; where the data then hold far
//                 more than the frame, it must be refused
//     pngheightH  the PNG's image header states a height of H, its check sum right and its data left whole; where
//                 the data then hold more rows, it must be refused
//
// Kinds of files that readers have taken wrongly, also picked last. A TIFF's opacity falls from whole at the top row to
// half at the bottom one.
//
//     orientO     a TIFF that states the orientation O, its pixels stored so that it shows the page as it was; 0 and 9
//                 name none, and the pixels are stored upright
//     rgb         a TIFF of RGB samples, whatever the page's kind
//     deepgrey    a TIFF of grey samples of 16 bits
//     deeprgb     a TIFF of RGB samples of 16 bits, each a byte's level and a half
//     alpha       a TIFF with an opacity beside colours that it has not touched
//     premultiplied  a TIFF with an opacity beside colours multiplied by it
//     webp        a TIFF of RGB samples compressed by WebP without loss
//     ycbcrjpeg   a TIFF of YCbCr samples compressed by JPEG
//     bytemap     a TIFF of grey levels as indices into a colour map whose values are bytes, not 16-bit values
//     fractiondpiN.D  a TIFF that states N / D dots per inch, and the host is left to take them
//     trnsL       a grey PNG that states its level L, of 0 to 255, transparent; a colour page becomes grey
//     exifdpiR    a JPEG whose JFIF segment states no density and whose EXIF data state R dpi, and the host is left
//                 to take them
//
// Damaged kinds, which must be refused for what is wrong with them: too large, truncated or damaged, or a damaged
// header.
//
//     nocolourmap    a palette TIFF without its colour map
//     greylabel      a TIFF of RGB samples that states grey pixels
//     nophotometric  a TIFF of RGB samples that states no kind of pixels
//     fewerstrips    a TIFF that lists the offsets of half its strips, which are not compressed
//     scanzeroesP    64 bytes of the JPEG's first scan zeroed, P % into its data. Zero bytes may decode as data:
//                    it must be refused where libjpeg reports on the data however the file's bytes come to it, and
//                    read where it reports nothing; where it reports under some pieces of the bytes alone, either
//     palettegrey    a grey PNG with a colour map, as a palette image whose header was made to state grey
//
// Kinds that state far more than they hold. They must be refused too, and the run may hold 512 MB and 12 bytes a
// pixel of the page at most: it is stopped when it holds more.
//
//     hugetilesN     a TIFF of 16-bit CMYK that states tiles of N x N, its data left in tiles of 256 x 256
//     rowstripsN     a TIFF that states N rows, a strip a row, the strips running over the page's rows again and again
//     statesWxH      the PNG's image header states W x H, its check sum right; the PNM's header too (see above)
//     scansN         a JPEG made progressive without loss, its smallest scan, of the last coefficient of a component,
//                    repeated until it has N scans; of more than 100 scans, a kind that is not read
//
// Kinds of files that hold one rule of the readers each, HostileKinds.h lists them; CMYK and palette TIFFs take an
// opacity too, and a planar YCbCr JPEG TIFF that states a subsampling of 2 x 2 (its planes' data at full resolution) is
// a kind that is not read. An A0 page at 300 dpi is written as a progressive JPEG of full resolution, within the limit
// of pixels.
//
// Beside the file, the host may be asked to draw its result:
//
//     drawbmp     into a BMP file, which is not written: it must be refused
//     drawpbm     into a PBM file, which must be a bitmap, or refused
//     drawover    into a PNG file over one that is there, under a limit of file size that the drawing exceeds: it must
//                 be refused, the old file left whole and nothing beside it
//     drawlimit   into a PNG file where there is none, under a limit of file size that the drawing exceeds, its signal
//                 left to end the host: it must be refused, and nothing left there or beside it
//     drawlink    into a PNG file through a symbolic link that names no file yet: the file that it names must be
//                 written, the link kept
//
// Beside the file, the host may be given a setting of the library, one of those that the corpus lists:
//
//     setA=V      the host is given --set A=V; a sound setting must give a layout, an odd one (a number beyond an
//                 int, a value outside the key's, a key that the library does not declare) must be refused for itself
#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace Paginax {

// A real page, described by a JSON file beside its image, or a drawn one, which has no image file.
struct CSourcePage {
    std::string Name;
    std::filesystem::path Image;
    int Resolution = 300;
    std::string Script = "latin";
};

// The pages of a folder, named by their paths in it without the extension, and the drawn pages as "drawn/NAME".
std::vector<CSourcePage> RealSourcePages(const std::filesystem::path& folder);
std::vector<CSourcePage> DrawnSourcePages();

// A name that cannot be made: a bad mutation, an unknown source, or an image beyond the sizes an image may have.
class CUnmadeVariant : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The host may be asked to draw its result into a file beside the variant's.
enum class TDrawing {
    None,
    // Of an extension that names no format that is written: it must be refused.
    Unwritten,
    // A PBM file: a bitmap, P4, or refused where the drawing has colours.
    Bitmap,
    // A PNG file over one that is there, under a limit of file size that the drawing exceeds: it must be refused, the
    // old file left as it was and nothing left beside it.
    OverExisting,
    // A PNG file where there is none, under a limit of file size that the drawing exceeds, whose signal is left to end
    // the host: it must be refused all the same, and nothing left where the file would be or beside it.
    OverLimit,
    // A PNG file through a symbolic link that names no file yet: the file that it names must be written, and the link
    // kept.
    ThroughLink,
};

struct CVariantFile {
    std::filesystem::path Path;
    // To be stated to the host; 0 where the host takes the file's.
    int Resolution = 300;
    std::string Script = "latin";
    // Whether the file is damaged at all, when it may be refused, and whether in a way that every reader must notice.
    bool IsDamaged = false;
    bool MustBeRefused = false;
    // Given to the host as --set, each, and whether one of them is odd.
    std::vector<std::string> Settings;
    bool HasOddSetting = false;
    // Whether a refusal must give a reason that a damaged file has: too large, truncated or damaged, or a damaged
    // header.
    bool MustGiveReason = false;
    // Whether the file is of a kind that the system does not read, and a refusal must say so; and a word by which it
    // must name the kind, where one is asked.
    bool MustSayNotRead = false;
    std::string KindNamed;
    // Of such a kind that is damaged too, where a reader may see the damage before the kind: whether a refusal may
    // give a reason that a damaged file has in place of saying that the kind is not read.
    bool MayGiveDamageReason = false;
    // The memory that the run may hold, in megabytes, for a file that states far more than it holds; 0 for none.
    long MemoryMegabytes = 0;
    TDrawing Drawing = TDrawing::None;
    // The same page stored upright, without a stated orientation, where the file stores it turned: its run must hold
    // as much memory as this one, but for a working set. Empty for none.
    std::filesystem::path UprightTwin;
};

// The shares of a JPEG's first scan, in %, before the zeroes of the kinds picked.
constexpr int MinZeroedShare = 10;
constexpr int MaxZeroedShare = 90;

// A name drawn at random: a source, one to three mutations of the page, at times a stated resolution, damage to the
// file, a setting and the forms of a PNM file, and a kind of file.
std::string PickVariant(std::mt19937_64& random, const std::vector<CSourcePage>& sources);

// Every kind of file that the corpus picks, sound and damaged, as the end of a name: "+greyalpha.png". Those that
// change the page's size first are left out: an A0 page takes seconds to read.
std::vector<std::string> EveryKindOfFile();

// Writes the variant into the folder, under its name with every slash made a tilde.
CVariantFile MakeVariant(
    const std::string& name, const std::vector<CSourcePage>& sources, const std::filesystem::path& folder);

} // namespace Paginax
