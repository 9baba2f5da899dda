/*
 * Holds a bound between two columns as a region of pixels and rates how well it parts them. A
 * bound starts from a region, may be cut to fewer rows, and is then finished by
 * FinishBoundCreation, which gathers the words and separators that meet the region and turns them
 * into one quality. Only a finished bound can serve as a side of a column region. The row interval
 * and the region have to change together, since row lookups and separator shares rely on both.
 */
#include "elements/division/bounds/IntercolumnsBound.h"

#include "toolset/fuzzy/Qualities.h"
#include "toolset/imaging/RegionOperations.h"

#include <paginax/platform/objects/WordFragment.h>

namespace Paginax {
namespace {

// In word spacings.
constexpr int usualSpanWidth = 4;
constexpr int wideSpanWidth = 7;

// What is left of the quality after one sure word, or one sure rule, has crossed the bound. Rules that cross a vertical
// rule make a table rather than columns.
constexpr CQuality crossingWordFloor{ 768 };
constexpr CQuality crossingRuleFloor{ 512 };
constexpr CQuality ruleCrossingRuleFloor{ 256 };

// One rectangle per row, from leftAt up to but not including rightAt. A single empty row empties
// the whole result: if the left side ends at 43 and the right one starts at 43 in one row, the
// other rows are dropped too.
CPtr<Image::IRegion> createRegionByRows(CInterval rows, auto leftAt, auto rightAt)
{
    CArray<CRect> rects;
    rects.reserve(rows.Length());
    for (int y = rows.start; y < rows.end; ++y) {
        if (rects.emplace_back(leftAt(y), y, rightAt(y), y + 1).IsEmpty())
            return ImageWrapper::CreateRegion();
    }
    return ImageWrapper::CreateRegion(rects);
}

} // namespace

// The rows are read from the member, so region has to be declared before rows in the class:
// members are initialized in order of declaration.
CIntercolumnsBound::CIntercolumnsBound(const Image::IRegion* region, bool isByBlackSeparator)
    : region(region)
    , isByBlackSeparator(isByBlackSeparator)
    , rows(this->region->SurroundingRect().VertInterval())
{
    VEXO_ASSUME(!rows.IsEmpty());
}

void CIntercolumnsBound::FinishBoundCreation(CSInterval xInterval, std::span<const CWordFragment* const> words,
    std::span<const CWhiteSeparator* const> vertSeparators, std::span<const CSeparatorVariant> horzSeparators)
{
    // Deflating sets the rows without looking at the pixels that remain, so the region must still
    // reach the first and the last of them. Cut before this call, as separator shares are measured
    // against the number of rows.
    VEXO_ASSUME(rows == region->SurroundingRect().VertInterval());
    addWordFragmentsOnBound(words);
    addWhiteSeparators(vertSeparators);
    addHorzSeparators(horzSeparators);
    xProjection = calculateBoundXExtremums(xInterval);
    quality = calculateQuality();
    isValid = true;
}

void CIntercolumnsBound::InflateBoundTop(int newTop)
{
    inflate(rows.start, { newTop, rows.end });
}

void CIntercolumnsBound::InflateBoundBottom(int newBottom)
{
    // The end is exclusive, so the last row to copy from is one above it.
    inflate(rows.end - 1, { rows.start, newBottom });
}

void CIntercolumnsBound::DeflateBoundTop(int newTop)
{
    deflate({ newTop, rows.end });
}

void CIntercolumnsBound::DeflateBoundBottom(int newBottom)
{
    deflate({ rows.start, newBottom });
}

// With a word spacing of 10 the span is 40, or 70 when wide; CGapWalk first searches half of that
// on each side of x.
int CIntercolumnsBound::GetSpanWidth(int unit, bool wideSpan)
{
    return unit * (wideSpan ? wideSpanWidth : usualSpanWidth);
}

// The pixels of the bounds belong to neither column: with spans [40, 43) and [90, 92) the row
// covers pixels 43 to 89.
CPtr<Image::IRegion> CIntercolumnsBound::CreateColumnRegion(
    const CIntercolumnsBound& left, const CIntercolumnsBound& right, int top, int bottom)
{
    VEXO_ASSUME(left.covers({ top, bottom }) && right.covers({ top, bottom }));
    return createRegionByRows(
        { top, bottom }, [&](int y) { return left.spanAt(y).end; }, [&](int y) { return right.spanAt(y).start; });
}

CPtr<Image::IRegion> CIntercolumnsBound::CreateColumnRegion(
    int left, const CIntercolumnsBound& right, int top, int bottom)
{
    VEXO_ASSUME(right.covers({ top, bottom }));
    return createRegionByRows(
        { top, bottom }, [&](int) { return left; }, [&](int y) { return right.spanAt(y).start; });
}

CPtr<Image::IRegion> CIntercolumnsBound::CreateColumnRegion(
    const CIntercolumnsBound& left, int right, int top, int bottom)
{
    VEXO_ASSUME(left.covers({ top, bottom }));
    return createRegionByRows(
        { top, bottom }, [&](int y) { return left.spanAt(y).end; }, [&](int) { return right; });
}

bool CIntercolumnsBound::covers(CInterval wantedRows) const
{
    return isValid && !wantedRows.IsEmpty() && rows.Contains(wantedRows);
}

// From the row's first pixel to its last: a double or ragged rule has several runs.
CInterval CIntercolumnsBound::spanAt(int y) const
{
    const auto runs = region->GetRuns(y);
    // covers checks only the outer rows, so the region itself must have a pixel in every row
    // between them.
    VEXO_ASSUME(!runs.empty());
    return { runs.front().Start, runs.back().End };
}

void CIntercolumnsBound::inflate(int edgeRow, CInterval newRows)
{
    if (newRows == rows)
        return;
    VEXO_ASSUME(newRows.Contains(rows));
    // Callers move one end at a time. With rows [100, 500) and a new top of 80, rows [80, 100) are
    // added, as wide as row 100.
    const CInterval addedRows =
        newRows.start < rows.start ? CInterval(newRows.start, rows.start) : CInterval(rows.end, newRows.end);
    region = region->United(CRect::FromIntervals(spanAt(edgeRow), addedRows));
    rows = newRows;
}

void CIntercolumnsBound::deflate(CInterval newRows)
{
    if (newRows == rows)
        return;
    const CRect rect = region->SurroundingRect();
    // Rows can only be taken away here, so createBound first clamps its limits to the present top
    // and bottom.
    VEXO_ASSUME(!newRows.IsEmpty() && rows.Contains(newRows) && rect.VertInterval() == rows);
    region = region->Intersected(rect.WithInterval(AX_Vertical, newRows));
    rows = newRows;
}

void CIntercolumnsBound::addWordFragmentsOnBound(std::span<const CWordFragment* const> words)
{
    for (const CWordFragment* word : words) {
        // Relies on the words being sorted by top: all later ones start at least as low.
        if (word->Top() > rows.end)
            break;
        if (region->HasIntersection(word->Rect()))
            wordFragments.push_back(word);
    }
}

void CIntercolumnsBound::addWhiteSeparators(std::span<const CWhiteSeparator* const> separators)
{
    for (const CWhiteSeparator* separator : separators) {
        if (isOnBoundSeparator(separator))
            addWhiteSeparator(separator);
    }
}

// The separator replaces those beside it if it is worth more than all of them together.
void CIntercolumnsBound::addWhiteSeparator(const CWhiteSeparator* separator)
{
    const auto isRival = [&](const CWhiteSeparator* kept) { return kept->OverlapsVertically(separator->Rect()); };
    const auto bonusOf = [&](const CWhiteSeparator* kept) { return calculateSeparatorBonus(kept); };
    const auto rivals = Filtered(whiteSeparators, isRival);
    if (!rivals.empty() && bonusOf(separator) <= QualityOfAny(rivals, bonusOf))
        return;
    // Removing every rival first keeps the remaining separators free of vertical overlap, so no
    // row earns a bonus twice.
    std::erase_if(whiteSeparators, isRival);
    whiteSeparators.push_back(separator);
}

void CIntercolumnsBound::addHorzSeparators(std::span<const CSeparatorVariant> separators)
{
    std::ranges::copy_if(separators, std::back_inserter(crossingSeparators),
        [&](const CSeparatorVariant& separator) { return isOnBoundSeparator(separator); });
}

bool CIntercolumnsBound::isOnBoundSeparator(const CSeparatorVariant& separator) const
{
    return rows.Intersects(separator.GetRect().VertInterval()) && region->HasIntersection(separator.GetRect());
}

CSInterval CIntercolumnsBound::calculateBoundXExtremums(CSInterval xInterval) const
{
    // Pieces of a black separator enter the region whole and may stick out of the interval; the
    // projection is clipped, the region is not.
    return region->Rect().HorzInterval() & xInterval;
}

CQuality CIntercolumnsBound::calculateQuality() const
{
    CQuality result = QualityOfAll(wordFragments, calculateWordFragmentPenalty);
    for (const CWhiteSeparator* separator : whiteSeparators)
        result |= calculateSeparatorBonus(separator);
    // Penalties for rules come after the bonuses, so white separators can make up for crossed
    // words but not for crossed rules.
    for (const CSeparatorVariant& separator : crossingSeparators)
        result *= calculateSeparatorPenalty(separator);
    return result;
}

CQuality CIntercolumnsBound::calculateWordFragmentPenalty(const CWordFragment* word)
{
    return word->TextQuality().Complement().Softened(crossingWordFloor);
}

CQuality CIntercolumnsBound::calculateSeparatorPenalty(const CSeparatorVariant& separator) const
{
    return separator.GetQuality().Complement().Softened(isByBlackSeparator ? ruleCrossingRuleFloor : crossingRuleFloor);
}

CQuality CIntercolumnsBound::calculateSeparatorBonus(const CSeparatorVariant& separator) const
{
    // A separator counts by the share of the bound's rows it accompanies: 40 rows out of 100 leave
    // it 40/100 of its quality.
    return separator.GetQuality() * CQuality(rows.Overlap(separator.GetRect().VertInterval()), rows.Length());
}

} // namespace Paginax
