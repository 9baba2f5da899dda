/*
 * Finds the vertical bounds at which columns may be parted, and works out where columns start
 * below a header. A request looks first in a map of earlier results; when none lies in the strip
 * around x, a bound is built from the words and separators there, tested for height and quality,
 * and stored even if it is null. The refined top is a separate step, taken from the text that
 * crosses a finished bound. The bounds belong to the map, and callers get a plain pointer through
 * which they may change them.
 */
#include "models/multi_column/forced/IntercolumnBounds.h"

#include "elements/division/bounds/IntercolumnBoundCreator.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/Selection.h"

namespace Paginax::MultyColumn {
namespace {

// A bound must exceed both: a share of the main rectangle's height, and a quality.
constexpr rational shortBoundShare{ 2, 3 };
constexpr CQuality poorBoundQuality{ 256 };

// A doubtful word is text when it is no mark and larger than a square of so many points.
constexpr CQuality minSureTextQuality{ 615 };
constexpr CQuality minDoubtfulTextQuality{ 307 };
constexpr CQuality maxPunctuationQuality{ 512 };
constexpr int smallWordSize = 6;

// How far a word may reach into a bound without crossing it. In line heights.
constexpr rational maxWordIntrusion{ 1, 4 };

// A word of sure quality passes whatever its size. For a doubtful one, where six points make 25
// pixels, the area has to exceed 625.
bool isTextLikeWord(const CPage& page, const CWordFragment& word)
{
    return word.TextQuality() >= minSureTextQuality
        || (word.TextQuality() >= minDoubtfulTextQuality && word.PunctuationQuality() <= maxPunctuationQuality
            && word.Area() > Square(page.ToPixels(smallWordSize)));
}

// Words of irregular shape are left out, so they can neither cross a bound nor block a row.
CArray<const CWordFragment*> findPlainText(const CPage& page, const CSRect& rect)
{
    return Filtered(page.Objects().WordFragments().GetRectObjects(rect),
        [&](const CWordFragment* word) { return isTextLikeWord(page, *word) && !word->HasIrregularShape(); });
}

// The nearest row, from y toward the top or the bottom, that is free of text over the whole width.
int findEmptyBreak(const CPage& page, int y, TSide toward)
{
    const CSRect& main = page.MainRect;
    while (main.top < y && y < main.bottom) {
        const auto words = findPlainText(page, { main.left, y, main.right, y + 1 });
        if (words.empty())
            return y;
        // Jumps past everything in the row at once: if row 100 meets words that span 90 to 112 and
        // 95 to 118, the search goes on at 118 on the way down and at 89 on the way up.
        y = toward == SD_Bottom ? MaxOf(words, SideKey(SD_Bottom)) : MinOf(words, SideKey(SD_Top)) - 1;
    }
    // Without a free row the search ends at the edge of the main rectangle. A y that starts at or
    // beyond an edge comes back as that edge.
    return std::clamp(y, main.Top(), main.Bottom());
}

bool isPossibleIntercolumnBound(const CPage& page, const CIntercolumnsBound& bound)
{
    // Rows outside the main rectangle do not count, as the bound may be built taller. With a
    // height of 900, more than 600 rows must be inside.
    const int height = page.MainRect.VertInterval().Overlap({ bound.GetBoundTop(), bound.GetBoundBottom() });
    return height > shortBoundShare * page.MainRect.Height() && bound.GetBoundQuality() > poorBoundQuality;
}

std::unique_ptr<CIntercolumnsBound> constructIntercolumnBound(const CPage& page, int x, const CSRect& rect)
{
    const IExtractedObjects& objects = page.Objects();
    // Words that reach above or below the rectangle are left out; those that reach out sideways
    // stay.
    auto words = Filtered(objects.WordFragments().GetRectObjects(rect),
        [&](const CWordFragment* word) { return rect.VertInterval().Contains(word->Rect().VertInterval()); });
    SortByTopLeft(words);
    const auto horzSeparators = FillHorzSeparatorVariants(&objects, rect, { .black = true, .dotted = true });
    const auto gutters = objects.VertWhiteSeparators().GetRectObjects(rect);

    const CIntercolumnBoundCreator creator(objects.Resolution(), page.Context.GetPageObjects()->IsPhotographed());
    const CSRect tallRect = rect.WithInterval(AX_Vertical, page.Context.GetRect().VertInterval());
    const auto construct = [&](const CArray<const CWhiteSeparator*>& white,
                               const CArray<const CBlackSeparator*>& black) {
        return creator.Construct(
            x, tallRect, words, white, black, horzSeparators, page.LineHeight, page.InterlineDistance, page.GapWidth);
    };

    auto bound = construct(gutters, objects.VertBlackSeparators().GetRectObjects(rect));
    if (bound == nullptr || isPossibleIntercolumnBound(page, *bound))
        return bound;
    // If the poor bound still covers x, or there were no white separators to lead it away, a
    // second try is not made and the failure stands.
    if (bound->GetBoundProjection().Contains(x) || gutters.empty())
        return nullptr;
    // The separators led it astray.
    bound = construct({}, {});
    return bound != nullptr && isPossibleIntercolumnBound(page, *bound) ? std::move(bound) : nullptr;
}

} // namespace

CIntercolumnsBound* CIntercolumnBounds::GetIntercolumnBound(int x, CInterval allowed)
{
    if (x <= allowed.start || x >= allowed.end)
        return nullptr;
    // With a span width of 40 and x at 400 the strip is 380 to 420, less what the allowed interval
    // and the main rectangle cut off.
    const CInterval span = CInterval(x, x).Inflated(page.GutterSpanWidth() / 2);
    const CSRect rect = page.MainRect & page.MainRect.WithInterval(AX_Horizontal, span & allowed);

    // Takes the first known position within the strip: with 390 on record, a request for 400 gets
    // that bound or its failure, and nothing new is built.
    auto known = bounds.lower_bound(rect.left);
    if (known == bounds.end() || known->first > rect.right)
        known = bounds.emplace(x, constructIntercolumnBound(page, x, rect)).first;
    CIntercolumnsBound* bound = known->second.get();
    if (bound == nullptr || bound->GetBoundProjection().IsEmpty())
        return nullptr;
    // A bound from the map may have been made under another interval, so this test comes after the
    // look-up, and a refusal here is not stored.
    return allowed.Contains(CInterval(bound->GetBoundProjection())) ? bound : nullptr;
}

int calculateRefinedBoundTop(const CPage& page, const CIntercolumnsBound& bound)
{
    const CSRect& main = page.MainRect;
    const CSRect rect =
        CSRect::FromIntervals(bound.GetBoundProjection(), { bound.GetBoundTop(), bound.GetBoundBottom() }) & main;
    VEXO_ASSUME(rect.bottom >= main.bottom);

    // At a line height of 40, a bound 30 wide lets words reach in by 10, and one 12 wide by 6,
    // half its width.
    const int maxIntrusion = std::min(rect.Width() / 2, maxWordIntrusion.TruncOf(page.LineHeight));
    const auto crossing = Filtered(findPlainText(page, rect),
        [&](const CWordFragment* word) { return HorizontalOverlap(word->Rect(), rect) > maxIntrusion; });
    // Nothing crosses, so the start moves up to the nearest free row, or stays if its own row is
    // free.
    if (crossing.empty())
        return findEmptyBreak(page, rect.top, SD_Top);
    const int lowest = MaxOf(crossing, SideKey(SD_Bottom));
    // Text that crosses this far down cannot belong to a header, so the bound keeps its own top.
    if (lowest - main.top >= maxHeaderOrFooterToColumnsRatio * main.Height())
        return rect.top;
    return findEmptyBreak(page, lowest, SD_Bottom);
}

} // namespace Paginax::MultyColumn
