// Which side of a path is the incut's, and whether the two sides look like an incut beside main text.
#include "elements/division/paths/PartialIncutsPathFinder.h"

#include "elements/division/graph/AdjacencyPenalties.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

// Lengths are in kernel heights of the main text unless stated otherwise.

// A path may have so many doubtful edges, and so many words beside it that are no main text.
constexpr int maxDoubtCount = 2;

struct CPenaltyLimits {
    int MaxHarmless;
    int MaxDoubtful;
};
constexpr CPenaltyLimits usualPenaltyLimits{ 120, 200 };
// Large words on the text's side may be a heading that goes on in the incut.
constexpr CPenaltyLimits largeWordPenaltyLimits{ 72, 100 };
constexpr int maxUsualKernelHeight = 2;

// Non-text this close to the incut belongs to it; up to the second distance a piece of moderate height may.
constexpr rational minNonTextGap{ 3, 2 };
constexpr int minHarmlessNonTextGap = 3;
constexpr int maxDoubtfulNonTextHeight = 3;

// Taller words are no main text. Beside text taller than the second limit there is no incut at all.
constexpr rational maxMainKernelHeight{ 5, 2 };
constexpr int maxTextKernelHeight = 4;

// A word speaks for its line when it is large (in square kernel heights), good or long (in its own heights).
constexpr rational minRepresentativeArea{ 3, 2 };
constexpr CQuality maxUnrepresentativeQuality{ 818 };
constexpr int minRepresentativeAspect = 3;
// Otherwise a close neighbour does that is fair text and either several times larger or good.
constexpr int maxCloseWordGap = 2;
constexpr CQuality substitutePunctuationLimit{ 102 };
constexpr CQuality minSubstituteQuality{ 409 };
constexpr CQuality minSureSubstituteQuality{ 820 };
constexpr int substituteAreaRatio = 3;

// A word weighs as many letters as it is long, up to this.
constexpr int maxWordWeight = 10;
constexpr rational maxMainTextHeightRatio{ 3, 2 };

// A word stands out from the text beside it by this factor in height, or by this gap in the text's kernel heights.
constexpr rational incutHeightRatio{ 5, 2 };
constexpr int maxInlineGap = 2;

// For words with common rows. Where their rectangles overlap, the first row with pixels of both decides.
bool standsLeftOf(const CDivisionWord& first, const CDivisionWord& second)
{
    if (ShareColumns(first, second)) {
        const auto firstRegion = first.GetRegion();
        const auto secondRegion = second.GetRegion();
        const CSInterval band = first.Rows() & second.Rows();
        VEXO_ASSUME(!band.IsEmpty());
        for (int y = band.start; y < band.end; ++y) {
            const auto firstRuns = firstRegion->GetRuns(y);
            const auto secondRuns = secondRegion->GetRuns(y);
            if (!firstRuns.empty() && !secondRuns.empty())
                return firstRuns.front().Start < secondRuns.front().Start;
        }
    }
    return first.Left() < second.Left();
}

// The edge's first word if the set has it, else its second.
const CDivisionWord* wordInSet(const CDivisionGraphEdge& edge, const std::unordered_set<const CDivisionWord*>& words)
{
    return words.contains(edge.FirstWord()) ? edge.FirstWord() : edge.SecondWord();
}

} // namespace

// Between words with common rows the page tells the sides; between others, the direction of travel.
const CDivisionWord* CPartialIncutsPathFinder::defineIncutWord(const CDivisionGraphEdge& edge) const
{
    const CSize step = CPoint(edge.Target()->Point()) - CPoint(edge.Source()->Point());
    const CDivisionWord* onRightSide = nullptr;
    if (edge.WordsShareRows())
        onRightSide = standsLeftOf(*edge.FirstWord(), *edge.SecondWord()) ? edge.SecondWord() : edge.FirstWord();
    else if (!edge.WordsShareColumns() && std::abs(step.cx) <= std::abs(step.cy))
        onRightSide = step.cy > 0 ? edge.RightWord() : edge.LeftWord();
    else
        onRightSide = step.cx >= 0 ? edge.UpperWord() : edge.LowerWord();
    return incutOnRight ? onRightSide : edge.OtherWord(onRightSide);
}

CPartialIncutsPathFinder::CPathWords CPartialIncutsPathFinder::defineIncutPathWords(const TDivisionPath& path) const
{
    CPathWords words;
    for (const CDivisionGraphEdge* edge : path) {
        const CDivisionWord* incutWord = defineIncutWord(*edge);
        words.Incut.insert(incutWord);
        words.Text.insert(edge->OtherWord(incutWord));
    }
    return words;
}

bool CPartialIncutsPathFinder::isPossibleIncut(const TDivisionPath& path, TStrictness strictness) const
{
    if (path.empty())
        return false;
    const CPathWords words = defineIncutPathWords(path);
    const auto penalizedCount = countPenalizedEdges(path, words.Incut, strictness);
    if (!penalizedCount || *penalizedCount > maxDoubtCount)
        return false;
    if (strictness == S_Lenient)
        return true;

    if (std::ranges::any_of(words.Incut, [&](const CDivisionWord* word) { return words.Text.contains(word); }))
        return false;
    const auto nonTextCount = countNonTextEdges(path, words.Incut);
    return nonTextCount && *penalizedCount + *nonTextCount <= maxDoubtCount
        && isPossibleIncutByTextWords(path, words.Text);
}

std::optional<int> CPartialIncutsPathFinder::countPenalizedEdges(
    const TDivisionPath& path, const TWordSet& incutWords, TStrictness strictness) const
{
    int count = 0;
    for (const CDivisionGraphEdge* edge : path) {
        const CDivisionWord* textWord = edge->OtherWord(wordInSet(*edge, incutWords));
        const bool isLarge = textWord->KernelHeight() > maxUsualKernelHeight * kernelHeight;
        const CPenaltyLimits limits = strictness == S_Strict && isLarge ? largeWordPenaltyLimits : usualPenaltyLimits;
        if (edge->MaxRelativePenalty() > limits.MaxDoubtful)
            return std::nullopt;
        if (edge->MaxRelativePenalty() > limits.MaxHarmless)
            ++count;
    }
    return count;
}

std::optional<int> CPartialIncutsPathFinder::countNonTextEdges(
    const TDivisionPath& path, const TWordSet& incutWords) const
{
    int count = 0;
    for (const CDivisionGraphEdge* edge : path) {
        const CDivisionWord* incutWord = wordInSet(*edge, incutWords);
        const CDivisionWord* textWord = edge->OtherWord(incutWord);
        if (!textWord->IsMassiveNonText(kernelHeight))
            continue;
        const int gap = WordsGap(*textWord, *incutWord);
        if (gap < minNonTextGap.TruncOf(kernelHeight))
            return std::nullopt;
        if (gap < minHarmlessNonTextGap * kernelHeight
            && textWord->KernelHeight() <= maxDoubtfulNonTextHeight * kernelHeight)
            ++count;
    }
    return count;
}

int CPartialIncutsPathFinder::countBigNonTextWords(const TWordSet& words) const
{
    return CountIf(
        words, [&](const CDivisionWord* word) { return word->IsNonText() && word->Height() > kernelHeight; });
}

bool CPartialIncutsPathFinder::isPossibleIncutByTextWords(const TDivisionPath& path, const TWordSet& textWords) const
{
    const int nonTextCount = countBigNonTextWords(textWords);
    TDivisionWords facingWords = defineHorzTextWords(path, textWords);
    if (nonTextCount > maxDoubtCount || facingWords.empty())
        return false;

    refineTextWords(facingWords, incutOnRight ? SD_Left : SD_Right);
    const TDivisionWords tallWords = ExtractIf(facingWords,
        [&](const CDivisionWord* word) { return word->KernelHeight() > maxMainKernelHeight.TruncOf(kernelHeight); });
    const bool hasHugeText = std::ranges::any_of(tallWords, [&](const CDivisionWord* word) {
        return word->Source() == CDivisionWord::WS_Text && word->KernelHeight() > maxTextKernelHeight * kernelHeight;
    });
    return !hasHugeText && SizeOf(tallWords) + nonTextCount <= maxDoubtCount && areMainTextLikeWords(facingWords);
}

// The words on the text's side in the rows where the two sides stand next to each other.
TDivisionWords CPartialIncutsPathFinder::defineHorzTextWords(const TDivisionPath& path, const TWordSet& textWords)
{
    CSInterval band;
    for (const CDivisionGraphEdge* edge : path) {
        if (edge->WordsShareRows())
            band |= wordInSet(*edge, textWords)->Rows();
    }
    TDivisionWords words;
    for (const CDivisionGraphEdge* edge : path) {
        const CDivisionWord* word = wordInSet(*edge, textWords);
        if (band.Overlap(word->Rows()) > 0 && !HasItem(words, word))
            words.push_back(word);
    }
    return words;
}

// Replaces the crumbs at the ends of lines with the lines themselves.
void CPartialIncutsPathFinder::refineTextWords(TDivisionWords& words, TSide textSide) const
{
    for (const CDivisionWord*& word : words) {
        const bool isLong = word->Width() >= minRepresentativeAspect * word->Height()
            && word->PunctuationQuality() <= CDivisionWord::LikelyQuality;
        if (isLong || word->Area() >= minRepresentativeArea.CeilOf(Square(kernelHeight))
            || word->TextQuality() > maxUnrepresentativeQuality)
            continue;
        const CDivisionWord* neighbour = BestBy(getCloseWordsFromSide(*word, textSide),
            [&](const CDivisionWord* other) { return other->Rows().Overlap(word->Rows()); });
        if (neighbour != nullptr && neighbour->PunctuationQuality() < substitutePunctuationLimit
            && neighbour->TextQuality() >= minSubstituteQuality
            && (neighbour->Area() > substituteAreaRatio * word->Area()
                || neighbour->TextQuality() >= minSureSubstituteQuality))
            word = neighbour;
    }
}

TDivisionWords CPartialIncutsPathFinder::getCloseWordsFromSide(const CDivisionWord& word, TSide side) const
{
    return Filtered(adjacencyGraph.GetAdjacentWords(&word), [&](const CDivisionWord* other) {
        const int gap = GapBeyond(word.Rect(), side, other->Rect());
        return ShareRows(word, *other) && 0 <= gap && gap <= maxCloseWordGap * kernelHeight;
    });
}

bool CPartialIncutsPathFinder::areMainTextLikeWords(const TDivisionWords& words) const
{
    const int tolerance = KernelHeightTolerance(kernelHeight, objects.Resolution());
    const bool hasMainHeight = std::ranges::any_of(
        words, [&](const CDivisionWord* word) { return std::abs(word->KernelHeight() - kernelHeight) < tolerance; });
    const auto medianHeight = WeightedMedianOf(Filtered(words, &CDivisionWord::IsText), &CDivisionWord::KernelHeight,
        [](const CDivisionWord* word) { return std::clamp(word->Width() / word->Height(), 1, maxWordWeight); });
    return hasMainHeight && medianHeight && AreWithinRatio(*medianHeight, kernelHeight, maxMainTextHeightRatio);
}

bool CPartialIncutsPathFinder::looksLikeIncutAndTextWords(
    const CDivisionWord& incutWord, const CDivisionWord& textWord) const
{
    VEXO_ASSUME(ShareRows(incutWord, textWord));
    const int textHeight = textWord.KernelHeight();
    if (textHeight > maxMainKernelHeight * kernelHeight)
        return false;
    const bool isPicture = incutWord.IsNonText() && incutWord.Rect().MinDimension() > kernelHeight;
    const bool isMuchTaller = !textWord.IsPunctuation() && incutWord.KernelHeight() > incutHeightRatio * textHeight;
    const bool isDetachedNonText = incutWord.TextQuality() < CDivisionWord::MinPossibleTextQuality
        && HorizontalGap(incutWord.Rect(), textWord.Rect()) > maxInlineGap * textHeight;
    return isPicture || isMuchTaller || isDetachedNonText || HasVertSeparatorBetween(objects, incutWord, textWord);
}

} // namespace Paginax
