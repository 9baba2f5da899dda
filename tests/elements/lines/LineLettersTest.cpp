/*
 * Compares two ways to find the kernel of a piece of a line and to tell whether letters support
 * it: counts kept up while the piece grows by a word, and a plain reference that gathers all
 * letters again each time. The references here are slow and direct on purpose, as they define the
 * right answer. Hand-made lines cover the edge cases, then random ones cover mixtures of them.
 * Each line is grown from both ends and compared after every word, so a fault shows at the first
 * word that brings it out.
 */
#include "elements/lines/LineLetters.h"
#include "toolset/geometry/RectOf.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/objects/XObjectInfo.h>

#include <gmock/gmock.h>

#include <random>

namespace Paginax {
namespace {

using namespace testing;
using CWords = CArray<CPtr<const CWordFragment>>;

// The kernel by medians as the splitter took it, gathering the letters of the whole piece every time.
CSInterval kernelOfAllLetters(const CLineFragment& line)
{
    CArray<CSRect> letters;
    for (const auto& word : line.WordFragments()) {
        // A word without raster info stands in as one letter the size of its rectangle. The
        // support below skips such words instead.
        if (word->RasterInfo() == nullptr) {
            letters.push_back(word->Rect());
            continue;
        }
        for (const auto& component : word->RasterInfo()->Components()) {
            // Strictly more than a quarter: in a word 16 high, a component of 4 is left out here,
            // though the support below counts it. The two comparisons must stay different.
            if (component->Height() > rational(1, 4) * word->Height())
                letters.push_back(component->Rect());
        }
    }
    // The quantiles lean inwards, two thirds for the tops and one third for the bottoms. With no
    // letters at all, the edges of the line take their place.
    const CSInterval kernel(QuantileOf(letters, rational(2, 3), SideKey(SD_Top)).value_or(line.Top()),
        QuantileOf(letters, rational(1, 3), SideKey(SD_Bottom)).value_or(line.Bottom()));
    // A kernel that is tiny beside its line is given up for the full height. In the bracket case
    // below the letters give at most 8 rows, and as 80 is more than 32 the answer is 0 to 80.
    return line.Height() > 4 * kernel.Length() ? line.Rect().VertInterval() : kernel;
}

bool isSupportedByAllLetters(const CLineFragment& line, CSInterval kernel)
{
    CArray<CSRect> letters;
    for (const auto& word : line.WordFragments()) {
        if (word->RasterInfo() == nullptr)
            continue;
        for (const auto& component : word->RasterInfo()->Components()) {
            if (component->Height() >= rational(1, 4) * word->Height())
                letters.push_back(component->Rect());
        }
    }
    const auto countOnLine = [&](TSide side, int row) {
        // A letter counts if its edge is at most one row off. Three letters are needed at the top
        // and three at the bottom, not necessarily the same ones.
        return CountIf(letters, [&](const CSRect& letter) { return std::abs(letter.Side(side) - row) <= 1; });
    };
    return countOnLine(SD_Top, kernel.start) >= 3 && countOnLine(SD_Bottom, kernel.end) >= 3;
}

CPtr<CLineFragment> lineOf(const CWords& words)
{
    const auto line = MakeObject<CLineFragment>();
    for (const auto& word : words) {
        line->AddWordFragment(word);
        line->SetRect(line->Rect() | word->Rect());
    }
    return line;
}

CPtr<const CWordFragment> wordOf(const CSRect& rect, const std::vector<CSRect>& letters, bool hasInk)
{
    const auto word = MakeObject<CWordFragment>(rect, CQuality::BestQuality, CQuality::WorstQuality);
    // Without ink no raster info is set at all, which differs from info without components: in the
    // reference kernel the first counts as one letter, the second as none.
    if (hasInk) {
        const auto info = MakeObject<CRasterObjectInfo>();
        for (const CSRect& letter : letters)
            info->AccumulateRasterComponent(MakeObject<CRasterComponent>(letter));
        word->SetRasterInfo(info);
    }
    return word;
}

// Grows a piece word by word, as the splitter seeks a mismatch from either end, and compares what the counted letters
// say with what all the letters of the piece say, for the kernel by medians and for kernels on and off its lines.
void expectTheSameAsAllLetters(const CWords& words)
{
    const auto line = lineOf(words);
    for (const bool fromLeft : { true, false }) {
        CWords order = words;
        // From the right, words are ordered by their right edges, the last first. The sort is
        // stable, so words with equal edges keep their given order.
        std::ranges::stable_sort(order, {}, [&](const auto& word) { return fromLeft ? word->Left() : -word->Right(); });
        const auto piece = MakeObject<CLineFragment>();
        // Built from the whole line before any word is added, so every word added later belongs to
        // the line it knows.
        LineLetters::CGrowingLetters letters(*line);
        for (const auto& word : order) {
            piece->AddWordFragment(word);
            piece->SetRect(piece->Rect() | word->Rect());
            letters.Add(*word);
            const CSInterval kernel = kernelOfAllLetters(*piece);
            ASSERT_EQ(letters.KernelByMedians(piece->Rect()), kernel);
            ASSERT_EQ(LineLetters::KernelByMedians(*piece), kernel);
            // A negative shift widens the kernel at both ends and a positive one narrows it, which
            // tries rows on both sides of the tolerance of one.
            for (const int shift : { -3, -2, -1, 0, 1, 2 }) {
                const CSInterval shifted(kernel.start + shift, kernel.end - shift);
                ASSERT_EQ(letters.IsKernelSupported(shifted), isSupportedByAllLetters(*piece, shifted)) << shift;
                ASSERT_EQ(LineLetters::IsKernelSupported(*piece, shifted), isSupportedByAllLetters(*piece, shifted));
            }
        }
    }
}

TEST(LineLetters, ACountedPieceHasTheKernelAndTheSupportOfAllItsLetters)
{
    // Letters a quarter of their word's height and just above; a word without ink among inked ones; equal letters.
    const std::vector<CSRect> quarter{ { 10, 30, 14, 34 }, { 16, 22, 20, 38 }, { 22, 22, 26, 38 } };
    expectTheSameAsAllLetters({ wordOf({ 10, 22, 26, 38 }, quarter, true), wordOf({ 30, 20, 50, 40 }, {}, false),
        wordOf({ 54, 22, 70, 38 }, { { 54, 22, 58, 38 }, { 60, 22, 64, 38 }, { 66, 21, 70, 38 } }, true) });
    // Only words without ink; only ink too small to be letters; nothing at all.
    expectTheSameAsAllLetters({ wordOf({ 0, 0, 10, 10 }, {}, false), wordOf({ 12, 2, 20, 12 }, {}, false) });
    // The components are 2 and 3 high where more than 4 is needed, so the kernel falls back to the
    // line, 0 to 16.
    expectTheSameAsAllLetters({ wordOf({ 0, 0, 16, 16 }, { { 0, 7, 2, 9 }, { 4, 7, 6, 10 } }, true) });
    // No word is ever added, so this checks just that the counter can be built from an empty line.
    expectTheSameAsAllLetters({});
    // A tall bracket that makes the line far higher than its kernel.
    expectTheSameAsAllLetters({ wordOf({ 0, 0, 6, 80 }, { { 0, 0, 6, 80 } }, true),
        wordOf({ 8, 40, 30, 48 }, { { 8, 40, 12, 48 }, { 14, 41, 18, 48 }, { 20, 40, 24, 48 } }, true) });

    std::mt19937 random(20261229);
    const auto between = [&](int min, int max) { return std::uniform_int_distribution<int>(min, max)(random); };
    for (int round = 0; round < 300; ++round) {
        CWords words;
        const int base = between(10, 400);
        for (int left = between(0, 50), count = between(1, 30); count > 0; --count) {
            // Heights are multiples of 4, so that a quarter is a whole number and letters can hit
            // the limit exactly.
            const int height = between(1, 5) * 4;
            const int top = base + between(-6, 6);
            const int width = between(4, 40);
            std::vector<CSRect> letters;
            for (int x = left; x + 2 <= left + width; x += between(3, 8)) {
                // About a third of the letters are a quarter of the height or one pixel more: in a
                // word 12 high that is 3, which counts for the support alone, or 4, which counts
                // for the kernel too.
                const int letterHeight = between(0, 2) == 0 ? height / 4 + between(0, 1) : between(1, height);
                const int letterTop = top + between(0, height - letterHeight);
                letters.emplace_back(x, letterTop, x + 2, letterTop + letterHeight);
            }
            words.push_back(wordOf({ left, top, left + width, top + height }, letters, between(0, 5) != 0));
            // The next word may start up to 5 pixels before this one ends, so overlapping words
            // are tried as well.
            left += width + between(-5, 12);
        }
        expectTheSameAsAllLetters(words);
        // A fatal assertion leaves just the helper it stands in, so the loop has to look for it
        // and stop here.
        ASSERT_FALSE(HasFatalFailure()) << "round " << round;
    }
}

} // namespace
} // namespace Paginax
