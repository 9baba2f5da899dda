/*
 * Splits a run image into its 8-connected blobs and measures each in two passes over the rows.
 * First label() joins touching runs of neighbouring rows in disjoint sets, numbers the sets as
 * blobs and counts their holes; then measure() grows the rectangles and gathers the run
 * statistics, with CColumnHeights following the columns. Both share labels, which maps a run's
 * number to its blob. The other methods only read these results, to cut out single blobs or to
 * turn them into page objects.
 */
#include "platform/objects/blobs/Blobs.h"

#include "platform/objects/blobs/DisjointSets.h"

#include <paginax/platform/image/Region.h>

#include <array>
#include <functional>
#include <numeric>

namespace Paginax::Extraction {
namespace {

// Columns are measured so many at a time, which the compiler does in one register. Most runs are shorter.
constexpr int laneCount = 8;
using TLanes = std::array<int16_t, laneCount>;

// Follows the vertical runs down an image: for every pixel of a row, how many black ones end in it.
class CColumnHeights {
public:
    // The extra lanes let a block that starts in the last column be read and written whole without
    // leaving the arrays.
    explicit CColumnHeights(int width)
        : above(width + laneCount)
        , current(width + laneCount)
    {
    }

    // The runs of a row come from left to right. Returns how many vertical runs begin in this one.
    int Extend(CRleStroke run, TLanes& longest)
    {
        // The lanes of longest are not fixed columns: each holds the maximum over whichever
        // columns fell into it, and measure() takes the largest lane in the end.
        TLanes begun{};
        TLanes highest = longest;
        for (int x = run.Start; x < run.End; x += laneCount) {
            const auto remaining = static_cast<int16_t>(run.End - x);
            TLanes heights;
            std::copy_n(&above[x], laneCount, heights.begin());
            for (int16_t lane = 0; lane < laneCount; ++lane) {
                // The mask is all ones inside the run and zero past its end. The run from 10 to 21
                // takes blocks at 10 and 18, and the second keeps 3 lanes. A height of 1 means
                // white above, so a vertical run begins there.
                heights[lane] = static_cast<int16_t>((heights[lane] + 1) & -(lane < remaining));
                begun[lane] = static_cast<int16_t>(begun[lane] + (heights[lane] == 1));
                highest[lane] = std::max(highest[lane], heights[lane]);
            }
            // This also writes zeros past the run's end, which would wipe out a run to the right
            // had it come earlier; hence the order from left to right.
            std::ranges::copy(heights, &current[x]);
        }
        longest = highest;
        return std::accumulate(begun.begin(), begun.end(), int16_t{ 0 }, std::plus<int16_t>());
    }

    // Takes the runs of the row above the one that ends.
    void EndRow(std::span<const CRleStroke> runsAbove)
    {
        // Before the swap above still holds the heights of the row over this one, nonzero only
        // within that row's runs. Left uncleared, they would show up two rows later as black
        // pixels that are not there.
        if (!runsAbove.empty())
            std::fill(above.begin() + runsAbove.front().Start, above.begin() + runsAbove.back().End, int16_t{ 0 });
        above.swap(current);
    }

private:
    std::vector<int16_t> above;
    std::vector<int16_t> current;
};

} // namespace

CBlobs::CBlobs(CRunImage image)
    : runs(std::move(image))
    , labels(runs.RunNumberLimit())
{
    // The order matters: measure() needs the labels and the blobs that label() makes.
    label();
    measure();
}

CRunImage CBlobs::ImageOf(int index) const
{
    const CRect& rect = blobs[index].rect;
    CRunImage image(rect.Width());
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (const CRleStroke& run : runs.Row(y, rect.HorzInterval())) {
            // Rectangles of different blobs can overlap, so runs of others turn up here. The
            // blob's own runs lie wholly inside its rectangle and need no clipping.
            if (IndexOf(run) == index)
                image.AddRun(run.Start - rect.left, run.End - rect.left);
        }
        image.EndRow();
    }
    return image;
}

CPtr<Image::IRegion> CBlobs::RegionOf(int index) const
{
    return ImageOf(index).ToRegion(blobs[index].rect.TopLeft());
}

CArray<CPtr<const CRasterComponent>> CBlobs::CreateComponents(bool isInverted) const
{
    CArray<CPtr<const CRasterComponent>> components;
    components.reserve(blobs.size());
    for (const CBlob& blob : blobs)
        components.push_back(MakeObject<CRasterComponent>(CSRect(blob.rect), blob.statistics, isInverted));
    return components;
}

CExtendedRleImageData CBlobs::CreateLabels(CArray<CPtr<const CRasterComponent>> components) const
{
    CArray<const CRasterComponent*> runComponents;
    runComponents.reserve(labels.size());
    CArray<int> lineStarts{ 0 };
    for (int y = 0; y < runs.Height(); ++y) {
        // The components must stand in the order of the blobs, as CreateComponents gives them.
        // Sentinels get no entry here, so a run's place follows from lineStarts and not from its
        // number.
        for (const CRleStroke& run : runs.Row(y))
            runComponents.push_back(components[IndexOf(run)]);
        lineStarts.push_back(SizeOf(runComponents));
    }
    return { std::move(components), std::move(runComponents), std::move(lineStarts) };
}

// Two touching runs that are connected already close a ring, which is one more hole.
void CBlobs::label()
{
    CDisjointSets sets(runs.RunNumberLimit());
    std::vector<int> ringRuns;
    for (int y = 1; y < runs.Height(); ++y) {
        const CRleStroke* upper = runs.Row(y - 1).data();
        const CRleStroke* lower = runs.Row(y).data();
        // Reads on past the end of each row's span, to the sentinel that closes every row in the
        // block.
        while (!upper->IsSentinel() && !lower->IsSentinel()) {
            // Ends are exclusive, so equality means touching at a corner: 0 to 3 above 3 to 5
            // counts as connected.
            const bool areTouching = upper->Start <= lower->End && lower->Start <= upper->End;
            if (areTouching && !sets.Unite(runs.NumberOf(*upper), runs.NumberOf(*lower)))
                ringRuns.push_back(runs.NumberOf(*lower));
            // The run that ends first cannot touch anything further along the other row; the
            // longer one still may.
            ++(upper->End < lower->End ? upper : lower);
        }
    }

    for (int y = 0; y < runs.Height(); ++y) {
        for (const CRleStroke& run : runs.Row(y)) {
            const int number = runs.NumberOf(run);
            const int first = sets.Find(number);
            // A set is known by its smallest run number, so its first run comes before the others
            // and its label is already there when they look it up.
            labels[number] = first == number ? Count() : labels[first];
            if (first == number)
                blobs.push_back({ CRect(run.Start, y, run.End, y + 1) });
        }
    }
    // Put off until now because blobs get their numbers only after all sets are final.
    for (const int number : ringRuns)
        ++blobs[labels[number]].statistics.holes;
}

void CBlobs::measure()
{
    CColumnHeights columns(runs.Width());
    std::vector<TLanes> longestColumns(blobs.size());
    for (int y = 0; y < runs.Height(); ++y) {
        for (const CRleStroke& run : runs.Row(y)) {
            auto& [rect, statistics] = blobs[IndexOf(run)];
            rect.left = std::min<int>(rect.left, run.Start);
            rect.right = std::max<int>(rect.right, run.End);
            // The top needs no update, since the first run of a blob lies in its topmost row.
            rect.bottom = y + 1;
            statistics.blackPixels += run.Length();
            statistics.longestHorizontalRun = std::max(statistics.longestHorizontalRun, run.Length());
            ++statistics.horizontalRuns;
            statistics.verticalRuns += columns.Extend(run, longestColumns[IndexOf(run)]);
        }
        columns.EndRow(y > 0 ? runs.Row(y - 1) : std::span<const CRleStroke>());
    }
    for (int index = 0; index < Count(); ++index)
        blobs[index].statistics.longestVerticalRun = std::ranges::max(longestColumns[index]);
}

} // namespace Paginax::Extraction
