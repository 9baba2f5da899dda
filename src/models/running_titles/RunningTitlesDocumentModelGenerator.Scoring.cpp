// What a choice of titles costs in lost text, and how well the titles go with the body that was found.
#include "models/running_titles/RunningTitlesDocumentModelGenerator.Hypothesis.h"

#include "elements/separators/SeparatorVariant.h"
#include "models/running_titles/horizontal/RunningTitleHypothesesFinder.h"
#include "models/running_titles/vertical/VerticalRunningTitleHypothesesFinder.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

using CGenerator = CRunningTitlesDocumentModelGenerator;
using CLine = CLineDocumentModelObject;
using CLines = CArray<CPtr<const CLine>>;

// The side of a square of lost text, from negligible to fatal. What is not text may have several times the area.
constexpr CFuzzyThreshold lostTextSizeInPuncts{ 5, 24 };
constexpr int negligibleInkFactor = 2;
constexpr int fatalInkFactor = 3;
constexpr CFuzzyThreshold sureTextQuality{ CQuality{ 512 }, BestQuality };
constexpr CQuality worstLostObjectsPenalty{ 512 };

// Side titles that are poorer, with all that they cut off, are given up.
constexpr CQuality minRunningTitlesQuality{ 512 };
constexpr CFuzzyThreshold marginGarbageSizeInPuncts{ 4, 12 };
constexpr CQuality minTextQuality{ 512 };
constexpr CQuality maxTextPunctuationQuality{ 511 };
// A chart's axis runs within so many line heights of its caption, with labels of like height between them.
constexpr int maxAxisDistance = 4;
constexpr int maxLabelHeightRatio = 2;
constexpr int minLabelsCount = 2;

// A title keeps this many of the body's line heights, or interline distances, away from it.
constexpr rational goodBodyDistance{ 3, 2 };
// A title that touches the body keeps two thirds: the ramp starts so many good distances below zero.
constexpr int worstBodyDistance = -2;
// A title's kernel height in those of the body, judged twice. A page number, one narrow line, may be far larger.
using CHeightLimits = std::array<CFuzzyThreshold<rational>, 2>;
constexpr CHeightLimits titleHeight{ { { { 3, 4 }, 4 }, { { 3, 2 }, 3 } } };
constexpr CHeightLimits narrowTitleHeight{ { { 2, 16 }, { 8, 16 } } };
constexpr rational maxNarrowTitleShare{ 1, 3 };
constexpr CQuality worstHeightPenalty{ 768 };
// For each vertical rule that runs from the body into the titles.
constexpr CQuality commonRulePenalty{ 768 };

namespace FuzzyRectangularArea {

// The thresholds are on the gap between the two, which is negative where they overlap.
CQuality Overlaps(const CSRect& first, const CSRect& second, const CFuzzyThreshold<int>& horizontal,
    const CFuzzyThreshold<int>& vertical)
{
    return horizontal.Below(SignedGap(first, second, AX_Horizontal))
        * vertical.Below(SignedGap(first, second, AX_Vertical));
}

} // namespace FuzzyRectangularArea

// Of the gaps between the labels, from the top.
int64_t calculateSpacingVariance(CArray<const CWordFragment*> labels)
{
    SortByTop(labels);
    CMean gaps;
    CMean squares;
    for (int i = 1; i < SizeOf(labels); ++i) {
        const int gap = VerticalGap(labels[i - 1]->Rect(), labels[i]->Rect());
        gaps.Add(gap);
        squares.Add(Square(gap));
    }
    return squares.Trunc() - Square(gaps.Trunc());
}

CQuality calculateVertDistancePenalty(const CSRect& first, const CSRect& second, int goodDistance)
{
    return RisingRamp(VerticalGap(first, second), worstBodyDistance * goodDistance, goodDistance);
}

CQuality calculateGeometryCorrelationQuality(
    const CRunningTitleHypotheses& titles, const CSRect& bodyRect, int lineHeight, int interlineDistance)
{
    const CSRect titlesRect = calculateRunningTitlesRect(titles);
    VEXO_ASSUME(!titlesRect.IsEmpty());
    // Unknown measures are negative, and so do not count.
    int distance = std::max(titlesRect.Height() / 2, goodBodyDistance.TruncOf(std::max(lineHeight, interlineDistance)));
    for (const auto& title : titles)
        distance = MaxOf(title->runningTitle->GetLines(), &CLine::GetKernelHeight, distance);
    return calculateVertDistancePenalty(titlesRect, bodyRect, distance);
}

CQuality calculateTextPenalty(const CLines& lines, int bodyLineHeight, const CHeightLimits& limits)
{
    CQuality penalty = BestQuality;
    for (const auto& line : lines) {
        for (const auto& limit : limits) {
            penalty *= FallingRamp(
                line->GetKernelHeight(), limit.Lower.TruncOf(bodyLineHeight), limit.Upper.TruncOf(bodyLineHeight));
        }
    }
    return penalty.Softened(worstHeightPenalty);
}

// Large type is a heading rather than a running title.
CQuality calculateTextCorrelationQuality(const CRunningTitleHypotheses& titles, const CSRect& bodyRect, int lineHeight)
{
    if (lineHeight == -1)
        return BestQuality;
    return QualityOfAll(titles, [&](const auto& title) {
        const CLines& lines = title->runningTitle->GetLines();
        const bool isNarrow =
            SizeOf(lines) == 1 && title->runningTitle->Width() <= maxNarrowTitleShare * bodyRect.Width();
        return calculateTextPenalty(lines, lineHeight, isNarrow ? narrowTitleHeight : titleHeight);
    });
}

} // namespace

// For what lies neither in the body's region nor in any header or footer.
CQuality CGenerator::calcPenaltyForLostObjects(
    const Image::IRegion& bodyRegion, const CPageTitleHypotheses& titles) const
{
    const auto lost = Context().GetRegion()->Subtracted(&bodyRegion);
    for (const TSide edge : { SD_Top, SD_Bottom })
        lost->Subtract(ImageWrapper::CreateRegion(titles[edge], RectOf));

    const auto size = lostTextSizeInPuncts.InPixels(Context().Resolution());
    const int64_t negligibleArea = Square(size.Lower) - 1;
    const int64_t fatalArea = Square(size.Upper) + 1;

    CQuality quality = BestQuality;
    for (const CWordFragment* word :
        objects().WordFragments().GetNearbyRectsObjects(ImageWrapper::GetRegionRects(lost))) {
        const int64_t area = ObjectRegionIntersectionArea(word, lost);
        if (area == 0)
            continue;
        quality *=
            (RisingRamp(area, negligibleArea, fatalArea) * sureTextQuality.Above(word->TextQuality())).Complement();
        quality *= FallingRamp(area, negligibleInkFactor * negligibleArea, fatalInkFactor * fatalArea);
    }
    return quality.Softened(worstLostObjectsPenalty);
}

// Either cuts the side titles out of the body's region, or takes them out of the presence set.
CQuality CGenerator::calcPenaltyForVertRunningTitles(
    const CPageTitleHypotheses& titles, TSide edge, Image::IRegion& bodyRegion, CPresence& presence) const
{
    if (!presence.Has(edge))
        return WorstQuality;

    const CSRect& contextRect = Context().GetRect();
    const CSRect titlesRect = calculateRunningTitlesRect(titles[edge]);
    CSRect margin = contextRect.WithSide(OppositeSide(edge), titlesRect.Side(OppositeSide(edge)));
    if (presence.Has(SD_Top))
        margin.SetSide(SD_Top, MaxOf(titles[SD_Top], SideKey(SD_Bottom)));
    if (presence.Has(SD_Bottom))
        margin.SetSide(SD_Bottom, MinOf(titles[SD_Bottom], SideKey(SD_Top)));

    const int lineHeight = calcMeanLineHeightByWordFragments(titlesRect);
    CQuality penalty = calcPenaltyForLostObjectsForVertRunningTitles(margin, titlesRect, lineHeight);
    if (edge == SD_Left)
        penalty *= calcPenaltyForPossibleChartAxis(titlesRect, lineHeight);

    if (calculateRunningTitlesQuality(titles[edge]) * penalty < minRunningTitlesQuality)
        presence.Reset(edge);
    else
        bodyRegion.Subtract(titlesRect.Inflated(1).WithSide(edge, contextRect.Side(edge)));
    return penalty;
}

// Of the vertical words in the rectangle; -1 when unknown.
int CGenerator::calcMeanLineHeightByWordFragments(const CSRect& rect) const
{
    const IObjectsExtractionParams& params = Context().ExtractionParams();
    CArray<const CWordFragment*> words;
    CVerticalRunningTitleHypothesesFinder(Image::MakeRegion(rect), &objects(), &params).FindVertWordFragments(words);
    return CreateObjectsExtraction()->CreateSession(params)->EstimateLineHeight(words, {}, Context().Resolution());
}

// Other text that reaches into the margin shows that it is none.
CQuality CGenerator::calcPenaltyForLostObjectsForVertRunningTitles(
    const CSRect& zone, const CSRect& titlesRect, int lineHeight) const
{
    const auto garbageSize = marginGarbageSizeInPuncts.InPixels(Context().Resolution());
    const CFuzzyThreshold gap{ -std::max(0, lineHeight), 0 };
    return QualityOfAll(objects().WordFragments().GetRectObjects(zone), [&](const CWordFragment* word) {
        if (word->IsInsideRect(titlesRect) || word->TextQuality() < minTextQuality
            || word->PunctuationQuality() > maxTextPunctuationQuality)
            return BestQuality;
        return FuzzyRectangularArea::Overlaps(zone, word->Rect(), gap, gap).Complement()
            | CRunningTitleHypothesesFinder::CalculateGarbagePenalty(*word, garbageSize);
    });
}

// Evenly spaced labels between the text and a long rule to its right make it the caption of a chart's axis.
CQuality CGenerator::calcPenaltyForPossibleChartAxis(const CSRect& titlesRect, int lineHeight) const
{
    const CSRect axisZone =
        titlesRect.OuterStrip(SD_Right, maxAxisDistance * lineHeight).Extended(SD_Left, -lineHeight);
    const auto rules = Filtered(objects().VertBlackSeparators().GetRectObjects(axisZone), [&](const auto* rule) {
        return IsObjectInsideRegion(rule, Context().GetRegion())
            && rule->Rect().VertInterval().Contains(titlesRect.VertInterval());
    });
    const CBlackSeparator* axis = LeastBy(rules, SideKey(SD_Left));
    if (axis == nullptr)
        return BestQuality;

    const CSRect labelsZone(titlesRect.right, axis->Top(), axis->Left(), axis->Bottom());
    const auto labels = Filtered(objects().WordFragments().GetRectObjects(labelsZone), [&](const CWordFragment* word) {
        return word->IsInsideRect(labelsZone.Inflated(0, lineHeight))
            && word->Height() >= lineHeight / maxLabelHeightRatio && word->Height() <= lineHeight * maxLabelHeightRatio;
    });
    if (SizeOf(labels) < minLabelsCount)
        return BestQuality;
    return RisingRamp(calculateSpacingVariance(labels), 0, Square(lineHeight));
}

// Of the headers or the footers against all the rest of the page. Undefined without titles.
CQuality CGenerator::calculateCorrelationQuality(const CRunningTitleHypotheses& titles,
    const CRunningTitleHypotheses& opposite, const CDocumentModelInstance& body) const
{
    if (titles.empty())
        return UndefinedQuality;
    const CSRect bodyRect = body.GetObjectsRegion()->Rect() | calculateRunningTitlesRect(opposite);
    return calculateGeometryCorrelationQuality(titles, bodyRect, body.GetLineHeight(), body.GetInterlineDistance())
        * calculateTextCorrelationQuality(titles, bodyRect, body.GetLineHeight())
        * calculateSeparatorsCorrelationQuality(calculateRunningTitlesRect(titles), bodyRect);
}

CQuality CGenerator::calculateSeparatorsCorrelationQuality(const CSRect& titlesRect, const CSRect& bodyRect) const
{
    VEXO_ASSUME(!titlesRect.IsEmpty());
    const auto rules = FillVertSeparatorVariants(&objects(), titlesRect, { .black = true, .dotted = true });
    return QualityOfAll(rules, [&](const CSeparatorVariant& rule) {
        VEXO_ASSUME(rule.IsVertical());
        return rule.Rect().Intersects(bodyRect) ? commonRulePenalty : BestQuality;
    });
}

} // namespace Paginax
