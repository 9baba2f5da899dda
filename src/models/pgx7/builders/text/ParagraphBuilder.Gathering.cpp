// Gathers the two rows around a seed.
#include "models/pgx7/builders/text/ParagraphBuilder.h"

#include "models/pgx7/builders/text/ParagraphBuilder.Rows.h"

namespace Pgx7 {
namespace {

using namespace Rows;
using Paginax::HasItem;

// A piece so many line heights wide is a true line: no row beyond it is the next one.
constexpr int minFullLineWidth = 4;
// So many words show the space of their row, which is later never taken for more than this times a gap.
constexpr int minSpacedWords = 3;
constexpr rational spaceFactor{ 14, 10 };
// The scale on which likeness is measured.
constexpr int fullLikeness = 256;

// The middles of the facing rows of two groups, specks aside.
struct CFacingRows {
    int Height;
    // These are the results for a row without solid pieces. The pitch then becomes very large, at
    // most 65535, whereas the limits of int would overflow in the subtraction.
    int UpperCenter = INT16_MIN;
    int LowerCenter = INT16_MAX;

    CFacingRows(const CArray<CImageObject*>& upper, const CArray<CImageObject*>& lower)
        : Height(std::min(MeanHeight(upper), MeanHeight(lower)))
    {
        // With a height of 30, a piece counts if it is over 60 wide or over 15 high, so dots and
        // stray marks do not shift the centres.
        const auto isSolid = [&](const CImageObject* piece) {
            return piece->Width() > 2 * Height || piece->Height() > Height / 2;
        };
        // The lowest last row above and the highest first row below are the two that face each
        // other. Callers make sure that neither group is empty.
        UpperCenter = Paginax::MaxOf(upper | std::views::filter(isSolid), LastRowCenter, UpperCenter);
        LowerCenter = Paginax::MinOf(lower | std::views::filter(isSolid), FirstRowCenter, LowerCenter);
    }

    int Pitch() const { return LowerCenter - UpperCenter; }
};

// Lowers the gap to the least between two pieces, and counts those of a word's shape. False if one is a paragraph.
bool getLocalParams(const CArray<CImageObject*>& group, int& leastGap, int& wordCount)
{
    for (auto piece = group.begin(); piece != group.end(); ++piece) {
        // The comparison adds 0 or 1. At a height of 30, widths from 121 to 479 count as words;
        // shorter pieces may be single letters, longer ones whole lines.
        wordCount += 4 * (*piece)->Height() < (*piece)->Width() && (*piece)->Width() < 16 * (*piece)->Height();
        for (auto other = piece + 1; other != group.end(); ++other) {
            // All pairs are compared because the group is not sorted yet. Overlapping or touching
            // pieces have no positive gap and say nothing about the space.
            if (const int gap = Distance(**piece, **other, AX_Horizontal); gap > 0)
                leastGap = std::min(leastGap, gap);
        }
    }
    return std::ranges::none_of(group, IsParagraph);
}

int likeness(__int128_t first, __int128_t second)
{
    // The 1 added to both sides avoids a division by zero. Measures of 100 and 50 give 256 * 51 /
    // 101 = 129.
    return static_cast<int>(fullLikeness * (std::min(first, second) + 1) / (std::max(first, second) + 1));
}

bool isTallParagraph(const CImageObject& object)
{
    // With a line height of 30 this means more than 240 high, and higher than wide.
    return IsParagraph(&object) && object.Height() > 8 * LineHeightOf(&object) && object.Height() > object.Width();
}

// Whether the gap is below the distance, cut down as far as by half for pieces whose strokes differ.
bool overlapsHorizontally(const CImageObject& first, const CImageObject& second, int distance)
{
    const int gap = Distance(first, second, AX_Horizontal);
    // The distance is only lowered from here on, so a gap that fails now would fail later too.
    if (gap >= distance)
        return false;
    // A separator has to share columns with the piece; being near is not enough.
    if (IsEitherSeparator(first, second))
        return gap < 0;
    if (isTallParagraph(first) || isTallParagraph(second) || !AgreeIn(first, second, IOT_TEXT_IN_PICTURE))
        distance = 2 * distance / 3;
    const int runs = likeness(first.MeanRunLength(), second.MeanRunLength());
    // Cross products compare the horizontal runs per length of the two without a division.
    const int density = likeness(WideProduct(first.Rect().MaxDimension(), second.HorzRunCount),
        WideProduct(second.Rect().MaxDimension(), first.HorzRunCount));
    // The likenesses are multiplied, so differences in both add up. A distance of 40 stays 40 for
    // equal strokes; with both at 128 the factor is (64 + 256) / 2 = 160 and the distance 25.
    return gap < (CeilDiv(runs * density, fullLikeness) + fullLikeness) / 2 * distance / fullLikeness;
}

// Black rules are let through along with text because the walks below must see them to stop at
// them.
bool mayBeInNeighbourRow(const CImageObject& object, const CImageObject& other)
{
    return other.HasAny(IOT_TEXT | IOT_BLACK_HOR_SEPARATOR) && AgreeIn(object, other, IOT_INVERTED);
}

} // namespace

// The two rows grow in turn, each piece bringing its own neighbours and those that face it, until one stops growing.
void CParagraphBuilder::getFragments(CGroup& upper, CGroup& lower, CImageObject* seed)
{
    // Both are learnt anew for each seed. A zero means nothing is learnt yet, and the usual gap
    // then decides.
    interline = 0;
    space = 0;
    CGroup upperCandidates;
    CGroup lowerCandidates{ seed };
    const auto grow = [&](CGroup& row, CGroup& candidates, CGroup& facing, auto getFacingFragments) {
        // The space and interline may have changed since these pieces were last asked, so they may
        // reach neighbours now that were refused before.
        for (const CImageObject* piece : row)
            getThisLineFragments(candidates, *piece);
        const int oldSize = SizeOf(row);
        // The candidates are added to and filtered inside the loop, so they are walked by index
        // and their number is read anew each time.
        for (int i = 0; i < SizeOf(candidates); ++i) {
            CImageObject* const piece = candidates[i];
            // The searches above and below add pieces without looking for duplicates; this check
            // keeps each piece in the row once.
            if (HasItem(row, piece))
                continue;
            row.push_back(piece);
            // The order matters: the search for facing pieces reads the space, so that is updated
            // first. The interline needs the pieces just found, and the search along the row reads
            // it in turn.
            setSpace(lower, upper);
            (this->*getFacingFragments)(facing, *piece);
            setInterline(upperCandidates, lowerCandidates);
            getThisLineFragments(candidates, *piece);
            filterFragments(upperCandidates, lowerCandidates);
        }
        // This side is used up; what was gathered for the facing row is left for its turn.
        candidates.clear();
        return SizeOf(row) > oldSize;
    };
    // The lower row starts, as it alone has a candidate, the seed. The rows only gain pieces in
    // this loop, so it ends at the latest when there are none left to add.
    while (grow(lower, lowerCandidates, upperCandidates, &CParagraphBuilder::getPrevLineFragments)
        && grow(upper, upperCandidates, lowerCandidates, &CParagraphBuilder::getNextLineFragments)) { }

    // The rows are cleared of outliers first, so that the final space and interline come only from
    // the pieces that stay.
    filterFragments(upper, lower);
    setSpace(lower, upper);
    setInterline(upper, lower);
    SortBy(upper, &CImageObject::Left);
    SortBy(lower, &CImageObject::Left);
}

void CParagraphBuilder::getThisLineFragments(CGroup& row, const CImageObject& object) const
{
    if (!object.HasAny(IOT_LINE_FRAGMENT))
        return;
    for (const auto step : { &CImageObject::Prev, &CImageObject::Next }) {
        for (CImageObject* other = (object.*step)(); other != nullptr; other = (other->*step)()) {
            if (!other->HasAny(IOT_LINE_FRAGMENT))
                continue;
            // The first fragment outside the row ends the walk in this direction. Objects that are
            // not fragments are passed over without ending it.
            if (!other->SharesRowWith(object))
                break;
            if (!HasItem(row, other) && AgreeIn(object, *other, IOT_INVERTED) && areOfTheSameHeight(object, *other)
                && areHorizontallyOverlapping(object, *other))
                row.push_back(other);
        }
    }
}

void CParagraphBuilder::getPrevLineFragments(CGroup& row, const CImageObject& object)
{
    for (CImageObject* other = object.Prev(); other != nullptr; other = other->Prev()) {
        if (!mayBeInNeighbourRow(object, *other))
            continue;
        // A piece that starts far up may still reach down to the object, so its possible height is
        // allowed for as well. With a maxHeight of 200 and a MaxInterline of 50, an object at 1000
        // ends the walk at tops above 750.
        if (object.Top() - maxHeight - other->Top() > params.MaxInterline)
            break;
        if (other->Top() - object.Bottom() > params.MaxInterline || other->SharesRowWith(object)
            || !areHorizontallyOverlapping(object, *other))
            continue;
        // A solid rule closes the paragraph above, so nothing beyond it is taken. A dotted one is
        // passed over.
        if (other->HasAny(IOT_BLACK_HOR_SEPARATOR)) {
            if (!other->HasAny(IOT_DOTTED_SEPARATOR))
                break;
        } else if (areConsecutiveRows(*other, object)) {
            row.push_back(other);
        }
    }
}

void CParagraphBuilder::getNextLineFragments(CGroup& row, const CImageObject& object)
{
    int cutOff = std::numeric_limits<int>::max();
    for (CImageObject& other : DownTo(object.Next(), object.Bottom() + params.MaxInterline)) {
        if (other.Top() >= cutOff)
            break;
        if (!mayBeInNeighbourRow(object, other) || other.SharesRowWith(object)
            || !areHorizontallyOverlapping(object, other))
            continue;
        if (other.HasAny(IOT_BLACK_HOR_SEPARATOR)) {
            if (!other.HasAny(IOT_DOTTED_SEPARATOR))
                break;
        } else if (areConsecutiveRows(object, other)) {
            row.push_back(&other);
            // For an object 30 high, a piece over 120 wide counts as a full line. If it ends at
            // 200, pieces that start at 200 or lower belong to a later row and end the walk.
            if (other.Width() > minFullLineWidth * object.Height())
                cutOff = std::min(cutOff, other.Bottom());
        }
    }
}

// Only a pair that no threshold surely refuses may move the thresholds.
bool CParagraphBuilder::areConsecutiveRows(const CImageObject& upper, const CImageObject& lower)
{
    // The order of the calls matters: swapped, a pair that the strict pass refuses could already
    // have moved the thresholds.
    return matchHeightAndInterline(upper, lower, true) && matchHeightAndInterline(upper, lower, false);
}

bool CParagraphBuilder::matchHeightAndInterline(const CImageObject& upper, const CImageObject& lower, bool isStrict)
{
    // The braces choose the overload that returns values. With two plain arguments minmax returns
    // references, which would outlive the temporaries they refer to.
    const auto [height, tallerHeight] = std::minmax({ LineHeightOf(&upper), LineHeightOf(&lower) });
    const int meanHeight = (height + tallerHeight) / 2;
    const int pitch = Pitch(upper, lower);
    // The pairs are ratios, so each height is checked to be at least 1 before it serves as a
    // denominator. Heights of 30 and 34 with a pitch of 45 give 4/32, 45/30 and a deviation of
    // -15/30; the last is positive only where the pitch is less than the height.
    return meanHeight >= 1 && !thresholds.HeightDifference.IsBelow({ tallerHeight - height, meanHeight }, isStrict)
        && !thresholds.MinPitch.IsAbove(pitch, isStrict) && !thresholds.MaxPitch.IsBelow(pitch, isStrict) && height >= 1
        && !thresholds.PitchPerHeight.IsBelow({ pitch, height }, isStrict)
        && !thresholds.DeviationPerHeight.IsBelow({ height - pitch, height }, isStrict)
        && matchParagraphInterline(upper, height, pitch, isStrict)
        && matchParagraphInterline(lower, height, pitch, isStrict);
}

// True for anything but a paragraph.
bool CParagraphBuilder::matchParagraphInterline(const CImageObject& object, int height, int pitch, bool isStrict)
{
    if (!IsParagraph(&object))
        return true;
    const int ownPitch = AsParagraph(object).MeanInterline;
    const int deviation = std::abs(ownPitch - pitch);
    // A paragraph with a pitch of 40 that meets one of 46 at a height of 30 is tested with 6/30
    // and 6/40. The check on ownPitch guards the second division.
    return !thresholds.DeviationPerHeight.IsBelow({ deviation, height }, isStrict) && ownPitch >= 1
        && !thresholds.DeviationPerInterline.IsBelow({ deviation, ownPitch }, isStrict);
}

void CParagraphBuilder::setInterline(const CGroup& upper, const CGroup& lower)
{
    // With one side empty there is no pitch to measure, and the last one stays in force.
    if (!upper.empty() && !lower.empty())
        interline = CFacingRows(upper, lower).Pitch();
}

void CParagraphBuilder::setSpace(const CGroup& lower, const CGroup& upper)
{
    constexpr int noGap = std::numeric_limits<int>::max();
    int gap = noGap;
    int wordCount = 0;
    const bool areOnlyLines = getLocalParams(lower, gap, wordCount) && getLocalParams(upper, gap, wordCount);
    // The first gap is taken as it is, provided there are words enough and no paragraphs; until
    // then the space stays 0. After that it can only shrink: from 20, a gap of 10 lowers it to 14,
    // while a gap of 18 would allow 25 and leaves it at 20.
    if (gap != noGap)
        space =
            space == 0 && areOnlyLines && wordCount >= minSpacedWords ? gap : std::min(space, spaceFactor.TruncOf(gap));
}

// Drops the pieces that lie a row too far from the other group.
void CParagraphBuilder::filterFragments(CGroup& upper, CGroup& lower) const
{
    // A single pair has no other pieces against which either could be an outlier.
    if (upper.empty() || lower.empty() || (upper.size() == 1 && lower.size() == 1))
        return;
    const CFacingRows rows(upper, lower);
    // The tighter of two bounds holds. With a pitch of 40, a height of 30 and tolerances of 1/2
    // and 1/5 they are 55 and 48. Taking at least the height keeps the second from collapsing when
    // the rows nearly touch.
    const int maxPitch = std::min(rows.Pitch() + params.PitchTolerance.CeilOf(rows.Height),
        (1 + params.InterlineTolerance).CeilOf(std::max(rows.Pitch(), rows.Height)));
    // With a lower centre of 100 and a maxPitch of 48, upper pieces whose last row is centred
    // above 52 go. Both groups are measured against the centres found before anything was dropped.
    std::erase_if(upper, [&](const CImageObject* piece) { return LastRowCenter(piece) < rows.LowerCenter - maxPitch; });
    std::erase_if(
        lower, [&](const CImageObject* piece) { return FirstRowCenter(piece) > rows.UpperCenter + maxPitch; });
}

bool CParagraphBuilder::areOfTheSameHeight(const CImageObject& first, const CImageObject& second) const
{
    const int firstHeight = LineHeightOf(&first);
    const int secondHeight = LineHeightOf(&second);
    // With a tolerance of 1/4, heights of 30 and 36 differ by 6 where 8 is allowed. A difference
    // equal to the limit still passes.
    return std::abs(firstHeight - secondHeight) <= params.HeightTolerance.FloorOf((firstHeight + secondHeight) / 2);
}

// They overlap, or lie within a gap of each other: the usual one, one learnt around the seed, or the wide one.
bool CParagraphBuilder::areHorizontallyOverlapping(const CImageObject& first, const CImageObject& second) const
{
    if (!noSeparatorsBetweenObjects(first, second, true))
        return false;
    const int height = lineHeight(&first, &second);
    const int usualGap = std::max(params.GapWidth, params.RelativeGapWidth.CeilOf(height));
    // The learnt gap is at least the usual one. A space of 20 gives 28 and an interline of 50
    // gives 30, so with a usual gap of 15 the result is 30.
    const int learntGap = std::max({ spaceFactor.TruncOf(space), 3 * interline / 5, usualGap });
    if (overlapsHorizontally(first, second, learntGap))
        return true;
    // Where nothing wider was learnt, a separator or a like pair gets no second chance with the
    // wide gap.
    if (learntGap == usualGap && (IsEitherSeparator(first, second) || AreAlike(first, second)))
        return false;
    if (!first.HasAny(IOT_PARAGRAPH | IOT_LINE) && !second.HasAny(IOT_PARAGRAPH | IOT_LINE))
        return false;

    // Far from the sides of a wide block a wide gap may be a gutter.
    const bool mayBeColumns = textArea.Width() >= params.MinBlockWidth
        && std::max(first.Width(), second.Width()) < 2 * textArea.Width() / 3
        && std::max(first.Left(), second.Left()) >= textArea.left + params.BorderMargin
        && std::min(first.Right(), second.Right()) + params.BorderMargin <= textArea.right;
    // The wide gap is worth trying only if it exceeds the learnt one, which has just failed.
    const int wideGap = std::max(params.WideGapWidth, params.RelativeWideGapWidth.CeilOf(height));
    return !mayBeColumns && wideGap > learntGap && overlapsHorizontally(first, second, wideGap);
}

bool CParagraphBuilder::noSeparatorsBetweenObjects(
    const CImageObject& first, const CImageObject& second, bool mindWhite) const
{
    // A paragraph counts from its centre, so a separator running through its side still parts the
    // two. One from 100 to 500 beside a piece that starts at 520 gives a gap from 300 to 520.
    const auto leftOf = [](const CImageObject& object) {
        return IsParagraph(&object) ? object.CenterX() : object.Left();
    };
    const auto rightOf = [](const CImageObject& object) {
        return IsParagraph(&object) ? object.CenterX() : object.Right();
    };
    const CSRect gap(std::min(rightOf(first), rightOf(second)), std::max(first.Top(), second.Top()),
        std::max(leftOf(first), leftOf(second)), std::min(first.Bottom(), second.Bottom()));
    const int margin = std::max(LineHeightOf(&first), LineHeightOf(&second)) / 2;

    const auto separates = [&](const CImageObject& separator) {
        const bool isWhite = separator.HasAny(IOT_WHITE_VERT_SEPARATOR);
        // A white separator must span the rows more fully than a black one. With a margin of 15
        // and common rows from 100 to 130, a white one must start above 115 and end below it; a
        // black one need only start above 130 and end below 100, and may lie up to the margin to
        // the side.
        const int shortfall = isWhite ? margin : 2 * margin;
        return (mindWhite || !isWhite) && separator.OverlapsHorizontally(gap, isWhite ? 0 : margin)
            && separator.Top() < gap.top + shortfall && separator.Bottom() > gap.bottom - shortfall;
    };
    // The index is built at the first question and kept for the later ones, as this is asked for
    // very many pairs.
    if (!verticalSeparators) {
        verticalSeparators.emplace(
            separators, [](const CImageObject& separator) { return separator.SeparatesAs(IOT_VERT_SEPARATOR); },
            [](const CImageObject& separator) { return separator.Bottom(); }, WE_HeldObject);
    }
    // The walk ends at the first whose top lies lower than the margin above the gap's bottom. Those that end more than
    // the larger shortfall above the gap's bottom, or lie beyond the larger reach to its sides, cannot part the two.
    const int reach = std::max(margin, 0);
    return !verticalSeparators->AnyOf(
        gap.bottom - margin, gap.bottom - 2 * margin, gap.left - reach, gap.right + reach, separates);
}

} // namespace Pgx7
