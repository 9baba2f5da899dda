// Whether a path really parts a column's text from an incut, judged by the nearest line on either side of it.
#include "elements/division/paths/FullIncutsPathFinder.h"

#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Points.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

// Next to something that is not text a border needs more than this share of the interline distance.
constexpr rational minNonTextDistance{ 2, 3 };

// A text word can fix a line when it is not tiny (in main kernel heights), or is good, or is long (in its own).
constexpr rational maxTinyKernelHeight{ 1, 2 };
constexpr CQuality maxUnsureTextQuality{ 682 };
constexpr int maxShortWordWidth = 3;
// Overlapping by more than this share, a text word widens the line. A word of the line has this share in its rows.
constexpr rational maxOffLineOverlap{ 1, 2 };
constexpr rational minShareInLine{ 3, 4 };

// A line of so many words may hold one doubtful word, and two.
constexpr int minWordsForOneDoubtful = 3;
constexpr int minWordsForTwoDoubtful = 5;
// A word below this in both qualities is a picture, when it is larger than any letter. In main kernel heights.
constexpr CQuality pictureQualityLimit{ 102 };
constexpr int maxLetterArea = 20;
constexpr rational maxLetterSize{ 15, 2 };
constexpr CQuality minTextLineQuality{ 409 };

// Kernels of different fonts differ by at least half of this. In points.
constexpr rational fontSizeStepInPuncts{ 3, 2 };
// A word of the same font, with ascenders and descenders, is at most so many kernels tall.
constexpr rational maxWordHeightInKernels{ 5, 2 };
// Farther than so many interline distances, a word cannot continue the column's paragraph.
constexpr int maxCloseDistance = 2;
// Headings are set looser than their size suggests.
constexpr rational largeTextSpacing{ 3, 2 };
// A gap counts as wider than expected from this share of the kernel, or of an inch, on.
constexpr rational gapTolerance{ 1, 20 };
constexpr rational minGapToleranceInInches{ 1, 100 };
// A gap of so many expected interline distances surely ends a paragraph.
constexpr rational minParagraphGap{ 3, 2 };

int calcWordsDistance(const TDivisionWords& upperWords, const TDivisionWords& lowerWords)
{
    return MinOf(lowerWords, &CDivisionWord::Top) - MaxOf(upperWords, &CDivisionWord::Bottom);
}

void addOnce(TDivisionWords& words, const CDivisionWord* word)
{
    if (!HasItem(words, word))
        words.push_back(word);
}

} // namespace

struct CFullIncutsPathFinder::CLineStatistics {
    int Height;
    CSInterval Kernel;
};

std::optional<CFullIncutsPathFinder::CAcceptance> CFullIncutsPathFinder::checkHorzFullIncutPath(
    const TDivisionPath& path) const
{
    VEXO_ASSUME(!path.empty());
    TDivisionWords columnWords;
    TDivisionWords incutWords;
    if (!fillIncutAndColumnWords(path, columnWords, incutWords))
        return std::nullopt;
    filterNonFirstLineWords(columnWords, !params.IsUpperPath);
    if (incutWords.empty() || columnWords.empty())
        return std::nullopt;

    const int distance =
        params.IsUpperPath ? calcWordsDistance(columnWords, incutWords) : calcWordsDistance(incutWords, columnWords);
    if (distance < 0)
        return std::nullopt;

    TBorderVerdict verdict = BV_Rejected;
    if (isTextWords(columnWords))
        verdict = checkTextHorzFullIncut(columnWords, incutWords);
    else if (distance > minNonTextDistance * params.InterlineDistance)
        verdict = BV_Possible;
    if (verdict == BV_Rejected)
        return std::nullopt;
    return CAcceptance{ .IsSure = verdict == BV_Sure, .Distance = distance };
}

// False when the path passes between words with common rows.
bool CFullIncutsPathFinder::fillIncutAndColumnWords(
    const TDivisionPath& path, TDivisionWords& columnWords, TDivisionWords& incutWords) const
{
    for (const CDivisionGraphEdge* edge : path) {
        if (edge->WordsShareRows())
            return false;
        if (edge->WordsShareColumns()) {
            addOnce(params.IsUpperPath ? columnWords : incutWords, edge->UpperWord());
            addOnce(params.IsUpperPath ? incutWords : columnWords, edge->LowerWord());
        }
    }
    return true;
}

const CDivisionWord* CFullIncutsPathFinder::getSureTextWord(const TDivisionWords& words, bool fromTop) const
{
    const TDivisionWords candidates = Filtered(words, [&](const CDivisionWord* word) {
        return word->IsText()
            && (word->KernelHeight() > maxTinyKernelHeight * params.KernelHeight
                || word->TextQuality() > maxUnsureTextQuality
                || word->Width() > maxShortWordWidth * word->KernelHeight());
    });
    return fromTop ? LeastBy(candidates, &CDivisionWord::Top) : BestBy(candidates, &CDivisionWord::Bottom);
}

// Keeps the topmost or the lowest text line.
void CFullIncutsPathFinder::filterNonFirstLineWords(TDivisionWords& words, bool fromTop) const
{
    const CDivisionWord* sureWord = getSureTextWord(words, fromTop);
    if (sureWord == nullptr) {
        words.clear();
        return;
    }
    CSInterval line = sureWord->Rows();
    for (const CDivisionWord* word : words) {
        if (word->IsText() && line.Overlap(word->Rows()) > maxOffLineOverlap * std::min(line.Length(), word->Height()))
            line |= word->Rows();
    }
    std::erase_if(
        words, [&](const CDivisionWord* word) { return line.Overlap(word->Rows()) < minShareInLine * word->Height(); });
}

bool CFullIncutsPathFinder::isTextWords(const TDivisionWords& words) const
{
    VEXO_ASSUME(!words.empty());
    const auto isPicture = [&](const CDivisionWord* word) {
        return std::max(word->TextQuality(), word->PunctuationQuality()) < pictureQualityLimit
            && (word->Area() > maxLetterArea * Square(params.KernelHeight)
                || word->Rect().MaxDimension() > maxLetterSize.TruncOf(params.KernelHeight));
    };
    const TDivisionWords doubtful =
        Filtered(words, [&](const CDivisionWord* word) { return word->IsMassiveNonText(params.KernelHeight); });
    const int maxDoubtfulCount = (SizeOf(words) >= minWordsForOneDoubtful) + (SizeOf(words) >= minWordsForTwoDoubtful);
    if (SizeOf(doubtful) > maxDoubtfulCount || std::ranges::any_of(doubtful, isPicture))
        return false;
    return CQuality::CombineQualities(QualityPiecesOf(words, &CDivisionWord::TextQuality, &CDivisionWord::Area))
        >= minTextLineQuality;
}

CFullIncutsPathFinder::TBorderVerdict CFullIncutsPathFinder::checkTextHorzFullIncut(
    const TDivisionWords& columnWords, const TDivisionWords& incutWords) const
{
    const CLineStatistics columnLine = calcLineStatistics(columnWords);
    TDivisionWords closeWords = fillVerticallyCloseWords(incutWords, columnLine);
    filterNonFirstLineWords(closeWords, params.IsUpperPath);
    const TBorderVerdict verdict =
        closeWords.empty() ? BV_Sure : checkParagraphBreak(columnLine, calcLineStatistics(closeWords));

    // A line of small print may be the incut's own caption.
    const bool isSmallPrint = !isLineHeightsFraud() && 2 * (params.KernelHeight - columnLine.Height) > fontSizeStep();
    return isSmallPrint ? std::min(verdict, BV_Possible) : verdict;
}

// Without text words the height is -1 and the kernel empty.
CFullIncutsPathFinder::CLineStatistics CFullIncutsPathFinder::calcLineStatistics(const TDivisionWords& words)
{
    const TDivisionWords textWords = Filtered(words, [](const CDivisionWord* word) {
        return word->TextQuality() >= CDivisionWord::LikelyQuality
            && word->PunctuationQuality() <= CDivisionWord::LikelyQuality;
    });
    const auto medianOf = [&](auto measure) { return WeightedMedianOf(textWords, measure, &CDivisionWord::Width); };
    return { medianOf(&CDivisionWord::KernelHeight).value_or(-1),
        { medianOf(&CDivisionWord::UpperLine).value_or(0), medianOf(&CDivisionWord::BaseLine).value_or(0) } };
}

// The words that could continue the line's paragraph.
TDivisionWords CFullIncutsPathFinder::fillVerticallyCloseWords(
    const TDivisionWords& words, const CLineStatistics& line) const
{
    const int minHeight = line.Height - fontSizeStep();
    const int maxHeight = maxWordHeightInKernels.TruncOf(line.Height) + fontSizeStep();
    const int maxDifference =
        maxCloseDistance * MulDivTrunc(params.InterlineDistance, line.Height, params.KernelHeight);
    return Filtered(words, [&](const CDivisionWord* word) {
        // Above the line the difference is negative, so every word there is close.
        const int difference = params.IsUpperPath ? word->Top() - line.Kernel.end : word->Bottom() - line.Kernel.start;
        return word->IsText() && minHeight <= word->Height() && word->Height() <= maxHeight
            && difference <= maxDifference;
    });
}

CFullIncutsPathFinder::TBorderVerdict CFullIncutsPathFinder::checkParagraphBreak(
    const CLineStatistics& first, const CLineStatistics& second) const
{
    if (2 * std::abs(first.Height - second.Height) >= fontSizeStep())
        return BV_Sure;

    rational expectedGap(WideProduct(params.InterlineDistance, first.Height + second.Height), 2 * params.KernelHeight);
    if (2 * (std::max(first.Height, second.Height) - params.KernelHeight) > fontSizeStep())
        expectedGap *= largeTextSpacing;

    VEXO_ASSUME(!first.Kernel.IsEmpty() && !second.Kernel.IsEmpty());
    const int gap = first.Kernel.Gap(second.Kernel);
    if (gap - expectedGap < std::max(gapTolerance * first.Height, minGapToleranceInInches * params.Resolution))
        return BV_Rejected;
    return gap >= minParagraphGap * expectedGap ? BV_Sure : BV_Possible;
}

// Arabic kernels vary too much to tell the size of the font.
bool CFullIncutsPathFinder::isLineHeightsFraud() const
{
    return Folimar::IsArabic(params.TextGraphicsType);
}

int CFullIncutsPathFinder::fontSizeStep() const
{
    return FromPunctsToPixels(fontSizeStepInPuncts, params.Resolution);
}

} // namespace Paginax
