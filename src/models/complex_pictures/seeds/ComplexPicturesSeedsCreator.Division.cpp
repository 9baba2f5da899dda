// The empty strips that part the pictures of a region from the rest.
#include "models/complex_pictures/seeds/ComplexPicturesSeedsCreator.h"

#include "elements/xycut/RxycCoverage.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/Rects.h"
#include "toolset/profiles/Profiles.h"

#include <paginax/platform/image/Image.h>
#include <paginax/platform/objects/ExtendedRleImage.h>
#include <paginax/platform/raster/RleLine.h>

namespace Paginax {
namespace {

// A strip is wider than a point, and than a few pixels at any resolution.
constexpr int minStripInPuncts = 1;
// At 72 dpi a point is one pixel, so this bound rules there. The length tests are strict: with a
// bound of 3, a strip needs 4 pixels.
constexpr int minStripInPixels = 3;
// Dust does not close a strip.
constexpr int maxDustSize = 3;

// The detection image within a region, row by row.
class CInkReader {
public:
    // Keeps only a reference to the region, which must outlive the reader.
    CInkReader(const IExtractedObjects& objects, const Image::IRegion& region)
        : region(region)
    {
        VEXO_ASSUME(objects.GradientImage() != nullptr);
        const Image::IImage& image = objects.GradientImage()->GetImage();
        reader = image.GetImageReader<Image::IRLEImageReader>();
        buffer.resize(Image::MaxLineSize(image.GetWidth()));
    }

    // Valid until the next call.
    std::span<const Image::CRleStroke> Runs(int y)
    {
        RLELine::And(reader->Line(y), region.GetLine(y), buffer.data());
        return Image::Strokes(buffer.data());
    }

private:
    const Image::IRegion& region;
    CPtr<Image::IRLEImageReader> reader;
    CArray<Image::CRleStroke> buffer;
};

// The obstacles, and the words that meet the rectangle.
CArray<CSRect> blockingRects(const IExtractedObjects& objects, const CSRect& rect, CArray<CSRect> obstacles)
{
    // The list came in by value, so the caller's obstacles stay as they are. A 3 by 3 speck is
    // passed over, a word 4 wide and 1 high is not.
    for (const CWordFragment* word : objects.WordFragments().GetRectObjects(rect)) {
        if (word->Rect().MaxDimension() > maxDustSize)
            obstacles.push_back(word->Rect());
    }
    return obstacles;
}

// Marks the columns on which some row of the rectangle lies in the region.
void addRectToHorzProfile(CProfileBuilder& profile, const CSRect& rect, const Image::IRegion& region)
{
    // Counts rise once per row and run, so they grow with the rectangle's height, but
    // FindVertDivisionIntervals asks only whether a count is zero. Hence the loop may stop at the
    // first row that covers the full width.
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (const Image::CRleStroke run : region.GetRuns(y)) {
            const CSInterval covered = CSInterval(run.Start, run.End) & rect.HorzInterval();
            profile.Add(covered);
            if (covered == rect.HorzInterval())
                return;
        }
    }
}

// The row just below a rectangle counts as its own.
bool hasIntersection(int y, const CArray<CSRect>& rects)
{
    return std::ranges::any_of(rects, [&](const CSRect& rect) { return rect.top <= y && y <= rect.bottom; });
}

// Those that have a picture between them and a neighbour, or the end of the list.
CArray<CSInterval> borderingPictures(const CArray<CSInterval>& intervals, const CArray<CSInterval>& pictures)
{
    // Slot i is the space before interval i, the extra last slot the space after them all. Both
    // lists must ascend, since next never moves back. With strips 0-5, 20-30 and 40-50 and a
    // picture at 8-18, slot 1 is set: the first two strips stay, the third goes.
    CArray<bool> hasPictureBefore(intervals.size() + 1);
    size_t next = 0;
    for (const CSInterval& picture : pictures) {
        while (next < intervals.size() && intervals[next].end <= picture.start)
            ++next;
        VEXO_ASSUME(next == intervals.size() || !intervals[next].Intersects(picture));
        hasPictureBefore[next] = true;
    }
    CArray<CSInterval> result;
    for (size_t i = 0; i < intervals.size(); ++i) {
        if (hasPictureBefore[i] || hasPictureBefore[i + 1])
            result.push_back(intervals[i]);
    }
    return result;
}

} // namespace

struct CComplexPicturesSeedsCreator::CDivision {
    CSInterval interval;
    // It cuts through no background image.
    bool isSure = true;
};

struct CComplexPicturesSeedsCreator::CHorzSearch {
    const CArray<CSRect>& obstacleRects;
    bool maySplitText;
    const CRxycCoverage& coverage;
};

CArray<CSInterval> CComplexPicturesSeedsCreator::FindVertDivisionIntervals(const CArray<CSRect>& pictureRects,
    const CArray<CSRect>& obstacleRects, bool maySplitText, const CRxycCoverage& coverage) const
{
    if (pictureRects.empty())
        return {};
    // Index 0 of the profile is the region's left column, so the runs are shifted by it into the
    // coordinates of the pictures.
    auto intervals = FindRuns(
        createOccupancyProfile(pictureRects, obstacleRects), region->Rect().left, [](int count) { return count == 0; });
    // Thin strips go before neighbours are judged, so that none of them stands between a picture
    // and a wider strip.
    std::erase_if(intervals, [&](CSInterval interval) { return interval.Length() <= minStrip(); });
    if (!maySplitText)
        filterVertTextSplitIntervals(intervals, coverage);
    intervals = borderingPictures(intervals, IntervalTools::Merged(IntervalsOf(pictureRects, AX_Horizontal), 0));
    return preferSure(Mapped(
        intervals, [&](CSInterval interval) { return correctDivisionByBackgroundXImages(AX_Horizontal, interval); }));
}

// The strips hug the pictures: of each gap only the nearest to a picture are taken.
CArray<CSInterval> CComplexPicturesSeedsCreator::FindHorzDivisionIntervals(const CArray<CSRect>& pictureRects,
    const CArray<CSRect>& obstacleRects, bool maySplitText, const CRxycCoverage& coverage) const
{
    if (pictureRects.empty())
        return {};
    const auto pictures = IntervalTools::Merged(IntervalsOf(pictureRects, AX_Vertical), 0);
    const CSInterval rows = region->Rect().VertInterval();
    VEXO_ASSUME(pictures.front().end > rows.start && pictures.back().start < rows.end);
    const CHorzSearch search{ obstacleRects, maySplitText, coverage };

    CArray<CDivision> divisions;
    // An outer gap has a picture on one side only, so a single strip is sought from there. An
    // unsure one is dropped at once, unless background images are ignored; then it is stored
    // without its flag and counts as sure.
    const auto addOuter = [&](CSInterval gap, TSide from) {
        const CDivision division = findHorzDivisionInterval(gap, from, search);
        if (!division.interval.IsEmpty() && (division.isSure || ignoreBackgroundXImages))
            divisions.push_back({ division.interval });
    };
    addOuter({ rows.start, pictures.front().start }, SD_Bottom);
    for (const CSInterval between : IntervalTools::GapsBetween(pictures)) {
        // The row just below the upper picture is left to it, as hasIntersection does for
        // obstacles: a space of 10 to 40 is searched from 11.
        const CSInterval gap(between.start + 1, between.end);
        VEXO_ASSUME(rows.Contains(gap));
        const CDivision first = findHorzDivisionInterval(gap, SD_Top, search);
        // Both directions test the same runs, so the search from the bottom would find nothing
        // either.
        if (first.interval.IsEmpty())
            continue;
        divisions.push_back(first);
        const CDivision last = findHorzDivisionInterval(gap, SD_Bottom, search);
        // A gap with one usable strip yields it from both ends; it must be listed once.
        if (!last.interval.IsEmpty() && last.interval != first.interval) {
            VEXO_ASSUME(!last.interval.Intersects(first.interval));
            divisions.push_back(last);
        }
    }
    addOuter({ pictures.back().end, rows.end }, SD_Top);
    return preferSure(std::move(divisions));
}

bool CComplexPicturesSeedsCreator::CanSplitText(
    const CSRect& strip, bool isVertical, const CRxycCoverage& coverage) const
{
    VEXO_ASSUME(!strip.IsEmpty());
    // The strip must lie strictly inside the block. In a block of rows 100 to 200 with an
    // interline of 12, a strip at 140 to 150 counts as space between lines, while one at 140 to
    // 155 is too tall. An interline of -1 lifts the height limit.
    return !isVertical && std::ranges::any_of(coverage.Blocks(), [&](const CRxycBlock* block) {
        const int interline = block->GetInterlineDistance();
        return block->Rect().SharesPixels(strip) && strip.top > block->Top() && strip.bottom < block->Bottom()
            && (interline == -1 || interline >= strip.Height());
    });
}

int CComplexPicturesSeedsCreator::minStrip() const
{
    return std::max(FromPunctsToPixels(minStripInPuncts, extractedObjects->Resolution()), minStripInPixels);
}

// For every column of the region, how many things lie on it.
CArray<int> CComplexPicturesSeedsCreator::createOccupancyProfile(
    const CArray<CSRect>& pictureRects, const CArray<CSRect>& obstacleRects) const
{
    const CSRect bounds = region->Rect();
    CProfileBuilder profile(bounds.HorzInterval());
    for (const CSRect& rect : pictureRects)
        profile.Add(rect.HorzInterval());
    for (const CSRect& rect : blockingRects(*extractedObjects, bounds, ItemsOverlapping(obstacleRects, bounds)))
        addRectToHorzProfile(profile, rect, *region);
    CInkReader ink(*extractedObjects, *region);
    // No size limit applies to ink: a single pixel in any row closes its column.
    for (int y = bounds.top; y < bounds.bottom; ++y) {
        for (const Image::CRleStroke run : ink.Runs(y))
            profile.Add({ run.Start, run.End });
    }
    return profile.Build();
}

void CComplexPicturesSeedsCreator::filterVertTextSplitIntervals(
    CArray<CSInterval>& intervals, const CRxycCoverage& coverage) const
{
    std::erase_if(intervals, [&](CSInterval interval) {
        return CanSplitText(region->Rect().WithInterval(AX_Horizontal, interval), true, coverage);
    });
}

// The free strip of the gap that is nearest to its top or to its bottom; an empty one when there is none.
CComplexPicturesSeedsCreator::CDivision CComplexPicturesSeedsCreator::findHorzDivisionInterval(
    CSInterval gap, TSide from, const CHorzSearch& search) const
{
    if (gap.IsEmpty())
        return {};
    const CSRect bounds = region->Rect();
    auto blockers = blockingRects(*extractedObjects, bounds.WithInterval(AX_Vertical, gap), search.obstacleRects);
    std::erase_if(blockers, [&](const CSRect& rect) { return !region->HasIntersection(rect); });
    CInkReader ink(*extractedObjects, *region);

    CSInterval run;
    // One step more than the gap has rows, to close a run that reaches the far end. For a gap of
    // 10 to 15 searched from the top, y ends at 15, which lies outside. Contains is asked first,
    // so no ink is read there.
    for (int passed = 0; passed <= gap.Length(); ++passed) {
        const int y = from == SD_Top ? gap.start + passed : gap.end - 1 - passed;
        if (gap.Contains(y) && ink.Runs(y).empty() && !hasIntersection(y, blockers)) {
            run |= CSInterval(y, y + 1);
            continue;
        }
        // The first run that is long enough and allowed ends the search, even if it proves unsure.
        // A run that fails is dropped and the search goes on behind it.
        if (run.Length() > minStrip()
            && (search.maySplitText || !CanSplitText(bounds.WithInterval(AX_Vertical, run), false, search.coverage)))
            return correctDivisionByBackgroundXImages(AX_Vertical, run);
        run = {};
    }
    return {};
}

// Narrows the strip to keep off the region's background images; where that fails it stays as it is, and is unsure.
CComplexPicturesSeedsCreator::CDivision CComplexPicturesSeedsCreator::correctDivisionByBackgroundXImages(
    TAxis axis, CSInterval interval) const
{
    const CSRect strip = region->Rect().WithInterval(axis, interval);
    CSInterval narrowed = interval;
    for (const CWordFragment* image : extractedObjects->BackgroundXImages().GetRectObjects(strip)) {
        if (isSuspiciousBackgroundXImage(*image))
            continue;
        const CSInterval extent = image->Rect().Interval(axis);
        if (extent.Contains(narrowed))
            return { interval, false };
        // One row or column stays free beside the image. In a strip of 100 to 120, an image at 90
        // to 105 moves the start to 106, one at 115 to 130 the end to 114.
        if (extent.start < narrowed.start)
            narrowed = { extent.end + 1, narrowed.end };
        else if (extent.end > narrowed.end)
            narrowed = { narrowed.start, extent.start - 1 };
    }
    // An image at 90 to 119 would turn a strip of 100 to 120 into 120 to 120, which is empty, so
    // the original comes back as unsure.
    return narrowed.IsEmpty() ? CDivision{ interval, false } : CDivision{ narrowed };
}

// Unsure strips serve only where there are no others.
CArray<CSInterval> CComplexPicturesSeedsCreator::preferSure(CArray<CDivision> divisions) const
{
    // When background images are ignored the flags do not matter and all strips stay. Otherwise a
    // single sure strip is enough to drop the unsure ones.
    if (!ignoreBackgroundXImages && std::ranges::any_of(divisions, &CDivision::isSure))
        divisions = Filtered(divisions, &CDivision::isSure);
    return Mapped(divisions, &CDivision::interval);
}

} // namespace Paginax
