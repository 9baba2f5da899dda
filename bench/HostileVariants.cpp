#include "HostileVariants.h"

#include "DrawnPages.h"
#include "HostileEdits.h"
#include "HostileFiles.h"
#include "HostileKinds.h"
#include "HostileMutations.h"
#include "HostileOrientation.h"
#include "support/ExifBytes.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/ImageTransformer.h>
#include <paginax/platform/image/MemoryImage.h>
#include <paginax/platform/image/Transformations.h>

#include <nlohmann/json.hpp>
#include <tiff.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string_view>

namespace Paginax {
namespace {

using namespace Image;
namespace fs = std::filesystem;

constexpr const char* drawnPrefix = "drawn/";
// The resolutions that the example host takes.
constexpr int minStatedResolution = 30;
constexpr int maxStatedResolution = 4800;
// How far into a file a flipped bit may lie: its header and the start of its first data.
constexpr int flippedBytesRange = 64;

// What may be picked, each with its weight and its values. The sizes lie at and near the limits of an image: the
// longest side, the most pixels, a strip of each axis, and nearly nothing.
const std::vector<int> noises{ 1, 2, 5, 5, 10, 20 };
const std::vector<int> halftonePeriods{ 4, 6, 8, 8, 12, 16 };
const std::vector<int> blurRadii{ 1, 2, 3, 5, 8 };
const std::vector<int> scales{ 5, 10, 25, 50, 75, 150, 200, 300, 400 };
const std::vector<std::string> sizes{ "12500x1000", "1000x12500", "32512x300", "300x32512", "14000x14000",
    "20000x10000", "200x20000", "16x16", "1x1" };
const std::vector<std::string> tiles{ "2x1", "1x2", "2x2", "3x3", "4x4" };
const std::vector<int> quarterTurns{ 90, 180, 270 };
const std::vector<int> statedResolutions{ 30, 31, 40, 50, 75, 100, 150, 200, 300, 400, 600, 1200 };
// Of the vertical resolution a file states to the horizontal one: a fax has 2, and beyond 4 a file is not believed.
const std::vector<int> resolutionRatios{ 1, 1, 2, 3, 4, 5 };
const std::vector<std::pair<const char*, int>> extensions{ { ".png", 35 }, { ".tif", 25 }, { ".pnm", 20 },
    { ".jpg", 20 } };
// Out of a hundred picks.
constexpr int statedResolutionShare = 40;
constexpr int damageShare = 15;
constexpr int maxPageMutations = 3;

// The forms of PNM files beyond the binary ones of 255 levels that are written: out of a hundred PNM picks, the share
// that takes any, and the maxima they take. A plain file takes about four bytes a sample: larger ones than half a
// gigabyte are not made.
constexpr int pnmFormShare = 60;
const std::vector<int> pnmMaxima{ 1, 2, 3, 7, 15, 100, 255, 256, 1000, 4095, 65535 };
constexpr int pnmNotePlaces = 4;
constexpr int64_t maxPlainSamples = 120'000'000;
// Of the samples of a plain file that are damaged: their places, counted round, and how far above the maximum.
constexpr int maxDamagedSample = 999'999;
const std::vector<int> sampleExcesses{ 1, 2, 100, 65536 };

// A file that states far more than it holds must be refused holding little more than the host holds anyway, beside
// what reading the pixels that it does hold may take: a 32-bit image of them, its rows once more, and a decoder's own
// copy of them. In megabytes, and in bytes a pixel of the page.
constexpr long statedMemoryMegabytes = AnalysingHostMegabytes;
constexpr int64_t statedMemoryPerPixel = 12;

// The leading bytes by which each kind of file is known. A PNG's header chunk is guarded by its check sum.
const std::map<std::string, int> guardedBytes{ { ".png", 33 }, { ".tif", 4 }, { ".pnm", 2 }, { ".jpg", 3 } };

template<class TValue>
const TValue& pick(std::mt19937_64& random, const std::vector<TValue>& values)
{
    return values[random() % values.size()];
}

int between(std::mt19937_64& random, int min, int max)
{
    return min + static_cast<int>(random() % static_cast<uint64_t>(max - min + 1));
}

std::string pageMutation(std::mt19937_64& random, int family)
{
    switch (family) {
    case 0:
        return "noise" + std::to_string(pick(random, noises));
    case 1:
        return "halftone" + std::to_string(pick(random, halftonePeriods));
    case 2:
        return "blur" + std::to_string(pick(random, blurRadii));
    case 3:
        return "scale" + std::to_string(pick(random, scales));
    case 4:
        return "size" + pick(random, sizes);
    case 5:
        return "tile" + pick(random, tiles);
    case 6: {
        const int kind = between(random, 0, 2);
        return "turn" + std::to_string(kind == 0 ? pick(random, quarterTurns) : between(random, -45, 45));
    }
    case 7:
        return "invert" + std::to_string(between(random, 1, 6));
    default:
        return pick(random, std::vector<std::string>{ "bw", "grey", "colour" });
    }
}
constexpr int pageMutationFamilies = 9;

// Kinds of files

// Out of a hundred TIFF or JPEG picks.
constexpr int fileKindShare = 30;
const std::vector<int> inkBits{ 8, 16 };
const std::vector<int> restatedWidths{ 1, 8, 16, 64 };
// A frame that states at most this share of the width, of a page of at least this size, leaves the decoder far more
// data than any padding: it must be refused.
constexpr int restatedWidthShare = 4;
constexpr int minRestatedSide = 128;

// The kinds of TIFF files beyond those that Leptonica writes. Those after the first three are read wrongly or refused
// by some readers, or are damaged or state far more than they hold, and are taken alone or beside few others.
const std::set<std::string> tiffKinds{ "tiled", "planar", "cmyk", "orient", "rgb", "deepgrey", "deeprgb", "alpha",
    "premultiplied", "webp", "ycbcrjpeg", "bytemap", "nocolourmap", "greylabel", "nophotometric", "fewerstrips",
    "hugetiles", "fractiondpi", "rowstrips" };

bool isTiffLayout(const std::string& kind, const std::string& extension)
{
    return tiffKinds.contains(kind) && (kind != "alpha" || extension == ".tif");
}

// Nothing, or kinds of files of the extension: a TIFF laid out as Leptonica does not write it, or a JPEG's frame
// header made to lie where the file may be damaged.
std::string fileKinds(uint64_t seed, const std::string& extension, bool mayDamage)
{
    std::mt19937_64 random(seed);
    const bool mayRestate = mayDamage && (extension == ".jpg" || extension == ".png");
    if ((extension != ".tif" && !mayRestate) || between(random, 1, 100) > fileKindShare)
        return "";
    if (extension == ".jpg")
        return "+framewidth" + std::to_string(pick(random, restatedWidths));
    if (extension == ".png")
        return "+pngheight" + std::to_string(pick(random, restatedWidths));
    std::string kinds;
    while (kinds.empty()) {
        if (random() % 2 == 0)
            kinds += "+tiled";
        if (random() % 2 == 0)
            kinds += "+planar";
        if (random() % 2 == 0)
            kinds += "+cmyk" + std::to_string(pick(random, inkBits));
    }
    return kinds;
}

std::string damage(std::mt19937_64& random)
{
    if (random() % 2 == 0)
        return "cut" + std::to_string(between(random, 1, 99));
    return "flip" + std::to_string(between(random, 0, flippedBytesRange - 1)) + "."
        + std::to_string(between(random, 0, 7));
}

// Settings

// The settings that a variant may give the host. The sound ones lie at the edges of what their keys take, by number
// and by name; the odd ones just beyond, far beyond an int, or are keys that the library does not declare.
const std::vector<std::string> soundSettings{
    "Final.ProhibitTableDetection=True",
    "Final.ProhibitTableDetection=default",
    "Final.ProhibitPictureDetection=2",
    "Final.UseNewCompound=False",
    "Final.MixedDirectionTextMode=-1",
    "Final.ProhibitSingleColumnDocumentModel=true",
    "Final.ModelIdForDetailedLogs=2147483647",
    "Final.ModelIdForDetailedLogs=-2147483648",
};
const std::vector<std::string> oddSettings{
    "Final.ProhibitTableDetection=3",
    "Final.ProhibitTableDetection=4294967297",
    "Final.ProhibitTableDetection=-99999999999",
    "Final.MixedDirectionTextMode=4294967295",
    "Final.UseNewCompound=2",
    "Final.ModelIdForDetailedLogs=2147483648",
    "Final.ModelIdForDetailedLogs=-99999999999",
    "Final.ModelIdForDetailedLogs=True",
    "Final.ProhibitTableDetection=",
    "Final.ProhibitTableDetection",
    "Final.NoSuchKey=5",
    "Final.=1",
    "=1",
    "final.prohibittabledetection=1",
};
constexpr const char* settingKind = "set";
// Out of a hundred picks. Drawn from the name picked so far, so that the picks that follow stay as they were.
constexpr int settingShare = 15;

// Half of the picks are odd.
std::string setting(std::mt19937_64& random)
{
    return settingKind + pick(random, random() % 2 == 0 ? soundSettings : oddSettings);
}

// Whether the setting of the mutation is odd; a setting that the corpus does not list cannot be told.
bool isOddSetting(const std::string& assignment, const std::string& name)
{
    if (std::ranges::find(soundSettings, assignment) != soundSettings.end())
        return false;
    if (std::ranges::find(oddSettings, assignment) != oddSettings.end())
        return true;
    throw CUnmadeVariant(name + ": not a setting of the corpus: " + assignment);
}

// Forms of PNM files, drawn from the seed given, so that they leave the other picks as they were. Only a plain file's
// samples are damaged, when no other damage is done.
std::string pnmForms(uint64_t seed, bool mayDamage)
{
    std::mt19937_64 random(seed);
    if (between(random, 1, 100) > pnmFormShare)
        return "";
    const bool isPlain = random() % 2 == 0;
    std::string forms = isPlain ? "+plain" : "";
    if (random() % 2 == 0)
        forms += "+max" + std::to_string(pick(random, pnmMaxima));
    if (random() % 2 == 0 || forms.empty())
        forms += "+notes" + std::to_string(between(random, 1, (1 << pnmNotePlaces) - 1));
    if (isPlain && mayDamage && random() % 4 == 0) {
        const std::string sample = std::to_string(between(random, 0, maxDamagedSample));
        forms += random() % 2 == 0 ? "+above" + sample + "." + std::to_string(pick(random, sampleExcesses))
                                   : "+negative" + sample;
    }
    return forms;
}

// Kinds of files that readers have taken wrongly, damaged ones that they have analysed, and files that state far more
// than they hold, drawn from the seed given, so that they leave the other picks as they were. Out of a hundred picks of
// the extension; the damaged ones only where no other damage is done, half of the time then.
constexpr int readerKindShare = 25;
const std::map<std::string, std::vector<std::string>> soundReaderKinds{
    { ".png", { "+trns255", "+trns0", "+trns128", "+trns1" } },
    { ".jpg", { "+exifdpi150", "+exifdpi200", "+exifdpi600" } },
    { ".tif",
        { "+orient8+rgb", "+orient8+rgb+alpha", "+orient8+ycbcrjpeg", "+orient8", "+orient5", "+orient7+rgb", "+alpha",
            "+premultiplied", "+rgb+alpha", "+rgb+premultiplied", "+deepgrey+alpha", "+deepgrey+premultiplied", "+webp",
            "+tiled+bytemap", "+ycbcrjpeg", "+fractiondpi2999994.10000", "+tiled+fractiondpi2999994.10000" } },
    { ".pnm", { "+pam", "+pam+alpha" } },
};
const std::map<std::string, std::vector<std::string>> damagedReaderKinds{
    { ".png", { "+palettegrey", "+states14142x14142", "+states32512x6151" } },
    { ".jpg", { "+scans2500", "+scanzeroes" } },
    { ".tif",
        { "+nocolourmap", "+greylabel", "+nophotometric", "+fewerstrips", "+hugetiles16384", "+hugetiles65536",
            "+rowstrips4000000" } },
    { ".pnm", { "+narrower1", "+states14142x14142" } },
};
// A PAM file of 8 bits takes one of the maxima beyond them at times.
constexpr int pamMaximumShare = 50;

// Nothing where the forms or kinds picked so far are ones that the new kinds are not written with: plain or damaged
// PNM samples, or TIFF layouts of their own.
std::string readerKinds(uint64_t seed, const std::string& extension, bool mayDamage, const std::string& picked)
{
    std::mt19937_64 random(seed);
    if (between(random, 1, 100) > readerKindShare || (!picked.empty() && extension == ".tif")
        || picked.find("+plain") != std::string::npos)
        return "";
    const bool isDamaged = mayDamage && random() % 2 == 0;
    std::string kinds = pick(random, (isDamaged ? damagedReaderKinds : soundReaderKinds).at(extension));
    if (kinds == "+scanzeroes")
        kinds += std::to_string(between(random, MinZeroedShare, MaxZeroedShare));
    if (kinds.starts_with("+pam") && picked.find("+max") == std::string::npos
        && between(random, 1, 100) <= pamMaximumShare)
        kinds += "+max" + std::to_string(pick(random, pnmMaxima));
    return kinds;
}

// Of the kinds that hold one rule of the readers each.
constexpr const char* laterKindsSeed = "+kinds";

// The drawings that the host may be asked for, out of a hundred picks, drawn from a seed of their own as well.
constexpr const char* drawingSeed = "+drawing";
constexpr int drawingShare = 5;
const std::map<std::string, TDrawing> drawings{ { "drawbmp", TDrawing::Unwritten }, { "drawpbm", TDrawing::Bitmap },
    { "drawover", TDrawing::OverExisting } };
// The drawings that were added to those above, picked where the first pick took none, so that those stay as they were.
constexpr int newerDrawingShare = 3;
const std::map<std::string, TDrawing> newerDrawings{ { "drawlimit", TDrawing::OverLimit },
    { "drawlink", TDrawing::ThroughLink } };

std::optional<TDrawing> drawingNamed(const std::string& kind)
{
    for (const auto* named : { &drawings, &newerDrawings }) {
        if (const auto drawing = named->find(kind); drawing != named->end())
            return drawing->second;
    }
    return std::nullopt;
}

// Nothing, or a drawing.
std::string pickDrawing(uint64_t seed)
{
    std::mt19937_64 random(seed);
    const int share = between(random, 1, 100);
    if (share > drawingShare + newerDrawingShare)
        return "";
    const auto& named = share <= drawingShare ? drawings : newerDrawings;
    return "+" + std::next(named.begin(), static_cast<ptrdiff_t>(random() % named.size()))->first;
}

// Names

struct CMutation {
    std::string Text;
    std::string Kind;
    std::vector<int> Values;
};

struct CVariantName {
    std::string Source;
    std::vector<CMutation> Mutations;
    std::string Extension;
};

// "tile2x3" is the kind "tile" with 2 and 3; "flip5.3" is "flip" with 5 and 3; "turn-7" is "turn" with -7.
CMutation parseMutation(const std::string& text, const std::string& name)
{
    if (text.starts_with(settingKind))
        return { text, settingKind, {} };
    const size_t digits = text.find_first_of("-0123456789");
    CMutation mutation{ text, text.substr(0, digits), {} };
    for (size_t at = digits; at != std::string::npos && at < text.size();) {
        int value = 0;
        const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
        if (error != std::errc())
            throw CUnmadeVariant(name + ": not a mutation: " + text);
        mutation.Values.push_back(value);
        at = static_cast<size_t>(end - text.data());
        if (at < text.size() && text[at] != 'x' && text[at] != '.')
            throw CUnmadeVariant(name + ": not a mutation: " + text);
        if (at < text.size())
            ++at;
    }
    return mutation;
}

CVariantName parseName(const std::string& name)
{
    const size_t dot = name.rfind('.');
    const size_t firstPlus = name.find('+');
    if (dot == std::string::npos || (firstPlus != std::string::npos && dot < firstPlus))
        throw CUnmadeVariant(name + ": the name ends in no kind of file");
    CVariantName parsed{ name.substr(0, std::min(firstPlus, dot)), {}, name.substr(dot) };
    if (!guardedBytes.contains(parsed.Extension))
        throw CUnmadeVariant(name + ": not a kind of file that is made: " + parsed.Extension);
    // The flipped bit's own dot is not the extension's: the extension is the last dot, after the last mutation.
    for (size_t start = firstPlus; start != std::string::npos && start < dot;) {
        const size_t end = std::min(name.find('+', start + 1), dot);
        parsed.Mutations.push_back(parseMutation(name.substr(start + 1, end - start - 1), name));
        start = end;
    }
    return parsed;
}

// Making

struct CMadePage {
    CImagePtr Image;
    double Resolution = 300;
    std::optional<int> StatedResolution;
    bool IsResolutionInFile = false;
};

void requireValues(const CMutation& mutation, size_t count, const std::string& name)
{
    if (mutation.Values.size() != count)
        throw CUnmadeVariant(name + ": " + mutation.Kind + " takes " + std::to_string(count) + " numbers");
}

void requireRange(int value, int min, int max, const std::string& what, const std::string& name)
{
    if (value < min || value > max) {
        throw CUnmadeVariant(
            name + ": " + what + " lies outside " + std::to_string(min) + " to " + std::to_string(max));
    }
}

// Every image of the corpus is one that a file may hold.
void requireSize(int64_t width, int64_t height, const std::string& name)
{
    if (width < 1 || height < 1 || std::max(width, height) > MaxImageDimension || width * height > MaxFilePixels)
        throw CUnmadeVariant(name + ": " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
}

uint64_t seedOf(const std::string& text)
{
    // FNV-1a, which is the same everywhere.
    uint64_t hash = 14695981039346656037ull;
    for (const char letter : text)
        hash = (hash ^ static_cast<unsigned char>(letter)) * 1099511628211ull;
    return hash;
}

CImagePtr stretched(const IImage& image, int width, int height, double resolution, const std::string& name)
{
    requireSize(width, height, name);
    const int rounded = std::max(1, static_cast<int>(std::lround(resolution)));
    return StretchImage(&image, { width, height }, rounded, rounded, SM_Smooth);
}

CImagePtr turned(const IImage& image, int degrees, const std::string& name)
{
    const double radians = degrees * std::acos(-1.0) / 180;
    const double width = image.GetWidth();
    const double height = image.GetHeight();
    const auto grownWidth =
        static_cast<int64_t>(std::abs(width * std::cos(radians)) + std::abs(height * std::sin(radians)));
    const auto grownHeight =
        static_cast<int64_t>(std::abs(width * std::sin(radians)) + std::abs(height * std::cos(radians)));
    requireSize(grownWidth + 2, grownHeight + 2, name);
    const auto params = Vexo::CreateObject<IImageRotationParams>(L"Image.RotationParams");
    params->Angle = Vexo::rational(degrees);
    params->Color = CColorValue::White();
    params->GrowsCanvas = true;
    return RotateImage(&image, params.Ptr());
}

CImagePtr withInvertedBoxes(const IImage& image, int count, uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::vector<CRect> boxes;
    for (int index = 0; index < count; ++index) {
        const int width = std::max(1, image.GetWidth() * between(random, 10, 100) / 100);
        const int height = std::max(1, image.GetHeight() * between(random, 5, 100) / 100);
        const int left = between(random, 0, image.GetWidth() - width);
        const int top = between(random, 0, image.GetHeight() - height);
        boxes.emplace_back(left, top, left + width, top + height);
    }
    return InvertImage(&image, MakeRegion(boxes).Ptr());
}

void applyMutation(CMadePage& page, const CMutation& mutation, uint64_t seed, const std::string& name)
{
    const std::string& kind = mutation.Kind;
    const auto& values = mutation.Values;
    const bool isBare = kind == "bw" || kind == "grey" || kind == "colour";
    const bool isPair = kind == "size" || kind == "tile" || kind == "filedpi";
    requireValues(mutation, isBare ? 0 : isPair ? 2 : 1, name);
    const IImage& image = *page.Image;
    if (kind == "noise") {
        requireRange(values[0], 1, 100, "the share of noise", name);
        page.Image = WithNoise(image, values[0] * 100, seed);
    } else if (kind == "halftone") {
        requireRange(values[0], 2, 64, "the period of the dots", name);
        page.Image = Halftoned(image, values[0]);
    } else if (kind == "blur") {
        requireRange(values[0], 1, 64, "the radius of the blur", name);
        page.Image = Blurred(image, values[0]);
    } else if (kind == "scale") {
        requireRange(values[0], 1, 1000, "the scale", name);
        page.Resolution = page.Resolution * values[0] / 100;
        page.Image = stretched(image, static_cast<int>(int64_t{ image.GetWidth() } * values[0] / 100),
            static_cast<int>(int64_t{ image.GetHeight() } * values[0] / 100), page.Resolution, name);
    } else if (kind == "size") {
        const double factors =
            std::sqrt(static_cast<double>(values[0]) / image.GetWidth() * values[1] / image.GetHeight());
        page.Resolution *= factors;
        page.Image = stretched(image, values[0], values[1], page.Resolution, name);
    } else if (kind == "tile") {
        requireRange(values[0], 1, 16, "the copies across", name);
        requireRange(values[1], 1, 16, "the copies down", name);
        requireSize(int64_t{ image.GetWidth() } * values[0], int64_t{ image.GetHeight() } * values[1], name);
        page.Image = Tiled(image, values[0], values[1]);
    } else if (kind == "turn") {
        requireRange(values[0], -360, 360, "the angle", name);
        page.Image = turned(image, values[0], name);
    } else if (kind == "invert") {
        requireRange(values[0], 1, 100, "the number of boxes", name);
        page.Image = withInvertedBoxes(image, values[0], seed);
    } else if (kind == "bw") {
        page.Image = image.IsBlackWhite() ? CopyImage(image) : ConvertToBWImage(&image, 127);
    } else if (kind == "grey") {
        page.Image = image.GetColorType() == CT_Gray ? CopyImage(image) : ConvertToGrayImage(&image);
    } else if (kind == "colour") {
        page.Image = OnTintedPaper(image);
    } else if (kind == "filedpi") {
        requireRange(values[0], 1, 100'000, "the horizontal resolution", name);
        requireRange(values[1], 1, 100'000, "the vertical resolution", name);
        page.Image = StretchImage(&image, { image.GetWidth(), image.GetHeight() }, values[0], values[1], SM_Nearest);
        page.IsResolutionInFile = true;
    } else if (kind == "dpi") {
        requireRange(values[0], minStatedResolution, maxStatedResolution, "the stated resolution", name);
        page.StatedResolution = values[0];
    } else {
        throw CUnmadeVariant(name + ": no mutation is called " + kind);
    }
}

// PNM forms

bool isPnmForm(const std::string& kind, const std::string& extension)
{
    static const std::set<std::string> forms{ "plain", "max", "notes", "above", "negative", "pam", "narrower", "inks",
        "oddtuple" };
    return forms.contains(kind) || ((kind == "alpha" || kind == "states") && extension == ".pnm");
}

struct CPnmForm {
    bool IsPlain = false;
    std::optional<int> MaxValue;
    int NotePlaces = 0;
    // The damaged sample, counted round, and how far above the maximum it is made, or nothing to make it negative.
    std::optional<std::pair<int, std::optional<int>>> DamagedSample;
    // An arbitrary map of samples, P7, at times with an opacity beside the colours.
    bool IsPam = false;
    bool HasOpacity = false;
    // Of the tuple type CMYK, or of one that is not known.
    bool IsInks = false;
    bool HasOddTuple = false;
    // The header states a width this much less than the samples hold, or another size, its samples left as they are.
    int Narrowing = 0;
    std::optional<std::pair<int, int>> StatedSize;
};

CPnmForm pnmFormOf(const std::vector<CMutation>& mutations, const std::string& name)
{
    CPnmForm form;
    for (const CMutation& mutation : mutations) {
        const std::string& kind = mutation.Kind;
        const bool isBare = kind == "plain" || kind == "pam" || kind == "alpha" || kind == "inks" || kind == "oddtuple";
        requireValues(mutation, isBare ? 0 : kind == "above" || kind == "states" ? 2 : 1, name);
        const auto& values = mutation.Values;
        if (kind == "plain") {
            form.IsPlain = true;
        } else if (kind == "pam") {
            form.IsPam = true;
        } else if (kind == "alpha") {
            form.HasOpacity = true;
        } else if (kind == "inks" || kind == "oddtuple") {
            form.IsInks = form.IsInks || kind == "inks";
            form.HasOddTuple = form.HasOddTuple || kind == "oddtuple";
        } else if (kind == "narrower") {
            requireRange(values[0], 1, MaxImageDimension - 1, "the narrowing", name);
            form.Narrowing = values[0];
        } else if (kind == "states") {
            requireRange(values[0], 1, std::numeric_limits<int>::max(), "the stated width", name);
            requireRange(values[1], 1, std::numeric_limits<int>::max(), "the stated height", name);
            form.StatedSize = { values[0], values[1] };
        } else if (kind == "max") {
            requireRange(values[0], 1, 65535, "the maximum sample", name);
            form.MaxValue = values[0];
        } else if (kind == "notes") {
            requireRange(values[0], 1, (1 << pnmNotePlaces) - 1, "the places of the comments", name);
            form.NotePlaces = values[0];
        } else {
            requireRange(values[0], 0, std::numeric_limits<int>::max(), "the damaged sample", name);
            if (kind == "above")
                requireRange(values[1], 1, std::numeric_limits<int>::max() - 65535, "the excess", name);
            form.DamagedSample = { values[0], kind == "above" ? std::optional(values[1]) : std::nullopt };
        }
    }
    if (form.DamagedSample && !form.IsPlain)
        throw CUnmadeVariant(name + ": only the samples of a plain file are damaged");
    if (form.IsPam && form.IsPlain)
        throw CUnmadeVariant(name + ": a PAM file has no plain form");
    if ((form.HasOpacity || form.IsInks || form.HasOddTuple) && !form.IsPam)
        throw CUnmadeVariant(name + ": only a PAM file holds an opacity or states a tuple type");
    if (form.IsInks && (form.HasOpacity || form.HasOddTuple))
        throw CUnmadeVariant(name + ": a PAM file of inks is made without an opacity, of its own tuple type");
    if (form.Narrowing != 0 && form.StatedSize)
        throw CUnmadeVariant(name + ": a header states one size");
    return form;
}

constexpr int cmykChannels = 4;
constexpr int fullSample = 255;

// A PNM file as Leptonica writes it: P4, P5 or P6, its samples of one byte after a blank.
struct CWrittenPnm {
    char Kind = '5';
    int Width = 0;
    int Height = 0;
    size_t SamplesAt = 0;
};

CWrittenPnm writtenPnm(const std::vector<char>& bytes)
{
    CWrittenPnm pnm{ bytes.size() > 1 ? bytes[1] : '?' };
    if (bytes.size() < 2 || bytes[0] != 'P' || pnm.Kind < '4' || pnm.Kind > '6')
        throw std::runtime_error("a PNM file of an unknown kind was written");
    std::vector<int> numbers;
    size_t at = 2;
    while (numbers.size() < (pnm.Kind == '4' ? 2u : 3u) && at < bytes.size()) {
        if (bytes[at] == '#') {
            at = std::ranges::find(bytes.begin() + static_cast<ptrdiff_t>(at), bytes.end(), '\n') - bytes.begin();
        } else if (std::isdigit(static_cast<unsigned char>(bytes[at])) != 0) {
            int value = 0;
            const auto [end, error] = std::from_chars(bytes.data() + at, bytes.data() + bytes.size(), value);
            numbers.push_back(value);
            at = static_cast<size_t>(end - bytes.data());
            continue;
        }
        ++at;
    }
    if (numbers.size() < 2 || (pnm.Kind != '4' && numbers.at(2) != 255))
        throw std::runtime_error("a PNM file of an unknown form was written");
    pnm.Width = numbers[0];
    pnm.Height = numbers[1];
    pnm.SamplesAt = at + 1;
    return pnm;
}

// The header in the form, its comments holding numbers too. After the last number a comment stands right after its
// digits, and its line break is the blank that ends the header.
std::string pnmHeader(char kind, const std::vector<int>& numbers, int notePlaces)
{
    const std::string note = "# 12 34 255 a note\n";
    std::string header = std::string("P") + kind;
    for (size_t index = 0; index <= numbers.size(); ++index) {
        const bool isLast = index == numbers.size();
        const bool hasNote = (notePlaces >> index & 1) != 0;
        header += hasNote ? (isLast ? note : "\n" + note) : isLast ? "\n" : " ";
        if (!isLast)
            header += std::to_string(numbers[index]);
    }
    return header;
}

// The header of a PAM file: a line for each field, and in each place of a note, lines enough of comments that the
// header runs past ten lines.
std::string pamHeader(const std::vector<int>& numbers, int channels, const CPnmForm& form)
{
    const bool hasOpacity = form.HasOpacity;
    const int notePlaces = form.NotePlaces;
    constexpr int noteLines = 4;
    const auto notes = [&](int place) {
        std::string lines;
        for (int line = 0; (notePlaces >> place & 1) != 0 && line < noteLines; ++line)
            lines += "# 12 34 255 a note\n";
        return lines;
    };
    const std::string tupleType = form.IsInks ? "CMYK"
        : form.HasOddTuple                    ? "LIGHTNESS"
                           : std::string(channels == 3 ? "RGB" : "GRAYSCALE") + (hasOpacity ? "_ALPHA" : "");
    return "P7\n" + notes(0) + "WIDTH " + std::to_string(numbers[0]) + "\n" + notes(1) + "HEIGHT "
        + std::to_string(numbers[1]) + "\n" + notes(2) + "DEPTH "
        + std::to_string(form.IsInks ? cmykChannels : channels + (hasOpacity ? 1 : 0)) + "\nMAXVAL "
        + std::to_string(numbers[2]) + "\n" + notes(3) + "TUPLTYPE " + tupleType + "\nENDHDR\n";
}

// Writes out a file a block of bytes at a time: a plain page may take a gigabyte.
class CBlockWriter {
public:
    explicit CBlockWriter(const fs::path& path)
        : path(path)
        , file(path, std::ios::binary | std::ios::trunc)
    {
    }

    void Put(std::string_view text)
    {
        block += text;
        if (block.size() >= blockBytes)
            flush();
    }

    void Close()
    {
        flush();
        if (!file.flush())
            throw std::runtime_error(path.string() + ": cannot be written");
    }

private:
    static constexpr size_t blockBytes = 1 << 20;
    const fs::path path;
    std::ofstream file;
    std::string block;

    void flush()
    {
        file.write(block.data(), static_cast<std::streamsize>(block.size()));
        block.clear();
    }
};

// The samples of the file that Leptonica wrote, in the form: scaled to its maximum, one a pixel of a bitmap, and a
// bitmap given a maximum made grey, black 0 and white the maximum.
struct CFormSamples {
    const std::vector<char>& Bytes;
    const CWrittenPnm& Written;
    bool IsBitmap = false;
    int MaxValue = 255;

    int At(int64_t index) const
    {
        const auto byte = [&](int64_t offset) { return static_cast<uint8_t>(Bytes.at(Written.SamplesAt + offset)); };
        if (Written.Kind != '4')
            return (byte(index) * MaxValue + 127) / 255;
        const int64_t x = index % Written.Width;
        const int64_t rowBytes = (Written.Width + 7) / 8;
        const bool isBlack = (byte(index / Written.Width * rowBytes + x / 8) >> (7 - x % 8) & 1) != 0;
        return IsBitmap ? int{ isBlack } : isBlack ? 0 : MaxValue;
    }
};

// One row of samples, from the first given, as the form writes them; the damaged one as the form damages it.
std::string pnmRow(const CFormSamples& samples, const CPnmForm& form, int64_t start, int64_t count, int64_t damaged)
{
    // A plain bitmap's samples are digits without blanks; a sample of two digits would be two.
    const int excess = form.DamagedSample ? form.DamagedSample->second.value_or(0) : 0;
    const int damagedValue = samples.IsBitmap ? std::min(1 + excess, 9) : samples.MaxValue + excess;
    std::string row;
    for (int64_t index = start; index < start + count; ++index) {
        const int value = index == damaged && excess > 0 ? damagedValue : samples.At(index);
        if (form.IsPlain) {
            row += index == damaged && excess == 0 ? "-" : "";
            row += std::to_string(value);
            row += samples.IsBitmap ? "" : index % 12 == 11 ? "\n" : " ";
        } else if (samples.IsBitmap) {
            if ((index - start) % 8 == 0)
                row += '\0';
            row.back() = static_cast<char>(row.back() | value << (7 - (index - start) % 8));
        } else {
            if (samples.MaxValue > 255)
                row += static_cast<char>(value >> 8);
            row += static_cast<char>(value & 0xff);
        }
    }
    return form.IsPlain ? row + "\n" : row;
}

// One row of a PAM file: the samples of each pixel, and its opacity, or the inks that print it.
std::string pamRow(
    const CFormSamples& samples, int64_t start, int64_t pixels, int channels, int y, int height, const CPnmForm& form)
{
    const bool hasOpacity = form.HasOpacity;
    const int scaledOpacity = (OpacityOfRow(y, height) * samples.MaxValue + 127) / 255;
    std::string row;
    const auto put = [&](int value) {
        if (samples.MaxValue > 255)
            row += static_cast<char>(value >> 8);
        row += static_cast<char>(value & 0xff);
    };
    const auto putInks = [&](int64_t first) {
        const int red = samples.At(first);
        const auto byteOf = [&](int channel) { return channel * fullSample / samples.MaxValue; };
        const std::array<int, cmykChannels> inks = channels == 3
            ? InksOf(byteOf(red), byteOf(samples.At(first + 1)), byteOf(samples.At(first + 2)))
            : InksOf(byteOf(red), byteOf(red), byteOf(red));
        for (const int ink : inks)
            put((ink * samples.MaxValue + fullSample / 2) / fullSample);
    };
    for (int64_t pixel = 0; pixel < pixels; ++pixel) {
        if (form.IsInks) {
            putInks(start + pixel * channels);
            continue;
        }
        for (int channel = 0; channel < channels; ++channel)
            put(samples.At(start + pixel * channels + channel));
        if (hasOpacity)
            put(scaledOpacity);
    }
    return row;
}

// Writes the PNM file that Leptonica wrote again in the form; whether the file must now be refused.
bool rewritePnm(const fs::path& path, const std::vector<CMutation>& mutations, const std::string& extension,
    const std::string& name)
{
    if (extension != ".pnm")
        throw CUnmadeVariant(name + ": " + mutations.front().Kind + " is a form of PNM files");
    const CPnmForm form = pnmFormOf(mutations, name);
    const std::vector<char> bytes = ReadFileBytes(path);
    const CWrittenPnm written = writtenPnm(bytes);
    // A bitmap whose header states a width one less may need as many bytes: it is written grey, as PAM files are.
    const bool isBitmap = written.Kind == '4' && !form.MaxValue && !form.IsPam && form.Narrowing == 0;
    const CFormSamples samples{ bytes, written, isBitmap, isBitmap ? 1 : form.MaxValue.value_or(255) };
    const int channels = written.Kind == '6' ? 3 : 1;
    const int64_t rowSamples = int64_t{ written.Width } * channels;
    const int64_t count = rowSamples * written.Height;
    if (form.IsPlain && count > maxPlainSamples) {
        fs::remove(path);
        throw CUnmadeVariant(name + ": a plain file of " + std::to_string(count) + " samples is not made");
    }

    if (form.Narrowing >= written.Width)
        throw CUnmadeVariant(name + ": the page is " + std::to_string(written.Width) + " pixels wide");

    const char kind = static_cast<char>('0' + (isBitmap ? 1 : channels == 3 ? 3 : 2) + (form.IsPlain ? 0 : 3));
    const auto [statedWidth, statedHeight] =
        form.StatedSize.value_or(std::pair{ written.Width - form.Narrowing, written.Height });
    std::vector<int> numbers{ statedWidth, statedHeight };
    if (!isBitmap)
        numbers.push_back(samples.MaxValue);
    const int64_t damaged = form.DamagedSample ? form.DamagedSample->first % count : -1;
    CBlockWriter file(path);
    file.Put(form.IsPam ? pamHeader(numbers, channels, form) : pnmHeader(kind, numbers, form.NotePlaces));
    for (int64_t start = 0; start < count; start += rowSamples) {
        file.Put(form.IsPam ? pamRow(samples, start, written.Width, channels, static_cast<int>(start / rowSamples),
                     written.Height, form)
                            : pnmRow(samples, form, start, rowSamples, damaged));
    }
    file.Close();
    const auto held = [&](int64_t width, int64_t height) {
        return isBitmap && !form.IsPlain ? (width + 7) / 8 * height : width * height;
    };
    const bool statesOtherSize = held(statedWidth, statedHeight) != held(written.Width, written.Height);
    return form.DamagedSample.has_value() || form.Narrowing != 0 || (form.StatedSize && statesOtherSize)
        || form.HasOddTuple;
}

// Where the last sample of a plain PNM file begins, or nothing for another file. A cut at or before it leaves too few
// samples; one after it only a shorter number, or the same.
std::optional<size_t> lastPlainSample(const std::vector<char>& bytes)
{
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] < '1' || bytes[1] > '3')
        return std::nullopt;
    size_t at = bytes.size();
    while (at > 0 && std::isspace(static_cast<unsigned char>(bytes[at - 1])) != 0)
        --at;
    if (bytes[1] == '1')
        return at - 1;
    while (at > 0 && std::isdigit(static_cast<unsigned char>(bytes[at - 1])) != 0)
        --at;
    return at;
}

// The kinds of a TIFF file, of which at most one states the kind of its pixels.
const std::set<std::string> tiffPixelKinds{ "cmyk", "rgb", "deepgrey", "deeprgb", "webp", "ycbcrjpeg", "bytemap",
    "nocolourmap", "greylabel", "nophotometric" };
// Those whose pixels take no opacity beside them.
const std::set<std::string> opaqueTiffKinds{ "webp", "ycbcrjpeg", "nocolourmap", "greylabel", "nophotometric" };
// The damaged kinds, which must be refused.
const std::set<std::string> damagedTiffKinds{ "nocolourmap", "greylabel", "nophotometric", "fewerstrips", "hugetiles" };
// Stated tiles lie beyond the usual side, on the TIFF format's grid of 16; a strip of a row each takes eight bytes of
// the file.
constexpr int tileGrid = 16;
constexpr int maxStatedTileSide = 1 << 20;
constexpr int maxRowStrips = 20'000'000;
constexpr int usualTileSide = 256;
constexpr int hugeTileInkBits = 16;

struct CTiffKinds {
    CTiffVariant Variant;
    // A TIFF of so many one-row strips, written on its own; 0 for none.
    int RowStrips = 0;
    bool IsDamaged = false;
    // Of a kind that the system does not read: YCbCr compressed by JPEG in separate planes.
    bool IsNotRead = false;
};

void applyTiffKind(CTiffVariant& variant, const CMutation& mutation, const std::string& name)
{
    const std::string& kind = mutation.Kind;
    const auto& values = mutation.Values;
    if (kind == "cmyk") {
        if (values[0] != 8 && values[0] != 16)
            throw CUnmadeVariant(name + ": inks are of 8 or 16 bits");
        variant.CmykBits = values[0];
    } else if (kind == "orient") {
        requireRange(values[0], MinExifOrientation - 1, MaxExifOrientation + 1, "the orientation", name);
        variant.Orientation = values[0];
    } else if (kind == "hugetiles") {
        requireRange(values[0], usualTileSide + 1, maxStatedTileSide, "the stated side of the tiles", name);
        if (values[0] % tileGrid != 0)
            throw CUnmadeVariant(name + ": tiles are a multiple of " + std::to_string(tileGrid) + " wide");
        variant.StatedTileSide = values[0];
        variant.IsTiled = true;
        variant.CmykBits = hugeTileInkBits;
    } else if (kind == "fractiondpi") {
        requireRange(values[0], 1, std::numeric_limits<int>::max(), "the numerator", name);
        requireRange(values[1], 1, std::numeric_limits<int>::max(), "the denominator", name);
        variant.Resolution = { values[0], values[1] };
    }
    variant.IsTiled = variant.IsTiled || kind == "tiled";
    variant.IsPlanar = variant.IsPlanar || kind == "planar";
    variant.IsColour = variant.IsColour || kind == "rgb";
    variant.IsGrey16 = variant.IsGrey16 || kind == "deepgrey";
    variant.IsRgb16 = variant.IsRgb16 || kind == "deeprgb";
    variant.HasFewerStrips = variant.HasFewerStrips || kind == "fewerstrips";
    if (kind == "alpha" || kind == "premultiplied")
        variant.Opacity = kind == "alpha" ? TOpacity::Unassociated : TOpacity::Associated;
    if (kind == "webp" || kind == "ycbcrjpeg")
        variant.Compression = kind == "webp" ? COMPRESSION_WEBP : COMPRESSION_JPEG;
    if (kind == "bytemap" || kind == "nocolourmap")
        variant.ColourMap = kind == "bytemap" ? TColourMap::OfBytes : TColourMap::Missing;
    if (kind == "greylabel" || kind == "nophotometric")
        variant.Label = kind == "greylabel" ? TPhotometricLabel::Grey : TPhotometricLabel::Missing;
}

// The kinds that cannot be written together, as a TIFF states one kind of pixels.
void requireTiffKindsTogether(const std::vector<CMutation>& mutations, const std::string& name)
{
    const auto countOf = [&](const std::set<std::string>& kinds) {
        return std::ranges::count_if(
            mutations, [&](const CMutation& mutation) { return kinds.contains(mutation.Kind); });
    };
    const auto has = [&](const char* kind) { return countOf({ kind }) > 0; };
    const bool hasOpacity = countOf({ "alpha", "premultiplied" }) > 0;
    const bool isAlone = mutations.size() == 1;
    if (countOf(tiffPixelKinds) > 1 || countOf({ "alpha", "premultiplied" }) > 1
        || (hasOpacity && countOf(opaqueTiffKinds) > 0) || ((has("hugetiles") || has("rowstrips")) && !isAlone)
        || (has("fewerstrips") && has("tiled")) || (has("planar") && has("webp"))
        || (countOf({ "cmyk", "bytemap" }) > 0 && has("premultiplied")))
        throw CUnmadeVariant(name + ": these kinds of TIFF files are not written together");
}

CTiffKinds tiffKindsOf(const std::vector<CMutation>& mutations, const std::string& extension, const std::string& name)
{
    CTiffKinds kinds;
    for (const CMutation& mutation : mutations) {
        if (extension != ".tif")
            throw CUnmadeVariant(name + ": only a TIFF is " + mutation.Kind);
        const std::string& kind = mutation.Kind;
        const bool hasOne = kind == "cmyk" || kind == "orient" || kind == "hugetiles" || kind == "rowstrips";
        requireValues(mutation, kind == "fractiondpi" ? 2 : hasOne ? 1 : 0, name);
        if (kind == "rowstrips") {
            requireRange(mutation.Values[0], 1, maxRowStrips, "the strips", name);
            kinds.RowStrips = mutation.Values[0];
        }
        applyTiffKind(kinds.Variant, mutation, name);
        kinds.IsDamaged = kinds.IsDamaged || damagedTiffKinds.contains(kind);
    }
    requireTiffKindsTogether(mutations, name);
    kinds.IsNotRead = kinds.Variant.IsPlanar && kinds.Variant.Compression == COMPRESSION_JPEG;
    return kinds;
}

// Whether the data now hold far more than the frame states.
bool restateJpegWidth(
    std::vector<char>& bytes, const CMutation& mutation, const std::string& extension, const std::string& name)
{
    requireValues(mutation, 1, name);
    requireRange(mutation.Values[0], 1, MaxImageDimension, "the width", name);
    const std::optional<CStatedSize> stated =
        extension == ".jpg" ? RestateJpegWidth(bytes, mutation.Values[0]) : std::nullopt;
    if (!stated)
        throw CUnmadeVariant(name + ": only a JPEG has a frame header");
    return mutation.Values[0] * restatedWidthShare <= stated->Width && stated->Width >= minRestatedSide
        && stated->Height >= minRestatedSide;
}

// Whether the data now hold more rows than the image header states.
bool restatePngHeight(
    std::vector<char>& bytes, const CMutation& mutation, const std::string& extension, const std::string& name)
{
    requireValues(mutation, 1, name);
    requireRange(mutation.Values[0], 1, MaxImageDimension, "the height", name);
    const std::optional<int> stated = extension == ".png" ? RestatePngHeight(bytes, mutation.Values[0]) : std::nullopt;
    if (!stated)
        throw CUnmadeVariant(name + ": only a PNG has an image header");
    return mutation.Values[0] < *stated;
}

// Of a JPEG cut short: its end marker, and with it the last byte of its data.
constexpr size_t jpegEndMarkerBytes = 2;
constexpr size_t jpegEndBytes = 3;

// How a damage to the file shows to a reader.
enum class TDamageShown {
    // Not at all: the file holds every pixel as before, and must be read as before.
    Never,
    // Where the reader looks at the bytes damaged, which it may do before it finds anything else wrong.
    Maybe,
    // Where any reader looks: it must be refused.
    Always,
};

TDamageShown shownWhen(bool isAlways)
{
    return isAlways ? TDamageShown::Always : TDamageShown::Maybe;
}

TDamageShown damageFile(
    const fs::path& path, const CMutation& mutation, const std::string& extension, const std::string& name)
{
    std::vector<char> bytes = ReadFileBytes(path);
    if (mutation.Kind == "framewidth" || mutation.Kind == "pngheight") {
        const bool mustBeRefused = mutation.Kind == "framewidth" ? restateJpegWidth(bytes, mutation, extension, name)
                                                                 : restatePngHeight(bytes, mutation, extension, name);
        WriteFileBytes(path, bytes);
        return shownWhen(mustBeRefused);
    }
    if (mutation.Kind == "cut") {
        requireValues(mutation, 1, name);
        requireRange(mutation.Values[0], 0, 99, "the share of the file kept", name);
        const std::optional<size_t> lastSample = lastPlainSample(bytes);
        const size_t size = bytes.size();
        bytes.resize(size * mutation.Values[0] / 100);
        WriteFileBytes(path, bytes);
        // A PNG that keeps every row, or a JPEG that loses its end marker alone, loses no pixel. One that loses the
        // last byte of its data too may lose bits of its last block, or only padding: it may be read.
        if (extension == ".png" && PngHoldsEveryRow(bytes))
            return TDamageShown::Never;
        if (extension == ".jpg" && size - bytes.size() <= jpegEndMarkerBytes)
            return TDamageShown::Never;
        if (extension == ".jpg" && size - bytes.size() <= jpegEndBytes)
            return TDamageShown::Maybe;
        // A plain PNM file that keeps the digits of its last sample loses no sample.
        if (lastSample && bytes.size() > *lastSample)
            return TDamageShown::Never;
        return TDamageShown::Always;
    }
    requireValues(mutation, 2, name);
    requireRange(mutation.Values[0], 0, static_cast<int>(bytes.size()) - 1, "the byte", name);
    requireRange(mutation.Values[1], 0, 7, "the bit", name);
    bytes[mutation.Values[0]] = static_cast<char>(bytes[mutation.Values[0]] ^ (1 << mutation.Values[1]));
    WriteFileBytes(path, bytes);
    return shownWhen(mutation.Values[0] < guardedBytes.at(extension));
}

const CSourcePage& sourceNamed(
    const std::vector<CSourcePage>& sources, const std::string& source, const std::string& name)
{
    const auto found = std::ranges::find(sources, source, &CSourcePage::Name);
    if (found == sources.end())
        throw CUnmadeVariant(name + ": no source page is called " + source);
    return *found;
}

CImagePtr sourceImage(const CSourcePage& source)
{
    if (!source.Image.empty())
        return ReadImageFile(source.Image, source.Resolution);
    // Drawn pages are drawn once: some take seconds.
    static std::map<std::string, CPtr<const IImage>> drawn;
    auto& image = drawn[source.Name];
    if (image == nullptr) {
        const auto& pages = DrawnPages();
        const auto page =
            std::ranges::find(pages, source.Name.substr(std::string(drawnPrefix).size()), &CDrawnPage::Name);
        image = page->Draw();
    }
    return CopyImage(*image);
}

std::string fileNameOf(std::string name)
{
    std::ranges::replace(name, '/', '~');
    return name;
}

// Stated orientations

constexpr const char* orientationKind = "exif";
const std::set<std::string> orientableExtensions{ ".jpg", ".png" };
// Out of a hundred picks of a JPEG or PNG file. Drawn from the name picked so far, as the settings are.
constexpr int orientationShare = 10;

// The name with the kinds given, at times an orientation stated by a JPEG or PNG file, and the extension. The
// orientation is drawn from the name without the kinds.
std::string withExtension(const std::string& name, const std::string& kinds, const std::string& extension)
{
    std::mt19937_64 random(seedOf(name + extension));
    if (!orientableExtensions.contains(extension) || between(random, 1, 100) > orientationShare)
        return name + kinds + extension;
    return name + kinds + "+" + orientationKind
        + std::to_string(between(random, MinExifOrientation, MaxExifOrientation)) + extension;
}

int statedOrientation(const CMutation& mutation, const std::string& extension, const std::string& name)
{
    requireValues(mutation, 1, name);
    requireRange(mutation.Values[0], MinExifOrientation, MaxExifOrientation, "the orientation", name);
    if (!orientableExtensions.contains(extension))
        throw CUnmadeVariant(name + ": only a JPEG or PNG file states an orientation");
    return mutation.Values[0];
}

// Edits of the written file

// The kinds of PNG and JPEG files that are made by editing the file as it was written.
const std::map<std::string, std::set<std::string>> fileEditKinds{ { ".png", { "trns", "palettegrey", "states" } },
    { ".jpg", { "scans", "scanzeroes", "exifdpi" } } };
// How many bytes of a scan are zeroed: more than any padding before the end of the image.
constexpr int zeroedScanBytes = 64;
// Of a file that repeats a scan, the bytes that are made at most.
constexpr size_t maxRepeatedScanFile = size_t{ 64 } << 20;
// The most scans of a progressive JPEG that are read; one of more is a kind that is not read.
constexpr int maxReadScans = 100;

bool isFileEdit(const std::string& kind, const std::string& extension)
{
    return std::ranges::any_of(fileEditKinds, [&](const auto& kinds) { return kinds.second.contains(kind); })
        && (kind != "states" || extension == ".png");
}

// Whether the kinds need a grey page: a PNG's transparent level and colour map are those of grey levels here.
bool needsGreyPage(const std::vector<CMutation>& edits)
{
    return std::ranges::any_of(
        edits, [](const CMutation& edit) { return edit.Kind == "trns" || edit.Kind == "palettegrey"; });
}

bool hasKind(const std::vector<CMutation>& mutations, const std::string& kind)
{
    return std::ranges::any_of(mutations, [&](const CMutation& mutation) { return mutation.Kind == kind; });
}

std::string bigEndian16(int value)
{
    return { static_cast<char>(value >> 8 & 0xFF), static_cast<char>(value & 0xFF) };
}

// A grey PNG that states a level transparent, given at 8 bits and stated at the file's depth.
void addTransparentLevel(std::vector<char>& bytes, int level, const std::string& name)
{
    requireRange(level, 0, 255, "the transparent level", name);
    const CPngHeader header = PngHeaderOf(bytes);
    if (header.ColourType != 0 || header.BitDepth > 8)
        throw std::runtime_error("a grey PNG of at most 8 bits was not written");
    const int maximum = (1 << header.BitDepth) - 1;
    InsertPngChunk(bytes, "tRNS", bigEndian16((level * maximum + 127) / 255));
}

// The colour map of a palette image whose indices are grey levels, left in a file that states grey pixels.
void addGreyPalette(std::vector<char>& bytes)
{
    const CPngHeader header = PngHeaderOf(bytes);
    if (header.ColourType != 0 || header.BitDepth > 8)
        throw std::runtime_error("a grey PNG of at most 8 bits was not written");
    const int maximum = (1 << header.BitDepth) - 1;
    std::string palette;
    for (int index = 0; index <= maximum; ++index)
        palette.append(3, static_cast<char>(index * 255 / maximum));
    InsertPngChunk(bytes, "PLTE", palette);
}

void zeroScanBytes(std::vector<char>& bytes, int sharePercent, const std::string& name)
{
    requireRange(sharePercent, 0, 99, "the share of the scan before the zeroes", name);
    const std::optional<CJpegScan> scan = FirstJpegScan(bytes);
    if (!scan || scan->End - scan->Begin < 2 * zeroedScanBytes)
        throw CUnmadeVariant(name + ": the scan is too short to zero a part of");
    const size_t length = scan->End - scan->Begin - zeroedScanBytes;
    const size_t first = scan->Begin + length * sharePercent / 100;
    std::fill_n(bytes.begin() + static_cast<ptrdiff_t>(first), zeroedScanBytes, 0);
}

struct CEditedFile {
    bool MustBeRefused = false;
    // Damaged where a reader may tell it or not.
    bool MayBeRefused = false;
    bool MustSayNotRead = false;
    bool StatesMore = false;
};

// Edits the PNG or JPEG file as the kinds ask, in their order. A JPEG's EXIF data state the orientation too.
CEditedFile editFile(
    const fs::path& path, const std::vector<CMutation>& edits, int orientation, const std::string& name)
{
    std::vector<char> bytes = ReadFileBytes(path);
    CEditedFile edited;
    for (const CMutation& edit : edits) {
        const std::string& kind = edit.Kind;
        requireValues(edit, kind == "states" ? 2 : kind == "palettegrey" ? 0 : 1, name);
        const auto& values = edit.Values;
        if (kind == "trns") {
            addTransparentLevel(bytes, values[0], name);
        } else if (kind == "palettegrey") {
            addGreyPalette(bytes);
            edited.MustBeRefused = true;
        } else if (kind == "states") {
            requireRange(values[0], 1, std::numeric_limits<int>::max(), "the stated width", name);
            requireRange(values[1], 1, std::numeric_limits<int>::max(), "the stated height", name);
            const CStatedSize stated = RestatePngSize(bytes, values[0], values[1]).value();
            edited.MustBeRefused = edited.MustBeRefused || stated.Width != values[0] || stated.Height != values[1];
            edited.StatesMore = true;
        } else if (kind == "scans") {
            requireRange(values[0], 2, std::numeric_limits<int>::max(), "the scans", name);
            bytes = WithRepeatedScan(bytes, values[0]);
            if (bytes.size() > maxRepeatedScanFile)
                throw CUnmadeVariant(name + ": a file of " + std::to_string(bytes.size()) + " bytes is not made");
            edited.MustBeRefused = true;
            edited.MustSayNotRead = values[0] > maxReadScans;
            edited.StatesMore = true;
        } else if (kind == "scanzeroes") {
            zeroScanBytes(bytes, values[0], name);
            // Zero bits are codes of the Huffman tables, so that the zeroes may decode as data: a reader can tell
            // them only where the format's own library reports on the data, and where it does so under some pieces
            // of the file alone, a reader may tell them or not.
            const TLibjpegReports reports = LibjpegReportsOnData(bytes);
            edited.MustBeRefused = edited.MustBeRefused || reports == TLibjpegReports::UnderEveryPiece;
            edited.MayBeRefused = edited.MayBeRefused || reports == TLibjpegReports::UnderSomePieces;
        } else if (kind == "exifdpi") {
            requireRange(values[0], 1, std::numeric_limits<uint16_t>::max(), "the resolution", name);
            if (!DropJfifDensity(bytes))
                throw std::runtime_error("a JPEG without a JFIF segment was written");
            const std::string exif =
                Image::WithExif({ bytes.begin(), bytes.end() }, ExifStatingDensity(orientation, values[0]));
            bytes.assign(exif.begin(), exif.end());
        }
    }
    WriteFileBytes(path, bytes);
    return edited;
}

} // namespace

std::vector<CSourcePage> RealSourcePages(const fs::path& folder)
{
    std::set<fs::path> descriptions;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == ".json")
            descriptions.insert(entry.path());
    }
    std::vector<CSourcePage> pages;
    for (const fs::path& description : descriptions) {
        const auto page = nlohmann::json::parse(std::ifstream(description));
        if (!page.contains("image"))
            continue;
        pages.push_back({ fs::path(description).lexically_relative(folder).replace_extension().string(),
            description.parent_path() / page.at("image").get<std::string>(), page.value("resolution", 300),
            page.value("script", "latin") });
    }
    return pages;
}

std::vector<CSourcePage> DrawnSourcePages()
{
    std::vector<CSourcePage> pages;
    for (const CDrawnPage& page : DrawnPages())
        pages.push_back({ drawnPrefix + page.Name, {}, 300, "latin" });
    return pages;
}

std::string PickVariant(std::mt19937_64& random, const std::vector<CSourcePage>& sources)
{
    std::string name = pick(random, sources).Name;
    std::set<int> families;
    const int count = between(random, 1, maxPageMutations);
    while (static_cast<int>(families.size()) < count) {
        const int family = between(random, 0, pageMutationFamilies - 1);
        if (families.insert(family).second)
            name += "+" + pageMutation(random, family);
    }
    if (between(random, 1, 100) <= statedResolutionShare && random() % 4 == 0) {
        const int resolution = pick(random, statedResolutions);
        name +=
            "+filedpi" + std::to_string(resolution) + "x" + std::to_string(resolution * pick(random, resolutionRatios));
    } else if (between(random, 1, 100) <= statedResolutionShare) {
        name +=
            "+dpi" + std::to_string(random() % 2 == 0 ? pick(random, statedResolutions) : between(random, 30, 1200));
    }
    const bool isDamaged = between(random, 1, 100) <= damageShare;
    if (isDamaged)
        name += "+" + damage(random);
    if (std::mt19937_64 settingRandom(seedOf(name)); between(settingRandom, 1, 100) <= settingShare)
        name += "+" + setting(settingRandom);
    int weight = between(random, 1, 100);
    for (const auto& [extension, share] : extensions) {
        if ((weight -= share) <= 0) {
            const std::string forms = extension == std::string(".pnm") ? pnmForms(seedOf(name), !isDamaged)
                                                                       : fileKinds(seedOf(name), extension, !isDamaged);
            std::string kinds = readerKinds(seedOf(name + forms + extension), extension, !isDamaged, forms);
            // Drawn from a seed of their own, so that the picks before them stay as they were.
            if (std::mt19937_64 kindRandom(seedOf(name + forms + extension + laterKindsSeed));
                kinds.empty() && forms.empty())
                kinds = PickKindOfFile(kindRandom, extension, !isDamaged);
            kinds += pickDrawing(seedOf(name + forms + kinds + extension + drawingSeed));
            return withExtension(name + forms, kinds, extension);
        }
    }
    return withExtension(name, "", extensions.front().first);
}

std::vector<std::string> EveryKindOfFile()
{
    std::vector<std::string> kinds;
    for (const auto& [extension, share] : extensions) {
        std::vector<std::string> ofExtension = KindsOfFiles(extension);
        for (const auto* lists : { &soundReaderKinds, &damagedReaderKinds })
            std::ranges::copy(lists->at(extension), std::back_inserter(ofExtension));
        if (extension == std::string(".tif"))
            ofExtension.insert(ofExtension.end(), { "+tiled", "+planar", "+tiled+planar+cmyk8", "+cmyk16" });
        for (const std::string& kind : ofExtension) {
            if (kind.find("+size") == std::string::npos)
                kinds.push_back(kind + (kind == "+scanzeroes" ? std::to_string(MinZeroedShare) : "") + extension);
        }
    }
    return kinds;
}

CVariantFile MakeVariant(const std::string& name, const std::vector<CSourcePage>& sources, const fs::path& folder)
{
    const CVariantName parsed = parseName(name);
    const CSourcePage& source = sourceNamed(sources, parsed.Source, name);
    CMadePage page{ sourceImage(source), static_cast<double>(source.Resolution), std::nullopt };
    std::string prefix = parsed.Source;
    std::vector<CMutation> damages;
    std::vector<std::string> settingsGiven;
    bool hasOddSetting = false;
    std::vector<CMutation> pnmForms;
    std::optional<int> orientation;
    std::vector<CMutation> tiffLayouts;
    std::vector<CMutation> fileEdits;
    std::vector<CKindMutation> kindsOfFile;
    TDrawing drawing = TDrawing::None;
    for (const CMutation& mutation : parsed.Mutations) {
        prefix += "+" + mutation.Text;
        if (mutation.Kind == settingKind) {
            settingsGiven.push_back(mutation.Text.substr(std::string(settingKind).size()));
            hasOddSetting = isOddSetting(settingsGiven.back(), name) || hasOddSetting;
            continue;
        }
        if (const std::optional<TDrawing> named = drawingNamed(mutation.Kind)) {
            requireValues(mutation, 0, name);
            drawing = *named;
            continue;
        }
        if (mutation.Kind == orientationKind)
            orientation = statedOrientation(mutation, parsed.Extension, name);
        else if (mutation.Kind == "cut" || mutation.Kind == "flip" || mutation.Kind == "framewidth"
            || mutation.Kind == "pngheight")
            damages.push_back(mutation);
        else if (isPnmForm(mutation.Kind, parsed.Extension))
            pnmForms.push_back(mutation);
        else if (isTiffLayout(mutation.Kind, parsed.Extension))
            tiffLayouts.push_back(mutation);
        else if (isFileEdit(mutation.Kind, parsed.Extension))
            fileEdits.push_back(mutation);
        else if (IsKindOfFile(mutation.Kind, parsed.Extension))
            kindsOfFile.push_back({ mutation.Kind, mutation.Values });
        else
            applyMutation(page, mutation, seedOf(prefix), name);
    }
    if (!fileEdits.empty() && !fileEditKinds.at(parsed.Extension).contains(fileEdits.front().Kind))
        throw CUnmadeVariant(name + ": " + fileEdits.front().Kind + " is no kind of " + parsed.Extension + " file");
    // A JPEG holds grey or colour pixels.
    if (parsed.Extension == ".jpg" && page.Image->IsBlackWhite())
        page.Image = ConvertToGrayImage(page.Image.Ptr());
    if (needsGreyPage(fileEdits) && page.Image->GetColorType() == CT_Color)
        page.Image = ConvertToGrayImage(page.Image.Ptr());

    const std::optional<CTiffKinds> tiffKinds =
        tiffLayouts.empty() ? std::nullopt : std::optional(tiffKindsOf(tiffLayouts, parsed.Extension, name));
    const int storedOrientation = tiffKinds ? tiffKinds->Variant.Orientation : orientation.value_or(1);
    if (storedOrientation >= MinExifOrientation && storedOrientation <= MaxExifOrientation
        && storedOrientation != MinExifOrientation)
        page.Image = StoredForOrientation(*page.Image, storedOrientation);

    CVariantFile file{ folder / fileNameOf(name), 0, source.Script };
    bool statesMore = false;
    bool mayBeRefused = false;
    if (kindsOfFile.size() > 1 || (!kindsOfFile.empty() && (tiffKinds || !fileEdits.empty() || !pnmForms.empty())))
        throw CUnmadeVariant(name + ": a file is made of one kind of its own");
    std::optional<CKindFile> kindFile;
    if (!kindsOfFile.empty()) {
        kindFile = WriteKindOfFile(
            *page.Image, file.Path, kindsOfFile.front(), orientation.value_or(MinExifOrientation), name);
        file.MustBeRefused = kindFile->Verdict == TKindVerdict::Refused || kindFile->Verdict == TKindVerdict::NotRead;
        file.MustSayNotRead = kindFile->Verdict == TKindVerdict::NotRead;
        mayBeRefused = kindFile->Verdict == TKindVerdict::ReadOrRefused;
        file.KindNamed = kindFile->KindNamed;
        if (kindFile->HasUprightTwin)
            file.UprightTwin = UprightTwinOf(file.Path);
    } else if (!tiffKinds) {
        WriteImageFile(*page.Image, file.Path);
    } else if (tiffKinds->RowStrips != 0) {
        WriteRowStripsTiff(*page.Image, file.Path, tiffKinds->RowStrips);
        statesMore = true;
        file.MustBeRefused = tiffKinds->RowStrips > MaxImageDimension
            || int64_t{ tiffKinds->RowStrips } * page.Image->GetWidth() > MaxFilePixels;
    } else {
        WriteTiffVariant(*page.Image, file.Path, tiffKinds->Variant);
        statesMore = tiffKinds->Variant.StatedTileSide != 0;
        file.MustBeRefused = tiffKinds->IsDamaged || tiffKinds->IsNotRead;
        file.MustSayNotRead = tiffKinds->IsNotRead;
    }
    if (!pnmForms.empty()) {
        file.MustBeRefused = rewritePnm(file.Path, pnmForms, parsed.Extension, name);
        file.MustSayNotRead = hasKind(pnmForms, "oddtuple");
        statesMore = hasKind(pnmForms, "states");
    }
    const bool statesDensity = hasKind(fileEdits, "exifdpi") || (kindFile && kindFile->StatesResolution);
    if (orientation && !statesDensity) {
        const std::vector<char> bytes = ReadFileBytes(file.Path);
        const std::string stating = StatingOrientation({ bytes.begin(), bytes.end() }, *orientation);
        WriteFileBytes(file.Path, { stating.begin(), stating.end() });
    }
    if (!fileEdits.empty()) {
        const CEditedFile edited = editFile(file.Path, fileEdits, orientation.value_or(MinExifOrientation), name);
        file.MustBeRefused = file.MustBeRefused || edited.MustBeRefused;
        file.MustSayNotRead = file.MustSayNotRead || edited.MustSayNotRead;
        mayBeRefused = edited.MayBeRefused;
        statesMore = statesMore || edited.StatesMore;
        if (edited.MustSayNotRead)
            file.KindNamed = "scans";
    }
    // The kinds of files that readers were once wrong about are refused for what is wrong with them, where they are
    // refused at all.
    file.MustGiveReason = (file.MustBeRefused || (kindFile && mayBeRefused)) && !file.MustSayNotRead
        && (!fileEdits.empty() || tiffKinds || kindFile || hasKind(pnmForms, "narrower")
            || hasKind(pnmForms, "states"));
    if (statesMore) {
        const int64_t pixels = int64_t{ page.Image->GetWidth() } * page.Image->GetHeight();
        file.MemoryMegabytes = statedMemoryMegabytes + (pixels * statedMemoryPerPixel >> 20);
    }
    if (kindFile)
        file.MemoryMegabytes = kindFile->MemoryMegabytes;
    file.IsDamaged = file.MustBeRefused || mayBeRefused || !damages.empty();
    for (const CMutation& mutation : damages) {
        const TDamageShown shown = damageFile(file.Path, mutation, parsed.Extension, name);
        file.MustBeRefused = file.MustBeRefused || shown == TDamageShown::Always;
        // A reader that meets the damage before it tells the kind refuses the file as damaged, which it is.
        file.MayGiveDamageReason = file.MayGiveDamageReason || (file.MustSayNotRead && shown != TDamageShown::Never);
    }
    page.IsResolutionInFile =
        page.IsResolutionInFile || statesDensity || (tiffKinds && tiffKinds->Variant.Resolution.has_value());
    file.Settings = settingsGiven;
    file.Drawing = drawing;
    file.HasOddSetting = hasOddSetting;
    if (page.IsResolutionInFile && !page.StatedResolution)
        return file;
    file.Resolution = page.StatedResolution.value_or(
        std::clamp(static_cast<int>(std::lround(page.Resolution)), minStatedResolution, maxStatedResolution));
    return file;
}

} // namespace Paginax
