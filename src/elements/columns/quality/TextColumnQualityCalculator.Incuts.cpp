// What stands beside and between the text of a column: incuts that it should flow around, and pictures.
#include "elements/columns/quality/TextColumnQualityCalculator.h"

#include "elements/columns/TextColumnDocumentModelObject.h"
#include "elements/paragraphs/TextColumnIncut.h"
#include "toolset/geometry/Rects.h"

namespace Paginax {
namespace {

// A break in the text beside an incut, and the least distance of a picture from text. In interline distances.
constexpr rational minBreak{ 3, 2 };
constexpr rational minPictureDistance{ 3, 2 };
// The break that costs in full: as a share of the incut's height, or in interline distances; and the share for all
// breaks together.
constexpr rational maxBreakShare{ 1, 3 };
constexpr int maxBreak = 5;
constexpr rational maxBreaksShare{ 1, 2 };
constexpr CQuality breaksFloor{ 512 };
// Text has room in a row wider than this. In line heights.
constexpr int minTextRoom = 3;
// Tables and pictures beside this share of its height refute an incut.
constexpr rational maxOtherObjectsShare{ 1, 3 };
// A line is torn by a space of so many wide ones, a wide space being this many line heights at least.
constexpr int tearingSpaces = 4;
constexpr rational wideSpace{ 3, 2 };
constexpr rational harmlessTornShare{ 1, 5 };
constexpr CQuality tornLinesFloor{ 512 };
// For each sign that an incut is not set off from the text above or below it.
constexpr CQuality weakSeparationPenalty{ 921 };
// By how much it must be set off more than the column's own objects are: of their distance, or of the interline one.
constexpr rational extraDistanceShare{ 1, 3 };
constexpr rational extraInterlineShare{ 1, 2 };
constexpr CQuality tooCloseObjectsFloor{ 960 };

using CColumn = CTextColumnDocumentModelObject;
using CIntervals = CArray<CSInterval>;

bool isOfType(const CDocumentModelObject& object, TDocumentModelObjectType type)
{
    return object.GetDocumentModelObjectType() == type;
}

// The bounds of the words and inverted zones in the area.
CSRect contentRect(const CSRect& area, const IExtractedObjects& objects)
{
    return (GetBoundingRect(objects.WordFragments().GetRectObjects(area))
               | GetBoundingRect(objects.InvertedZones().GetRectObjects(area)))
        & area;
}

bool hasRoomForText(const CColumn& column, CSInterval rows)
{
    return std::ranges::any_of(std::views::iota(rows.Start(), rows.End()), [&](int y) {
        return SumOf(column.GetExtractionRegion()->GetRuns(y), &Image::CRleStroke::Length)
            > minTextRoom * column.GetLineHeight();
    });
}

// Falls with the rows of the incut beside which nothing stands.
CQuality breaksQuality(const CColumn& column, CSInterval rows, const CIntervals& covered, bool isInside)
{
    const int interline = column.GetInterlineDistance();
    if (interline == -1)
        return BestQuality;

    const CIntervals breaks = Filtered(IntervalTools::Uncovered(covered, rows), [&](CSInterval gap) {
        // The text of a column that leaves it no room beside the top of the incut starts lower.
        const bool isExcused = isInside && gap.start == rows.start && !hasRoomForText(column, gap);
        return !isExcused && gap.Length() > minBreak * interline;
    });
    const int maxLength = std::min(maxBreakShare.TruncOf(rows.Length()), maxBreak * interline);
    const CQuality byLongest = FallingRamp(MaxOf(breaks, &CSInterval::Length, 0), 0, maxLength);
    const CQuality byTotal = FallingRamp(IntervalTools::TotalLength(breaks), 0, maxBreaksShare.TruncOf(rows.Length()));
    return std::min(byLongest.Softened(breaksFloor), byTotal.Softened(breaksFloor));
}

CQuality tornLinesQuality(const CColumn& column, const CSRect& content)
{
    const int columnSpace = std::max(wideSpace.TruncOf(column.GetLineHeight()), column.GetSpaceWidth());
    int linesCount = 0;
    int tornCount = 0;
    for (const CParagraphDocumentModelObject* paragraph : column.GetParagraphs()) {
        if (!paragraph->OverlapsVertically(content))
            continue;
        for (const auto& line : paragraph->GetLines()) {
            const int space = std::max(columnSpace, wideSpace.TruncOf(line->Height()));
            VEXO_ASSUME(space >= 1);
            ++linesCount;
            tornCount += line->GetMaxSpaceWidth() > tearingSpaces * space;
        }
    }
    return FallingRamp(tornCount, harmlessTornShare.TruncOf(linesCount), linesCount).Softened(tornLinesFloor);
}

// Whether the rectangle is set off from the column's nearest object at its top or bottom.
CQuality calcIncutUpperLowerPenalty(const CColumn& column, const CSRect& rect, TSide end)
{
    const auto& objects = column.GetObjects();
    const auto beyond = Filtered(objects,
        [&](const auto& object) { return object->OverlapsHorizontally(rect) && Inset(rect, end, object->Rect()) < 0; });
    const auto nearest = LeastBy(beyond, [&](const auto& object) { return VerticalGap(rect, object->Rect()); });
    if (nearest == nullptr)
        return BestQuality;

    const CQuality quality = isOfType(*nearest, DMOT_Paragraph) ? BestQuality : weakSeparationPenalty;
    if (nearest->OverlapsVertically(rect))
        return quality;
    const int neighbor = IndexOf(objects, nearest) - OutwardSign(end);
    if (neighbor < 0 || neighbor >= SizeOf(objects))
        return quality * weakSeparationPenalty;

    const int ownDistance = VerticalGap(nearest->Rect(), objects[neighbor]->Rect());
    int minExtra = extraDistanceShare.TruncOf(ownDistance);
    if (column.GetInterlineDistance() != -1)
        minExtra = std::min(minExtra, extraInterlineShare.TruncOf(column.GetInterlineDistance()));
    return VerticalGap(rect, nearest->Rect()) - ownDistance < minExtra ? quality * weakSeparationPenalty : quality;
}

bool isPictureAndText(const CDocumentModelObject& picture, const CDocumentModelObject& text)
{
    return isOfType(picture, DMOT_Picture) && (isOfType(text, DMOT_Paragraph) || isOfType(text, DMOT_TableOfContents));
}

} // namespace

CQuality CTextColumnQualityCalculator::CalculateIncutCorrespondenceQuality(const CColumn& column,
    const CTextColumnIncut& incut, const Image::IRegion* instanceRegion,
    const CArray<const Image::IRegion*>& otherInstanceRegions) const
{
    if (!instanceRegion->HasIntersection(column.Rect()))
        return BestQuality;
    VEXO_ASSUME(column.GetExtractionRegion() != nullptr);
    const CSRect incutRect = incut.GetRegion()->Rect();
    const bool isInside = incutRect.IsEmpty() || column.GetExtractionRegion()->Rect().Contains(incutRect);
    const CSRect content = contentRect(instanceRegion->Intersected(column.Rect())->Rect(), *objects);
    const CSInterval rows = content.VertInterval();

    const auto beside =
        Filtered(column.GetObjects(), [&](const auto& object) { return object->OverlapsVertically(content); });
    const auto nonText = Filtered(beside, [](const auto& object) { return !isOfType(*object, DMOT_Paragraph); });
    CIntervals covered = IntervalsOf(beside, AX_Vertical);
    for (const Image::IRegion* other : otherInstanceRegions) {
        if (other->Rect().VertInterval().Intersects(rows))
            covered.push_back(other->Rect().VertInterval());
    }
    if (covered.empty())
        return BestQuality;
    if (nonText.size() == beside.size())
        return WorstQuality;

    const int nonTextHeight = IntervalTools::CoveredLength(IntervalsOf(nonText, AX_Vertical), rows);
    const CQuality byNonText = FallingRamp(nonTextHeight, 0, maxOtherObjectsShare.TruncOf(rows.Length()));
    const CQuality flow =
        tornLinesQuality(column, content) * (breaksQuality(column, rows, covered, isInside) * byNonText);
    if (incut.IsPicture())
        return flow;
    return flow * calcIncutUpperLowerPenalty(column, content, SD_Top)
        * calcIncutUpperLowerPenalty(column, content, SD_Bottom);
}

CQuality CTextColumnQualityCalculator::CalculateTooCloseObjectsPenalty(const CColumn& column) const
{
    const int interline = column.GetInterlineDistance();
    const int minDistance = interline != -1 ? minPictureDistance.TruncOf(interline) : column.GetLineHeight();
    if (minDistance == -1)
        return BestQuality;

    const auto& columnObjects = column.GetObjects();
    CQuality quality = BestQuality;
    for (int index = 1; index < SizeOf(columnObjects); ++index) {
        const CDocumentModelObject& upper = *columnObjects[index - 1];
        const CDocumentModelObject& lower = *columnObjects[index];
        if (isPictureAndText(upper, lower) || isPictureAndText(lower, upper))
            quality *= RisingRamp(lower.Top() - upper.Bottom(), 0, minDistance + 1);
    }
    return quality.Softened(tooCloseObjectsFloor);
}

} // namespace Paginax
