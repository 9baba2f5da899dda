/*
 * Scores how well a table's grid agrees with the text of one column in its place. Horizontal
 * boundaries are judged by the rules, leaders or white space they follow, vertical ones by the
 * gaps in the lines they cross, and narrow paragraphs add points of their own. The gaps are read
 * from ink profiles whose positions count from the left edge of the line or the column, so a split
 * must be shifted by that same edge before the lookup. A positive sum speaks for the table.
 */
#include "competition/comparators/TableInColumnBonus.h"

#include "elements/columns/TextColumnDocumentModelObject.h"
#include "elements/contents/TableOfContentsDocumentModelObject.h"
#include "elements/tables/structure/TableDocumentModelObject.h"
#include "toolset/geometry/Rects.h"
#include "toolset/profiles/Profiles.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

using CColumn = CTextColumnDocumentModelObject;
using CLine = CLineDocumentModelObject;
using CEntry = CTableOfContentsDocumentModelObjectLine;
using CParagraph = CParagraphDocumentModelObject;

// Points for a row boundary
constexpr int confinedSplitPoints = -2;
// Charged for each piece of a leader, unlike the points of a rule, which are given once for a
// boundary.
constexpr int leaderPoints = -8;
constexpr std::pair<TSplitCause, int> rulePoints[]{ { SC_BlackSeparator, 6 }, { SC_DottedSeparator, 2 },
    { SC_GradientSeparator, 1 } };
// It runs between the lines of a paragraph. Tables that have a row for each line pay less.
constexpr int interlineSplitPenalty = 4;
constexpr int lineRowsSplitPenalty = 1;
// Of the column's width.
constexpr rational maxShortLine{ 7, 10 };

// Points for a column boundary in a line
constexpr int maxGapPoints = 4;
// Limits what one line can add or take, however many column boundaries cross it.
constexpr int maxLinePoints = 5;
constexpr int maxEntryGapPoints = 8;
// In line heights.
constexpr CFuzzyThreshold minLineGap{ -1, 2 };
constexpr CFuzzyThreshold minLoneGap{ 1, 4 };
constexpr CFuzzyThreshold minEntryGap{ 0, 2 };

int pointsOfRule(const CSplitPoint& split, const CColumn& column, const CDocumentModelObject* object)
{
    const bool isInContents = object != nullptr && object->GetDocumentModelObjectType() == DMOT_TableOfContents;
    int points = 0;
    unsigned causes = SC_None;
    for (const CSplitRect& piece : split.GetSplitRects()) {
        if (!column.OverlapsHorizontally(piece.Rect))
            continue;
        // A dotted piece within a table of contents is taken for a leader, not for a rule. Two
        // such pieces and a black one give -8 - 8 + 6 = -10.
        if (isInContents && piece.HasCause(SC_DottedSeparator) && object->ContainsHorizontally(piece.Rect))
            points += leaderPoints;
        else
            causes |= piece.Cause;
    }
    // Only the first kind found counts, so the array must stay ordered from the strongest to the
    // weakest. Black and dotted pieces together give 6, not 8.
    const auto* rule = FirstThat(rulePoints, [&](const auto& kind) { return (causes & kind.first) != 0; });
    return rule != nullptr ? points + rule->second : points;
}

// In a framed table a white boundary is doubted only where it follows or precedes a short line, or is not between
// lines.
bool isDoubtfulInFrame(const CParagraph& paragraph, CSInterval band, int columnWidth)
{
    const auto& lines = paragraph.GetLines();
    const auto coincides = [&](const auto& line) {
        const CSInterval rows = line->Rect().VertInterval();
        return rows.IsEmpty() || rows.Contains(band) || band.Contains(rows);
    };
    // A line that holds the whole band, or lies wholly in it, shows that the boundary does not run
    // between lines, and this check must come before the search for a pair.
    if (band.IsEmpty() || std::ranges::any_of(lines, coincides))
        return false;
    // Finds the first two neighbouring lines with the band between them, where a slight overlap
    // with either is allowed.
    const auto upper = std::ranges::adjacent_find(lines,
        [&](const auto& above, const auto& below) { return above->Bottom() < band.end && below->Top() > band.start; });
    if (upper == lines.end())
        return true;
    // A line with more than half its height in the band ends the doubt: at a height of 30, an
    // overlap of 16 is enough. In a column 1000 wide, a line counts as short up to a width of 700.
    const std::span pair(upper, 2);
    return std::ranges::none_of(
               pair, [&](const auto& line) { return 2 * band.Overlap(line->Rect().VertInterval()) > line->Height(); })
        && std::ranges::any_of(
            pair, [&](const auto& line) { return line->Width() <= maxShortLine.TruncOf(columnWidth); });
}

int pointsOfWhiteSplit(
    const CSplitPoint& split, const CTableStructure& table, const CColumn& column, const CParagraph* paragraph)
{
    const int lineHeight = column.GetLineHeight();
    const int interline = column.GetInterlineDistance();
    // A null paragraph means that the object at the boundary is of another type. A boundary in the
    // space before the paragraph is not charged either, as it does not cut through the text.
    if (paragraph == nullptr || !paragraph->Rect().VertInterval().Contains(split.GetPosition()) || lineHeight == -1
        || interline == -1)
        return 0;
    const TTableStructureModel model = table.GetTableStructureModel();
    const bool hasLineRows = model == TSM_DigitBody || model == TSM_FilledLines || model == TSM_TolerantFilledLines;
    // The penalty fades as the white band grows taller than ordinary line spacing. With a line
    // height of 40 and an interline distance of 20, the ramp falls between 20 and 60.
    const CQuality isInterline = FallingRamp(
        split.Height() - 1, std::min(interline, 3 * lineHeight / 4), 3 * std::max(interline, lineHeight) / 2);
    const int penalty = isInterline.ConvertToInt(0, hasLineRows ? lineRowsSplitPenalty : interlineSplitPenalty);
    if (!table.GetGridStructure().IsBoundExplicit())
        return -penalty;
    // The halving truncates towards zero: a penalty of 4 becomes -2, but a penalty of 1 becomes 0,
    // so framed tables with a row for each line pay nothing here.
    return isDoubtfulInFrame(*paragraph, split.Rect().VertInterval(), column.Width()) ? -penalty / 2 : 0;
}

int calcBonusForHorizontalSplitsInColumn(const CTableStructure& table, const CColumn& column)
{
    auto boundaries = table.GetGridStructure().BoundariesAlong(AX_Vertical);
    SortBy(boundaries, &CTableSplitPoint::GetPosition);
    int points = 0;
    for (const CTableSplitPoint* boundary : boundaries) {
        const CSplitPoint& split = *boundary->SplitPoint;
        // Takes the first object that ends at or below the boundary, which relies on the column's
        // objects being ordered from top to bottom. The boundary may lie inside that object or in
        // the space above it.
        const auto object =
            FirstThat(column.GetObjects(), [&](const auto& next) { return next->Bottom() >= split.GetPosition(); });
        // Where the column has a table of its own, the boundary is no evidence for either reading.
        if (object != nullptr && object->GetDocumentModelObjectType() == DMOT_Table)
            continue;
        VEXO_ASSUME(!split.IsVertical());
        if (!column.OverlapsVertically(split.Rect()))
            continue;
        // This test stands before the one for rules, so even a black rule that stays within the
        // column costs 2 points and does not earn 6.
        if (!column.OverlapsHorizontally(split.Rect()) || split.IsInsideRect(column.Rect()))
            points += confinedSplitPoints;
        else if (split.IsExplicit())
            points += pointsOfRule(split, column, object);
        else
            points += pointsOfWhiteSplit(split, table, column, DynamicCast<CParagraph>(object.Ptr()));
    }
    return points;
}

// The widest gap in the profile that reaches into the split, which is given in the profile's positions.
int gapAtSplit(const CArray<int>& profile, CInterval split)
{
    // Steps back from the start of the split to the nearest covered position, so that a gap that
    // began earlier is measured in full. The profile must not be empty, and the split must not
    // start below 0.
    int lastCovered = std::min(split.start, SizeOf(profile) - 1);
    while (lastCovered > 0 && profile[lastCovered] == 0)
        --lastCovered;
    int gap = 0;
    // The scan ends at the first covered position at or past the end of the split. In the profile
    // 1 1 0 0 0 1 1, a split from 3 to 4 starts from position 1 and finds a gap of 3.
    for (int position = lastCovered; position < SizeOf(profile); ++position) {
        if (profile[position] == 0)
            gap = std::max(gap, position - lastCovered);
        else if (position >= split.end)
            break;
        else
            lastCovered = position;
    }
    return gap;
}

CArray<int> getLineWordsProjection(const CLine& line, const IExtractedObjects& objects)
{
    CArray<const CPageObject*> ink;
    objects.WordFragments().GetRectObjects(line.Rect(), ink);
    // Dotted separators count as ink, so a row of dots is not mistaken for a gap between words.
    objects.HorzDottedSeparators().GetRectObjects(line.Rect(), ink);
    CProfileBuilder profile(line.Rect().HorzInterval());
    for (const CPageObject* object : ItemsInside(ink, line.Rect()))
        profile.Add(object->Rect().HorzInterval());
    return profile.Build();
}

CArray<CSRect> partsOf(const CEntry& entry)
{
    CArray<CSRect> parts{ entry.Line->Rect(), entry.PageNumberLine->Rect() };
    if (entry.HasLeader())
        parts.push_back(entry.Separator.Rect());
    return parts;
}

CArray<int> getTocLineProjection(const CColumn& column, const CEntry& entry)
{
    // The profile spans the whole column, because the text and the page number of an entry have
    // separate rectangles and the space between them is what gets measured.
    CProfileBuilder profile(column.Rect().HorzInterval());
    for (const CSRect& part : partsOf(entry))
        profile.Add(part.HorzInterval());
    return profile.Build();
}

int calcPenaltyForSpacesInLine(
    const CArray<CSRect>& splits, const CLine& line, int lineHeight, const IExtractedObjects& objects)
{
    const auto profile = getLineWordsProjection(line, objects);
    const int points = SumOf(splits, [&](const CSRect& split) {
        // A boundary beyond the ends of a short line says nothing about its words, so it scores 0
        // and not the points of a wide gap.
        if (!line.ContainsHorizontally(split))
            return 0;
        const int gap = gapAtSplit(profile, split.HorzInterval().Shifted(-line.Left()));
        const int own = minLineGap.Times(lineHeight).Above(gap).ConvertToInt(-maxGapPoints, maxGapPoints);
        // A single boundary has no others to confirm it, so its gap must also pass the stricter
        // limits. That can only lower its points, never raise them above own, and negative points
        // stay as they are.
        return own > 0 && splits.size() == 1 ? minLoneGap.Times(lineHeight).Above(gap).ConvertToInt(0, own) : own;
    });
    // Three boundaries with 4 points each would give 12, which is cut to 5.
    return std::clamp(points, -maxLinePoints, maxLinePoints);
}

int calcPenaltyForSpacesInTocLine(const CArray<CSRect>& splits, const CEntry& entry, const CColumn& column)
{
    const auto profile = getTocLineProjection(column, entry);
    // Unlike the sum for an ordinary line, this one is not clamped, so each boundary in an entry
    // counts in full.
    return SumOf(splits, [&](const CSRect& split) {
        if (split.Width() <= 0)
            return 0;
        const int gap = gapAtSplit(profile, split.HorzInterval().Shifted(-column.Left()));
        return minEntryGap.Times(column.GetLineHeight()).Above(gap).ConvertToInt(-maxGapPoints, maxEntryGapPoints);
    });
}

int calcBonusForSpacesInLines(
    const CTableDocumentModelObjectStructure& table, const CColumn& column, const IExtractedObjects& objects)
{
    // Boundaries that are not wholly within the column's width cannot be tested on its text and
    // are dropped.
    const auto splits = Filtered(RectsOf(table.TableStructure->GetGridStructure().GetVertSplitPoints()),
        [&](const CSRect& split) { return column.ContainsHorizontally(split); });
    if (column.GetLineHeight() == -1 || splits.empty())
        return 0;
    CArray<const CLine*> lines;
    CArray<CEntry> entries;
    column.AddLinesFromObjects(lines, entries);

    const auto isInRows = [&](const CSRect& rect) { return table.Rect.VertInterval().Contains(rect.VertInterval()); };
    int points = 0;
    for (const CLine* line : lines) {
        if (isInRows(line->Rect()))
            points += calcPenaltyForSpacesInLine(splits, *line, column.GetLineHeight(), objects);
    }
    for (const CEntry& entry : entries) {
        // Entries are judged only when at least two boundaries fall in the column, and it is
        // enough that one part of the entry lies in the table's rows.
        if (SizeOf(splits) >= 2 && std::ranges::any_of(partsOf(entry), isInRows))
            points += calcPenaltyForSpacesInTocLine(splits, entry, column);
    }
    return points;
}

// Up to a point for each of their lines.
int calcPenaltyForNarrowParagraphs(const CTableDocumentModelObject& table, const CColumn& column)
{
    // For a column 800 wide the limits are 399 and 501: a paragraph of three lines earns 3 points
    // at half the width or less, and none when it is wider than the upper limit.
    const CFuzzyThreshold maxNarrowWidth{ column.Width() / 2 - 1, 5 * column.Width() / 8 + 1 };
    return SumOf(column.GetParagraphs(), [&](const CParagraph* paragraph) {
        return table.ContainsHorizontally(paragraph->Rect())
            ? maxNarrowWidth.Below(paragraph->Width()).ConvertToInt(0, SizeOf(paragraph->GetLines()))
            : 0;
    });
}

} // namespace

int BonusForTableColumn(const CTableDocumentModelObject& table, const CTextColumnDocumentModelObject& column,
    const IExtractedObjects& objects)
{
    // A table beside the column has no bearing on it, and without this exit its horizontal
    // boundaries would be charged as confined ones.
    if (!table.OverlapsHorizontally(column.Rect()))
        return 0;
    return calcBonusForHorizontalSplitsInColumn(*table.GetStructure().TableStructure, column)
        + calcBonusForSpacesInLines(table.GetStructure(), column, objects)
        + calcPenaltyForNarrowParagraphs(table, column);
}

} // namespace Paginax
