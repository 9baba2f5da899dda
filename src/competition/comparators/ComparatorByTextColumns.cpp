/*
 * Weighs readings that divide the same text differently: one column against several, against a
 * table of contents or against a compound page, several columns against a compound page, and a
 * two-page spread against several columns. pointsOf builds a CColumnsJudge for the call and adds
 * up its five comparisons, where a pair that does not fit the two readings gives 0. The evidence
 * is mostly geometric: alignment, gutters measured in word spaces, gaps measured in line heights,
 * and the likeness of widths and heights. A negative result speaks for the other reading.
 */
#include "competition/comparators/ComparatorTools.h"
#include "competition/comparators/Comparators.h"
#include "competition/comparators/TableInColumnBonus.h"
#include "elements/tables/structure/TableDocumentModelObject.h"
#include "models/compound/CompoundPageDocumentModelInstance.h"
#include "models/contents/TableOfContentsDocumentModelInstance.h"
#include "models/multi_column/MultyColumnDocumentModelInstance.h"
#include "models/single_column/SingleColumnDocumentModelInstance.h"
#include "models/two_pages/TwoPagesDocumentModelInstance.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {
namespace {

using CColumn = CTextColumnDocumentModelObject;
using CLine = CLineDocumentModelObject;
using CLines = CArray<const CLine*>;
using CSingle = CSingleColumnDocumentModelInstance;
using CMulti = CMultyColumnDocumentModelInstance;
using CCompound = CCompoundPageDocumentModelInstance;

constexpr int defaultLineHeightInPuncts = 6;
constexpr int contentsOnlyPenalty = 2;

// For a line that comes too close to the next column.
constexpr int maxTightGutterPenalty = 10;
constexpr rational wideSpaceQuantile{ 3, 4 };
// In spaces.
constexpr rational minGutter{ 1, 2 };
constexpr rational minHieroglyphicGutter{ 3, 2 };

// A compound page that is a stack of pieces of one column
constexpr int wholeStackBonus = 8;
constexpr int brokenStackPenalty = 12;
constexpr int maxStackPoints = 32;

// Measures are alike when they differ by less than this share of the smaller.
constexpr rational lineHeightTolerance{ 1, 4 };
constexpr rational widthTolerance{ 1, 5 };
constexpr int likeColumnPoints = 2;

// Points for a gap that is less than so many times the sum of the line heights on its sides.
struct CGapGrade {
    rational Limit;
    int Points;
};
// The limits must rise, because gradeGap takes the first one that fits. For two lines of 20 the
// sum is 40: a gap below 20 gives 4 points, below 40 gives 3, below 80 gives 2, below 160 gives 1.
constexpr CGapGrade stackGapGrades[]{ { { 1, 2 }, 4 }, { 1, 3 }, { 2, 2 }, { 4, 1 } };
constexpr CGapGrade stripGapGrades[]{ { 4, 8 }, { 8, 4 }, { 16, 2 } };

// For a fold as wide as a gutter; up to twice that.
constexpr int narrowFoldPenalty = 20;

int gradeGap(int gap, int lineHeights, std::span<const CGapGrade> grades)
{
    // A negative gap, where the two overlap, falls under the first limit and gets the highest
    // grade. A gap beyond the last limit gives 0.
    const auto* grade = FirstThat(grades, [&](const CGapGrade& next) { return gap < next.Limit.TruncOf(lineHeights); });
    return grade != nullptr ? grade->Points : 0;
}

bool areAlike(int first, int second, rational tolerance)
{
    // With a tolerance of 1/4, 20 and 24 are alike because 4 < 5, but 20 and 25 are not. A value
    // of 0 or less is like nothing, even its equal, since the share is then not above 0.
    return std::abs(first - second) < tolerance.TruncOf(std::min(first, second));
}

// By top. The walk goes down the column's objects in their order and ends at the first that lies below the band.
CLines linesInBand(const CColumn& column, CSInterval band)
{
    CLines lines;
    for (const auto& object : column.GetObjects()) {
        // An object that merely touches the band's edge stays out, here and at the lower end. One
        // that reaches into the band from outside is taken.
        if (object->Bottom() <= band.start)
            continue;
        if (object->Top() >= band.end)
            break;
        if (const auto* line = DynamicCast<CLine>(object.Ptr()))
            lines.push_back(line);
        const auto* paragraph = DynamicCast<CParagraphDocumentModelObject>(object.Ptr());
        if (paragraph == nullptr)
            continue;
        // A paragraph may reach beyond the band on both sides, so its lines are tested one by one.
        for (const auto& line : paragraph->GetLines()) {
            if (line->Bottom() <= band.start)
                continue;
            if (line->Top() >= band.end)
                break;
            lines.push_back(line);
        }
    }
    // calculateGutterPenalty goes through the lines by index and relies on this order.
    SortByTop(lines);
    return lines;
}

// How surely the distance is too small to part columns of these lines.
CQuality getDistanseBetweenColumnsQuality(std::initializer_list<const CLine*> lines, int distance, bool isHieroglyphic)
{
    CArray<Histogram::CPackOfInts> spaces;
    for (const CLine* line : lines) {
        // Lines without a measured space (-1) or without words say nothing about spacing. The
        // others weigh as much as they have words.
        if (line->GetSpaceWidth() != -1 && !line->GetWordFragments().empty())
            spaces.push_back({ line->GetSpaceWidth(), SizeOf(line->GetWordFragments()) });
    }
    // Without any measured space the gap cannot be judged, and the worst quality turns into a
    // penalty of 0.
    if (spaces.empty())
        return WorstQuality;
    const int space = Histogram::FindSyMedian(spaces, wideSpaceQuantile);
    // With a wide space of 20 the ramp ends at 10, or at 30 for hieroglyphic text. A gap of 5 in
    // plain text then gives half the certainty, which is 5 penalty points.
    return FallingRamp(distance, 0, (isHieroglyphic ? minHieroglyphicGutter : minGutter).TruncOf(space));
}

// Walks down the gutter in a zigzag, from line to line on alternate sides.
int calculateGutterPenalty(const CLines& left, const CLines& right, bool isHieroglyphic)
{
    const auto penaltyFor = [&](std::initializer_list<const CLine*> lines, int gap) {
        // Lines that overlap across the gutter get the full penalty, whatever their spaces.
        const CQuality tightness = gap < 0 ? BestQuality : getDistanseBetweenColumnsQuality(lines, gap, isHieroglyphic);
        return tightness.ConvertToInt(0, maxTightGutterPenalty);
    };
    // To the first line below the given one; false when only the last is left.
    const auto advance = [](const CLines& lines, int& index, const CLine& passed) {
        // The index stops at the last line at the latest, so a true result promises that
        // lines[index + 1] exists. The pairs read in the walk below depend on that.
        while (index < SizeOf(lines) - 1 && lines[index]->GetBaseLine() <= passed.GetBaseLine())
            ++index;
        return index < SizeOf(lines) - 1;
    };

    int penalty = 0;
    // A side with no lines or with one ends the walk at once or after the first half of a turn.
    // Otherwise both indices move on in each full turn, because the line just reached lies below
    // the one it was sought from.
    for (int i = 0, j = 0; i < SizeOf(left) - 1 && advance(right, j, *left[i]);) {
        // Two lines on one side are set against the line between them on the other. The one that
        // reaches further into the gutter decides, and the half turn below does the same with the
        // sides swapped.
        penalty += penaltyFor(
            { left[i], left[i + 1], right[j] }, right[j]->Left() - std::max(left[i]->Right(), left[i + 1]->Right()));
        if (!advance(left, i, *right[j]))
            break;
        penalty += penaltyFor(
            { right[j], right[j + 1], left[i] }, std::max(right[j]->Left(), right[j + 1]->Left()) - left[i]->Right());
    }
    return penalty;
}

int calcBonusForTable(const CTableDocumentModelObject& table, const CMulti& multi, const IExtractedObjects& objects)
{
    return SumOf(multi.GetColumns(), [&](const auto& column) { return BonusForTableColumn(table, *column, objects); });
}

class CColumnsJudge {
public:
    explicit CColumnsJudge(const CDocumentModelContext& context)
        : context(context)
    {
    }

    // All give the points of the first.
    int compare(const CSingle& single, const CMulti& multi) const;
    int compare(const CSingle& single, const CCompound& compound) const;
    int compare(const CMulti& multi, const CCompound& compound) const;
    static int compare(const CSingle& single, const CTableOfContentsDocumentModelInstance&);
    static int compare(const CTwoPagesDocumentModelInstance& spread, const CMulti& multi);

    // 0 unless the two hold instances of these classes.
    template<class Own, class Other>
    int CompareAs(const CDocumentModelInstance& own, const CDocumentModelInstance& other) const
    {
        const Own* first = FindInstance<Own>(own);
        const Other* second = FindInstance<Other>(other);
        // The two class arguments select the compare overload, so a new pair needs an overload of
        // its own and a call in pointsOf.
        return first != nullptr && second != nullptr ? compare(*first, *second) : 0;
    }

private:
    // Held by reference, so the context must outlive the judge.
    const CDocumentModelContext& context;

    int lineHeightOf(const auto& text) const
    {
        return LineHeightOr(text, defaultLineHeightInPuncts, context.Resolution());
    }
    int getBorderStraightforwardnessBonus(const CMulti& multi, CSInterval band) const;
    int calculateExtraColumnPenalty(const CColumn& extra, const CMulti& multi) const;
    int calculateOuterPartPoints(const CMulti& multi, const CCompound& compound, TSide side) const;
    int calculateStripPoints(const CMulti& multi, const CDocumentModelInstance* strip, TSide side) const;
};

int CColumnsJudge::compare(const CSingle& single, const CMulti& multi) const
{
    const auto isParagraph = [](const auto& object) { return object->GetDocumentModelObjectType() == DMOT_Paragraph; };
    const auto& objects = single.GetColumn()->GetObjects();
    int points = 0;
    // Neighbouring paragraphs are taken together as one band, while a table is judged alone. The
    // order paragraph, paragraph, table, paragraph gives two bands and one table. Objects of other
    // types add nothing, but they do end a band.
    for (auto next = objects.begin(); next != objects.end();) {
        if (isParagraph(*next)) {
            const int top = (*next)->Top();
            // The first paragraph passes the test, so next moves by at least one and next[-1] is
            // the last paragraph of the run.
            next = std::find_if_not(next, objects.end(), isParagraph);
            // Subtracted, because the bonus speaks for the columns and the points belong to the
            // single column.
            points -= getBorderStraightforwardnessBonus(multi, { top, next[-1]->Bottom() });
        } else if (const auto* table = DynamicCast<CTableDocumentModelObject>((next++)->Ptr())) {
            points += calcBonusForTable(*table, multi, context.ExtractedObjects());
        }
    }
    return points;
}

// Lines that keep to their column's edges speak for the columns, narrow gutters against them.
int CColumnsJudge::getBorderStraightforwardnessBonus(const CMulti& multi, CSInterval band) const
{
    VEXO_ASSUME(SizeOf(multi.GetColumns()) >= 2);
    int bonus = 0;
    CLines previous;
    for (const auto& column : multi.GetColumns()) {
        CLines lines = linesInBand(*column, band);
        // Justified lines count in full and lines aligned to one side count half, rounded down: 9
        // left-aligned lines give 4. Other alignments give nothing.
        if (column->GetAlignment() == A_LeftAndRight)
            bonus += SizeOf(lines);
        else if (column->GetAlignment() == A_Left || column->GetAlignment() == A_Right)
            bonus += SizeOf(lines) / 2;
        // For the first column previous is still empty, and the penalty is 0.
        bonus -= calculateGutterPenalty(previous, lines, context.ExtractionParams().IsCjk());
        // Moved last, after the lines have been counted and compared. They become the left side of
        // the next gutter, so the columns must come from left to right.
        previous = std::move(lines);
    }
    return bonus;
}

int CColumnsJudge::compare(const CSingle& single, const CTableOfContentsDocumentModelInstance&)
{
    const CColumn& column = *single.GetColumn();
    // When the single column holds nothing but contents objects, the reading as contents is
    // slightly preferred. Any other object in it brings the result to 0.
    return ObjectsOf<CTableOfContentsDocumentModelObject>(column).size() == column.GetObjects().size()
        ? -contentsOnlyPenalty
        : 0;
}

int CColumnsJudge::compare(const CSingle& single, const CCompound& compound) const
{
    const auto& parts = compound.GetInstances();
    if (SizeOf(parts) < 2)
        return 0;
    const int ownHeight = lineHeightOf(single);
    bool isWhole = true;
    int points = 0;
    for (int i = 1; i < SizeOf(parts); ++i) {
        // The parts must come from top to bottom without overlap. One pair that breaks this makes
        // the page no stack, and the points gathered so far are dropped too.
        if (parts[i]->GetRegion()->Rect().top < parts[i - 1]->GetRegion()->Rect().bottom)
            return 0;
        const CSingle* upperPart = FindInstance<CSingle>(*parts[i - 1]);
        const CSingle* lowerPart = FindInstance<CSingle>(*parts[i]);
        if (upperPart == nullptr || lowerPart == nullptr) {
            // A neighbour that is not a single column costs the whole-stack bonus, but the walk
            // goes on and later pairs can still earn points.
            isWhole = false;
            continue;
        }
        const CColumn& upper = *upperPart->GetColumn();
        const CColumn& lower = *lowerPart->GetColumn();
        // The lower part begins below the end of the own column, so that column does not cover the
        // stack. The points of the earlier pairs stay.
        if (single.GetColumn()->Bottom() < lower.Top()) {
            isWhole = false;
            break;
        }

        const int upperHeight = lineHeightOf(upper);
        const int lowerHeight = lineHeightOf(lower);
        const int closeness = gradeGap(lower.Top() - upper.Bottom(), upperHeight + lowerHeight, stackGapGrades);
        // Parts too far apart add no points, but they leave isWhole as it was.
        if (closeness == 0)
            continue;
        const bool areAligned = upper.OverlapsHorizontally(lower.Rect());
        const bool areOfOneSize = areAlike(upperHeight, lowerHeight, lineHeightTolerance);
        const bool areOfOwnSize = areAlike(upperHeight, ownHeight, lineHeightTolerance)
            && areAlike(lowerHeight, ownHeight, lineHeightTolerance);
        // Alignment counts twice, so a close pair with everything in agreement gives 4 * (2 + 1 +
        // 1) = 16.
        points += closeness * (2 * areAligned + areOfOneSize + areOfOwnSize);
        isWhole &= areAligned && areOfOneSize && areOfOwnSize;
    }
    // Two close, agreeing parts give 16 + 8 = 24, and longer stacks stop at 32. A broken stack can
    // fall to -12, when no pair earned anything.
    return std::min(maxStackPoints, isWhole ? points + wholeStackBonus : points - brokenStackPenalty);
}

int CColumnsJudge::compare(const CMulti& multi, const CCompound& compound) const
{
    if (SizeOf(compound.GetInstances()) < 2)
        return 0;
    int points =
        calculateOuterPartPoints(multi, compound, SD_Left) + calculateOuterPartPoints(multi, compound, SD_Right);
    const CSRect columns = GetBoundingRect(multi.GetColumns());
    // The strips count just when one part holds all the columns together. The header and the
    // footer are then what the two readings differ about.
    if (std::ranges::any_of(
            compound.GetInstances(), [&](const auto& part) { return part->GetRegion()->Contains(columns); }))
        points += calculateStripPoints(multi, multi.GetHeader(), SD_Top)
            + calculateStripPoints(multi, multi.GetFooter(), SD_Bottom);
    return points;
}

// The first or the last part is a column beside all the others.
int CColumnsJudge::calculateOuterPartPoints(const CMulti& multi, const CCompound& compound, TSide side) const
{
    const auto& parts = compound.GetInstances();
    // The caller has made sure of at least two parts, so the first and the last exist and are
    // different ones.
    const auto& outer = side == SD_Left ? parts.front() : parts.back();
    const CSingle* single = FindInstance<CSingle>(*outer);
    const bool isBeside = single != nullptr && std::ranges::all_of(parts, [&](const auto& part) {
        // The outer part is recognized by its address, which works because the lambda takes the
        // parts by reference. The column must lie past all the other parts on this side, where
        // touching is enough.
        return &part == &outer || GapBeyond(part->GetRegion()->Rect(), side, single->GetColumn()->Rect()) >= 0;
    });
    return isBeside ? calculateExtraColumnPenalty(*single->GetColumn(), multi) : 0;
}

// Only the extra column's line height falls back to the default; a column of the page without one is like no other.
int CColumnsJudge::calculateExtraColumnPenalty(const CColumn& extra, const CMulti& multi) const
{
    // A column of the page that agrees in both width and line height gives 2 * 2 = 4 points, so
    // three such columns give 12.
    return likeColumnPoints * SumOf(multi.GetColumns(), [&](const auto& column) {
        return areAlike(column->Width(), extra.Width(), widthTolerance)
            + areAlike(column->GetLineHeight(), lineHeightOf(extra), lineHeightTolerance);
    });
}

// The header or the footer is text close to the columns.
int CColumnsJudge::calculateStripPoints(const CMulti& multi, const CDocumentModelInstance* strip, TSide side) const
{
    const CSingle* single = strip != nullptr ? FindInstance<CSingle>(*strip) : nullptr;
    if (single == nullptr)
        return 0;
    // From the strip's own region: what a wrapper inside it analysed may lie in other coordinates.
    const int gap = GapBeyond(GetBoundingRect(multi.GetColumns()), side, strip->GetRegion()->Rect());
    // With line heights of 20 on both sides the sum is 40: a gap below 160 gives 8 points, below
    // 320 gives 4, below 640 gives 2.
    return gradeGap(gap, lineHeightOf(*single) + lineHeightOf(multi), stripGapGrades);
}

// A fold that is hardly wider than the gutters is one of them.
int CColumnsJudge::compare(const CTwoPagesDocumentModelInstance& spread, const CMulti& multi)
{
    const auto& columns = multi.GetColumns();
    VEXO_ASSUME(SizeOf(columns) >= 2);
    // Two columns have a single gutter, which leaves no other to measure the fold against.
    if (SizeOf(columns) == 2)
        return 0;
    const int gutter = SumOfGutters(RectsOf(columns)) / SizeOf(columns);
    const int fold = HorizontalGap(
        spread.GetFirstPage()->GetObjectsRegion()->Rect(), spread.GetSecondPage()->GetObjectsRegion()->Rect());
    // With a gutter of 20, a fold of 20 costs 20 points, one of 30 costs 30 and one of 40 costs
    // 40, while a wider one costs nothing. Multiplying before dividing keeps the steps fine in
    // whole numbers, and the test of the gutter comes before the division by it.
    return gutter > 0 && fold <= 2 * gutter ? -narrowFoldPenalty * fold / gutter : 0;
}

} // namespace

int CDocumentModelInstancesComparatorByTextColumns::pointsOf(
    const CDocumentModelInstance& own, const CDocumentModelInstance& other) const
{
    const CColumnsJudge judge(context);
    // The pairs are asked in one direction: several columns as own against a single column as
    // other have no comparison here.
    return judge.CompareAs<CSingle, CMulti>(own, other)
        + judge.CompareAs<CSingle, CTableOfContentsDocumentModelInstance>(own, other)
        + judge.CompareAs<CSingle, CCompound>(own, other) + judge.CompareAs<CMulti, CCompound>(own, other)
        + judge.CompareAs<CTwoPagesDocumentModelInstance, CMulti>(own, other);
}

} // namespace Paginax
