// Signs that a title is in fact the first or the last line of the body. A suspicious title still competes, but it
// stops no other model.
#include "models/running_titles/RunningTitlesDocumentModelGenerator.h"

#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

using CGenerator = CRunningTitlesDocumentModelGenerator;

constexpr int maxSureHorzLinesCount = 1;
constexpr int maxSureVertLinesCount = 3;
constexpr CQuality minSureLineQuality{ 896 };
constexpr CQuality minSureRecognitionQuality{ 960 };
constexpr CQuality minTextQuality{ 512 };
constexpr CQuality weakGradientQuality{ 409 };

// How far a title keeps from the body. In heights of its lines.
constexpr rational textDistance{ 5, 3 };
constexpr rational cjkTextDistance{ 5, 2 };
constexpr rational tableDistance{ 3, 2 };
constexpr rational pictureDistance{ 1, 2 };
// A single line that sticks out of a block by so many heights does not belong to it.
constexpr int maxOverhang = 5;
// Headings and body lines start within this share of the width.
constexpr rational pageBeginningShare{ 1, 3 };

int calculateMeanLineHeight(const CRunningTitleDocumentModelObject& title)
{
    return MeanOf(title.GetLines(), HeightOf).Trunc();
}

int calculateGoodVertDistanceForTable(int lineHeight)
{
    return tableDistance.TruncOf(lineHeight);
}

int calculateGoodVertDistanceForPictureOrChart(int lineHeight)
{
    return pictureDistance.TruncOf(lineHeight);
}

bool isNotInTheBeginningOfPage(const CSRect& rect, const CSRect& area)
{
    return rect.left > area.left + pageBeginningShare.TruncOf(area.Width());
}

// The edge of a tint that joins the title to the body.
bool isSuspiciousSeparator(
    const CGradientSeparator& separator, const CSRect& titleRect, const CSRect& area, const CSRect& contextRect)
{
    return separator.Quality() > weakGradientQuality && separator.OverlapsVertically(titleRect)
        && separator.OverlapsVertically(area) && contextRect.HorzInterval().Contains(separator.Rect().HorzInterval());
}

CInterval middleHalfOf(const CSRect& rect)
{
    return { (3 * rect.left + rect.right) / 4, (rect.left + 3 * rect.right) / 4 };
}

bool isVerticalText(const CFoundBlock& block)
{
    const Folimar::ITextOrientation* orientation = CheckCast<CFoundTextBlock>(block).GetTextOrientation();
    return orientation != nullptr && orientation->ReadingType() == Folimar::TRT_Vertical;
}

} // namespace

bool CGenerator::isSuspiciousLines(const CTitle& title)
{
    if (SizeOf(title.GetLines()) > (title.IsVertical() ? maxSureVertLinesCount : maxSureHorzLinesCount))
        return true;
    const CQuality recognition = title.GetRecognitionQuality();
    return std::ranges::any_of(title.GetLines(), [&](const CLine* line) {
        return recognition.IsDefined() ? recognition < minSureRecognitionQuality
                                       : line->GetQuality() < minSureLineQuality;
    });
}

int CGenerator::calculateGoodVertDistanceForText(int lineHeight) const
{
    return (isCjkScript ? cjkTextDistance : textDistance).TruncOf(lineHeight);
}

// The title stands as close to the area, and starts as early, as a line of its text would.
bool CGenerator::mayAdjoinText(const CTitle& title, const CSRect& area) const
{
    return (isCjkScript || !isNotInTheBeginningOfPage(title.Rect(), area))
        && VerticalGap(title.Rect(), area) < calculateGoodVertDistanceForText(calculateMeanLineHeight(title));
}

bool CGenerator::isSuspiciousByGeometry(const CTitle& title, const CSRect& area) const
{
    return !title.IsVertical() && mayAdjoinText(title, area)
        && hasTextNearRunningTitle(title, area, calculateGoodVertDistanceForText(calculateMeanLineHeight(title)));
}

bool CGenerator::hasTextNearRunningTitle(const CTitle& title, const CSRect& area, int distance) const
{
    const CSRect zone = title.Rect().OuterStrip(title.Top() >= area.bottom ? SD_Top : SD_Bottom, distance) & area;
    return !zone.IsEmpty() && std::ranges::any_of(objects().WordFragments().GetRectObjects(zone), [](const auto* word) {
        return word->TextQuality() >= minTextQuality;
    });
}

// Tints, column rules, underlines and leaders belong to the body.
bool CGenerator::hasSuspiciousSeparator(const CRunningTitleHypothesis& title, const CSRect& area) const
{
    if (title.IsVertical())
        return false;
    const CSRect& rect = title.Rect();
    const int lineHeight = calculateMeanLineHeight(*title.runningTitle);

    // A tint that runs from the title into the body shows as a vertical gradient edge across the title's rows.
    const auto tintEdges = objects().VertGradientSeparators().GetHorzStripObjects(rect.top, rect.bottom);
    if (std::ranges::any_of(
            tintEdges, [&](const auto* edge) { return isSuspiciousSeparator(*edge, rect, area, Context().GetRect()); }))
        return true;

    const CInterval middle = middleHalfOf(area);
    const CInterval columns(
        std::min(rect.left - lineHeight, middle.start), std::max(rect.right + lineHeight, middle.end));
    const CSRect row = rect.WithInterval(AX_Horizontal, columns) & Context().GetRegion()->Rect();
    if (!row.IsEmpty() && !objects().VertBlackSeparators().GetRectObjects(row).empty())
        return true;

    const CSRect toEdge = rect.Extended(rect.bottom <= area.top ? SD_Top : SD_Bottom, lineHeight / 2 + 1);
    return !objects().HorzBlackSeparators().GetRectObjects(toEdge).empty()
        || !objects().HorzDottedSeparators().GetHorzStripObjects(rect.top, rect.bottom).empty();
}

bool CGenerator::isSplittedFromPageBySeparator(const CRunningTitleHypothesis& title, int distance, TSide edge) const
{
    const CSRect strip = title.Rect().OuterStrip(OppositeSide(edge), distance);
    return !objects().BlackSeparators(title.IsVertical()).GetRectObjects(strip).empty();
}

// The second look at a title that is not ideal, now that the body is known.
bool CGenerator::seemsToBeNotRT(const CTitle& title, const CDocumentModelInstance& body) const
{
    if (!title.IsVertical() && SizeOf(title.GetLines()) > maxSureHorzLinesCount)
        return true;
    const CSRect bodyRect = body.GetObjectsRegion()->Rect();
    if (title.IsInverted() && hasOverlappedInvertedZone(title, bodyRect))
        return true;
    return !title.IsVertical() && seemsToBeNotHorzRtByGeometry(title, body, bodyRect);
}

bool CGenerator::hasOverlappedInvertedZone(const CTitle& title, const CSRect& bodyRect) const
{
    return std::ranges::any_of(objects().InvertedZones().GetRectObjects(title.Rect()), [&](const CInvertedZone* zone) {
        return HasObjectRectIntersection(zone, bodyRect) && HasObjectRectIntersection(zone, title.Rect());
    });
}

bool CGenerator::seemsToBeNotHorzRtByGeometry(
    const CTitle& title, const CDocumentModelInstance& body, const CSRect& bodyRect) const
{
    if (!mayAdjoinText(title, bodyRect))
        return false;

    const int lineHeight = calculateMeanLineHeight(title);
    return std::ranges::any_of(body.GetLayout()->Leaves(), [&](const CFoundBlock* block) {
        const CSRect& rect = block->GetSurroundingRect();
        const int overhang = std::max(Inset(title.Rect(), SD_Left, rect), Inset(title.Rect(), SD_Right, rect));
        if (!title.OverlapsHorizontally(rect)
            || (SizeOf(title.GetLines()) == 1 && overhang >= maxOverhang * lineHeight))
            return false;

        const int gap = VerticalGap(rect, title.Rect());
        switch (block->GetFoundBlockType()) {
        case FBT_Text:
            return gap < calculateGoodVertDistanceForText(lineHeight) && !isVerticalText(*block);
        case FBT_Picture:
        case FBT_Chart:
            return gap < calculateGoodVertDistanceForPictureOrChart(lineHeight);
        case FBT_Table:
            return gap < calculateGoodVertDistanceForTable(lineHeight);
        default:
            return false;
        }
    });
}

} // namespace Paginax
