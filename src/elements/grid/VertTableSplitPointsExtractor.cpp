#include "elements/grid/VertTableSplitPointsExtractor.h"

#include "elements/grid/SplitPointsExtraction.h"
#include "elements/separators/SeparatorVariant.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/RectOf.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/base/Sort.h>

namespace Paginax {

using namespace SplitPointsExtraction;

namespace {

// The height from which a split point of each kind keeps its whole quality; at half of it nothing is left.
// In line heights.
constexpr int fullBlackHeight = 2;
constexpr int fullInversionHeight = 3;
constexpr int fullGradientHeight = 5;
constexpr int fullDottedHeight = 8;

// A black separator this short, in line heights, may be a letter's stem: it needs this quality, and loses half of it.
constexpr int maxShortBlackLength = 2;
constexpr CQuality minShortBlackQuality{ 615 };

// A perfect dotted separator thinner than this is a rule whatever its dots. In line heights.
constexpr rational sureDottedWidth{ 1, 8 };

// A white split point much narrower than its neighbours keeps this much of its quality.
constexpr CQuality narrowBetweenWideFloor{ 512 };
// The share of the white split points that count as the narrow ones of a table.
constexpr rational narrowQuantile{ 1, 4 };

void evaluateSplitPointsByHeight(const CChangeableSplitPoints& splitPoints, int fullHeight)
{
    for (const auto& splitPoint : splitPoints)
        splitPoint->SetQuality(splitPoint->GetQuality() * RisingRamp(splitPoint->Height(), fullHeight / 2, fullHeight));
}

// Nothing for a separator that is to be dropped.
std::optional<CQuality> blackSeparatorQuality(const CBlackSeparator& separator, int lineHeight)
{
    if (separator.Height() > maxShortBlackLength * lineHeight)
        return separator.Quality();
    if (separator.Quality() < minShortBlackQuality)
        return std::nullopt;
    return CQuality::CombineQualities(WorstQuality, 1, separator.Quality(), 1);
}

bool isColumnRule(const CDottedSeparator& separator, int lineHeight)
{
    return (separator.Quality() == BestQuality && separator.Width() < sureDottedWidth.TruncOf(lineHeight))
        || IsDottedRule(separator, lineHeight, &CSRect::Height);
}

} // namespace

CVertTableSplitPointsExtractor::CVertTableSplitPointsExtractor(const CSRect& rect, const IExtractedObjects* objects,
    const CLineFragments* lines, const CArray<CSeparatorVariant>& separators, int lineHeight)
    : rect(rect)
    , objects(objects)
    , lines(lines)
    , separators(separators)
    , lineHeight(lineHeight)
{
    VEXO_ASSUME(lineHeight >= 1);
}

CChangeableSplitPoints CVertTableSplitPointsExtractor::Extract() const
{
    CDotted rejectedDotted;
    CChangeableSplitPoints splitPoints = createExplicitSeparatorsSplitPoints(rejectedDotted);
    if (!isOnlyExplicitSeparatorsMode)
        AppendArray(createWhiteSplitPoints(rejectedDotted), splitPoints);
    SortBy(splitPoints, &CSplitPoint::GetPosition);
    correctSplitPointsQuality(splitPoints);
    return splitPoints;
}

// A narrow white split point is weakened when its neighbours, or most white ones of the table, are much wider.
void CVertTableSplitPointsExtractor::correctSplitPointsQuality(const CChangeableSplitPoints& splitPoints) const
{
    const int safeWidth = 3 * lineHeight / 2;
    for (int i = 1; i < SizeOf(splitPoints) - 1; ++i) {
        CSplitPoint& splitPoint = *splitPoints[i];
        if (splitPoint.IsExplicit() || splitPoint.Width() > safeWidth)
            continue;
        const int neighboursWidth = std::min(splitPoints[i - 1]->Width(), splitPoints[i + 1]->Width());
        const CQuality widthQuality = RisingRamp(splitPoint.Width(), std::min(neighboursWidth / 4, safeWidth / 2) - 1,
            std::min(neighboursWidth / 2, safeWidth) + 1);
        splitPoint.SetQuality(splitPoint.GetQuality() * widthQuality.Softened(narrowBetweenWideFloor));
    }

    const auto white = Filtered(splitPoints, std::not_fn(&CSplitPoint::IsExplicit));
    const int narrowWidth = QuantileOf(white, narrowQuantile, WidthOf).value_or(0);
    for (const auto& splitPoint : white) {
        if (splitPoint->Width() <= lineHeight)
            splitPoint->SetQuality(
                splitPoint->GetQuality() * RisingRamp(splitPoint->Width(), narrowWidth / 8, narrowWidth / 3 + 1));
    }
}

// The dotted separators that are no rules are handed back, to be counted as text.
CChangeableSplitPoints CVertTableSplitPointsExtractor::createExplicitSeparatorsSplitPoints(
    CDotted& rejectedDotted) const
{
    CChangeableSplitPoints black;
    CChangeableSplitPoints dotted;
    CChangeableSplitPoints gradient;
    addSeparatorsSplitPoints(black, dotted, rejectedDotted, gradient);

    CChangeableSplitPoints splitPoints;
    const auto addKind = [&](CChangeableSplitPoints kind, int fullHeight) {
        SortAndMergeSplitPoints(kind);
        evaluateSplitPointsByHeight(kind, fullHeight * lineHeight);
        AppendArray(kind, splitPoints);
    };
    addKind(std::move(black), fullBlackHeight);
    addKind(std::move(gradient), fullGradientHeight);
    addKind(std::move(dotted), fullDottedHeight);
    addKind(CreateInversionSplitPoints(AX_Vertical, *objects, rect), fullInversionHeight);
    return splitPoints;
}

void CVertTableSplitPointsExtractor::addSeparatorsSplitPoints(CChangeableSplitPoints& black,
    CChangeableSplitPoints& dotted, CDotted& rejectedDotted, CChangeableSplitPoints& gradient) const
{
    for (const CSeparatorVariant& separator : separators) {
        if (separator.IsNull() || !separator.IsVertical() || !separator.Rect().SharesPixels(rect))
            continue;
        const CSRect clipped = separator.Rect() & rect;
        if (separator.IsGradientSeparator()) {
            gradient.push_back(CreateSplitPoint(AX_Vertical, clipped, SC_GradientSeparator, separator.GetQuality()));
        } else if (separator.IsDottedSeparator()) {
            if (isColumnRule(*separator.GetDottedSeparator(), lineHeight))
                dotted.push_back(CreateSplitPoint(AX_Vertical, clipped, SC_DottedSeparator, separator.GetQuality()));
            else
                rejectedDotted.push_back(separator.GetDottedSeparator());
        } else if (separator.IsBlackSeparator()) {
            if (const auto quality = blackSeparatorQuality(*separator.GetBlackSeparator(), lineHeight))
                black.push_back(CreateSplitPoint(AX_Vertical, clipped, SC_BlackSeparator, *quality));
        }
    }
}

} // namespace Paginax
