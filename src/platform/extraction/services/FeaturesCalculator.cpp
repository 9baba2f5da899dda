#include "platform/extraction/page/Extraction.h"
#include "platform/extraction/services/LetterRows.h"
#include "platform/extraction/services/Measures.h"

#include <paginax/platform/image/Transformations.h>
#include <paginax/platform/layout/Classification.h>
#include <paginax/platform/layout/GradientImages.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {
namespace {

using namespace Services;

// Lower ink is a dot of a halftone, or a mark. In points.
constexpr int minLetterHeight = 3;
// Touching letters make a long piece, but not longer than a word. In its heights.
constexpr int maxLetterWidth = 12;
// A frame is emptier than a letter, and a bar fuller. The black share of the rectangle of a piece that is not thin.
constexpr double minLetterFill = 0.17;
constexpr double maxLetterFill = 0.9;
// Less ink in a cell is dust, and less white in it a flaw. Shares of the cell.
constexpr double maxDustShare = 0.015;
constexpr double minSolidShare = 0.95;
// On a mostly dark ground the letters are the light pieces. The black share of the region.
constexpr double minDarkGroundShare = 0.6;
// The grey of a cell is judged by this many samples a side.
constexpr int samplesPerSide = 6;
constexpr int sampleCount = samplesPerSide * samplesPerSide;
// The ground shows in at least this many of them, however dense the print.
constexpr int groundSamples = 4;
// Stained paper and flat tints vary by less, in grey levels, from one cell to the next.
constexpr int minToneStep = 12;
// Lighter than this is paper.
constexpr int maxToneLevel = 235;
// A margin reaches the edge of the page, or nearly. In points.
constexpr int maxMarginInset = 6;
// A margin is narrow: the depth over the page's size, and the length over the depth.
constexpr CRamp marginDepth{ 0.25, 0.15 };
constexpr CRamp marginElongation{ 2, 4 };

struct CCell {
    bool IsInRegion = false;
    bool HasLetter = false;
    int Ink = 0;
    // The grey of the ground, which print on it does not move.
    int Tone = 0;
};

// The cells of a region's bounding rectangle, in coordinates that start at its corner.
class CCellGrid {
public:
    CCellGrid(CSize size, int cellSize)
        : bounds(CRect::FromSize(size))
        , cellSize(cellSize)
        , columns(CeilDiv(size.Width(), cellSize))
        , rows(CeilDiv(size.Height(), cellSize))
        , cells(static_cast<size_t>(columns) * rows)
    {
    }

    // Calls visit(cell, its rectangle) for the cells that a rectangle meets.
    void ForCellsIn(const CRect& rect, auto visit)
    {
        const CRect part = rect & bounds;
        for (int top = part.top - part.top % cellSize; top < part.bottom; top += cellSize) {
            for (int left = part.left - part.left % cellSize; left < part.right; left += cellSize)
                visit(cells[top / cellSize * columns + left / cellSize],
                    CRect(left, top, left + cellSize, top + cellSize) & bounds);
        }
    }
    void ForAllCells(auto visit) { ForCellsIn(bounds, visit); }

    // Whether the grey changes both along the row and along the column; the edge of a tint changes it only one way.
    bool HasChangingTone(const CCell& cell, const CRect& rect)
    {
        const auto changesAlong = [&](TAxis axis) {
            bool changes = false;
            ForCellsIn(rect.InflatedAlong(axis, 1), [&](const CCell& other, const CRect&) {
                changes |= other.IsInRegion && std::abs(other.Tone - cell.Tone) >= minToneStep;
            });
            return changes;
        };
        return cell.Tone <= maxToneLevel && changesAlong(AX_Horizontal) && changesAlong(AX_Vertical);
    }

private:
    const CRect bounds;
    const int cellSize;
    const int columns;
    const int rows;
    CArray<CCell> cells;
};

// Returns the ink of all cells.
int64_t countInk(const Image::IImage& image, CCellGrid& grid)
{
    int64_t total = 0;
    const auto reader = image.GetImageReader<Image::IRLEImageReader>();
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (const Image::CRleStroke stroke : reader->Line(y)) {
            const CRect run(stroke.Start, y, stroke.End, y + 1);
            grid.ForCellsIn(run, [&](CCell& cell, const CRect& rect) { cell.Ink += HorizontalOverlap(run, rect); });
            total += stroke.Length();
        }
    }
    return total;
}

int groundTone(const Image::CConstPixels& pixels, const CRect& rect, bool isGroundDark)
{
    std::array<int, sampleCount> samples;
    for (int index = 0; index < SizeOf(samples); ++index) {
        const uint8_t* pixel = pixels.Pixel(rect.left + index % samplesPerSide * rect.Width() / samplesPerSide,
            rect.top + index / samplesPerSide * rect.Height() / samplesPerSide);
        samples[index] = *std::min_element(pixel, pixel + pixels.BytesPerPixel);
    }
    const auto ground = isGroundDark ? samples.begin() + groundSamples - 1 : samples.end() - groundSamples;
    std::ranges::nth_element(samples, ground);
    return *ground;
}

void measureTones(const Image::IImage& image, CPoint origin, bool isGroundDark, CCellGrid& grid)
{
    const auto reader = image.GetImageReader<Image::IPixelImageReader>();
    const Image::CConstPixels pixels = reader->GetPixels();
    grid.ForAllCells([&](CCell& cell, const CRect& rect) {
        cell.Tone = groundTone(pixels, rect.Shifted(origin.x, origin.y), isGroundDark);
    });
}

CArray<CRect> letterSizedPieces(const Image::IImage& image, CInterval heights)
{
    CArray<CRect> pieces;
    const auto components = ExtractRasterComponents(image);
    for (const CRasterComponent* piece : *components) {
        const double fill = ShareOf(piece->BlackPixelsCount(), piece->Area());
        const bool isThin = piece->Rect().MinDimension() < heights.start;
        const bool isFilledLikeLetter = isThin || (fill >= minLetterFill && fill <= maxLetterFill);
        if (heights.Contains(piece->Height()) && piece->Width() <= maxLetterWidth * piece->Height()
            && isFilledLikeLetter)
            pieces.push_back(piece->Rect());
    }
    return pieces;
}

// A letter's cells include the marks above and beside it.
void markLetters(const CArray<CRect>& pieces, TAxis axis, int reach, CCellGrid& grid)
{
    for (const auto& [first, second] : FindAdjacentLetters(pieces, axis))
        grid.ForCellsIn(
            (pieces[first] | pieces[second]).Inflated(reach), [](CCell& cell, const CRect&) { cell.HasLetter = true; });
}

CPtr<CObjectFeatures> summarize(CCellGrid& grid)
{
    auto features = MakeObject<CObjectFeatures>();
    int cellCount = 0;
    grid.ForAllCells([&](const CCell& cell, const CRect&) { cellCount += cell.IsInRegion ? 1 : 0; });
    grid.ForAllCells([&](const CCell& cell, const CRect& rect) {
        if (!cell.IsInRegion)
            return;
        const double weight = ShareOf(1, cellCount);
        const double ink = ShareOf(cell.Ink, rect.Area());
        const bool hasEdges = ink > maxDustShare && ink < minSolidShare;
        if (grid.HasChangingTone(cell, rect))
            features->ToneShare += weight;
        else if (cell.HasLetter)
            features->TextShare += hasEdges ? weight : 0;
        else if (hasEdges)
            features->GraphicsShare += weight;
        else if (ink >= minSolidShare)
            features->SolidShare += weight;
    });
    return features;
}

// A margin may run along several edges, so its depth is its area over its length.
double marginLikeness(const Image::IRegion& region, const CRect& page, int maxInset)
{
    const CRect bounds = region.SurroundingRect();
    if (page.Inflated(-maxInset).Contains(bounds))
        return 0;
    const double depth = ShareOf(region.Area(), bounds.MaxDimension());
    const auto runsAlong = [&](TSide side) {
        return Inset(page, side, bounds) < maxInset
            && bounds.Length(CrossAxis(AxisOf(side))) >= bounds.MaxDimension() / 2;
    };
    if (std::ranges::none_of(std::array{ SD_Left, SD_Top, SD_Right, SD_Bottom }, runsAlong))
        return 0;
    return (marginDepth.At(depth / page.MinDimension()) * marginElongation.At(bounds.MaxDimension() / depth))
        .Fraction();
}

} // namespace

CPtr<const CObjectFeatures> CFeaturesCalculator::Calculate(const Image::IRegion& region) const
{
    VEXO_ASSUME(binarizedImage != nullptr);
    return Calculate(region, CRect(0, 0, binarizedImage->GetWidth(), binarizedImage->GetHeight()));
}

CPtr<const CObjectFeatures> CFeaturesCalculator::Calculate(const Image::IRegion& region, const CRect& pageRect) const
{
    VEXO_ASSUME(params != nullptr && binarizedImage != nullptr && gradientImages != nullptr);
    VEXO_ASSUME(resolution > 0 && settings.CellSize > 0);
    const CRect imageRect(0, 0, binarizedImage->GetWidth(), binarizedImage->GetHeight());
    const CRect bounds = region.SurroundingRect();
    VEXO_ASSUME(!region.IsEmpty() && imageRect.Contains(bounds));
    const auto pixels = [this](int points) { return PointsToPixels(points, resolution); };

    CCellGrid grid(bounds.Size(), pixels(settings.CellSize));
    grid.ForAllCells([&](CCell& cell, const CRect& rect) {
        cell.IsInRegion = region.HasIntersection(rect.Shifted(bounds.left, bounds.top));
    });
    CPtr<const Image::IImage> ink = Image::CutImage(binarizedImage, &region, Image::CColorValue::White());
    const bool isGroundDark = ShareOf(countInk(*ink, grid), region.Area()) >= minDarkGroundShare;
    if (isGroundDark)
        ink = Image::InvertImage(ink, nullptr);
    if (gradientImages->ToneImage() != nullptr)
        measureTones(*gradientImages->ToneImage(), bounds.TopLeft(), isGroundDark, grid);

    const auto pieces = letterSizedPieces(*ink, { pixels(minLetterHeight), pixels(settings.MaxLetterSize) });
    markLetters(pieces, AX_Horizontal, pixels(minLetterHeight), grid);
    if (params->IsCjk())
        markLetters(pieces, AX_Vertical, pixels(minLetterHeight), grid);

    const auto features = summarize(grid);
    features->MarginLikeness = marginLikeness(region, pageRect, pixels(maxMarginInset));
    return features;
}

} // namespace Paginax
