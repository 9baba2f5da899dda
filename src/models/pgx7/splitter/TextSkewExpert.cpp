/*
 * Measures the slope of a block's text lines and turns the block level. Pairs of neighbouring
 * words vote in a histogram of slopes, each over a range of cells; the highest cell gives the
 * slope, which must then pass tests of support and size. The histogram is a member that is reset
 * for each block, so one expert can serve many blocks in turn. It has to be filled and integrated
 * before a peak is read from it.
 */
#include "models/pgx7/splitter/TextSkewExpert.h"

#include "models/pgx7/objects/ImageObjectLists.h"
#include "models/pgx7/splitter/TextRotator.h"
#include "toolset/ranges/Selection.h"

namespace Pgx7 {
namespace {

constexpr int slopeUnit = 1000;
// A smaller slope is noise, a larger one is not skew.
constexpr int minSlope = 3;
constexpr int maxSlope = 200;
// In line heights.
constexpr int minBlockWidth = 4;
// Few pairs are trusted only when they make up a good part of the block's words.
constexpr int minPairs = 5;
constexpr int surePairs = 15;
constexpr int maxFragmentsPerPair = 5;
// How well the edge of a word is known, in pixels.
constexpr int edgeError = 2;

// List order need not be reading order, so the objects that follow are searched for the smallest
// positive gap until one no longer shares rows with this word. Candidates at least twice as high,
// or at most half as high, are passed over.
const CImageObject* nextObjectInLine(const CImageObject& object)
{
    const CImageObject* nearest = nullptr;
    int nearestGap = std::numeric_limits<int>::max();
    for (const CImageObject* other = object.Next(); other != nullptr && other->OverlapsVertically(object.Rect());
         other = other->Next()) {
        const int gap = HorizontalGap(object.Rect(), other->Rect());
        if (other->HasAny(IOT_LINE_FRAGMENT) && other->Height() < 2 * object.Height()
            && object.Height() < 2 * other->Height() && gap > 0 && gap < nearestGap) {
            nearest = other;
            nearestGap = gap;
        }
    }
    return nearest;
}

bool isBodyWord(const CImageObject& object, const CRXYCBlock& block)
{
    return object.HasAny(IOT_LINE_FRAGMENT) && object.Height() <= 2 * block.LineHeight
        && block.LineHeight <= 2 * object.Height();
}

bool isCrossedBySeparator(const CSRect& rect, const CImageObjectList& separators)
{
    for (const CImageObject& separator : separators) {
        if (separator.Top() > rect.bottom)
            break;
        if (separator.HasAny(IOT_VERT_SEPARATOR) && separator.Overlaps(rect, -(rect.Height() / 4), 0))
            return true;
    }
    return false;
}

bool areOneSpaceApart(const CImageObject& first, const CImageObject& second, const CRXYCBlock& block)
{
    const int gap = HorizontalGap(first.Rect(), second.Rect());
    // With a space width of 12 the gap must be 3 to 12. Smaller gaps suggest pieces of one word,
    // larger ones a column or a table cell.
    return block.SpaceWidth <= 4 * gap && gap <= block.SpaceWidth
        && gap <= std::max(first.Rect().MaxDimension(), second.Rect().MaxDimension())
        && !isCrossedBySeparator(first.Rect() | second.Rect(), block.Separators);
}

// Marks where the pair's vote begins and ends; the histogram is integrated afterwards. Long pairs weigh more.
bool vote(const CImageObject& first, const CImageObject& second, CHistogram& votes)
{
    const auto penaltyOf = [](const CImageObject& word) {
        return word.HasAny(IOT_CAPITAL_LETTER_TEXT | IOT_LETTER) ? 1 : 0;
    };
    const CSRect both = first.Rect() | second.Rect();
    const int weight = CeilDiv(both.Width(), both.Height()) - penaltyOf(first) - penaltyOf(second);
    const int distance = (second.Left() + second.Right() - first.Left() - first.Right()) / 2;
    if (weight <= 0 || distance == 0)
        return false;

    // Words at 0 to 90 and 100 to 190, with equal tops and bottoms of 20 and 21, have weight 10
    // and distance 100. The slopes are 10 and 0 and the spread 2, so 10 is added at -2 and taken
    // off at 12. If the second word lies to the left, rise and distance both change sign and the
    // slope stays the same.
    const int bottomSlope = MulDivHalfAway(second.Bottom() - first.Bottom(), slopeUnit, distance);
    const int topSlope = MulDivHalfAway(second.Top() - first.Top(), slopeUnit, distance);
    const int spread = std::max(1, RoundDivHalfUp(edgeError * slopeUnit, std::abs(distance) * weight));
    votes.ClampedCell(std::min(bottomSlope, topSlope) - spread) += weight;
    votes.ClampedCell(std::max(bottomSlope, topSlope) + spread) -= weight;
    return true;
}

int leadersWidth(const CRXYCBlock& block)
{
    return Paginax::SumOf(block.Separators, [](const CImageObject& separator) {
        return separator.HasAny(IOT_DOTTED_SEPARATOR) && separator.Width() > separator.Height() ? separator.Width() : 0;
    });
}

} // namespace

// The range goes far beyond maxSlope, so steep votes mostly keep cells of their own and do not
// pile up at the limit.
CTextSkewExpert::CTextSkewExpert()
    : votes(-slopeUnit, slopeUnit)
{
}

void CTextSkewExpert::CorrectSkew(CRXYCBlock* block)
{
    CTextRotator::Rotate(block, { calculateHorizontalSkew(*block), slopeUnit });
}

// 0 unless the slope is both sure and large enough to matter.
int CTextSkewExpert::calculateHorizontalSkew(const CRXYCBlock& block)
{
    if (block.LineHeight <= 0 || block.Width() < minBlockWidth * block.LineHeight
        || leadersWidth(block) > 2 * block.Height())
        return 0;
    const int pairs = fillSkewHisto(block);
    // The -1 for source text is caught by the first test. Eight pairs are enough for up to 40
    // fragments; from 15 pairs on, the number of fragments no longer matters.
    if (pairs < minPairs
        || (pairs < surePairs && CalcChildsCount(block.Objects, IOT_LINE_FRAGMENT) > maxFragmentsPerPair * pairs))
        return 0;
    const int peak = votes[votes.FastMax(-slopeUnit, slopeUnit)];
    // The peak must gather enough of the votes. Where text width is 4 times text height, 20 pairs
    // need a peak of at least 20; a lower one means that the slopes are scattered.
    if (WideProduct(pairs, CalcChildsWidth(block.Objects, IOT_TEXT))
        > 4 * WideProduct(CalcChildsHeight(block.Objects, IOT_TEXT), peak))
        return 0;

    const int slope = calculateSkew();
    // The shift over the block's longer side must be visible: at slope 3 and line height 20, a
    // side of 1000 shifts by 3 and passes, while one of 600 shifts by 1 and is left alone.
    const int displacement = block.Rect().MaxDimension() * std::abs(slope) / slopeUnit;
    return minSlope <= std::abs(slope) && std::abs(slope) <= maxSlope
            && displacement > std::max(block.LineHeight / 8, edgeError)
        ? slope
        : 0;
}

// The number of pairs that voted; -1 for text of a source document, which is never skewed.
int CTextSkewExpert::fillSkewHisto(const CRXYCBlock& block)
{
    votes.Reset();
    int pairs = 0;
    for (const CImageObject& word : block.Objects) {
        if (word.HasAny(IOT_XTEXT_OBJECT))
            return -1;
        const CImageObject* next = isBodyWord(word, block) ? nextObjectInLine(word) : nullptr;
        if (next != nullptr && isBodyWord(*next, block) && areOneSpaceApart(word, *next, block)
            && vote(word, *next, votes))
            ++pairs;
    }
    votes.Integrate(-slopeUnit, slopeUnit);
    return pairs;
}

// Of equal peaks the one nearest to 0.
int CTextSkewExpert::calculateSkew() const
{
    // A top level from 3 to 7 gives 3, one from -9 to -4 gives -4, and one from -2 to 5 gives 0.
    const int leftmost = votes.LeftMax(-slopeUnit, slopeUnit);
    return leftmost >= 0 ? leftmost : std::min(votes.RightMax(-slopeUnit, slopeUnit), 0);
}

} // namespace Pgx7
