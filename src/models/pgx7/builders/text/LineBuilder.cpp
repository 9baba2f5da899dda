/*
 * Grows text lines in place, starting from wide fragments and merging letters, fragments and marks
 * of the same row into them. A partner is tried first as a letter, then as punctuation. As a
 * letter it must be swallowed by the line, or be of a fitting kind, stand at nearly the same
 * height and be near enough or linked by a dotted leader. Each merge alters the line's size and
 * run counts, so its type is corrected at once. In scripts with diacritics, small marks above and
 * below are then absorbed and the row merge runs again.
 */
#include "models/pgx7/builders/text/LineBuilder.h"

#include "models/pgx7/builders/ObjectTools.h"
#include "toolset/ranges/Statistics.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Pgx7 {
namespace {

// With HasAny this accepts a letter of either case; with HasAll, as in canMerge, it asks for a
// piece that carries both bits at once.
constexpr CImageObjectType letterBits = IOT_SMALL_LETTER_TEXT | IOT_CAPITAL_LETTER_TEXT;

// Arabic words rise and fall too much for the usual overlaps.
constexpr rational arabicVerticalOverlap{ 35, 100 };
constexpr rational textExtractionPunctuationSpanFactor{ 4, 1 };
// A letter of which a line covers more belongs to it whatever its shape.
constexpr rational swallowedShare{ 9, 10 };
// What is more than so many times as wide as tall is no single letter.
constexpr int maxLetterAspect = 3;
// The scale on which likeness is measured.
constexpr int fullLikeness = 64;

bool areOfOneSourceText(const CImageObject& first, const CImageObject& second)
{
    // A shared id is enough. If either list is empty, find_first_of returns the end and the pair
    // counts as unrelated.
    return first.HasAny(IOT_XTEXT_OBJECT) && second.HasAny(IOT_XTEXT_OBJECT)
        && std::ranges::find_first_of(first.SourceIds, second.SourceIds) != first.SourceIds.end();
}

// The line height of a pair: a line's own where the two are alike, else the smaller one.
int height(const CImageObject& first, const CImageObject& second)
{
    const auto lineHeightOf = [](const CImageObject& object) { return object.HasAny(IOT_LINE) ? object.Height() : 0; };
    if ((first.HasAny(IOT_LINE) || second.HasAny(IOT_LINE)) && AreAlike(first, second))
        return std::max(lineHeightOf(first), lineHeightOf(second));
    return std::min(first.Height(), second.Height());
}

// Of two measures that may be products of two counts.
int likeness(__int128_t first, __int128_t second)
{
    // Adding 1 keeps the division defined for zero counts and makes two zeros fully alike.
    // Measures of 99 and 199 give 64 * 100 / 200 = 32.
    return static_cast<int>(fullLikeness * (std::min(first, second) + 1) / (std::max(first, second) + 1));
}

// From half the distance for objects whose strokes are nothing alike, to all of it for equal ones.
int correctExpand(const CImageObject& first, const CImageObject& second, int distance)
{
    // Strokes of such pairs are not compared; they get a flat two thirds, so 30 becomes 20.
    if (!AgreeIn(first, second, IOT_TEXT_IN_PICTURE) || first.HasAny(IOT_PUNCTUATION_MARK)
        || second.HasAny(IOT_PUNCTUATION_MARK))
        return 2 * distance / 3;
    // Cross products compare the runs per pixel of the two without dividing, so a zero pixel count
    // does no harm. The density below does the same with runs per length.
    const auto weight = [](const CImageObject& one, const CImageObject& other) {
        return ExactProduct(one.VertRunCount + one.HorzRunCount, other.PixelCount);
    };
    const auto density = [](const CImageObject& one, const CImageObject& other) {
        return ExactProduct(one.Height() / 2 + one.HorzRunCount, other.Rect().MaxDimension());
    };
    const int sum = likeness(weight(first, second), weight(second, first))
        + likeness(density(first, second), density(second, first));
    // The sum lies between 0 and 128, so the factor lies between 32 and 64. A distance of 30 stays
    // 30 at a sum of 128, becomes 22 at 64 and 15 at 0.
    return (sum + 2 * fullLikeness + 3) / 4 * distance / fullLikeness;
}

// The columns between the two and the rows that they have in common; either may be reversed.
CSRect gapBetween(const CImageObject& first, const CImageObject& second)
{
    // Columns 10 to 50 and 70 to 90 leave 50 to 70. Where the two share columns, left exceeds
    // right, so callers test for that before they use the gap.
    return { std::min(first.Right(), second.Right()), std::max(first.Top(), second.Top()),
        std::max(first.Left(), second.Left()), std::min(first.Bottom(), second.Bottom()) };
}

void updateTypeAfterMerge(CImageObject& line)
{
    line.Type &= ~IOT_PUNCTUATION_MARK;
    const int width = line.Width();
    // A piece 90 wide and 30 high may still be a letter and keeps its letter bits; at 91 it loses
    // them.
    if (width <= maxLetterAspect * line.Height())
        return;
    line.Type &= ~IOT_LETTER;
    const bool hasTextRuns =
        width < line.HorzRunCount && line.HorzRunCount < 3 * width && line.VertRunCount < 3 * width;
    if (hasTextRuns && line.HasAny(IOT_LINE_FRAGMENT)) {
        line.Type |= line.HasAny(IOT_LINE_FRAGMENT_CAPITAL_LETTER_TEXT) ? IOT_LINE_CAPITAL_LETTER_TEXT
                                                                        : IOT_LINE_SMALL_LETTER_TEXT;
    }
}

// Weighted by width, doubly for lines and their fragments; -1 without text.
int findMedianHeight(const CImageObjectList& objects)
{
    // Width as weight lets one long line outvote many specks: a fragment 300 wide weighs 600, a
    // letter 20 wide only 20.
    CArray<Histogram::CPackOfInts> heights;
    for (const CImageObject& object : objects) {
        if (object.HasAny(letterBits | IOT_LINE_FRAGMENT | IOT_LINE)
            && !object.HasAny(IOT_STRUCTURED | IOT_PICTURE | IOT_PUNCTUATION_MARK | IOT_SHADOW))
            heights.push_back(
                { object.Height(), WideProduct(object.Width(), object.HasAny(IOT_LINE_FRAGMENT | IOT_LINE) ? 2 : 1) });
    }
    return Paginax::WeightedMedianOf(std::move(heights)).value_or(-1);
}

bool mayBeDiacriticOf(const CImageObject& line, const CImageObject& mark)
{
    // Only the columns are tested here; the callers test the height at which the mark stands.
    return !mark.HasAny(IOT_STRUCTURED) && line.ContainsHorizontally(mark.Rect());
}

// A mark that was taken for a picture must not make one of a much larger text.
void mergeDiacritic(CImageObject& line, CImageObject& mark)
{
    // The surer the text, the smaller the lead it needs. Against a mark of area 100, a line must
    // exceed 300, a fragment 800 and anything else 2000. The picture bit has to go before the
    // merge.
    const int minAreaRatio = line.HasAny(IOT_LINE) ? 3 : line.HasAny(IOT_LINE_FRAGMENT) ? 8 : 20;
    if (!line.HasAny(IOT_PICTURE) && line.Area() > minAreaRatio * mark.Area())
        mark.Type &= ~IOT_PICTURE;
    line.Merge(&mark);
}

void mergeWithTopDiacritics(CImageObject& line)
{
    // The thirds and the limit are fixed before the first merge, so a growing line does not extend
    // its own search. A mark less than two thirds high whose bottom lies less than a third above
    // the line has its top below the limit, so the walk may stop there.
    const int third = line.Height() / 3;
    const int twoThirds = 2 * line.Height() / 3;
    const int limit = line.Top() - (third + twoThirds);
    for (CImageObject* previous = line.Prev(); previous != nullptr && previous->Top() > limit;) {
        // Step on before merging, since the merge may delete the mark.
        CImageObject& mark = *std::exchange(previous, previous->Prev());
        // For a line from 100 to 130 the mark must be under 20 high and end between 90 and 105, so
        // it may dip a little into the line.
        if (mayBeDiacriticOf(line, mark) && mark.Height() < twoThirds && line.Top() - third < mark.Bottom()
            && mark.Bottom() < line.CenterY() - third)
            mergeDiacritic(line, mark);
    }
}

void mergeWithBottomDiacritics(CImageObject& line)
{
    // Marks below are held to tighter bounds. For a line from 100 to 130 they must be under 10
    // high and start below 125 but above 137.
    const int third = line.Height() / 3;
    const int limit = line.Bottom() + line.Height() / 4;
    for (CImageObject* next = line.Next(); next != nullptr && next->Top() < limit;) {
        CImageObject& mark = *std::exchange(next, next->Next());
        if (mayBeDiacriticOf(line, mark) && mark.Height() < third && mark.Top() > line.CenterY() + third)
            mergeDiacritic(line, mark);
    }
}

} // namespace

int GetDefaultSpaceWidth()
{
    // A working resolution of 300 gives a space of 25 pixels.
    return WorkingResolution() / 12;
}

// The resolution, script and mode of the run are read here, so they must be set before the
// parameters are made. At a resolution of 300 the lengths are 150, 50 and 25.
CLineBuilderParams::CLineBuilderParams()
    : MaxDistance(WorkingResolution() / 2)
    , MinColumnLineHeight(WorkingResolution() / 6)
    , SpaceWidth(GetDefaultSpaceWidth())
{
    if (Folimar::IsArabic(RunScript()))
        VerticalOverlap = LineVerticalOverlap = arabicVerticalOverlap;
    if (IsTextExtractionMode())
        PunctuationSpanFactor = textExtractionPunctuationSpanFactor;
}

CLineBuilder::CLineBuilder(
    const CImageObjectList& separators, const CImageObjectList& whiteSeparators, const CLineBuilderParams& params)
    : params(params)
    , rowSeparators(separators, whiteSeparators)
    , isHieroglyphic(Folimar::IsCjk(RunScript()))
    , hasDiacritics(Folimar::HasDiacritics(RunScript()))
{
}

void CLineBuilder::Build(CImageObjectList& objects)
{
    // Absorbed marks change the extent of the lines, so pairs that were refused in the first pass
    // may fit in the second.
    CRowMergeRules::Build(objects);
    if (hasDiacritics) {
        mergeWithDiacritics(objects);
        CRowMergeRules::Build(objects);
    }
}

// Asked once for every object of the pass, which is also when the host is asked whether to go on.
bool CLineBuilder::CanMerge(const CImageObject* object) const
{
    Paginax::PollAnalysisCancellation();
    // Multiplying by the height avoids a division by zero. With an aspect of 2, a fragment 20 high
    // must be at least 40 wide to start a line.
    return object->HasAny(IOT_LINE_FRAGMENT) && object->Width() >= params.MinSeedAspect * object->Height();
}

bool CLineBuilder::TryToMerge(CImageObject*& current, CImageObject* other) const
{
    if (!AgreeIn(*current, *other, IOT_INVERTED))
        return false;
    if (!canMergeAsLetter(*current, *other) && !(params.MergePunctuation && canMergeAsPunctuation(*current, *other)))
        return false;
    // The type is judged by the merged size and run counts, so it can only be updated after the
    // merge. The partner is not touched again.
    current->Merge(other);
    updateTypeAfterMerge(*current);
    return true;
}

bool CLineBuilder::canMergeAsLetter(const CImageObject& line, const CImageObject& other) const
{
    if (other.HasAny(IOT_STRUCTURED) || !other.HasAny(letterBits))
        return false;
    const bool areBothFromSource = line.HasAny(IOT_XTEXT_OBJECT) && other.HasAny(IOT_XTEXT_OBJECT);
    // A piece of area 200 is swallowed when more than 180 of it is covered, and then neither kind
    // nor height matters. Two pieces of source text have to pass the ordinary tests below.
    if (!areBothFromSource && line.GetIntersectionArea(&other) > swallowedShare.FloorOf(other.Area()))
        return true;
    // A leader stands in for nearness only; kind and vertical fit are still required.
    return canMerge(line, other) && fitVertically(line, other)
        && (areNearHorizontally(line, other) || areConnectedByBlackSeps(line, other));
}

bool CLineBuilder::isBarred(const CImageObject& line, const CImageObject& other) const
{
    return line.HasAny(IOT_STRUCTURED) || other.HasAny(IOT_STRUCTURED)
        || (isHieroglyphic && other.HasAny(IOT_SEPARATOR));
}

bool CLineBuilder::canMerge(const CImageObject& line, const CImageObject& other) const
{
    // Fragments need no likeness, nor do pieces with both letter bits in a script with diacritics.
    // Others must be alike and under ten times the line's area, which keeps a small line from
    // taking in a large block.
    return !isBarred(line, other)
        && (other.HasAny(IOT_LINE_FRAGMENT) || (hasDiacritics && other.HasAll(letterBits))
            || (other.Area() < 10 * line.Area() && AreAlike(line, other)));
}

bool CLineBuilder::areNearHorizontally(const CImageObject& first, const CImageObject& second) const
{
    const int gap = Distance(first, second, AX_Horizontal);
    if (gap >= params.MaxDistance)
        return false;
    // This tier does not depend on the line height. A space of 25 shrinks to 12 for strokes that
    // are nothing alike.
    if (gap < correctExpand(first, second, params.SpaceWidth)) {
        // Words a mere space apart are joined even across a gutter.
        const bool areWords = !isHieroglyphic && first.HasAny(IOT_LINE_FRAGMENT) && second.HasAny(IOT_LINE_FRAGMENT);
        return (areWords || isNoWhiteSeparatorsBetweenObjects(first, second))
            && isNoBlackSeparatorsBetweenObjects(first, second);
    }
    const int lineHeight = height(first, second);
    const rational span = isSingleColumnInLine(first, second) ? params.ColumnRelativeSpan : params.RelativeSpan;
    // With a line height of 40, the default spans reach 26 for ordinary pairs and 100 for large
    // type, both cut by up to half for unlike strokes. Pieces of one source text get the full 100.
    const int reach = areOfOneSourceText(first, second) ? params.ColumnRelativeSpan.CeilOf(lineHeight)
                                                        : correctExpand(first, second, span.CeilOf(lineHeight));
    return gap < reach && isNoWhiteSeparatorsBetweenObjects(first, second)
        && isNoBlackSeparatorsBetweenObjects(first, second);
}

// Large type, which seldom stands in columns.
bool CLineBuilder::isSingleColumnInLine(const CImageObject& first, const CImageObject& second) const
{
    return (first.HasAny(IOT_LINE) || second.HasAny(IOT_LINE)) && AreAlike(first, second)
        && std::min(first.Height(), second.Height()) >= params.MinColumnLineHeight;
}

bool CLineBuilder::fitVertically(const CImageObject& first, const CImageObject& second) const
{
    if (areOfOneSourceText(first, second))
        return true;
    // A line leads another line or a shorter piece. A taller fragment beside a line does not
    // qualify and has to meet the stricter share.
    const auto leads = [](const CImageObject& line, const CImageObject& other) {
        return line.HasAny(IOT_LINE) && (other.HasAny(IOT_LINE) || line.Height() > other.Height());
    };
    const bool joinsLine = (leads(first, second) || leads(second, first)) && AreAlike(first, second);
    const rational share = std::min(joinsLine ? params.LineVerticalOverlap : params.VerticalOverlap, rational(1));
    const int heights = first.Height() + second.Height();
    const int offset = std::max(std::abs(first.Top() - second.Top()), std::abs(first.Bottom() - second.Bottom()));
    // The first test asks for common rows, the second limits how far tops or bottoms part. At a
    // share of 0.6, heights 40 and 20 with equal tops overlap by 20, more than the 18 needed, yet
    // their bottoms differ by 20 where less than 15 is allowed, so they are refused. Centred, they
    // differ by 10 and fit.
    return 2 * SignedOverlap(first.Rect(), second.Rect(), AX_Vertical) > share * heights
        && 8 * offset < (1 - share) * (5 * heights);
}

bool CLineBuilder::isNoWhiteSeparatorsBetweenObjects(const CImageObject& first, const CImageObject& second) const
{
    // Pieces that share columns have no gap in which a separator could stand, and the rectangle
    // would be reversed.
    if (first.OverlapsHorizontally(second.Rect()))
        return true;
    return !rowSeparators.HasGutterAcross(gapBetween(first, second), height(first, second) / 2);
}

bool CLineBuilder::isNoBlackSeparatorsBetweenObjects(const CImageObject& first, const CImageObject& second) const
{
    if (first.OverlapsHorizontally(second.Rect()))
        return true;
    return !rowSeparators.HasRuleAcross(gapBetween(first, second));
}

// A dotted leader runs from one to the other.
bool CLineBuilder::areConnectedByBlackSeps(const CImageObject& first, const CImageObject& second) const
{
    const CSRect gap = gapBetween(first, second);
    // An empty gap means shared columns or no common rows, so there is nowhere for a leader to
    // run.
    if (gap.IsEmpty() || !(first.HasAny(IOT_LINE) || second.HasAny(IOT_LINE)) || !first.HasAny(IOT_LINE_FRAGMENT)
        || !second.HasAny(IOT_LINE_FRAGMENT) || !AreAlike(first, second))
        return false;
    return rowSeparators.HasLeaderAcross(first.Rect() | second.Rect(), gap)
        && isNoBlackSeparatorsBetweenObjects(first, second);
}

void CLineBuilder::mergeWithDiacritics(CImageObjectList& objects)
{
    // Without text the median is -1, and half of it truncates to 0, so no line is refused for its
    // height.
    const int medianHeight = findMedianHeight(objects);
    // The successor is taken after the merges, which may have deleted it.
    for (CImageObject& line : objects) {
        if (line.HasAny(IOT_SMALL_LETTER_TEXT | IOT_LINE_FRAGMENT | IOT_LINE) && line.Height() >= medianHeight / 2
            && 2 * line.Width() > 3 * line.Height()) {
            // The marks above go first, so the thirds for those below are taken from the line as
            // it has grown.
            mergeWithTopDiacritics(line);
            mergeWithBottomDiacritics(line);
            line.Type &= ~IOT_PUNCTUATION_MARK;
        }
    }
}

} // namespace Pgx7
