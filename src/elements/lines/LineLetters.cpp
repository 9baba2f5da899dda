/*
 * Reduces a line's words to the rows where their letters begin and end, takes a kernel from
 * quantiles of those rows, and tests a kernel by counting the letters near its two edges. The free
 * functions gather the letters of a whole line fragment on each call. The growing class is sized
 * once from the whole line, then takes words one by one into four row counts with a common origin,
 * and can be asked between additions. Both ways share the letter visitors and the fallback to the
 * rectangle's rows.
 */
#include "elements/lines/LineLetters.h"

#include "toolset/geometry/RectOf.h"
#include "toolset/ranges/Statistics.h"

#include <limits>

namespace Paginax::LineLetters {
namespace {

bool isOnLine(int row, int line)
{
    return std::abs(row - line) <= MaxLineShift;
}

// Words without raster info stand for their letters.
template<class TVisit>
void forEachMedianLetter(const CWordFragment& word, TVisit&& visit)
{
    if (word.RasterInfo() == nullptr) {
        visit(word.Rect());
        return;
    }
    for (const auto& component : word.RasterInfo()->Components()) {
        if (component->Height() > MinLetterHeight * word.Height())
            visit(component->Rect());
    }
}

template<class TVisit>
void forEachSupportLetter(const CWordFragment& word, TVisit&& visit)
{
    if (word.RasterInfo() == nullptr)
        return;
    for (const auto& component : word.RasterInfo()->Components()) {
        // A component exactly a quarter of its word's height, say 5 in 20, passes here but not in
        // the median visitor.
        if (component->Height() >= MinLetterHeight * word.Height())
            visit(component->Rect());
    }
}

CSInterval kernelOf(std::optional<int> upperLine, std::optional<int> baseLine, const CSRect& rect)
{
    const CSInterval kernel(upperLine.value_or(rect.top), baseLine.value_or(rect.bottom));
    // With a kernel of length 10, a rectangle 40 high keeps it and one 41 high falls back to its
    // own rows.
    return rect.Height() > MaxLineHeight * kernel.Length() ? rect.VertInterval() : kernel;
}

} // namespace

CSInterval KernelByMedians(const CLineFragment& line)
{
    CArray<CSRect> letters;
    for (const auto& word : line.WordFragments())
        forEachMedianLetter(*word, [&](const CSRect& letter) { letters.push_back(letter); });
    return kernelOf(QuantileOf(letters, UpperLineQuantile, SideKey(SD_Top)),
        QuantileOf(letters, BaseLineQuantile, SideKey(SD_Bottom)), line.Rect());
}

bool IsKernelSupported(const CLineFragment& line, CSInterval kernel)
{
    CArray<CSRect> letters;
    for (const auto& word : line.WordFragments())
        forEachSupportLetter(*word, [&](const CSRect& letter) { letters.push_back(letter); });
    const auto countOnLine = [&](TSide side, int row) {
        return CountIf(letters, [&](const CSRect& letter) { return isOnLine(letter.Side(side), row); });
    };
    // Tops and bottoms are counted apart, so the three letters on one line need not be those on
    // the other.
    return countOnLine(SD_Top, kernel.start) >= MinLettersOnLine
        && countOnLine(SD_Bottom, kernel.end) >= MinLettersOnLine;
}

CGrowingLetters::CGrowingLetters(const CLineFragment& line)
{
    int least = std::numeric_limits<int>::max();
    int most = std::numeric_limits<int>::min();
    const auto extend = [&](const CSRect& letter) {
        least = std::min<int>(least, letter.top);
        most = std::max<int>(most, letter.bottom);
    };
    for (const auto& word : line.WordFragments()) {
        forEachMedianLetter(*word, extend);
        // Both visitors must widen the range, since each can pass letters that the other skips,
        // and Add indexes the counts unchecked.
        forEachSupportLetter(*word, extend);
    }
    if (least > most)
        return;
    origin = least;
    // Both end rows count: letters from row 100 to 130 need 31 entries.
    for (CRowCounts* counts : { &tops, &bottoms, &supportTops, &supportBottoms })
        counts->counts.assign(most - least + 1, 0);
}

void CGrowingLetters::Add(const CWordFragment& word)
{
    forEachMedianLetter(word, [&](const CSRect& letter) {
        tops.Add(letter.top, origin);
        bottoms.Add(letter.bottom, origin);
    });
    forEachSupportLetter(word, [&](const CSRect& letter) {
        supportTops.Add(letter.top, origin);
        supportBottoms.Add(letter.bottom, origin);
    });
}

CSInterval CGrowingLetters::KernelByMedians(const CSRect& rect) const
{
    // Quantile needs a positive total; tops and bottoms grow together, so one test serves both.
    if (tops.total == 0)
        return kernelOf(std::nullopt, std::nullopt, rect);
    return kernelOf(tops.Quantile(UpperLineQuantile, origin), bottoms.Quantile(BaseLineQuantile, origin), rect);
}

bool CGrowingLetters::IsKernelSupported(CSInterval kernel) const
{
    return supportTops.CountNear(kernel.start, origin) >= MinLettersOnLine
        && supportBottoms.CountNear(kernel.end, origin) >= MinLettersOnLine;
}

void CGrowingLetters::CRowCounts::Add(int row, int origin)
{
    ++counts[row - origin];
    ++total;
}

int CGrowingLetters::CRowCounts::Quantile(rational quantile, int origin) const
{
    VEXO_ASSUME(total > 0);
    const int place = quantile.FloorOf(total);
    int passed = 0;
    // No end test is needed while the quantile is below 1, as place is then less than total.
    // Counts 1, 5, 3 with quantile 2/3 give place 6; passed runs 1, 6, 9 and stops at index 2.
    for (int index = 0;; ++index) {
        passed += counts[index];
        if (passed > place)
            return origin + index;
    }
}

int CGrowingLetters::CRowCounts::CountNear(int row, int origin) const
{
    int count = 0;
    for (int near = row - MaxLineShift; near <= row + MaxLineShift; ++near) {
        const int index = near - origin;
        // A row at the edge of the range has neighbours outside it, which hold no letters.
        if (index >= 0 && index < SizeOf(counts))
            count += counts[index];
    }
    return count;
}

} // namespace Paginax::LineLetters
