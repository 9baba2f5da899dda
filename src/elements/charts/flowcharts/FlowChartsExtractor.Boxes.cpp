// Gathering the things that may be the boxes of a flowchart.
#include "elements/charts/flowcharts/FlowChartsExtractor.h"

#include "elements/separators/SeparatorsBoxesBuilder.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/profiles/GapWidths.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {
namespace {

constexpr CQuality minTextQuality{ 512 };
constexpr CQuality minPunctuationQuality{ 512 };

// A side of a box is lower than this, in text heights, and thinner than so many points or half a text height.
constexpr int maxBoxHeight = 24;
constexpr int maxBorderThickness = 3;
// The gaps at which borders join, in points. Loose boxes are made only of what the tight ones leave.
constexpr int tightJoint = 2;
constexpr int looseJoint = 14;

// A box is explicit when more of its perimeter is drawn, not just the edge of a tint.
constexpr rational minExplicitShare{ 1, 10 };
constexpr CQuality maxImplicitBoxPenalty{ 682 };
constexpr CQuality maxConnectorAbsencePenalty{ 512 };
constexpr CQuality minBoxQuality{ 409 };
// How far around a box ink is looked for. In points.
constexpr int connectorSearchDistance = 6;

// A fragment that draws a box: its least size in text heights, its thickest line in points.
constexpr CSize minBoxlikeSize{ 4, 2 };
constexpr int maxBoxlikeThickness = 6;
constexpr int maxBoxlikeHoles = 5;

// A word crosses a box when it covers more than this of it and more than that sticks out, both in areas of the box.
constexpr double crossingWordInside = 0.4;
constexpr double crossingWordOutside = 0.05;
// A closed outline crosses each of its rows, or columns, from one and a half to three times.
constexpr rational minOutlineRunsPerLine{ 3, 2 };
constexpr int maxOutlineRunsPerLine = 3;
// Ink within this share of the search distance of a box, on any side, may be its connector, and the box costs nothing.
constexpr rational maxGapToMassShare{ 1, 5 };

int calculateCrudeExplicitBoundLenght(const CSeparatorsBoxBorder& border)
{
    return SumOf(border.Separators, [](const CSeparatorVariant& separator) {
        return separator.IsBlackSeparator() || separator.IsDottedSeparator() ? separator.Rect().MaxDimension() : 0;
    });
}

bool isExplicitBox(const CSeparatorsBox& box)
{
    const int length =
        SumOf(AllSides, [&](TSide side) { return calculateCrudeExplicitBoundLenght(box.GetBorder(side)); });
    return length > minExplicitShare * (2 * (box.Width() + box.Height()));
}

// A closed outline crosses each of its rows, or columns, about twice.
bool areRunsOfOutline(int runs, int linesCount)
{
    return minOutlineRunsPerLine.CeilOf(linesCount) <= runs && runs <= maxOutlineRunsPerLine * linesCount;
}

} // namespace

CFlowChartsExtractor::CFlowChartsExtractor(
    const Image::IRegion* region, const Folimar::IPageObjects* pageObjects, const CLineFragments* lines, int textHeight)
    : CSpecialChartsExtractor(region, pageObjects, lines, textHeight)
{
    buildSeparatorsBoxes();
    filterSeparatorBoxes();
    findBoxlikeObjects();
    filterBoxesBySize();
    filterSeparatorsBoxesByInvertedZones();
    filterSeparatorsBoxesByText();
    filterNestedSeparatorsBoxes();
    filterBoxlikeInvertedZoneBySeparatorBoxes();
}

void CFlowChartsExtractor::buildSeparatorsBoxes()
{
    CArray<CSeparatorVariant> separators;
    CollectSeparators(extractedObjects, &IExtractedObjects::BlackSeparators, regionRect, separators);
    CollectSeparators(extractedObjects, &IExtractedObjects::GradientSeparators, regionRect, separators);
    std::erase_if(separators, [&](const CSeparatorVariant& separator) {
        return !regionRect.Contains(separator.Rect()) || !isFlowChartLikeSeparator(separator);
    });

    for (const int joint : { tightJoint, looseJoint }) {
        CSeparatorsBoxesBuilder builder(region, resolution);
        builder.SetMaxSeparatorDistanceInPuncts(joint);
        builder.ProhibitFilterBySize(true);
        builder.ProhibitFilterByIntersection(true);
        builder.ProhibitFilterByBadSeparatorsIntersection(true);
        for (const CSeparatorVariant& separator : separators) {
            if (!AnyOverlaps(separatorsBoxes, separator.Rect()))
                builder.AddSeparator(separator);
        }
        AppendArray(builder.Build(), separatorsBoxes);
    }
    SortByTop(separatorsBoxes);
}

bool CFlowChartsExtractor::isFlowChartLikeSeparator(const CSeparatorVariant& variant) const
{
    const CPageSeparator& separator = *variant.GetAnySeparator();
    const int maxLength =
        separator.IsVertical() ? std::min(maxBoxHeight * textHeight, regionRect.Height()) : regionRect.Width();
    return separator.Length() < maxLength
        && (variant.IsGradientSeparator()
            || separator.Breadth() < std::max(Pixels(maxBorderThickness), textHeight / 2));
}

// Drops the unconnected tints, unless tints are the style of the page.
void CFlowChartsExtractor::filterSeparatorBoxes()
{
    if (separatorsBoxes.empty())
        return;
    const CQuality implicitShare(CountIf(separatorsBoxes, std::not_fn(isExplicitBox)), SizeOf(separatorsBoxes));
    const CQuality implicitPenalty = std::max(maxImplicitBoxPenalty, implicitShare);
    // The lack of a connector is not enough by itself, so an explicit box need not be measured.
    static_assert(maxConnectorAbsencePenalty >= minBoxQuality);
    std::erase_if(separatorsBoxes, [&](const CSeparatorsBox& box) {
        return !isExplicitBox(box) && implicitPenalty * calculateAprioriPenaltyForConnectorAbsence(box) < minBoxQuality;
    });
}

CQuality CFlowChartsExtractor::calculateAprioriPenaltyForConnectorAbsence(const CSeparatorsBox& box) const
{
    const int distance = Pixels(connectorSearchDistance);
    const auto narrowestGap = [&](auto blackBudget) {
        return MinOf(AllSides, [&](TSide side) {
            return GetWhiteGapWidth(box.Rect(), blackBudget(side), extractedObjects, distance, side);
        });
    };
    const int gapToMass = narrowestGap([&](TSide side) { return box.Rect().Length(AxisOf(side)) * distance / 2; });
    if (gapToMass < maxGapToMassShare.CeilOf(distance))
        return BestQuality;
    const int gapToLine = narrowestGap([&](TSide) { return Pixels(1) * distance / 2; });
    return std::max(maxConnectorAbsencePenalty, FallingRamp(gapToLine, distance / 2, distance));
}

void CFlowChartsExtractor::findBoxlikeObjects()
{
    boxlikeObjects = Filtered(extractedObjects.WordFragments().GetRectObjects(regionRect), [&](const auto* word) {
        VEXO_ASSUME(!word->IsVertical());
        return isBoxlikeObject(*word) && IsInsideRegion(word->Rect());
    });
    boxlikeInvertedZones = Filtered(extractedObjects.InvertedZones().GetRectObjects(regionRect),
        [&](const CInvertedZone* zone) { return IsInsideRegion(zone->Rect()); });
}

bool CFlowChartsExtractor::isBoxlikeObject(const CWordFragment& word) const
{
    if (word.Width() < minBoxlikeSize.cx * textHeight || word.Height() < minBoxlikeSize.cy * textHeight
        || word.RasterInfo() == nullptr)
        return false;
    const CRasterStatistics& ink = word.RasterInfo()->Statistics();
    return ink.blackPixels <= (word.Width() + word.Height()) * Pixels(maxBoxlikeThickness)
        && ink.holes <= maxBoxlikeHoles && areRunsOfOutline(ink.verticalRuns, word.Width())
        && areRunsOfOutline(ink.horizontalRuns, word.Height());
}

void CFlowChartsExtractor::filterBoxesBySize()
{
    const auto isTooSmall = [&](const auto& box) { return RectOf(box).MinDimension() < textHeight; };
    std::erase_if(separatorsBoxes, isTooSmall);
    std::erase_if(boxlikeObjects, isTooSmall);
    std::erase_if(boxlikeInvertedZones, isTooSmall);
}

void CFlowChartsExtractor::filterSeparatorsBoxesByInvertedZones()
{
    std::erase_if(separatorsBoxes, [&](const auto& box) { return shouldFilterSeparatorBoxByInvertedZones(box); });
}

// It is a frame around dark boxes.
bool CFlowChartsExtractor::shouldFilterSeparatorBoxByInvertedZones(const CSeparatorsBox& box) const
{
    return std::ranges::any_of(boxlikeInvertedZones,
        [&](const CInvertedZone* zone) { return zone->IsInsideRect(box.Rect()) && zone->Area() < box.Area() / 2; });
}

void CFlowChartsExtractor::filterSeparatorsBoxesByText()
{
    std::erase_if(separatorsBoxes, [&](const auto& box) { return shouldFilterSeparatorBoxByText(box); });
}

// It is made of the strokes of large letters.
bool CFlowChartsExtractor::shouldFilterSeparatorBoxByText(const CSeparatorsBox& box) const
{
    const auto boxArea = static_cast<double>(box.Area());
    return std::ranges::any_of(getWordFragments(box.Rect()), [&](const CWordFragment* word) {
        const int64_t inside = IntersectionArea(word->Rect(), box.Rect());
        return static_cast<double>(inside) > crossingWordInside * boxArea
            && static_cast<double>(word->Area() - inside) > crossingWordOutside * boxArea;
    });
}

CArray<const CWordFragment*> CFlowChartsExtractor::getWordFragments(const CSRect& rect) const
{
    return Filtered(extractedObjects.WordFragments().GetRectObjects(rect), [](const CWordFragment* word) {
        return word->TextQuality() >= minTextQuality || word->PunctuationQuality() >= minPunctuationQuality;
    });
}

// Of a double frame only the outer box stays; of two equal boxes, the earlier. One sweep compares every two boxes
// that stay, so a second would find nothing.
void CFlowChartsExtractor::filterNestedSeparatorsBoxes()
{
    CArray<bool> isRemoved(separatorsBoxes.size());
    for (int later = SizeOf(separatorsBoxes) - 1; later > 0; --later) {
        for (int earlier = later - 1; earlier >= 0 && !isRemoved[later]; --earlier) {
            const bool isLaterOuter = separatorsBoxes[later].Area() > separatorsBoxes[earlier].Area();
            const int inner = isLaterOuter ? earlier : later;
            const CSRect& innerRect = separatorsBoxes[inner].Rect();
            const CSRect& outerRect = separatorsBoxes[isLaterOuter ? later : earlier].Rect();
            if (!isRemoved[earlier] && outerRect.Contains(innerRect) && !hasTextAround(innerRect, outerRect))
                isRemoved[inner] = true;
        }
    }
    separatorsBoxes =
        Filtered(separatorsBoxes, [&](const CSeparatorsBox& box) { return !isRemoved[&box - separatorsBoxes.data()]; });
}

bool CFlowChartsExtractor::hasTextAround(const CSRect& inner, const CSRect& outer) const
{
    return std::ranges::any_of(getWordFragments(outer),
        [&](const CWordFragment* word) { return word->IsInsideRect(outer) && !word->IsInsideRect(inner); });
}

void CFlowChartsExtractor::filterBoxlikeInvertedZoneBySeparatorBoxes()
{
    std::erase_if(
        boxlikeInvertedZones, [&](const CInvertedZone* zone) { return AnyOverlaps(separatorsBoxes, zone->Rect()); });
}

} // namespace Paginax
