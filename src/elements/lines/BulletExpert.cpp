/*
 * Rates how well a vertical run of dots serves as the bullets of a text column. Runs that overlap
 * a column horizontally are rejected at once; otherwise the dots and the words at the column's
 * left edge are sorted from top to bottom and matched. The result is a product of qualities for
 * even size, for a text line per dot and for the position between the two columns, so one failure
 * settles it.
 */
#include "elements/lines/BulletExpert.h"

#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

using TBullets = CArray<const CRasterComponent*>;
using TWords = CArray<const CWordFragment*>;

// The lines that the bullets head begin within this many text sizes of the column's edge.
constexpr int lineStartDepth = 3;
// Bullets are alike while their sizes spread by the first share of their mean, and not at all from the second.
constexpr rational sureSizeSpread{ 1, 5 };
constexpr rational maxSizeSpread{ 1, 2 };
// Between two columns: the marks lie nearer to the left one, or nearer to the right one but not set off by a gutter.
constexpr CQuality unboundQuality{ 614 };
constexpr CQuality unseparatedQuality{ 921 };

CQuality calculateSizeQuality(const CArray<int>& sizes)
{
    // For sizes 8, 10 and 12 the spread is 4 and the mean 10; the ramp falls from 2 to 5, so the
    // quality is closer to worst than to best.
    const int spread = MaxOf(sizes) - MinOf(sizes);
    const int mean = MeanOf(sizes).Trunc();
    return FallingRamp(spread, sureSizeSpread.TruncOf(mean), maxSizeSpread.TruncOf(mean));
}

CQuality calculateHypothesesSimilarityQuality(const TBullets& bullets)
{
    return calculateSizeQuality(Mapped(bullets, WidthOf)) * calculateSizeQuality(Mapped(bullets, HeightOf));
}

// Best when every bullet has a text line of its own, else worst. Both arrays are sorted by top.
CQuality calculateHypothesisCorrespondanceToWordsQuality(const TBullets& bullets, const TWords& words)
{
    VEXO_ASSUME(!bullets.empty());
    CSInterval previousRows;
    // Both arrays are sorted, so the first word found below one bullet is where the search for the
    // next can start.
    auto firstWord = words.begin();
    for (const CRasterComponent* bullet : bullets) {
        CSInterval rows;
        for (auto word = firstWord; word != words.end(); ++word) {
            const CSRect& rect = (*word)->Rect();
            if (bullet->OverlapsVertically(rect)) {
                rows |= rect.VertInterval();
            } else if (rect.CenterY() > bullet->Rect().CenterY()) {
                firstWord = word;
                break;
            }
        }
        // Fails for a bullet without text and for two bullets at one line: with bullets at 10..14
        // and 18..22 beside a single word at 8..24, both get the rows 8..24.
        if (rows.IsEmpty() || rows.Overlap(previousRows) > 0)
            return WorstQuality;
        previousRows = rows;
    }
    return BestQuality;
}

CQuality calculateHypothesisQualityByExplicitFeatures(const TBullets& bullets, const TWords& words)
{
    return calculateHypothesesSimilarityQuality(bullets)
        * calculateHypothesisCorrespondanceToWordsQuality(bullets, words);
}

bool isRectBindedToRightColumn(const CSRect& rect, const CSRect& leftColumn, const CSRect& column)
{
    VEXO_ASSUME(!leftColumn.IsEmpty() && !column.IsEmpty());
    VEXO_ASSUME(leftColumn.right <= rect.left && rect.right <= column.left);
    // With the left column ending at 100 and the other starting at 200, marks centred at 160 are
    // 40 from the right one and 60 from the left one; a tie at 150 goes to the left.
    return column.left - rect.CenterX() < rect.CenterX() - leftColumn.right;
}

} // namespace

CBulletExpert::CBulletExpert(const CWhiteSeparators* whiteSeparators, int textSize)
    : whiteSeparators(whiteSeparators)
    , textSize(textSize)
{
    VEXO_ASSUME(textSize >= 1);
}

CQuality CBulletExpert::CalculateBulletsQuality(const CDottedSeparator& separator, const CSRect& leftColumn,
    const CWordFragments& words, const CSRect& column) const
{
    VEXO_ASSUME(!column.IsEmpty());
    if (separator.Dots() == nullptr || separator.Dots()->Count() == 0 || !separator.IsVertical()
        || separator.OverlapsHorizontally(column)
        || (!leftColumn.IsEmpty() && separator.OverlapsHorizontally(leftColumn)))
        return WorstQuality;

    TBullets bullets = separator.Dots()->GetRectObjects(separator.Rect());
    SortByTop(bullets);
    // At text size 12 the strip is 36 wide, cut to the column if that is narrower; words further
    // right do not count as starts of lines.
    TWords lineStarts = words.GetRectObjects(column & column.InnerStrip(SD_Left, lineStartDepth * textSize));
    SortByTop(lineStarts);
    return doCalculateBulletsQuality(leftColumn, column, bullets, lineStarts);
}

CQuality CBulletExpert::doCalculateBulletsQuality(
    const CSRect& leftColumn, const CSRect& column, const TBullets& bullets, const TWords& words) const
{
    const CQuality quality = calculateHypothesisQualityByExplicitFeatures(bullets, words);
    if (quality == WorstQuality)
        return WorstQuality;
    return quality * calculateHypothesisQualityByIndirectFeatures(bullets, column, leftColumn);
}

CQuality CBulletExpert::calculateHypothesisQualityByIndirectFeatures(
    const TBullets& bullets, const CSRect& column, const CSRect& leftColumn) const
{
    // Without a column on the left there is no other text that the marks could belong to.
    if (leftColumn.IsEmpty())
        return BestQuality;
    const CSRect bulletsRect = GetBoundingRect(bullets);
    VEXO_ASSUME(!bulletsRect.IsEmpty());
    if (!isRectBindedToRightColumn(bulletsRect, leftColumn, column))
        return unboundQuality;
    return hasWhiteSeparatorBetweenHypothesesAndColumn(bulletsRect, column) ? BestQuality : unseparatedQuality;
}

bool CBulletExpert::hasWhiteSeparatorBetweenHypothesesAndColumn(const CSRect& bulletsRect, const CSRect& column) const
{
    const CSRect between(bulletsRect.right, bulletsRect.top, column.left, bulletsRect.bottom);
    if (whiteSeparators == nullptr || between.IsEmpty())
        return false;
    // Between marks ending at 158 and a column starting at 200, a white separator from 165 to 190
    // counts if it covers the full height of the marks; one from 140 to 190 does not, as it
    // reaches over them.
    return std::ranges::any_of(whiteSeparators->GetRectObjects(between), [&](const CWhiteSeparator* gutter) {
        return gutter->Rect().VertInterval().Contains(between.VertInterval()) && gutter->OverlapsVertically(column)
            && between.HorzInterval().Contains(gutter->Rect().HorzInterval());
    });
}

} // namespace Paginax
