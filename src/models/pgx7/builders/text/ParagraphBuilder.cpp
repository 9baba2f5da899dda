/*
 * Joins rows of text into paragraphs inside the caller's list. Build walks the sorted lines and
 * takes each text object as a seed. Around it the upper and lower rows are gathered, canMerge
 * weighs them by extent, gaps and pitch, and merge turns them into one object, which becomes the
 * seed again. The walk moves on only when a seed yields no merge. Thresholds start afresh with
 * each text seed, while maxHeight carries over from seed to seed. Each row is measured by helpers
 * that take a paragraph by its first or its last row.
 */
#include "models/pgx7/builders/text/ParagraphBuilder.h"

#include "models/pgx7/builders/text/ParagraphBuilder.Rows.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Pgx7 {
namespace {

using namespace Rows;
using CPieces = CArray<CImageObject*>;

// How far a threshold may move from its parameter; less for the two upper bounds of a pitch.
constexpr rational wideBand{ 2, 10 };
constexpr rational narrowBand{ 1, 10 };
// Rows whose widths differ more than so many times must be in the same type.
constexpr int maxWidthRatio = 16;
// A paragraph of more lines than this is settled.
constexpr int maxUnsettledLines = 4;
// The ends of a row, in line heights.
constexpr int rowEndWidth = 16;

CAdaptiveThreshold<rational> around(rational value, rational band)
{
    return { (1 - band) * value, (1 + band) * value };
}

// Both ends are truncated to whole pixels: 15 with the wide band gives 12 to 18, and 200 with the
// narrow one gives 180 to 220.
CAdaptiveThreshold<int> around(int value, rational band)
{
    return { (1 - band).TruncOf(value), (1 + band).TruncOf(value) };
}

// From the left of the first piece to the right of the last.
CInterval extentOf(const CPieces& row)
{
    return { row.front()->Left(), row.back()->Right() };
}

// Compares the mean lengths of black runs, pixels over runs, by cross multiplication, so that no
// division by a run count is needed. The longer mean must be less than one and a half times the
// shorter. With 1200 pixels in 300 runs against 1000 in 200, the products are 240000 and 300000,
// and 600000 < 720000 holds. Two zero products do not pass.
bool haveLikeRunLengths(const CPieces& first, const CPieces& second)
{
    const auto product = [](const CPieces& one, const CPieces& other) {
        return ExactProduct(
            Paginax::SumOf(one, &CImageObject::PixelCount), Paginax::SumOf(other, &CImageObject::HorzRunCount));
    };
    // The braces matter: the list form of minmax returns values, where the form with two arguments
    // would return references to temporaries that are gone by the next line.
    const auto [smaller, larger] = std::minmax({ product(first, second), product(second, first) });
    return 2 * larger < 3 * smaller;
}

// Height is judged against the paragraph's own interline: at a mean of 40 it must be over 160.
bool isSettledParagraph(const CPieces& row)
{
    return row.size() == 1 && IsParagraph(row.front())
        && row.front()->Height() > maxUnsettledLines * AsParagraph(*row.front()).MeanInterline;
}

void absorb(CImageParagraph& paragraph, CImageObject* piece)
{
    if (IsParagraph(piece))
        paragraph.AddParagraph(&AsParagraph(*piece));
    else
        paragraph.AddFragment(piece);
}

} // namespace

// Sorts the separators' rectangles once and looks each line up among them, instead of comparing
// every pair. The order covers all four coordinates, so only a line with exactly the rectangle of
// a separator is left out. With no other lines the result is the default rectangle.
CSRect Rows::TextAreaOf(const CImageObjectList& lines, const CImageObjectList& separators)
{
    const auto isBefore = [](const CSRect& first, const CSRect& second) {
        return std::tie(first.left, first.top, first.right, first.bottom)
            < std::tie(second.left, second.top, second.right, second.bottom);
    };
    std::vector<CSRect> separatorRects;
    separatorRects.reserve(separators.Size());
    for (const CImageObject& separator : separators)
        separatorRects.push_back(separator.Rect());
    std::ranges::stable_sort(separatorRects, isBefore);

    CSRect area;
    for (const CImageObject& line : lines) {
        if (!std::ranges::binary_search(separatorRects, line.Rect(), isBefore))
            area |= line.Rect();
    }
    return area;
}

// At a working resolution of 300 the gaps are 25 and 75, the pitch bounds 15 and 200, the border
// margin 225 and the block width 600. Products are formed before the integer division, which would
// otherwise lose the remainder too early.
CParagraphBuilderParams CParagraphBuilderParams::Basic()
{
    const int resolution = WorkingResolution();
    CParagraphBuilderParams params;
    params.HeightTolerance = { 9, 10 };
    params.InterlineTolerance = { 1, 2 };
    params.PitchTolerance = { 11, 20 };
    params.MaxPitchRatio = { 18, 4 };
    params.BaseGapWidth = resolution / 12;
    params.BaseWideGapWidth = resolution / 4;
    params.BaseRelativeGapWidth = { 13, 20 };
    params.BaseRelativeWideGapWidth = { 3, 2 };
    params.MinInterline = resolution / 20;
    params.MaxInterline = 2 * resolution / 3;
    params.BorderMargin = 3 * resolution / 4;
    params.MinBlockWidth = 2 * resolution;
    return params;
}

// The bands of the thresholds are computed here once, so a later change to the caller's parameters
// would not reach them, though the other checks read the parameters through the reference.
CParagraphBuilder::CParagraphBuilder(
    CImageObjectList& lines, const CImageObjectList& separators, const CParagraphBuilderParams& params)
    : lines(lines)
    , separators(separators)
    , params(params)
    , textArea(TextAreaOf(lines, separators))
    , initialThresholds{
        .HeightDifference = around(params.HeightTolerance, wideBand),
        .MinPitch = around(params.MinInterline, wideBand),
        .MaxPitch = around(params.MaxInterline, narrowBand),
        .PitchPerHeight = around(params.MaxPitchRatio, narrowBand),
        .DeviationPerHeight = around(params.PitchTolerance, wideBand),
        .DeviationPerInterline = around(params.InterlineTolerance, wideBand),
    }
{
    ResortList(lines);
}

// A seed that is not text leaves both groups empty, which canMerge refuses, so the walk steps over
// it. After a merge the walk must go on from the returned object, since the seed itself may have
// been absorbed.
void CParagraphBuilder::Build()
{
    maxHeight = 0;
    for (CImageObject* seed = lines.First(); seed != nullptr;) {
        Paginax::PollAnalysisCancellation();
        CGroup upper;
        CGroup lower;
        if (seed->HasAny(IOT_TEXT)) {
            maxHeight = std::max(maxHeight, seed->Height());
            thresholds = initialThresholds;
            getFragments(upper, lower, seed);
        }
        seed = canMerge(upper, lower) ? merge(upper, lower) : seed->Next();
    }
}

bool CParagraphBuilder::canMerge(const CGroup& upper, const CGroup& lower)
{
    // A row pair made of one and the same object leaves merge nothing to add. Without this test
    // Build would get the same seed back for ever.
    if (upper.empty() || lower.empty() || (upper.size() == 1 && upper == lower))
        return false;
    const CInterval above = extentOf(upper);
    const CInterval below = extentOf(lower);
    // The rows must overlap by a third of the larger mean height. At a height of 30 that is 10, so
    // a row ending at 100 does not go with one starting at 91.
    const int minOverlap = std::max(MeanHeight(upper), MeanHeight(lower)) / 3;
    if (above.end - minOverlap < below.start || below.end - minOverlap < above.start)
        return false;
    // Only a short upper row is refused here. With an overlap of 10 required and a lower row 800
    // long, an upper row of 79 fails, being under both 100 and 80.
    if (above.Length() < below.Length() / 8 && above.Length() < 8 * minOverlap)
        return false;
    if ((below.Length() < above.Length() / maxWidthRatio || above.Length() < below.Length() / maxWidthRatio)
        && !haveLikeRunLengths(upper, lower))
        return false;

    // True when the row passes the paragraph by at least the base gap on either side. With a gap
    // of 25 and a paragraph starting at 100, a row starting at 75 sticks out and one at 76 does
    // not.
    const auto sticksOut = [&](CInterval row, CInterval paragraph) {
        return paragraph.start - params.BaseGapWidth >= row.start || paragraph.end + params.BaseGapWidth <= row.end;
    };
    // A settled paragraph is a single piece, so only the pieces of the other row need checking.
    // White separators count there only if that row reaches beyond the paragraph.
    if (isSettledParagraph(upper))
        return canMergePair(lower, upper, sticksOut(below, above)) && mergeUpNotDown(upper, lower);
    if (isSettledParagraph(lower))
        return canMergePair(upper, lower, sticksOut(above, below)) && mergeUpNotDown(upper, lower);
    return canMergePair(upper, lower, true) && canMergePair(lower, upper, true) && mergeUpNotDown(upper, lower);
}

// Whether the pieces of the row are one line, given the other row.
bool CParagraphBuilder::canMergePair(const CGroup& row, const CGroup& other, bool mindWhiteSeparators) const
{
    // Tests each pair of neighbours from left to right; a row of one piece passes with no test.
    const int height = MeanHeight(row);
    const CInterval own = extentOf(row);
    const CInterval facing = extentOf(other);
    // The widest of four estimates wins. A gap width of 25, 26 from the height, 22 from a space of
    // 20 and 30 from an interline of 60 give 30, so that gaps over 120 count as very wide below.
    const int usualGap =
        std::max({ params.GapWidth, params.RelativeGapWidth.FloorOf(height), 11 * space / 10, interline / 2 });

    for (int i = 1; i < SizeOf(row); ++i) {
        const CImageObject& left = *row[i - 1];
        const CImageObject& right = *row[i];
        const bool areAlike = !IsEitherSeparator(left, right) && AreAlike(left, right);
        int gap = right.Left() - left.Right();
        if (gap > 4 * usualGap) {
            // Across a very wide gap, a piece that lies almost wholly outside the other row's
            // extent, and runs far past it, is taken not to belong to the line.
            const bool isRightBeyond =
                right.Left() > facing.end - usualGap && right.Right() > facing.end + 4 * usualGap;
            const bool isLeftBeyond =
                left.Right() < facing.start + usualGap && left.Left() < facing.start - 4 * usualGap;
            if (isRightBeyond || isLeftBeyond || (!areAlike && !areOfTheSameHeight(left, right)))
                return false;
        }
        // Overlapping boxes give a negative gap, so a paragraph is measured from its centre
        // instead of its edge. A paragraph from 0 to 200 and a line starting at 150 give 50
        // instead of -50. Between two plain pieces the gap stays negative.
        if (gap < 0)
            gap = (IsParagraph(&right) ? right.CenterX() : right.Left())
                - (IsParagraph(&left) ? left.CenterX() : left.Right());

        // A narrow gap near an end of the row, with text across it in the other, may lie in a false gutter.
        const bool isNearEnd = (left.Right() > own.end - rowEndWidth * height && right.Left() < facing.end)
            || (right.Left() < own.start + rowEndWidth * height && left.Right() > facing.start);
        const bool mayBeGutter = !isNearEnd || (IsParagraph(&left) && IsParagraph(&right));
        // White separators count whenever the gap exceeds two usual gaps or the pieces are unlike,
        // whatever the caller asked. Two paragraphs never get the exemption for the ends of a row.
        if (!canMerge(left, right, gap > 2 * usualGap || !areAlike || (mindWhiteSeparators && mayBeGutter)))
            return false;
    }
    return true;
}

// Two paragraphs that are each at least five line heights tall stay apart as columns. Sharing a
// row is asked only of two plain pieces, and separators are looked up last, for pairs that pass
// the rest.
bool CParagraphBuilder::canMerge(const CImageObject& left, const CImageObject& right, bool mindWhiteSeparators) const
{
    const auto isColumn = [](const CImageObject& object) {
        return IsParagraph(&object) && object.Height() >= (maxUnsettledLines + 1) * LineHeightOf(&object);
    };
    return !(isColumn(left) && isColumn(right))
        && (IsParagraph(&left) || IsParagraph(&right) || left.SharesRowWith(right))
        && noSeparatorsBetweenObjects(left, right, mindWhiteSeparators);
}

// Whether the lower row lies about as near to the upper one as to the row below it.
bool CParagraphBuilder::mergeUpNotDown(const CGroup& upper, const CGroup& lower)
{
    CGroup next;
    for (const CImageObject* piece : lower)
        getNextLineFragments(next, *piece);
    // The filter may change both of its arguments, so it gets a copy; the measures below need the
    // lower row whole.
    CGroup filteredLower = lower;
    filterFragments(filteredLower, next);
    // With no row below, or one lying wholly to the side, nothing competes with the upper row.
    if (next.empty() || extentOf(lower).end < extentOf(next).start || extentOf(next).end < extentOf(lower).start)
        return true;

    const int pitchAbove = MeanOver(lower, FirstRowCenter) - MeanOver(upper, LastRowCenter);
    const int pitchBelow = MeanOver(next, FirstRowCenter) - MeanOver(lower, LastRowCenter);
    const int height = std::min(MeanHeight(upper), MeanHeight(lower));
    // The signs are kept, so a row nearer to the upper one passes both tolerances. With pitches of
    // 60 above and 44 below and a height of 30, the excess of 16 gives 0.53 and 0.36, within 0.55
    // and 0.5. The checks for positive values come first because both are divisors.
    return pitchBelow > 0 && height > 0 && rational(pitchAbove - pitchBelow, height) <= params.PitchTolerance
        && rational(pitchAbove - pitchBelow, pitchBelow) <= params.InterlineTolerance;
}

// An object that is in both rows is merged once.
CImageObject* CParagraphBuilder::merge(const CGroup& upper, const CGroup& lower) const
{
    CImageObject* result = upper.front();
    const CGroup lowerRest = Paginax::Filtered(lower, [&](const CImageObject* piece) { return piece != result; });
    const CGroup upperRest = Paginax::Filtered(
        upper, [&](CImageObject* piece) { return piece != result && !Paginax::HasItem(lower, piece); });

    const auto add = [&](CImageObject* piece, bool mayBeNextLine) {
        // An existing paragraph is kept in preference to a plain piece: if the piece is one, it
        // absorbs the result so far and takes its place.
        if (!IsParagraph(result)) {
            if (IsParagraph(piece))
                absorb(AsParagraph(*piece), std::exchange(result, piece));
            else
                result = CImageParagraph::CreateInPlace(result, piece, Pitch(*result, *piece));
        } else if (mayBeNextLine && !IsParagraph(piece) && haveGoodInterline(*result, *piece)
            && !result->SharesRowWith(*piece)) {
            AsParagraph(*result).AddLine(piece, Pitch(*result, *piece));
        } else {
            absorb(AsParagraph(*result), piece);
        }
    };
    // The lower pieces go first, as only they may open a new line; what is left of the upper row
    // is then added without that choice.
    for (CImageObject* piece : lowerRest)
        add(piece, true);
    for (CImageObject* piece : upperRest)
        add(piece, false);
    return result;
}

bool CParagraphBuilder::haveGoodInterline(const CImageObject& upper, const CImageObject& lower) const
{
    const int pitch = Pitch(upper, lower);
    const int height = lineHeight(&upper, &lower);
    // At a height of 40 and a tolerance of 11/20 this is 22, so the pitch must exceed 18, and with
    // a ratio of 18/4 it may reach 180. A paragraph whose own pitch is 50 accepts 71, but not 72.
    const int tolerance = params.PitchTolerance.CeilOf(height);
    const auto suits = [&](const CImageObject& object) {
        if (!IsParagraph(&object))
            return true;
        const int ownPitch = AsParagraph(object).MeanInterline;
        const int deviation = std::abs(pitch - ownPitch);
        return deviation < tolerance && deviation < params.InterlineTolerance * ownPitch;
    };
    return params.MinInterline <= pitch && pitch <= params.MaxInterline && pitch > height - tolerance
        && pitch <= params.MaxPitchRatio.FloorOf(height) && suits(upper) && suits(lower);
}

} // namespace Pgx7
