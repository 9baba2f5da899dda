#include "platform/extraction/page/Words.h"
#include "platform/extraction/page/Glyphs.h"
#include "platform/extraction/page/ink/Quantile.h"

#include <paginax/platform/base/Rounding.h>

namespace Paginax::Extraction {
namespace {

// Beside the word's tallest glyph, a letter has at least this share of its height.
constexpr double minLetterHeight = 0.48;
// Letters stand on one line when their feet differ by no more than this share of the word's height.
constexpr double baseLineTolerance = 0.1;
// Descenders hang below the base line, so it lies among the higher feet.
constexpr double baseLineQuantile = 0.34;
constexpr double upperLineQuantile = 0.75;
// A word of capitals has nothing that rises above them.
constexpr double maxCapitalRise = 0.15;
// Without ascenders to tell, letters above this many text heights are taken for capitals.
constexpr double minCapitalHeight = 0.95;
// A blob this much wider than high is several letters that touch.
constexpr double minTouchingLettersAspect = 1.5;
constexpr int minSureLetters = 3;
constexpr double minSureAspect = 1.5;
constexpr CPoints minSureHeight = 3_pt;
// Letters have thin strokes, and more than one in most rows.
constexpr double minSureStrokesPerLetter = 1.15;
constexpr double maxSureFill = 0.65;

// The band of the small letters that stand on the base line.
CInterval findKernel(std::span<const CRect> letters, int tolerance)
{
    std::vector<int> values;
    for (const CRect& letter : letters)
        values.push_back(letter.bottom);
    const int baseLine = Quantile(values, baseLineQuantile);
    values.clear();
    for (const CRect& letter : letters) {
        if (letter.bottom >= baseLine - tolerance && letter.top < baseLine)
            values.push_back(-letter.top);
    }
    return { -Quantile(values, 1 - upperLineQuantile), baseLine };
}

} // namespace

CWord DescribeWord(std::span<const CBlob> blobs, std::vector<int> members, const CWordStyle& style)
{
    CWord word{ .blobs = std::move(members) };
    CBlob whole;
    int tallest = 0;
    for (const int number : word.blobs) {
        whole.rect |= blobs[number].rect;
        whole.statistics += blobs[number].statistics;
        tallest = std::max(tallest, blobs[number].Height());
    }
    word.rect = whole.rect;

    std::vector<CRect> letters;
    int letterCount = 0;
    for (const int number : word.blobs) {
        const CBlob& blob = blobs[number];
        if (blob.Height() >= tallest * minLetterHeight && !IsMark(blob, style.scale)) {
            letters.push_back(blob.rect);
            letterCount +=
                blob.Width() < blob.Height() * minTouchingLettersAspect ? 1 : blob.Width() / blob.Height() + 1;
        }
    }
    if (letters.empty()) {
        word.wordClass = WC_Mark;
        return word;
    }

    const int height = word.rect.Height();
    if (style.isHieroglyphic) {
        letterCount = RoundDivHalfUp(word.rect.Width(), height);
        word.kernel = word.rect.VertInterval();
        word.isClean = 3 * tallest >= 2 * height;
    } else {
        const int tolerance = static_cast<int>(height * baseLineTolerance) + 1;
        const CInterval kernel = findKernel(letters, tolerance);
        const auto standingCount = std::ranges::count_if(letters, [&](const CRect& letter) {
            return std::abs(letter.bottom - kernel.end) <= tolerance
                || std::abs(letter.top - kernel.start) <= tolerance;
        });
        word.isClean = 2 * standingCount >= std::ssize(letters) && 3 * kernel.Length() > height;
        // Letters that touch hide where the small ones end.
        if (word.isClean && letters.size() > 1 && letterCount < 2 * std::ssize(letters))
            word.kernel = kernel;
        word.isCapital = kernel.start - UnionOfRects(letters).top <= kernel.Length() * maxCapitalRise
            && kernel.Length() > style.scale.textHeight * minCapitalHeight;
    }
    word.wordClass = letterCount > 1 ? WC_Word : WC_Letter;
    word.isSureText = word.isClean && letterCount >= minSureLetters && word.rect.Width() >= height * minSureAspect
        && tallest >= style.scale(minSureHeight) && whole.Fill() <= maxSureFill && word.blobs.size() > 1
        && whole.statistics.horizontalRuns
            >= minSureStrokesPerLetter * letterCount * std::max(word.kernel.Length(), height / 2);
    return word;
}

} // namespace Paginax::Extraction
