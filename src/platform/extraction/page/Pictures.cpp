#include "platform/extraction/page/Pictures.h"

#include "platform/extraction/page/Glyphs.h"
#include "platform/extraction/page/tones/ToneMap.h"

#include <paginax/platform/base/Rounding.h>

namespace Paginax::Extraction {
namespace {

// Grain is so many dots of at most this size in every cell of a block of three by three.
constexpr CPoints maxGrainSize = 1.6_pt;
constexpr CPoints grainCellSize = 4_pt;
constexpr int minGrainCellSize = 10;
constexpr int minDotsInCell = 3;
constexpr int minDotsInRimCell = 2;
constexpr int grainRimCells = 3;
// The strokes of small type fall apart into larger pieces. In text heights.
constexpr double maxGrainShareOfText = 0.3;

constexpr CPoints minPhotoSize = 24_pt;
// The dark parts of a halftone or an engraving are blobs with a hole in every square of this size, or mostly black.
constexpr CPoints holeSpacing = 10_pt;
constexpr double minMassFill = 0.15;
constexpr double minSolidMassFill = 0.45;
// Parts of one picture lie no farther apart.
constexpr CPoints maxPictureGap = 4_pt;
constexpr double minRectangularFill = 0.72;
// Away from the page's edge, where no scan border can be mistaken for it, a picture needs to fill less.
constexpr double minInnerRectangularFill = 0.45;
constexpr double maxHoleShareOfPage = 0.1;
// An area with this share of it under words is a ground; a photo has a few false words at most.
constexpr double minTextCover = 0.08;
constexpr int maxFalseWords = 4;

constexpr CPoints shapeCellSize = 2_pt;
constexpr double maxShapeFill = 0.8;

// A black scan border hugs the page's edge and leaves its middle free.
bool isMass(const CBlob& blob, const CRect& page, const CPrintScale& scale)
{
    if (blob.rect.MinDimension() < scale(minPhotoSize) || !IsDrawing(blob, scale))
        return false;
    if (!page.Inflated(-scale(maxPictureGap)).Contains(blob.rect))
        return blob.Fill() >= minRectangularFill;
    return blob.Fill() >= minSolidMassFill
        || (blob.Fill() >= minMassFill && blob.statistics.holes * Square(scale(holeSpacing)) >= blob.rect.Area());
}

// The image with what it encloses, short of areas that hold text or are as large as the page inside a scan border.
CRunImage withHolesFilled(const CRunImage& image, std::span<const CRect> text)
{
    const CBlobs openings(image.Inverted());
    std::vector<int64_t> textAreas(openings.Count());
    for (const CRect& word : text) {
        for (const CRleStroke& run : openings.Runs().Row(word.CenterY(), { word.CenterX(), word.CenterX() + 1 }))
            textAreas[openings.IndexOf(run)] += word.Area();
    }
    return image | openings.Select([&](int index) {
        const CBlob& hole = openings[index];
        return image.Rect().Inflated(-1).Contains(hole.rect)
            && hole.Pixels() < static_cast<double>(image.Rect().Area()) * maxHoleShareOfPage
            && static_cast<double>(textAreas[index]) < hole.Pixels() * minTextCover;
    });
}

bool carriesText(const Image::IRegion& area, std::span<const CRect> text)
{
    int64_t textArea = 0;
    for (const CRect& word : text)
        textArea += area.IntersectionArea(word);
    return static_cast<double>(textArea) >= static_cast<double>(area.Area()) * minTextCover;
}

// However large the area, these words would be lost if a picture took it.
bool holdsWords(const Image::IRegion& area, std::span<const CRect> text)
{
    return std::ranges::count_if(text, [&](const CRect& word) { return area.HasIntersection(word); }) > maxFalseWords
        || carriesText(area, text);
}

// A picture that text flows around keeps its outline.
CPtr<Image::IRegion> outlineOf(const CBlobs& areas, int index, std::span<const CRect> text)
{
    const auto shape = areas.RegionOf(index);
    const auto box = Image::MakeRegion(areas[index].rect);
    const auto corners = box->Subtracted(shape);
    const bool isInner = areas.Runs().Rect().Inflated(-1).Contains(areas[index].rect);
    const double minFill = isInner ? minInnerRectangularFill : minRectangularFill;
    if (corners->IsEmpty() || (areas[index].Fill() >= minFill && !holdsWords(*corners, text)))
        return box;
    return shape;
}

// Outlines that overlap are parts of one photo, which highlights have cut apart.
void addPhoto(std::vector<CPtr<Image::IRegion>>& photos, CPtr<Image::IRegion> photo, std::span<const CRect> text)
{
    const auto overlaps = [&](const auto& other) { return other->HasIntersection(photo); };
    for (auto other = std::ranges::find_if(photos, overlaps); other != photos.end();
         other = std::ranges::find_if(photos, overlaps)) {
        const bool areBoxes = photo->IsRectangular() && (*other)->IsRectangular();
        photo->Unite(*other);
        photos.erase(other);
        const auto box = Image::MakeRegion(photo->SurroundingRect());
        if (areBoxes && !holdsWords(*box->Subtracted(photo), text))
            photo = box;
    }
    photos.push_back(photo);
}

} // namespace

bool IsGrainSized(const CBlob& blob, const CPrintScale& scale)
{
    return blob.rect.MaxDimension() <= std::min<double>(scale(maxGrainSize), scale.textHeight * maxGrainShareOfText);
}

CRunImage FindGrain(const CBlobs& blobs, const CPrintScale& scale)
{
    const CSize page = blobs.Runs().Size();
    const int cellSize = std::max(scale(grainCellSize), minGrainCellSize);
    CCellTable<int> counts({ CeilDiv(page.cx, cellSize), CeilDiv(page.cy, cellSize) });
    for (const CBlob& blob : blobs.All())
        counts[{ blob.rect.CenterX() / cellSize, blob.rect.CenterY() / cellSize }] += IsGrainSized(blob, scale);
    const auto cellsWith = [&](int minDots) {
        return CRunImage::FromPixels(counts.Size(), [&](int x, int y) { return counts[{ x, y }] >= minDots; });
    };
    // Cores prove a halftone; the dotted cells around them are its ragged rim.
    return (cellsWith(minDotsInRimCell) & cellsWith(minDotsInCell).Opened(1).Dilated(grainRimCells))
        .Closed(1)
        .Magnified(cellSize, page);
}

CPictures FindPictures(const CBlobs& blobs, const CRunImage& grain, std::vector<CPtr<Image::IRegion>> tones,
    std::span<const CRect> text, const CPrintScale& scale)
{
    CPictures pictures;
    const CRect page = blobs.Runs().Rect();
    CRunImage pictured = blobs.Select([&](int index) { return isMass(blobs[index], page, scale); });
    std::vector<const Image::IRegion*> bareTones;
    for (const auto& tone : tones) {
        if (!carriesText(*tone, text))
            bareTones.push_back(tone.get());
    }
    pictured = pictured | CRunImage::FromRegions(page.Size(), bareTones);
    const CBlobs grainAreas(grain);
    pictured = pictured | grainAreas.Select([&](int index) {
        const auto area = outlineOf(grainAreas, index, {});
        if (!carriesText(*area, text))
            return true;
        pictures.textures.push_back(area);
        return false;
    });
    if (pictured.IsBlank())
        return pictures;

    const CBlobs areas(withHolesFilled(pictured.Closed(scale(maxPictureGap) / 2), text));
    for (int index = 0; index < areas.Count(); ++index) {
        if (areas[index].rect.MinDimension() < scale(minPhotoSize))
            continue;
        const auto photo = outlineOf(areas, index, text);
        if (!carriesText(*photo, text))
            addPhoto(pictures.photos, photo, text);
    }
    return pictures;
}

CPtr<Image::IRegion> ShapeOfDrawing(const CBlobs& blobs, const CWord& drawing, const CPrintScale& scale)
{
    const int cellSize = scale(shapeCellSize);
    const CRect& rect = drawing.rect;
    CCellTable<uint8_t> isInked({ CeilDiv(rect.Width(), cellSize), CeilDiv(rect.Height(), cellSize) });
    for (const int number : drawing.blobs) {
        const CRect part = blobs[number].rect.Shifted(-rect.left, -rect.top);
        const CRunImage image = blobs.ImageOf(number);
        for (int y = 0; y < image.Height(); ++y) {
            for (const CRleStroke run : image.Row(y)) {
                for (int x = (part.left + run.Start) / cellSize; x * cellSize < part.left + run.End; ++x)
                    isInked[{ x, (part.top + y) / cellSize }] = true;
            }
        }
    }
    const CRunImage cells = CRunImage::FromPixels(isInked.Size(), [&](int x, int y) {
        return isInked[{ x, y }];
    }).Closed(1);
    if (static_cast<double>(cells.BlackIn(cells.Rect())) > static_cast<double>(cells.Rect().Area()) * maxShapeFill)
        return nullptr;
    return cells.Magnified(cellSize, rect.Size()).ToRegion(rect.TopLeft());
}

} // namespace Paginax::Extraction
