#include "platform/extraction/page/tones/ToneMap.h"

#include "platform/extraction/page/ink/PrintScale.h"

#include <paginax/platform/base/Rounding.h>

#include <array>
#include <numeric>

namespace Paginax::Extraction {
namespace {

constexpr CPoints cellLength = 2_pt;
constexpr int minCellSize = 3;
// Paper is the lightest thing that a page has much of, even a page of light text on a dark ground.
constexpr double paperQuantile = 0.97;
constexpr int minPaperLevel = 96;
// A page is clean when this share of its cells is paper to within a few levels.
constexpr double minCleanShare = 0.25;
constexpr int cleanTolerance = 3;
// Light grey rules are ink on a clean page. Elsewhere ink must be a fair share as strong as the page's strong print.
constexpr int cleanInkContrast = 28;
constexpr double strongPrintQuantile = 0.9;
constexpr double noisyInkContrastShare = 0.36;
// How much darker than paper a tone is: levels on a clean page, a share of the paper's level on a stained one.
constexpr int cleanToneDepth = 10;
constexpr double noisyToneDepth = 0.22;

using CLevelCounts = std::array<int64_t, UINT8_MAX + 1>;

int levelQuantile(const CLevelCounts& counts, double share)
{
    auto remaining = static_cast<int64_t>(share * static_cast<double>(std::reduce(counts.begin(), counts.end())));
    int level = 0;
    while (level < UINT8_MAX && (remaining -= counts[level]) >= 0)
        ++level;
    return level;
}

void widenRanges(const uint8_t* __restrict row, uint8_t* __restrict darkest, uint8_t* __restrict lightest, int width)
{
    for (int x = 0; x < width; ++x) {
        darkest[x] = std::min(darkest[x], row[x]);
        lightest[x] = std::max(lightest[x], row[x]);
    }
}

} // namespace

CToneMap::CToneMap(const Image::IImage& image)
    : reader(image.GetImageReader<Image::IPixelImageReader>())
    , pixels(reader->GetPixels())
    , cellSize(std::max(minCellSize, CPrintScale{ image.GetResolution() }(cellLength)))
    , cells({ CeilDiv(pixels.Width, cellSize), CeilDiv(pixels.Height, cellSize) })
{
    VEXO_ASSUME(image.GetColorType() == Image::CT_Gray);
    measureCells();
    measurePaper();
}

CRect CToneMap::PixelsOf(const CRect& cellRect) const
{
    return CRect(
               cellRect.left * cellSize, cellRect.top * cellSize, cellRect.right * cellSize, cellRect.bottom * cellSize)
        & CRect::FromSize(PageSize());
}

CRunImage CToneMap::TonedCells() const
{
    const int limit = paper - (isClean ? cleanToneDepth : static_cast<int>(paper * noisyToneDepth));
    return CRunImage::FromPixels(cells.Size(), [&](int x, int y) { return cells[{ x, y }].lightest < limit; });
}

void CToneMap::measureCells()
{
    std::vector<uint8_t> darkest;
    std::vector<uint8_t> lightest;
    const int paddedWidth = cells.Size().cx * cellSize;
    for (int row = 0; row < cells.Size().cy; ++row) {
        darkest.assign(paddedWidth, UINT8_MAX);
        lightest.assign(paddedWidth, 0);
        for (int y = row * cellSize; y < std::min((row + 1) * cellSize, pixels.Height); ++y)
            widenRanges(pixels.Row(y), darkest.data(), lightest.data(), pixels.Width);
        for (int column = 0; column < cells.Size().cx; ++column) {
            cells[{ column, row }] = { std::ranges::min(
                                           std::span(&darkest[static_cast<size_t>(column) * cellSize], cellSize)),
                std::ranges::max(std::span(&lightest[static_cast<size_t>(column) * cellSize], cellSize)) };
        }
    }
}

void CToneMap::measurePaper()
{
    CLevelCounts grounds{};
    CLevelCounts darkestLevels{};
    CLevelCounts contrasts{};
    ForEachPoint(cells.Rect(), [&](CPoint cell) {
        const CTone tone = cells[cell];
        ++grounds[tone.lightest];
        ++darkestLevels[tone.darkest];
        if (!tone.IsFlat())
            ++contrasts[tone.Range()];
    });
    paper = std::max(minPaperLevel, levelQuantile(grounds, paperQuantile));
    isClean = levelQuantile(darkestLevels, 1 - minCleanShare) >= paper - cleanTolerance;
    const auto noisyContrast = static_cast<int>(levelQuantile(contrasts, strongPrintQuantile) * noisyInkContrastShare);
    minInkContrast = isClean ? cleanInkContrast : std::max(cleanInkContrast, noisyContrast);
}

} // namespace Paginax::Extraction
