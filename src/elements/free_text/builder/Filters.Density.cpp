#include "elements/free_text/builder/Filters.h"

#include "toolset/geometry/RectOf.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax::FreeText {
namespace {

using CWords = CArray<const CWordFragment*>;
using CLetters = CArray<const CRasterComponent*>;

// A sparse block is at least this many times larger than its letters' rectangles, and than their ink.
constexpr int minAreaPerLettersArea = 5;
constexpr int minAreaPerInk = 10;
// A square of the line height holds this many times the ink of a heavy letter, and of a big one.
constexpr int squarePerHeavyLetter = 5;
constexpr int squarePerBigLetter = 10;
// So many big letters are text, aligned or not.
constexpr int manyBigLetters = 9;
// A letter has at least this many times the ink of a speck beside it.
constexpr int letterInkPerSpeck = 7;
// The specks add less than this share to the height of its block.
constexpr rational maxSpecksHeight{ 1, 5 };
// In line heights: a big letter is higher than the first, a big word than the second.
constexpr rational minBigLetterHeight{ 1, 2 };
constexpr rational minBigWordHeight{ 1, 3 };
// A word that may be one letter is less than this many times wider than high.
constexpr int maxBigWordElongation = 2;
// Letters of one size differ by this share of their height.
constexpr rational letterHeightNoise{ 1, 10 };
// Lines that could confirm a lone letter are sought this many of its block's sizes around.
constexpr int neighbourhoodSize = 4;

CWords wordsOf(const CTextBlock& block)
{
    CWords words;
    for (const CLineFragment* fragment : block.Fragments())
        AppendArray(fragment->WordFragments(), words);
    return words;
}

bool isSparse(const CLetters& letters, int64_t blockArea, int lineHeight)
{
    const auto inkOf = [](const CRasterComponent* letter) -> int64_t { return letter->BlackPixelsCount(); };
    return minAreaPerLettersArea * SumOf(letters, AreaOf) <= blockArea
        && minAreaPerInk * SumOf(letters, inkOf) <= blockArea
        && squarePerHeavyLetter * MaxOf(letters, inkOf, 0) <= Square(lineHeight);
}

// Two of the pieces have their tops and their bottoms within the tolerance that the taller one is given.
template<class Pieces, class Tolerance>
bool hasAlignedPair(const Pieces& pieces, Tolerance toleranceOfHeight)
{
    for (int i = 0; i < SizeOf(pieces); ++i) {
        for (int j = 0; j < i; ++j) {
            const int tolerance = toleranceOfHeight(std::max(pieces[i]->Height(), pieces[j]->Height()));
            if (std::abs(pieces[i]->Top() - pieces[j]->Top()) <= tolerance
                && std::abs(pieces[i]->Bottom() - pieces[j]->Bottom()) <= tolerance)
                return true;
        }
    }
    return false;
}

bool seemsToBeLetterWithGarbage(const CTextBlock& block, const CWordFragment& letter)
{
    if (block.Height() - letter.Height() >= maxSpecksHeight.TruncOf(block.Height()) || letter.RasterInfo() == nullptr)
        return false;
    const auto isSpeck = [&](const CRasterComponent* piece) {
        return letterInkPerSpeck * piece->BlackPixelsCount() <= letter.RasterInfo()->BlackPixelsCount();
    };
    return std::ranges::all_of(wordsOf(block), [&](const CWordFragment* word) {
        return word == &letter
            || (word->RasterInfo() != nullptr && std::ranges::all_of(word->RasterInfo()->Components(), isSpeck));
    });
}

// A line nearby is set in the size of the word, or of the block's only big letter.
bool isConfirmedByNeighbours(
    const CContext& context, const CTextBlock& block, const CWordFragment& word, const CLetters& bigLetters)
{
    const int tolerance = std::max(letterHeightNoise.TruncOf(word.Height()), context.ScanNoise());
    const CSRect around = block.Rect().Inflated(neighbourhoodSize * block.Width(), neighbourhoodSize * block.Height());
    return std::ranges::any_of(context.getLines(around), [&](const CLineFragment* line) {
        if (line->Overlaps(block))
            return false;
        const auto isGood = [](const CWordFragment* other) { return other->TextQuality() >= goodTextQuality; };
        const std::optional<int> height = MedianOf(Filtered(line->WordFragments(), isGood), HeightOf);
        return height
            && (std::abs(*height - word.Height()) < tolerance
                || (SizeOf(bigLetters) == 1 && std::abs(*height - bigLetters.front()->Height()) < tolerance));
    });
}

} // namespace

bool shouldFilterByDensity(const CContext& context, const CTextBlock& block)
{
    const int lineHeight = context.goodTextLineHeight;
    VEXO_ASSUME(lineHeight != -1);
    if (block.GetTextQuality() > goodTextQuality)
        return false;

    const CWords words = wordsOf(block);
    CLetters letters;
    for (const CWordFragment* word : words) {
        if (word->TextQuality() > goodTextQuality || word->RasterInfo() == nullptr)
            return false;
        AppendArray(word->RasterInfo()->Components(), letters);
    }
    if (!isSparse(letters, block.Area(), lineHeight))
        return false;

    const int tolerance = context.EdgeTolerance();
    const CLetters bigLetters = Filtered(letters, [&](const CRasterComponent* letter) {
        return letter->Height() > minBigLetterHeight * lineHeight
            && WideProduct(squarePerBigLetter, letter->BlackPixelsCount()) > Square(lineHeight);
    });
    if (SizeOf(bigLetters) >= manyBigLetters || hasAlignedPair(bigLetters, [&](int height) {
            return std::max(tolerance, letterHeightNoise.TruncOf(height));
        }))
        return false;

    const CWords bigWords = Filtered(words, [&](const CWordFragment* word) {
        return word->TextQuality() == goodTextQuality && word->Height() > minBigWordHeight * lineHeight
            && word->Width() < maxBigWordElongation * word->Height();
    });
    if (SizeOf(bigWords) != 1)
        return !hasAlignedPair(bigWords, [&](int) { return tolerance; });
    return !seemsToBeLetterWithGarbage(block, *bigWords.front())
        || !isConfirmedByNeighbours(context, block, *bigWords.front(), bigLetters);
}

} // namespace Paginax::FreeText
