/*
 * Builds run images from other forms and derives new ones by set operations, transposition,
 * scaling and morphology. All rows lie in one block of strokes, each closed by a sentinel, and
 * rowStarts holds one entry more than there are rows. Most results are made from the top with
 * AddRun and EndRow; combined() instead lets a line operation write straight into the block, and
 * Transposed() computes the layout first. Dilation and erosion change the runs sideways and then
 * merge rows through combined().
 */
#include "platform/objects/blobs/RunImage.h"

#include <paginax/platform/image/MemoryImage.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/raster/RleLine.h>

#include <numeric>

namespace Paginax::Extraction {

CRunImage CRunImage::Blank(CSize size)
{
    CRunImage image(size.cx);
    for (int y = 0; y < size.cy; ++y)
        image.EndRow();
    return image;
}

CRunImage CRunImage::FromImage(const Image::IImage& source)
{
    const auto reader = source.GetImageReader<Image::IRLEImageReader>();
    CRunImage image(source.GetWidth());
    for (int y = 0, height = source.GetHeight(); y < height; ++y) {
        for (const CRleStroke run : reader->Line(y))
            image.AddRun(run.Start, run.End);
        image.EndRow();
    }
    return image;
}

CRunImage CRunImage::FromRegion(CSize size, const Image::IRegion& region)
{
    CRunImage image(size.cx);
    for (int y = 0; y < size.cy; ++y) {
        for (const CRleStroke run : region.GetRuns(y)) {
            // Runs beyond the right edge are dropped, and one that crosses it is cut there.
            if (run.Start < size.cx)
                image.AddRun(run.Start, std::min<int>(run.End, size.cx));
        }
        image.EndRow();
    }
    return image;
}

CRunImage CRunImage::FromRegions(CSize size, std::span<const Image::IRegion* const> regions)
{
    struct CPlacedRun {
        int Row;
        CRleStroke Run;
    };
    std::vector<CPlacedRun> runs;
    for (const Image::IRegion* region : regions) {
        const CRect bounds = region->SurroundingRect();
        for (int y = std::max(bounds.top, 0); y < std::min(bounds.bottom, size.cy); ++y) {
            for (const CRleStroke run : region->GetRuns(y)) {
                if (run.Start < size.cx)
                    runs.push_back({ y, { run.Start, std::min<int>(run.End, size.cx) } });
            }
        }
    }
    // AddRun needs the runs of a row by ascending start, but they were gathered region by region.
    // Once sorted, overlapping ones merge there: 2 to 6 and 4 to 9 become 2 to 9.
    std::ranges::stable_sort(
        runs, {}, [](const CPlacedRun& placed) { return std::pair(placed.Row, placed.Run.Start); });
    CRunImage image(size.cx);
    auto next = runs.begin();
    for (int y = 0; y < size.cy; ++y) {
        for (; next != runs.end() && next->Row == y; ++next)
            image.AddRun(next->Run.Start, next->Run.End);
        image.EndRow();
    }
    return image;
}

CRunImage CRunImage::FromRects(CSize size, std::span<const CRect> rects)
{
    return FromRegion(size, *Image::MakeRegion(rects));
}

std::span<const CRleStroke> CRunImage::Row(int y, CInterval columns) const
{
    const auto row = Row(y);
    // Runs are sorted and disjoint, so their ends ascend too and can be searched by halving. For
    // columns 5 to 10, a run from 0 to 5 is skipped and one from 8 to 12 comes back whole. The
    // span points into the block, so NumberOf works on its runs.
    const auto first = std::ranges::partition_point(row, [&](CRleStroke run) { return run.End <= columns.start; });
    return { first, std::find_if(first, row.end(), [&](CRleStroke run) { return run.Start >= columns.end; }) };
}

int64_t CRunImage::BlackIn(const CRect& rect) const
{
    const CRect inside = rect & Rect();
    int64_t count = 0;
    for (int y = inside.top; y < inside.bottom; ++y) {
        // The row gives its runs unclipped, so only their overlap with the columns is counted.
        for (const CRleStroke run : Row(y, inside.HorzInterval()))
            count += inside.HorzInterval().Overlap({ run.Start, run.End });
    }
    return count;
}

CRunImage CRunImage::Inverted() const
{
    CRunImage result(width);
    const CRleStroke fullLine[] = { { 0, width }, CRleStroke::Sentinel };
    for (int y = 0; y < Height(); ++y) {
        // What the row's runs leave free of a full line is the white, which becomes the new black.
        forEachUncovered(fullLine, lineOrBlank(y), [&](CRleStroke, int start, int end) { result.AddRun(start, end); });
        result.EndRow();
    }
    return result;
}

CRunImage CRunImage::Transposed() const
{
    CRunImage result(Height());
    // Each new row starts with a count of 1 for its sentinel, and every vertical run in column x
    // adds one to entry x + 1. The running sum turns counts into starts: two runs in column 0 and
    // none in column 1 give 0, 3, 1 and then 0, 3, 4.
    result.rowStarts.assign(width + 1, 1);
    result.rowStarts.front() = 0;
    ForEachVerticalRun([&](const CRleStroke&, int x, CInterval) { ++result.rowStarts[x + 1]; });
    std::partial_sum(result.rowStarts.begin(), result.rowStarts.end(), result.rowStarts.begin());

    // With everything preset to the sentinel, the slot left over at the end of each row closes it.
    result.strokes.assign(result.rowStarts.back(), CRleStroke::Sentinel);
    std::vector<int> places = result.rowStarts;
    // Vertical runs are visited by the row in which they end, so those of one column arrive in
    // ascending order. The cursors are a copy because rowStarts must stay as it is.
    ForEachVerticalRun([&](const CRleStroke&, int x, CInterval rows) {
        result.strokes[places[x]++] = { rows.start, rows.end };
    });
    return result;
}

CRunImage CRunImage::Magnified(int factor, CSize size) const
{
    CRunImage result(size.cx);
    for (int y = 0; y < size.cy; ++y) {
        for (const CRleStroke run : Image::Strokes(lineOrBlank(y / factor))) {
            // With factor 3 a run from 2 to 4 becomes 6 to 12, cut to 6 to 10 in a width of 10.
            // Rows past the source come out blank.
            if (run.Start * factor < size.cx)
                result.AddRun(run.Start * factor, std::min(run.End * factor, size.cx));
        }
        result.EndRow();
    }
    return result;
}

CRunImage CRunImage::Dilated(int reach) const
{
    // A square is the product of a horizontal and a vertical stretch, so the two directions can be
    // done one after the other.
    return withRunsInflated(reach).spreadVertically(reach, RLELine::Or);
}

CRunImage CRunImage::DilatedVertically(int reach) const
{
    // spreadVertically overwrites the image it is called on, hence the copy.
    return CRunImage(*this).spreadVertically(reach, RLELine::Or);
}

CRunImage CRunImage::Eroded(int reach) const
{
    // And keeps a pixel only if all rows within reach have it; rows outside the image count as
    // blank, so black at the top and bottom edges shrinks as well.
    return withRunsInflated(-reach).spreadVertically(reach, RLELine::And);
}

CRunImage CRunImage::operator|(const CRunImage& other) const
{
    return other.IsBlank() ? *this : combined(other, RLELine::Or);
}

CRunImage CRunImage::operator&(const CRunImage& other) const
{
    return other.IsBlank() ? other : combined(other, RLELine::And);
}

CRunImage CRunImage::operator-(const CRunImage& other) const
{
    if (other.IsBlank())
        return *this;
    return combined(other, [](const CRleStroke* line, const CRleStroke* cover, CRleStroke* result) {
        // Like any line operation, this must close its line with a sentinel and return the place
        // after it, where the next row begins.
        forEachUncovered(line, cover, [&](CRleStroke, int start, int end) { *result++ = { start, end }; });
        *result++ = CRleStroke::Sentinel;
        return result;
    });
}

CPtr<Image::IImage> CRunImage::ToImage(int resolution) const
{
    return Image::CreateRleImage({ width, Height(), resolution }, strokes);
}

CPtr<Image::IRegion> CRunImage::ToRegion(CPoint origin) const
{
    const auto region = Image::MakeRegion();
    region->SetLines(strokes.data(), Height(), origin);
    return region;
}

CRunImage CRunImage::combined(const CRunImage& other, TLineOperation operation, int otherShift) const
{
    VEXO_ASSUME(Size() == other.Size());
    CRunImage result(width);
    // Room for the worst case, as the operations write through a bare pointer: no row of either
    // image is used more than once, and the block is cut to its real length at the end.
    result.strokes.resize(strokes.size() + other.strokes.size());
    result.rowStarts.reserve(rowStarts.size());
    CRleStroke* end = result.strokes.data();
    for (int y = 0; y < Height(); ++y) {
        end = operation(lineOrBlank(y), other.lineOrBlank(y + otherShift), end);
        result.rowStarts.push_back(static_cast<int>(end - result.strokes.data()));
    }
    result.strokes.resize(result.rowStarts.back());
    return result;
}

// Each pass doubles the number of rows that a row stands for: first those below it, then those above.
CRunImage CRunImage::spreadVertically(int reach, TLineOperation operation) &&
{
    for (const int direction : { 1, -1 }) {
        for (int covered = 0; covered < reach && !IsBlank();) {
            // A row now stands for covered + 1 rows, so a longer step would leave a gap. A reach
            // of 5 takes steps of 1, 2 and 2. A blank image stays blank under either operation,
            // which ends the loop early.
            const int step = std::min(covered + 1, reach - covered);
            *this = combined(*this, operation, direction * step);
            covered += step;
        }
    }
    return std::move(*this);
}

CRunImage CRunImage::withRunsInflated(int reach) const
{
    CRunImage result(width);
    for (int y = 0; y < Height(); ++y) {
        for (const CRleStroke run : Row(y)) {
            // A negative reach shrinks: with -2 the run from 10 to 15 becomes 12 to 13, and one of
            // length 4 vanishes. When growing, runs that meet are joined by AddRun.
            if (run.Length() + 2 * reach > 0)
                result.AddRun(std::max(run.Start - reach, 0), std::min(run.End + reach, width));
        }
        result.EndRow();
    }
    return result;
}

} // namespace Paginax::Extraction
