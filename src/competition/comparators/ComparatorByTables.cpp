/*
 * Scores how much the other reading would damage the tables that the own reading found; a higher
 * penalty means more points for the own reading. The first of two sums finds the model that the
 * other reading holds and asks, table by table, how its incuts, paragraphs, columns or pictures
 * cut into the table's surrounding rectangle, with compound pages taken apart recursively. The
 * second sum takes a penalty for lost cells, measured against the other's tables and contents
 * blocks, and has a ceiling of its own.
 */
#include "competition/comparators/ComparatorTools.h"
#include "competition/comparators/Comparators.h"
#include "competition/comparators/TablePenalties.h"
#include "elements/grid/SplitPoint.h"
#include "models/complex_pictures/ComplexPicturesDocumentModelInstance.h"
#include "models/compound/CompoundPageDocumentModelInstance.h"
#include "models/key_value/KeyValuePageInstance.h"
#include "models/letter/BusinessLetterDocumentModelInstance.h"
#include "models/margin_text/MarginTextDocumentModelInstance.h"
#include "models/multi_column/MultyColumnDocumentModelInstance.h"
#include "models/single_column/SingleColumnDocumentModelInstance.h"
#include "toolset/fuzzy/FuzzyRectangularArea.h"
#include "toolset/geometry/Rects.h"

namespace Paginax {
namespace {

using CTable = CFoundTableBlock;

constexpr int enclosedIncutPoints = 16;
constexpr int crossingIncutPoints = 12;

// A paragraph of a form across the whole table
constexpr rational minSpannedShare{ 7, 8 };
constexpr int pointsPerSplit = 3;
constexpr int freeSplitsPoints = 4;

constexpr int marginPointsPerCell = 2;
constexpr int maxMarginPoints = 25;

constexpr int letterLineHeightInPuncts = 10;
constexpr int letterColumnPoints = 16;
constexpr int letterParagraphPoints = 6;
// In line heights.
constexpr int maxNarrowParagraphWidth = 3;
constexpr int hopelessProtrusion = 3;
// Across more column boundaries even a wide paragraph counts.
constexpr int maxFewSplitsCount = 4;

// The picture's quality gives so many points to either side.
constexpr int picturePoints = 12;
constexpr int pointsPerRule = 3;
constexpr int maxGridPoints = 16;

constexpr int maxLostCellsPoints = 50;

int getPenaltyForTableBrokenByIncuts(const CTable& table, const CSingleColumnDocumentModelInstance& single)
{
    const CSRect& rect = table.GetSurroundingRect();
    const CTextColumnIncut* incut = FindIncutThatCuts(rect, single);
    if (incut == nullptr)
        return 0;
    // An incut wholly inside the table counts more than one that crosses its border.
    return rect.Contains(incut->Rect) ? enclosedIncutPoints : crossingIncutPoints;
}

int getPenaltyForTableBrokenByKeyValue(const CTable& table, const CKeyValuePageInstance& form)
{
    const CSRect& rect = table.GetSurroundingRect();
    const int splitsCount = table.GetVertSplitPositionsCount();
    // This also keeps the factor used below positive: one split would give 3 * 1 - 4 = -1, while
    // two give 2 and three give 5.
    if (splitsCount <= 1)
        return 0;
    return SumOf(form.GetObjects(), [&](const auto& object) {
        // In a table 800 wide the paragraph must cover more than 700 of the width. Objects of
        // other types do not count.
        if (object->GetDocumentModelObjectType() != DMOT_Paragraph
            || HorizontalOverlap(object->Rect(), rect) <= minSpannedShare.TruncOf(rect.Width()))
            return 0;
        // The points grow with the share of the table's height that the paragraph covers. With
        // three splits, a paragraph over 40 of 200 rows gives 40 * 5 / 200 = 1, and one over the
        // full height gives 5.
        return MulDivHalfAway(
            VerticalOverlap(object->Rect(), rect), pointsPerSplit * splitsCount - freeSplitsPoints, rect.Height());
    });
}

int getPenaltyForTableBrokenByMarginText(const CTable& table, const CMarginTextDocumentModelInstance& page)
{
    // The ceiling applies to one margin column, not to the sum. A table of 10 cells gives 20 for
    // each margin column it overlaps, one of 13 cells gives 25 instead of 26, and two such columns
    // give 50.
    return SizeOf(ItemsOverlapping(MarginColumnsOf(page), table.GetSurroundingRect()))
        * std::min(marginPointsPerCell * SizeOf(table.GetCells()), maxMarginPoints);
}

int estimateLineHeight(const auto& text, const CBusinessLetterDocumentModelInstance& letter)
{
    return LineHeightOr(text, letterLineHeightInPuncts, letter.GetPageObjects()->Resolution());
}

// By how far the table sticks out of the letter's columns and paragraphs that it meets.
int getPenaltyForTableBrokenByBusinessLetter(const CTable& table, const CBusinessLetterDocumentModelInstance& letter)
{
    const CSRect& rect = table.GetSurroundingRect();
    const auto protrusionFrom = [&](const auto& text) {
        const int lineHeight = estimateLineHeight(text, letter);
        // Measured in the line height of the text itself: for 20 the tolerance runs from 10 to 60.
        const CFuzzyThreshold tolerance{ lineHeight / 2, hopelessProtrusion * lineHeight };
        // The two directions are multiplied, so sticking out far in either one is enough to bring
        // containment down and its complement up.
        return (FuzzyRectangularArea::ContainsVertically(text.Rect(), rect, tolerance)
            * FuzzyRectangularArea::ContainsHorizontally(text.Rect(), rect, tolerance))
            .Complement();
    };
    int points = 0;
    for (const auto& column : ItemsOverlapping(letter.GetMainColumns(), rect))
        points += protrusionFrom(*column).ConvertToInt(0, letterColumnPoints);
    for (const auto& paragraph : ItemsOverlapping(letter.GetParagraphs(), rect)) {
        // A wide paragraph that meets a table of few columns is passed over. With a line height of
        // 20, a paragraph up to 60 wide counts for any table, a wider one just for tables with at
        // least 5 vertical splits.
        if (table.GetVertSplitPositionsCount() > maxFewSplitsCount
            || paragraph->Width() <= maxNarrowParagraphWidth * estimateLineHeight(*paragraph, letter))
            points += protrusionFrom(*paragraph).ConvertToInt(0, letterParagraphPoints);
    }
    return points;
}

int getPenaltyForTableBrokenByPictures(const CTable& table, const CComplexPicturesDocumentModelInstance& page)
{
    const CSRect& rect = table.GetSurroundingRect();
    const int gridPoints = SumOf(AllAxes, [&](TAxis axis) {
        const auto& splits = table.SplitPointsAlong(axis);
        // An explicit split is counted in both terms and so weighs 4, any other weighs 1. Two
        // explicit and three other splits on both axes together give 3 * 2 + 5 = 11.
        return pointsPerRule * CountIf(splits, &CSplitPoint::IsExplicit) + SizeOf(splits);
    });
    return SumOf(page.GetPictures(), [&](const auto& picture) {
        const Image::IRegion& region = *picture->GetStructure().Region;
        // A picture that does not meet the table, or that holds the whole of it, does not cut it
        // apart.
        if (!region.HasIntersection(rect) || region.Contains(rect))
            return 0;
        // A good picture weakens the case for the table and can turn it round: with a grid worth
        // 5, the best quality gives 5 - 12 = -7 and the worst gives 5 + 12 = 17.
        return std::min(gridPoints, maxGridPoints) - picture->GetQuality().ConvertToInt(-picturePoints, picturePoints);
    });
}

int getPenaltyForTableBrokenByModel(const CTable& table, const CDocumentModelInstance& other)
{
    // The order of these tests matters, since the first model found decides.
    if (const auto* single = FindInstance<CSingleColumnDocumentModelInstance>(other))
        return getPenaltyForTableBrokenByIncuts(table, *single);
    if (const auto* form = FindInstance<CKeyValuePageInstance>(other))
        return getPenaltyForTableBrokenByKeyValue(table, *form);
    if (const auto* multi = FindInstance<CMultyColumnDocumentModelInstance>(other))
        return GetPenaltyForTableBrokenByColumns(
            table, PointersOf(multi->GetColumns()), multi->GetPageObjects()->Resolution());
    if (const auto* letter = FindInstance<CBusinessLetterDocumentModelInstance>(other))
        return getPenaltyForTableBrokenByBusinessLetter(table, *letter);
    if (const auto* margins = FindInstance<CMarginTextDocumentModelInstance>(other))
        return getPenaltyForTableBrokenByMarginText(table, *margins);
    if (const auto* pictures = FindInstance<CComplexPicturesDocumentModelInstance>(other))
        return getPenaltyForTableBrokenByPictures(table, *pictures);
    // The cut between the parts is judged first, then the table is compared with each part as if
    // that were the whole other reading. Nested compound pages are followed the same way.
    if (const auto* compound = FindInstance<CCompoundPageDocumentModelInstance>(other))
        return PenaltyForTableBrokenByParts(table, *compound) + SumOf(compound->GetInstances(), [&](const auto& part) {
            return getPenaltyForTableBrokenByModel(table, *part);
        });
    return 0;
}

int penalizeForBrokenTablesByModels(const CDocumentModelInstance& own, const CDocumentModelInstance& other)
{
    // A form's own tables earn nothing from this sum, but the lost cells are still counted for
    // them.
    if (HoldsInstance<CKeyValuePageInstance>(own))
        return 0;
    return SumOf(
        BlocksOf<CTable>(own), [&](const CTable* table) { return getPenaltyForTableBrokenByModel(*table, other); });
}

int penalizeForBrokenTablesByCommonAnalysis(
    const CDocumentModelInstance& own, const CDocumentModelInstance& other, const IExtractedObjects& objects)
{
    auto covers = Mapped(BlocksOf<CTable>(other), &CFoundBlock::GetSurroundingRect);
    for (const CFoundTextBlock* text : BlocksOf<CFoundTextBlock>(other)) {
        // A table of contents stands in for a table here, so its area joins the covers. Other text
        // blocks do not.
        if (text->GetBlockRole() == FTBR_TableOfContents)
            covers.push_back(text->GetSurroundingRect());
    }
    const int points = SumOf(
        BlocksOf<CTable>(own), [&](const CTable* table) { return GetPenaltyForLostCells(*table, covers, objects); });
    // The ceiling holds for the sum over all tables. The sum by models, which pointsOf adds to it,
    // has no common ceiling.
    return std::min(points, maxLostCellsPoints);
}

} // namespace

int CDocumentModelInstancesComparatorByTables::pointsOf(
    const CDocumentModelInstance& own, const CDocumentModelInstance& other) const
{
    return penalizeForBrokenTablesByModels(own, other) + penalizeForBrokenTablesByCommonAnalysis(own, other, objects);
}

} // namespace Paginax
