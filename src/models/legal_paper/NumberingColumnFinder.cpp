/*
 * Finds a column of line numbers in a margin by means of a profile across its width. The heights
 * of the objects in the zone are summed up, the rightmost strong run gives the peak, and the
 * column is widened from there until the profile falls off. Its width and, on request, the white
 * gaps beside it decide whether it is accepted. Only then are its top and bottom fitted to its
 * contents. A step that fails yields an empty rect.
 */
#include "models/legal_paper/NumberingColumnFinder.h"

#include "toolset/geometry/Rects.h"
#include "toolset/profiles/Histogram.h"
#include "toolset/profiles/Profiles.h"

namespace Paginax {
namespace {

// In line heights.
constexpr int minPeakHeight = 5;
constexpr rational minColumnWidth{ 1, 3 };
constexpr int maxColumnWidth = 5;
// The column ends where the profile falls below this share of the peak.
constexpr rational borderShare{ 1, 5 };
// A lesser rise within a gap is noise.
constexpr int minRise = 2;

// The gaps are unknown when they run to the edge of the profile.
std::optional<int> calcGapBefore(const CArray<int>& profile, int position)
{
    if (position < 2)
        return std::nullopt;
    // The limit is relative to the value next to the column: beside a 3, a 4 still belongs to the
    // gap and a 5 ends it.
    const int ink = Histogram::ReverseScanWhileL(profile, 0, position, profile[position - 1] + minRise);
    return ink >= 2 ? std::optional(position - ink) : std::nullopt;
}

std::optional<int> calcGapAfter(const CArray<int>& profile, int position)
{
    const int last = SizeOf(profile) - 1;
    if (position >= last)
        return std::nullopt;
    // The check above keeps position + 1 within the profile.
    const int ink = Histogram::ScanWhileL(profile, position + 1, SizeOf(profile), profile[position + 1] + minRise);
    return ink < last ? std::optional(ink - position) : std::nullopt;
}

} // namespace

CSRect CNumberingColumnFinder::findNumberingColumn(const CSRect& zone, bool checkGaps) const
{
    const CSRect column = zone.IsEmpty() ? CSRect() : analyzeHistogram(fillHistogram(zone), zone, checkGaps);
    return column.IsEmpty() ? CSRect() : adjustNumberingColumnTopAndBottom(column);
}

// Digits may have been taken for rules.
CArray<const CPageObject*> CNumberingColumnFinder::objectsInside(const CSRect& rect) const
{
    CArray<const CPageObject*> found;
    objects.WordFragments().GetRectObjects(rect, found);
    for (const bool isVertical : { false, true }) {
        objects.BlackSeparators(isVertical).GetRectObjects(rect, found);
        objects.DottedSeparators(isVertical).GetRectObjects(rect, found);
    }
    return ItemsInside(found, rect);
}

// Each object adds its full height over its own width, so a value is the stacked height of the
// objects there. Five digits of 30 pixels one below the other give 150.
CNumberingColumnFinder::CProfile CNumberingColumnFinder::fillHistogram(const CSRect& zone) const
{
    CProfileBuilder profile(zone.HorzInterval());
    for (const CPageObject* object : objectsInside(zone))
        profile.Add(object->Rect().HorzInterval(), object->Height());
    return profile.Build();
}

CSRect CNumberingColumnFinder::analyzeHistogram(const CProfile& profile, const CSRect& zone, bool checkGaps) const
{
    const auto peak = findRightPeak(profile);
    if (!peak || At(profile, *peak) < minPeakHeight * lineHeight)
        return {};
    const CInterval columns(findLeftBorder(profile, *peak), findRightBorder(profile, *peak));
    VEXO_ASSUME(columns.start >= 0 && columns.end <= SizeOf(profile));
    // For a line height of 30, the column must be 10 to 150 pixels wide.
    if (columns.Length() < minColumnWidth.TruncOf(lineHeight) || columns.Length() > maxColumnWidth * lineHeight)
        return {};
    // A gap of unknown width counts as a full line height and passes. A known one must be that
    // wide on either side.
    if (checkGaps
        && (calcGapBefore(profile, columns.start).value_or(lineHeight) < lineHeight
            || calcGapAfter(profile, columns.end).value_or(lineHeight) < lineHeight))
        return {};
    // The profile starts at 0, so the shift leads back to page coordinates. The rows are still
    // those of the whole zone.
    return zone.WithInterval(AX_Horizontal, columns.Shifted(zone.left));
}

std::optional<int> CNumberingColumnFinder::findRightPeak(const CProfile& profile) const
{
    const int threshold = minPeakHeight * lineHeight;
    // From the right, skips what is too low for a column of digits, such as a stray mark beside
    // the text.
    const int lastOfRun = Histogram::ReverseScanWhileL(profile, 0, SizeOf(profile), threshold);
    if (lastOfRun < 1)
        return std::nullopt;
    // Passes over the strong run itself. The 1 is taken off so that a value equal to the threshold
    // still belongs to it. A run that reaches the left edge of the zone is refused.
    const int beforeRun = Histogram::ReverseScanWhileG(profile, 0, lastOfRun, threshold - 1);
    if (beforeRun < 0)
        return std::nullopt;
    return Histogram::ReverseMax(profile, beforeRun, lastOfRun);
}

int CNumberingColumnFinder::findLeftBorder(const CProfile& profile, int peak) const
{
    const int threshold = borderShare.TruncOf(profile[peak]);
    int border = Histogram::ReverseScanWhileG(profile, 0, peak, threshold - 1);
    if (border < 1)
        return 0;
    // One narrow gap is that between the tens and the units.
    const int beyondGap = Histogram::ReverseScanWhileL(profile, 0, border, threshold);
    // With a line height of 20, a border at 40 and the next ink at 34, the gap of 6 is crossed and
    // the scan goes on from 34. A gap of 20 or more ends the column.
    if (beyondGap > 0 && border - beyondGap < lineHeight)
        border = Histogram::ReverseScanWhileG(profile, 0, beyondGap, threshold - 1);
    if (border < 1)
        return 0;
    // Weak ink may remain at the border. If an empty place lies within a line height, the column
    // is extended to it, so that no digit is cut.
    const int lowest = Histogram::ReverseMin(profile, std::max(border - lineHeight, 0), border);
    return profile[border] != 0 && profile[lowest] == 0 ? lowest : border;
}

// Mirrors the left side but crosses no gap, as the peak is already in the rightmost strong run.
int CNumberingColumnFinder::findRightBorder(const CProfile& profile, int peak) const
{
    const int size = SizeOf(profile);
    const int border = Histogram::ScanWhileG(profile, peak, size, borderShare.TruncOf(profile[peak]) - 1);
    if (border == size)
        return border;
    const int lowest = Histogram::Min(profile, border, std::min(size, border + lineHeight));
    return profile[lowest] == 0 ? lowest : border;
}

CSRect CNumberingColumnFinder::adjustNumberingColumnTopAndBottom(const CSRect& column) const
{
    CArray<const CWordFragment*> words;
    objects.WordFragments().GetRectObjects(column, words);
    for (const CWordFragment* word : ItemsInside(words, column))
        VEXO_ASSUME(!word->IsVertical());
    // Uses the separators as well as the words, so that a digit taken for a rule at either end
    // still counts towards the height.
    const CSRect content = GetBoundingRect(objectsInside(column));
    return content.IsEmpty() ? CSRect() : column.WithInterval(AX_Vertical, content.VertInterval());
}

} // namespace Paginax
