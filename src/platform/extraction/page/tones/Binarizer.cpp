#include "platform/extraction/page/tones/Binarizer.h"

#include "platform/extraction/page/tones/Grounds.h"
#include "platform/extraction/page/tones/ToneMap.h"

#include <cstring>
#include <optional>

namespace Paginax::Extraction {
namespace {

// The page is worked through in tiles that fit the processor's cache. In cells.
constexpr CSize tileSize{ 40, 16 };
// Anything dark that is thinner than this many cells is print; what is thicker is a ground.
constexpr int maxStrokeCells = 3;
// Grounds that differ by no more are the same.
constexpr int groundTolerance = 8;
// A faint rule is this much lighter than the print beside it, and as even as this along its course.
constexpr int minFaintness = 60;
constexpr int faintRuleTolerance = 3;

// For every cell, the level of the ink near it.
CCellTable<uint8_t> findInkLevels(const CToneMap& tones)
{
    const CCellTable<CTone>& cells = tones.Cells();
    const auto darkestAt = [&](CPoint cell) { return cells[cell].darkest; };
    const auto isOnFaintRule = [&](CPoint cell, CPoint step) {
        return cells.Rect().Inflated(-1).Contains(cell)
            && std::min(std::abs(darkestAt(cell + step) - darkestAt(cell)),
                   std::abs(darkestAt(cell + -step) - darkestAt(cell)))
            <= faintRuleTolerance;
    };

    CCellTable<uint8_t> levels(cells.Size());
    ForEachPoint(cells.Rect(), [&](CPoint cell) {
        uint8_t level = darkestAt(cell);
        if (cells[cell].Range() > 0 || level < tones.Paper()) {
            ForEachPoint(CRect::FromPixel(cell).Inflated(1) & cells.Rect(),
                [&](CPoint neighbour) { level = std::min(level, darkestAt(neighbour)); });
        }
        // Black text close by must not raise the demands on a grey rule.
        if (tones.IsClean() && darkestAt(cell) > level + minFaintness
            && (isOnFaintRule(cell, { 1, 0 }) || isOnFaintRule(cell, { 0, 1 })))
            level = darkestAt(cell);
        levels[cell] = level;
    });
    return levels;
}

template<class TChoose>
void chooseFromPairs(const uint8_t* __restrict source, uint8_t* __restrict result, int count, int step, TChoose choose)
{
    for (int index = 0; index < count; ++index)
        result[index] = choose(source[index], source[index + step]);
}

// Ink lies below the point three eighths of the way from the ground down to the ink's level.
void markInk(const uint8_t* __restrict grey, const uint8_t* __restrict grounds, const uint8_t* __restrict inkLevels,
    const uint8_t* __restrict solidLimits, uint8_t minContrast, uint8_t* __restrict marks, int width)
{
    for (int x = 0; x < width; ++x) {
        const uint8_t ground = grounds[x];
        const uint8_t depth = ground - std::min(ground, inkLevels[x]);
        const uint8_t drop = std::max<uint8_t>(minContrast, depth / 2 - depth / 8);
        const uint8_t limit = std::max<uint8_t>(ground - std::min(ground, drop), solidLimits[x]);
        marks[x] = grey[x] < limit;
    }
}

void addMarkedRuns(std::span<const uint8_t> marks, CRunImage& image)
{
    const uint8_t* const begin = marks.data();
    const uint8_t* const end = begin + marks.size();
    for (const uint8_t* place = begin; place < end;) {
        const auto* start = static_cast<const uint8_t*>(std::memchr(place, 1, end - place));
        if (start == nullptr)
            break;
        const auto* stop = static_cast<const uint8_t*>(std::memchr(start, 0, end - start));
        place = stop == nullptr ? end : stop;
        image.AddRun(static_cast<int>(start - begin), static_cast<int>(place - begin));
    }
    image.EndRow();
}

class CBinarizer {
public:
    explicit CBinarizer(const CToneMap& tones);

    CRunImage Run();

private:
    const CToneMap& tones;
    const int width;
    const CCellTable<uint8_t> inkLevels;
    const CCellTable<uint8_t> solidLimits;
    // The ground of every pixel of the current row of tiles.
    std::vector<uint8_t> grounds;
    std::vector<uint8_t> window;
    std::vector<uint8_t> spareWindow;

    std::optional<uint8_t> evenGroundOf(const CRect& tile) const;
    void findGrounds(const CRect& tile);
    void loadWindow(const CRect& area);
    template<class TChoose>
    void slideWindow(int step, int length, TChoose choose);
    void spreadOverPixels(const CCellTable<uint8_t>& table, int row, std::vector<uint8_t>& line) const;
};

CBinarizer::CBinarizer(const CToneMap& toneMap)
    : tones(toneMap)
    , width(tones.PageSize().cx)
    , inkLevels(findInkLevels(tones))
    , solidLimits(FindSolidLimits(tones))
    , grounds(static_cast<size_t>(width) * tileSize.cy * tones.CellSize())
{
}

CRunImage CBinarizer::Run()
{
    const CRect allCells = tones.Cells().Rect();
    const auto minContrast = static_cast<uint8_t>(tones.MinInkContrast());
    CRunImage image(width);
    std::vector<uint8_t> inkLine;
    std::vector<uint8_t> solidLine;
    std::vector<uint8_t> marks(width);
    for (int top = 0; top < allCells.bottom; top += tileSize.cy) {
        for (int left = 0; left < allCells.right; left += tileSize.cx)
            findGrounds(CRect::FromSize(tileSize).Shifted(left, top) & allCells);

        const CRect band = tones.PixelsOf({ 0, top, allCells.right, top + tileSize.cy });
        for (int y = band.top; y < band.bottom; ++y) {
            if (y % tones.CellSize() == 0) {
                spreadOverPixels(inkLevels, y / tones.CellSize(), inkLine);
                spreadOverPixels(solidLimits, y / tones.CellSize(), solidLine);
            }
            markInk(tones.Pixels().Row(y), &grounds[static_cast<size_t>(y - band.top) * width], inkLine.data(),
                solidLine.data(), minContrast, marks.data(), width);
            addMarkedRuns(marks, image);
        }
    }
    return image;
}

// The level of a tile that has one ground throughout, which is so when it shows in every two by two cells.
std::optional<uint8_t> CBinarizer::evenGroundOf(const CRect& tile) const
{
    const CCellTable<CTone>& cells = tones.Cells();
    const CRect area = tile.Inflated(maxStrokeCells) & cells.Rect();
    uint8_t lightest = 0;
    uint8_t darkest = UINT8_MAX;
    ForEachPoint({ area.left, area.top, area.right - 1, area.bottom - 1 }, [&](CPoint cell) {
        const uint8_t level = std::max({ cells[cell].lightest, cells[cell.Shifted(1, 0)].lightest,
            cells[cell.Shifted(0, 1)].lightest, cells[cell.Shifted(1, 1)].lightest });
        lightest = std::max(lightest, level);
        darkest = std::min(darkest, level);
    });
    return lightest >= darkest && lightest - darkest <= groundTolerance ? std::optional(darkest) : std::nullopt;
}

// A morphological closing wipes out the print and leaves the edges of tints exactly where they are.
void CBinarizer::findGrounds(const CRect& tile)
{
    const CRect area = tones.PixelsOf(tile);
    const auto groundRow = [&](int row) { return &grounds[row * width + area.left]; };
    if (const auto level = evenGroundOf(tile)) {
        for (int row = 0; row < area.Height(); ++row)
            std::fill_n(groundRow(row), area.Width(), *level);
        return;
    }

    const int reach = maxStrokeCells * tones.CellSize();
    const int stride = area.Width() + 2 * reach;
    loadWindow(area.Inflated(reach));
    for (const int step : { stride, 1 })
        slideWindow(step, reach + 1, [](uint8_t first, uint8_t second) { return std::max(first, second); });
    for (const int step : { stride, 1 })
        slideWindow(step, reach + 1, [](uint8_t first, uint8_t second) { return std::min(first, second); });
    for (int row = 0; row < area.Height(); ++row)
        std::copy_n(&window[static_cast<size_t>(row) * stride], area.Width(), groundRow(row));
}

// Beyond the page its outermost pixels go on.
void CBinarizer::loadWindow(const CRect& area)
{
    const CRect inside = area & CRect::FromSize(tones.PageSize());
    window.resize(area.Area());
    uint8_t* place = window.data();
    for (int y = area.top; y < area.bottom; ++y) {
        const uint8_t* row = tones.Pixels().Row(std::clamp(y, inside.top, inside.bottom - 1));
        place = std::fill_n(place, inside.left - area.left, row[inside.left]);
        place = std::copy_n(row + inside.left, inside.Width(), place);
        place = std::fill_n(place, area.right - inside.right, row[inside.right - 1]);
    }
}

// Every value becomes the choice among `length` values that start with it and lie `step` apart.
template<class TChoose>
void CBinarizer::slideWindow(int step, int length, TChoose choose)
{
    for (int covered = 1; covered < length;) {
        const int shift = std::min(covered, length - covered);
        spareWindow.resize(window.size() - static_cast<size_t>(shift) * step);
        chooseFromPairs(window.data(), spareWindow.data(), static_cast<int>(spareWindow.size()), shift * step, choose);
        window.swap(spareWindow);
        covered += shift;
    }
}

void CBinarizer::spreadOverPixels(const CCellTable<uint8_t>& table, int row, std::vector<uint8_t>& line) const
{
    // Writing more than a cell at a time is faster when the amount is fixed; the next cell overwrites the excess.
    constexpr int chunk = 16;
    const int cellSize = tones.CellSize();
    line.resize(table.Size().cx * cellSize + chunk);
    for (int column = 0; column < table.Size().cx; ++column) {
        for (int x = 0; x < cellSize; x += chunk)
            std::memset(&line[column * cellSize + x], table[{ column, row }], chunk);
    }
}

} // namespace

CRunImage Binarize(const CToneMap& tones)
{
    return CBinarizer(tones).Run();
}

} // namespace Paginax::Extraction
