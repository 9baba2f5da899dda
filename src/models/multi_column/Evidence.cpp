/*
 * Looks for signs that a rectangle holds several columns of equal width, without extracting any.
 * It first seeks white separators near the even division points, and failing that, measures the
 * longest white run in each pixel column. The second test asks for ever longer runs and accepts
 * when, for some column count, there is a gap at every gutter while the column areas are mostly
 * free of gaps. hasStickingMCSeparators is a variant of the first test that wants separators
 * spanning the whole height.
 */
#include "models/multi_column/Evidence.h"

#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/Selection.h"

namespace Paginax::MultyColumn {
namespace {

// A gutter is at least this many lines long.
constexpr int minGutterLines = 4;
// How far a gutter may lie from its even position, in column widths.
constexpr rational gutterTolerance{ 1, 20 };
constexpr int minColumnPixels = 10;

// The longer the white runs that are asked for, the narrower a gutter may be. In the smaller of line height and gap.
constexpr std::array windowWidths{ rational(2), rational(3, 2), rational(1), rational(1, 2) };
constexpr rational minWhiteShareOfWindow{ 4, 5 };
// White runs of this share of the height go all the way through.
constexpr rational throughRunShare{ 9, 10 };

// The share of the columns' area that must be free of gaps. Gaps that go all the way through convince anyway.
constexpr rational minClearShareOfTwoColumns{ 8, 10 };
constexpr rational minClearShare{ 7, 10 };
constexpr rational minClearShareWithThroughRuns{ 3, 10 };

// Four lines have three spaces between them: with a line height of 30 and an interline distance of
// 12 this gives 3 * 12 + 4 * 30 = 156.
int minGutterLength(const CPage& page)
{
    return (minGutterLines - 1) * page.InterlineDistance + minGutterLines * page.LineHeight;
}

// For a width of 1200 and three columns, each is 400 wide and a gutter may lie 20 pixels to either
// side of its even position.
int gutterBand(int width, int columnCount)
{
    return gutterTolerance.TruncOf(width / columnCount);
}

template<class Test>
bool holdsForSomeColumnCount(Test holds)
{
    return std::ranges::any_of(std::views::iota(MinColumnCount, MaxColumnCount + 1), holds);
}

// Only the inner borders are tested: three columns have gutters at one third and two thirds of the
// extent, and its ends do not count.
template<class Test>
bool holdsAtAllGutters(CInterval extent, int columnCount, Test holds)
{
    return std::ranges::all_of(
        std::views::iota(1, columnCount), [&](int index) { return holds(EvenDivision(extent, index, columnCount)); });
}

bool hasSeparatorsInIntercolumns(const CPage& page, const CSRect& rect, bool isSticking, int columnCount)
{
    const int band = gutterBand(rect.Width(), columnCount);
    const int minLength = minGutterLength(page);
    // The minimum length holds for sticking separators too, so in a low rectangle a separator must
    // extend beyond it to count.
    const auto isGutter = [&](const CWhiteSeparator* separator) {
        return separator->Height() >= minLength
            && (isSticking ? separator->Rect().VertInterval().Contains(rect.VertInterval())
                           : VerticalOverlap(separator->Rect(), rect) >= minLength);
    };
    return holdsAtAllGutters(rect.HorzInterval(), columnCount, [&](int x) {
        const CSRect probe(x - band, rect.top, x + band, rect.bottom);
        return std::ranges::any_of(page.Objects().VertWhiteSeparators().GetRectObjects(probe), isGutter);
    });
}

bool canBeMultyColumnBySeparators(const CPage& page, const CSRect& rect)
{
    return holdsForSomeColumnCount([&](int count) { return hasSeparatorsInIntercolumns(page, rect, false, count); });
}

// For each pixel column, its longest run that no word or horizontal rule covers.
CArray<int> calculateWhiteProfile(const CPage& page, const CSRect& rect)
{
    // A region is read run by run along its rows. Transposing the rectangles makes row x of the
    // region hold the vertical runs of pixel column x.
    ImageWrapper::CRegionBuilder builder;
    for (const CWordFragment* word : page.Objects().WordFragments().GetRectObjects(rect))
        builder.Add((word->Rect() & rect).Transposed());
    for (const CBlackSeparator* rule : page.Objects().HorzBlackSeparators().GetRectObjects(rect))
        builder.Add((rule->Rect() & rect).Transposed());
    const auto covered = builder.Build();

    CArray<int> profile;
    for (int x = rect.left; x < rect.right; ++x) {
        int longest = 0;
        int whiteStart = rect.top;
        // In a column from 0 to 100 with words at 20 to 30 and 70 to 80, the white runs are 20, 40
        // and 20, so the profile gets 40. The last run, below the lowest word, is added after the
        // loop; a column without any cover yields the full height.
        for (const Image::CRleStroke run : covered->GetRuns(x)) {
            longest = std::max(longest, run.Start - whiteStart);
            whiteStart = run.End;
        }
        profile.push_back(std::max(longest, rect.bottom - whiteStart));
    }
    return profile;
}

// Marks the centres of the windows in which most white runs are long enough.
CArray<bool> markGaps(const CArray<int>& profile, int minRun, int window)
{
    CArray<bool> gaps(profile.size(), false);
    const int centre = (window - 1) / 2;
    // A window of fewer than three pixels has its centre at zero or below, and then no gap is
    // marked.
    if (centre <= 0 || window > SizeOf(profile))
        return gaps;
    const int needed = minWhiteShareOfWindow.RoundedOf(window);
    int whiteCount = CountIf(std::span(profile).first(window), [&](int run) { return run >= minRun; });
    for (int start = 0; start + window < SizeOf(profile); ++start) {
        gaps[start + centre] = whiteCount >= needed;
        // The count moves along with the window by adding the pixel that enters and removing the
        // one that leaves, so it need not be recounted. A window of 10 needs 8 long runs and marks
        // its fifth pixel.
        whiteCount += (profile[start + window] >= minRun) - (profile[start] >= minRun);
    }
    return gaps;
}

int countGaps(const CArray<bool>& gaps, CInterval positions)
{
    // Clamped to the array, because iterators outside it would be undefined.
    positions &= CInterval(0, SizeOf(gaps));
    return static_cast<int>(std::count(gaps.begin() + positions.start, gaps.begin() + positions.end, true));
}

bool hasGapsBetweenColumns(int columnCount, const CArray<bool>& gaps)
{
    const int band = gutterBand(SizeOf(gaps), columnCount);
    return holdsAtAllGutters({ 0, SizeOf(gaps) }, columnCount, [&](int x) {
        return countGaps(gaps, { x - band, x + band + 1 }) > 0;
    });
}

bool isClearProfileInColumnAreas(int columnCount, const CArray<bool>& gaps, rational minShare)
{
    const CInterval extent(0, SizeOf(gaps));
    if (extent.Length() / columnCount < minColumnPixels)
        return false;
    const int band = gutterBand(extent.Length(), columnCount);
    int total = 0;
    int clear = 0;
    for (int i = 0; i < columnCount; ++i) {
        // A band is taken off both sides of every area, so gaps in the gutters do not count
        // against the columns. For two columns in a width of 1000 the band is 25 and each area is
        // 450, so a share of 8/10 needs 720 clear pixels out of 900.
        const CInterval area(
            EvenDivision(extent, i, columnCount) + band, EvenDivision(extent, i + 1, columnCount) - band);
        total += area.Length();
        clear += area.Length() - countGaps(gaps, area);
    }
    return total > 0 && clear >= minShare * total;
}

bool goesThrough(int run, const CSRect& rect)
{
    return run >= throughRunShare * rect.Height();
}

bool canBeMultyColumnByProfile(const CSRect& rect, const CArray<int>& profile, int minRun, int window)
{
    const CArray<bool> gaps = markGaps(profile, minRun, window);
    return holdsForSomeColumnCount([&](int count) {
        const rational usualShare = count == MinColumnCount ? minClearShareOfTwoColumns : minClearShare;
        return hasGapsBetweenColumns(count, gaps)
            && isClearProfileInColumnAreas(
                count, gaps, goesThrough(minRun, rect) ? minClearShareWithThroughRuns : usualShare);
    });
}

bool canBeMultyColumnByProfile(const CPage& page, const CSRect& rect)
{
    const int step = minGutterLength(page);
    // Without a positive step the required run would never grow and the loop below would not end.
    if (step <= 0)
        return false;
    const CArray<int> profile = calculateWhiteProfile(page, rect);
    const int unit = std::min(page.LineHeight, page.GapWidth);
    for (int attempt = 0, minRun = 0; minRun < rect.Height(); ++attempt) {
        // Capped at the height, so the last round asks for runs through the whole rectangle. With
        // a step of 156 and a height of 400 the rounds ask for 156, 312 and 400, using windows of
        // 2, 3/2 and 1 units.
        minRun = std::min(minRun + step, rect.Height());
        int window = windowWidths[std::min(attempt, SizeOf(windowWidths) - 1)].TruncOf(unit);
        // In a low rectangle even the first round may go all the way through; its window is then
        // reduced from two units to one.
        if (goesThrough(minRun, rect))
            window = std::min(window, unit);
        if (canBeMultyColumnByProfile(rect, profile, minRun, window))
            return true;
    }
    return false;
}

} // namespace

bool canBeMultyColumnModel(const CPage& page, const CSRect& rect)
{
    return canBeMultyColumnBySeparators(page, rect) || canBeMultyColumnByProfile(page, rect);
}

// This can succeed where canBeMultyColumnBySeparators fails: in a rectangle 100 high with a
// minimum length of 156, a separator 300 long that covers it counts here, but its overlap of 100
// is too short there.
bool hasStickingMCSeparators(const CPage& page, const CSRect& rect)
{
    return holdsForSomeColumnCount([&](int count) { return hasSeparatorsInIntercolumns(page, rect, true, count); });
}

} // namespace Paginax::MultyColumn
