#include "platform/extraction/page/DarkGrounds.h"

#include "platform/extraction/page/Glyphs.h"
#include "platform/extraction/page/Rules.h"

namespace Paginax::Extraction {
namespace {

constexpr CPoints maxLetterHeight = 100_pt;
// A hole is a window, such as a white cell, when it is wider than a stroke and fuller than a letter.
constexpr CPoints maxStrokeWidth = 5_pt;
constexpr double maxLetterFill = 0.7;
constexpr double minStemAspect = 3;
constexpr double maxHeavyLetterFill = 0.86;
constexpr double maxLetterAspect = 1.4;
constexpr int maxLetterCounters = 2;
// Thinner things that hang on a ground are rules.
constexpr CPoints minGroundSize = 6_pt;
constexpr double minRectangularFill = 0.88;

// Text makes up this share of the light print of a zone, and covers this share of it. Highlights of a photo do not.
constexpr double minTextShareOfPrint = 0.4;
constexpr double minTextCover = 0.01;
// A plain band may carry as little as one figure, if that fills this share of its height.
constexpr double minLoneFigureHeight = 0.25;
constexpr double minBandAspect = 1.3;
constexpr double minPlainFill = 0.95;
constexpr double minLettersShareOfPrint = 0.85;

bool isWindow(const CBlob& hole, const CPrintScale& scale)
{
    const bool isStem = hole.Height() >= hole.Width() * minStemAspect && hole.Width() <= 2 * scale(maxStrokeWidth);
    const bool isHeavyLetter = hole.Fill() <= maxHeavyLetterFill && hole.Width() <= hole.Height() * maxLetterAspect
        && hole.statistics.holes <= maxLetterCounters;
    return hole.rect.MinDimension() > scale(maxStrokeWidth) && hole.Fill() > maxLetterFill && !isStem && !isHeavyLetter;
}

// The light things that the solid blobs enclose, short of windows.
CBlobs findLightPrint(const CRunImage& ink, const CRunImage& solidBlobs, const CPrintScale& scale)
{
    const CBlobs openings(solidBlobs.Inverted());
    const CRunImage holes = openings.Select([&](int index) {
        const CRect& rect = openings[index].rect;
        return ink.Rect().Inflated(-1).Contains(rect) && rect.MinDimension() <= scale(maxLetterHeight);
    });
    // What a window holds goes with it, but the counters of a letter are not its own.
    const CRunImage light = holes - ink;
    // Nor is the grain of the scan in a letter's face: it would pass for counters.
    const CBlobs inkInHoles(holes & ink);
    const CBlobs faces(light | inkInHoles.Select([&](int index) { return IsSpeck(inkInHoles[index], scale); }));
    std::vector<bool> holdsWindow(openings.Count());
    for (int y = 0; y < faces.Runs().Height(); ++y) {
        for (const CRleStroke& run : faces.Runs().Row(y)) {
            if (isWindow(faces[faces.IndexOf(run)], scale))
                holdsWindow[openings.IndexOf(openings.Runs().Row(y, { run.Start, run.End }).front())] = true;
        }
    }
    return CBlobs(light - openings.Select([&](int index) { return holdsWindow[index]; }));
}

bool carriesText(const CBlob& ground, const CBlobs& print, std::span<const int> members, const CWordStyle& style)
{
    int64_t printPixels = 0;
    for (const int number : members) {
        printPixels += print[number].Pixels();
    }
    int64_t textPixels = 0;
    int64_t textArea = 0;
    int64_t letterPixels = 0;
    bool hasFigure = false;
    for (const CWord& word : GroupWords(print.All(), members, {}, style)) {
        int64_t pixels = 0;
        for (const int number : word.blobs)
            pixels += print[number].Pixels();
        if (word.isSureText) {
            textPixels += pixels;
            textArea += word.rect.Area();
        }
        if (word.isClean) {
            letterPixels += pixels;
            hasFigure |= word.rect.Height() >= ground.rect.MinDimension() * minLoneFigureHeight;
        }
    }
    const auto shareOfPrint = [&](int64_t pixels) {
        return static_cast<double>(pixels) / static_cast<double>(printPixels);
    };
    if (static_cast<double>(textArea) >= ground.Pixels() * minTextCover
        && shareOfPrint(textPixels) >= minTextShareOfPrint)
        return true;
    return hasFigure && ground.Fill() >= minPlainFill && shareOfPrint(letterPixels) >= minLettersShareOfPrint
        && ground.rect.MaxDimension() >= ground.rect.MinDimension() * minBandAspect;
}

CRunImage blobsWithSolidParts(const CRunImage& graphics, const CRunImage& solids)
{
    const CBlobs blobs(graphics);
    std::vector<bool> isSolid(blobs.Count());
    for (int y = 0; y < solids.Height(); ++y) {
        for (const CRleStroke run : solids.Row(y))
            isSolid[blobs.IndexOf(blobs.Runs().Row(y, { run.Start, run.End }).front())] = true;
    }
    return blobs.Select([&](int index) { return isSolid[index]; });
}

} // namespace

CDarkGrounds FindDarkGrounds(const CRunImage& ink, const CRunImage& graphics, const CWordStyle& style)
{
    const CPrintScale& scale = style.scale;
    CDarkGrounds result{ {}, CRunImage::Blank(ink.Size()), CRunImage::Blank(ink.Size()) };
    const CRunImage solids = SolidParts(graphics, scale);
    if (solids.IsBlank())
        return result;

    const CBlobs print = findLightPrint(ink, blobsWithSolidParts(graphics, solids), scale);
    const CBlobs grounds((ink | print.Runs()).Opened(scale(minGroundSize) / 2));
    std::vector<std::vector<int>> members(grounds.Count());
    for (int number = 0; number < print.Count(); ++number) {
        const CPoint centre = print[number].rect.Center();
        for (const CRleStroke& run : grounds.Runs().Row(centre.y, { centre.x, centre.x + 1 }))
            members[grounds.IndexOf(run)].push_back(number);
    }

    const auto covered = Image::MakeRegion();
    const CRunImage zonePixels = grounds.Select([&](int index) {
        if (members[index].empty() || !carriesText(grounds[index], print, members[index], style))
            return false;
        const bool isRectangular = grounds[index].Fill() >= minRectangularFill;
        const auto zone = isRectangular ? Image::MakeRegion(grounds[index].rect) : grounds.RegionOf(index);
        zone->Subtract(covered);
        covered->Unite(zone);
        if (!zone->IsEmpty())
            result.zones.push_back(zone);
        return true;
    });
    result.pixels = CRunImage::FromRegion(ink.Size(), *covered);
    result.print = print.Runs() & zonePixels;
    return result;
}

} // namespace Paginax::Extraction
