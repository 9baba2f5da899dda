/*
 * Transforms black-and-white images line by line, where a line is a row of strokes closed by a
 * sentinel. The public functions choose a line operation and hand it to a shared driver: one
 * writes a new image from the top down, one changes lines in place, and one combines a row with
 * its neighbours above or below. New images are filled from a reader on the source, so rows
 * already written never influence later ones. A line function that fills a new image must return
 * the position after its sentinel.
 */
#include "toolset/imaging/RleImageOperations.h"

#include "toolset/imaging/ImageWrapper.h"
#include "toolset/imaging/SurfaceFilter.h"

#include <paginax/platform/image/Transformations.h>
#include <paginax/platform/raster/RleLine.h>

#include <optional>

namespace ImageWrapper {

using Image::CRleStroke;
using Image::IImage;
using Image::IRLEImageReader;
using Image::IRLEImageWriter;
using Vexo::CInterval;
using Vexo::CPtr;

namespace {

using TLineCombination = CRleStroke*(const CRleStroke* first, const CRleStroke* second, CRleStroke* destination);
// Moves or drops strokes by an amount, and never makes a line longer.
using TLineFilter = CRleStroke*(const CRleStroke* source, CRleStroke* destination, int amount, int lineCount);

bool isRleImage(const IImage* image)
{
    // False for null as well, so one check covers both a missing image and one of the wrong colour
    // type.
    return image != nullptr && image->IsBlackWhite();
}

std::vector<CRleStroke> createScratchLine(const IImage& image)
{
    // Long enough for any line of this width, and an empty line from the start because it holds
    // nothing but sentinels.
    return std::vector(Image::MaxLineSize(image.GetWidth()), CRleStroke::Sentinel);
}

// Fills the result from the top; `fillLine(y, line)` returns the position after the sentinel it wrote.
template<class TFill>
CPtr<IImage> writeLines(const CPtr<IImage>& result, TFill fillLine)
{
    const auto writer = result->GetImageWriter<IRLEImageWriter>();
    // The order from the top down is part of the contract: the window of rows in
    // FilterRleImageIsolatedSurfacePixels relies on it.
    for (int y = 0; y < result->GetHeight(); y++)
        writer->WriteLine(y, [&](CRleStroke* line) { return fillLine(y, line); });
    return result;
}

template<class TFill>
CPtr<IImage> createImageLike(const IImage& source, TFill fillLine)
{
    return writeLines(CreateMemoryRleImage(source.GetInfo()), fillLine);
}

template<class TChange>
void changeLines(IImage& image, TChange changeLine)
{
    const auto writer = image.GetImageWriter<IRLEImageWriter>();
    for (int y = 0; y < image.GetHeight(); y++) {
        // The line is changed in its own storage, and each access is paired with a release before
        // the next row is taken. The change must leave a closed line there; whatever it returns is
        // ignored.
        changeLine(writer->AccessLine(y));
        writer->ReleaseLine(y);
    }
}

CPtr<IImage> combineImages(const IImage* first, const IImage* second, TLineCombination combine)
{
    VEXO_ASSUME(isRleImage(first) && isRleImage(second));
    // Lines are combined stroke by stroke without scaling or shifting, so both images must agree
    // in size. The result states the resolution of the first, which must therefore hold for the
    // second too.
    VEXO_ASSUME(first->GetWidth() == second->GetWidth());
    VEXO_ASSUME(first->GetHeight() == second->GetHeight());
    VEXO_ASSUME(first->GetResolution() == second->GetResolution());
    const auto firstReader = first->GetImageReader<IRLEImageReader>();
    const auto secondReader = second->GetImageReader<IRLEImageReader>();
    return writeLines(CreateMemoryRleImage(first->GetWidth(), first->GetHeight(), first->GetResolution()),
        [&](int y, CRleStroke* line) { return combine(firstReader->Line(y), secondReader->Line(y), line); });
}

CPtr<const IImage> filterCopy(const IImage* image, TLineFilter filter, int amount)
{
    VEXO_ASSUME(isRleImage(image));
    // An amount of 0 would change nothing, so the source is returned without a copy. This is why
    // the result is constant.
    if (amount == 0)
        return image;
    const auto reader = image->GetImageReader<IRLEImageReader>();
    return createImageLike(*image, [&](int y, CRleStroke* line) { return filter(reader->Line(y), line, amount, 1); });
}

void filterInPlace(IImage* image, TLineFilter filter, int amount)
{
    VEXO_ASSUME(isRleImage(image));
    // The line is both source and destination, which relies on these filters never making a line
    // longer.
    if (amount != 0)
        changeLines(*image, [&](CRleStroke* line) { filter(line, line, amount, 1); });
}

// Moves the right end of each stroke by the distance but not beyond the width, and returns the
// position after the sentinel. Source and destination may be the same line. The width must be
// below MaxRleCoordinate, so that every go makes progress.
CRleStroke* expandWithin(const CRleStroke* source, CRleStroke* destination, int distance, int width)
{
    // A stroke's end must not pass 16 bits on its way, so a long distance is covered in several goes.
    const int longestGo = Image::MaxRleCoordinate - width;
    CRleStroke* end = nullptr;
    // Expanding by the full width already reaches the right edge from any column, so a longer
    // distance is cut to it.
    int remaining = std::min(distance, width);
    do {
        // If the longest go were 300, a distance of 700 would be covered in goes of 300, 300 and
        // 100.
        const int go = std::min(remaining, longestGo);
        RLELine::ExpandStrokes(source, destination, go, 1);
        // Cuts the line back to the width after every go. An end then starts the next go at the
        // width at most, and adding the longest go brings it to MaxRleCoordinate at most.
        end = RLELine::Mid(destination, 0, width, destination, 0, 1);
        // Later goes must build on what is already expanded, not on the original line.
        source = destination;
        remaining -= go;
    } while (remaining > 0);
    return end;
}

// Every row strictly between `top` and `bottom` is combined with the rows that `neighbors(y)` names.
template<class TNeighbors>
CPtr<IImage> combineRows(const IImage& image, int top, int bottom, TLineCombination combine, TNeighbors neighbors)
{
    const auto reader = image.GetImageReader<IRLEImageReader>();
    std::vector<CRleStroke> scratch = createScratchLine(image);
    return createImageLike(image, [&](int y, CRleStroke* line) {
        // Starting from a copy leaves the rows outside the limits unchanged, and gives a valid end
        // when a row has no neighbours to combine with.
        CRleStroke* end = RLELine::CopyLine(reader->Line(y), line, 1);
        if (y <= top || y >= bottom)
            return end;
        for (auto [row, endRow] = neighbors(y); row < endRow; row++) {
            // The combination reads one line while it writes another, so the result so far is
            // moved to the scratch line first. The neighbours come from the source, which keeps a
            // change from spreading on from row to row.
            RLELine::CopyLine(line, scratch.data(), 1);
            end = combine(scratch.data(), reader->Line(row), line);
        }
        return end;
    });
}

} // namespace

CPtr<IImage> AndRleImages(const IImage* first, const IImage* second)
{
    return combineImages(first, second, RLELine::And);
}

CPtr<IImage> OrRleImages(const IImage* first, const IImage* second)
{
    return combineImages(first, second, RLELine::Or);
}

CPtr<IImage> XorRleImages(const IImage* first, const IImage* second)
{
    return combineImages(first, second, RLELine::Xor);
}

CPtr<const IImage> FilterRleImageBlackStrokes(const IImage* image, int length)
{
    return filterCopy(image, RLELine::FilterBlack, length);
}

void FilterRleImageBlackStrokes(int length, IImage* image)
{
    filterInPlace(image, RLELine::FilterBlack, length);
}

CPtr<const IImage> FilterRleImageWhiteStrokes(const IImage* image, int length)
{
    return filterCopy(image, RLELine::FilterWhite, length);
}

void FilterRleImageWhiteStrokes(int length, IImage* image)
{
    filterInPlace(image, RLELine::FilterWhite, length);
}

CPtr<IImage> FilterRleImageOnePixelVerticalStrokes(const IImage* image)
{
    VEXO_ASSUME(isRleImage(image));
    const int lastRow = image->GetHeight() - 1;
    // With fewer than two rows no pixel has a neighbour above or below, so all are dropped and a
    // white image is the answer.
    if (lastRow < 1)
        return CreateMemoryRleImage(image->GetInfo());

    const auto reader = image->GetImageReader<IRLEImageReader>();
    std::vector<CRleStroke> neighbors = createScratchLine(*image);
    return createImageLike(*image, [&](int y, CRleStroke* line) {
        // The first and the last row have one neighbour each, which decides alone.
        if (y == 0 || y == lastRow)
            return RLELine::And(reader->Line(y), reader->Line(y == 0 ? 1 : y - 1), line);
        // A pixel needs black on one side only. In row 5, column 7 stays if it is black in row 4
        // or in row 6, so the two neighbours are united before they are intersected with the row.
        RLELine::Or(reader->Line(y - 1), reader->Line(y + 1), neighbors.data());
        return RLELine::And(reader->Line(y), neighbors.data(), line);
    });
}

CPtr<IImage> FilterRleImageIsolatedSurfacePixels(const IImage* image)
{
    VEXO_ASSUME(isRleImage(image));
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    const auto reader = image->GetImageReader<IRLEImageReader>();

    // Row y is held in slot y % 3. A row beyond the image is an empty line, which leaves the other neighbour to decide.
    std::array<std::optional<Image::CHeldLine>, 3> window;
    const auto take = [&](int y) {
        if (y >= height)
            return;
        // Replaces row y - 3, which is no longer needed. When row 4 is filtered, row 5 goes into
        // slot 2 in place of row 2, while rows 3 and 4 stay in slots 0 and 1.
        const CRleStroke* line = window[y % window.size()].emplace(*reader, y);
        VEXO_ASSUME(line != nullptr);
    };
    const auto row = [&](int y) {
        // The range is tested first, so that a negative row never reaches the remainder and a row
        // below the image never reads an older row from its slot.
        return y < 0 || y >= height ? &SENTINEL_STROKE : window[y % window.size()]->begin();
    };

    // The loop only ever takes the row below the current one, so row 0 has to be there before it
    // starts.
    take(0);
    return createImageLike(*image, [&](int y, CRleStroke* line) {
        VEXO_ASSUME(line != nullptr);
        take(y + 1);
        return FilterSurfaceLineBetween(row(y), width, row(y - 1), row(y + 1), line);
    });
}

void FilterRleImageIsolatedSurfacePixels(IImage*)
{
    VEXO_UNREACHABLE();
}

CPtr<const IImage> ExpandRleImageBlackStrokes(const IImage* image, int distance)
{
    VEXO_ASSUME(isRleImage(image));
    if (distance == 0)
        return image;
    const auto reader = image->GetImageReader<IRLEImageReader>();
    return createImageLike(*image,
        [&](int y, CRleStroke* line) { return expandWithin(reader->Line(y), line, distance, image->GetWidth()); });
}

void ExpandRleImageBlackStrokes(int distance, IImage* image)
{
    VEXO_ASSUME(isRleImage(image));
    // Unlike the filters, expansion can push strokes past the right edge, so it goes through
    // expandWithin, which cuts them off at the width.
    if (distance != 0)
        changeLines(*image, [&](CRleStroke* line) { expandWithin(line, line, distance, image->GetWidth()); });
}

CPtr<const IImage> ConstrictRleImageBlackStrokes(const IImage* image, int distance)
{
    // The right ends move to the left only, so no cutting at the width is needed and the plain
    // filter driver is enough.
    return filterCopy(image, RLELine::ContractStrokes, distance);
}

void ConstrictRleImageBlackStrokes(int distance, IImage* image)
{
    filterInPlace(image, RLELine::ContractStrokes, distance);
}

CPtr<const IImage> ExpandRleImageBlackStrokesTransposed(const IImage* image, int top, int bottom, int distance)
{
    VEXO_ASSUME(isRleImage(image));
    VEXO_ASSUME(distance >= 0);
    if (distance == 0)
        return image;
    // Uniting a row with the rows above it moves the lower end of a run down. With top 0 and
    // distance 3, row 10 takes in rows 7 to 9, while row 2 takes in row 1 only, because the limit
    // itself is not looked at.
    return combineRows(*image, top, bottom, RLELine::Or,
        [&](int y) { return CInterval(std::max(y - distance, std::max(top, 0) + 1), y); });
}

CPtr<const IImage> ExpandRleImageBlackStrokesTransposed(const IImage* image, int distance)
{
    // Checked here already, because the height is read before the other form gets to its own
    // check.
    VEXO_ASSUME(image != nullptr);
    return ExpandRleImageBlackStrokesTransposed(image, 0, image->GetHeight(), distance);
}

CPtr<const IImage> ConstrictRleImageBlackStrokesTransposed(const IImage* image, int top, int bottom, int distance)
{
    VEXO_ASSUME(distance >= 0);
    VEXO_ASSUME(isRleImage(image));
    if (distance == 0)
        return image;
    // The rows below are read, so a bottom beyond the image must be brought back to its height.
    const int endRow = std::min(bottom, image->GetHeight());
    // A pixel stays only if the rows below it are black too. With distance 2, a run from row 5 to
    // row 10 ends at row 8. Near the limit fewer rows are asked: with end row 20 and distance 5,
    // row 17 looks at 18 and 19, and row 19 stays as it is. The distance is capped before it is
    // added, so a very large one cannot overflow.
    return combineRows(*image, top, bottom, RLELine::And,
        [&](int y) { return CInterval(y + 1, y + 1 + std::min(distance, endRow - y - 1)); });
}

CPtr<const IImage> ConstrictRleImageBlackStrokesTransposed(const IImage* image, int distance)
{
    VEXO_ASSUME(image != nullptr);
    return ConstrictRleImageBlackStrokesTransposed(image, 0, image->GetHeight(), distance);
}

CPtr<const IImage> AddPaddingsToRleImage(const IImage* image, int left, int top)
{
    VEXO_ASSUME(isRleImage(image) && left >= 0 && top >= 0);
    if (left == 0 && top == 0)
        return image;

    // A new image is white, so the top margin needs no writing.
    const CPtr<IImage> result =
        CreateMemoryRleImage(image->GetWidth() + left, image->GetHeight() + top, image->GetResolution());
    const auto reader = image->GetImageReader<IRLEImageReader>();
    const auto writer = result->GetImageWriter<IRLEImageWriter>();
    // Source row y lands in row top + y with its strokes moved right by `left`. With left 5 and
    // top 10, the pixel at column 3 of row 2 moves to column 8 of row 12.
    for (int y = 0; y < image->GetHeight(); y++)
        writer->WriteLine(
            top + y, [&](CRleStroke* line) { return RLELine::ShiftLine(reader->Line(y), line, left, 1); });
    return result;
}

void MirrorRleImage(IImage* image)
{
    VEXO_ASSUME(isRleImage(image));
    // Column x changes places with column width - 1 - x; at width 10, column 2 becomes column 7.
    changeLines(*image, [&](CRleStroke* line) { RLELine::Mirror(line, line, image->GetWidth(), 1); });
}

CPtr<IImage> TransposeRleImage(const IImage* image)
{
    VEXO_ASSUME(image != nullptr);
    // A row of the result draws on every row of the source, so the drivers that work line by line
    // cannot do this.
    return Image::TransposeBWImage(image, nullptr);
}

} // namespace ImageWrapper
