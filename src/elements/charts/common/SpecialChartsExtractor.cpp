/*
 * Grows proposed charts to a fixed point, then judges the survivors twice. Growing and merging
 * alternate until neither changes anything, and a first estimate drops weak charts before any text
 * is built. Text blocks are then made for all remaining charts together, each chart finishes its
 * own build, and a second estimate can count texts and word fragments too. Every stage works on
 * the shared array of charts, so the order in Extract matters.
 */
#include "elements/charts/common/SpecialChartsExtractor.h"

#include "elements/charts/common/ChartTextBuilder.h"
#include "toolset/geometry/Rects.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/base/Sort.h>

namespace Paginax {
namespace {

constexpr CQuality minChartQuality{ 341 };
// The smaller side of a component that may be a whole plot. In text heights.
constexpr int minLargeComponentSize = 8;
// A line of running text is this good, and this long against the chart.
constexpr CQuality minLongLineQuality{ 716 };
constexpr rational minLongLineLength{ 3, 4 };

} // namespace

bool IsLongTextLine(const CLineFragment& line, const CChart& chart)
{
    // Longest sides are compared, whatever the direction: against a chart of 400 by 200, a line
    // counts from a length of 300 on.
    return line.Rect().MaxDimension() >= minLongLineLength * chart.Rect().MaxDimension()
        && line.GetTextQuality() >= minLongLineQuality;
}

// Members are set up in the order of their declaration; largeComponents comes last because its
// search reads the region, its rectangle, the extracted objects and the text height.
CSpecialChartsExtractor::CSpecialChartsExtractor(
    const Image::IRegion* region, const Folimar::IPageObjects* pageObjects, const CLineFragments* lines, int textHeight)
    : pageObjects(pageObjects)
    , extractedObjects(*this->pageObjects->ExtractedObjects())
    , resolution(extractedObjects.Resolution())
    , region(region)
    , regionRect(this->region->Rect())
    , lines(lines)
    , textHeight(textHeight)
    , largeComponents(findLargeComponents())
{
}

CArray<const CRasterComponent*> CSpecialChartsExtractor::findLargeComponents() const
{
    return Filtered(extractedObjects.RasterComponents().GetRectObjects(regionRect), [&](const auto* component) {
        return component->Rect().MinDimension() >= minLargeComponentSize * textHeight
            && IsInsideRegion(component->Rect());
    });
}

CArray<const CLineFragment*> CSpecialChartsExtractor::LinesMeeting(const CSRect& rect) const
{
    return lines == nullptr ? CArray<const CLineFragment*>() : lines->GetRectObjects(rect);
}

int CSpecialChartsExtractor::TextHeightIn(const CChart& chart) const
{
    // A height of -1 means that the chart has none of its own to offer.
    const int height = chart.GetTextsInsideHeight();
    return height == -1 ? textHeight : height;
}

void CSpecialChartsExtractor::Extract()
{
    CreateChartsHypotheses();
    BuildCharts();
    // Taken before the first filter, so dropped charts are included, while merged ones count as
    // one.
    buildedHypothesesRects = RectsOf(charts);

    estimateCharts(true);
    FilterCharts(true);

    makeTextBlocks();
    for (CChart* chart : charts)
        chart->DoPostBuildOperations();

    estimateCharts(false);
    FilterCharts(false);
}

void CSpecialChartsExtractor::BuildCharts()
{
    bool hasChanged = true;
    while (hasChanged) {
        hasChanged = false;
        for (CChart* chart : charts) {
            PollAnalysisCancellation();
            // The call stands to the right of |=, so every chart gets its step even after another
            // has changed.
            hasChanged |= BuildChart(*chart);
        }
        // A merged chart covers more ground and may reach new objects, hence another round of
        // growth.
        hasChanged |= MergeCharts();
    }
}

// In one pass a chart absorbs one other at most.
bool CSpecialChartsExtractor::MergeCharts()
{
    const size_t initialCount = charts.size();
    size_t countBeforePass = 0;
    do {
        countBeforePass = charts.size();
        for (int i = 0; i < SizeOf(charts); ++i) {
            // Each chart is held against all that follow it.
            PollAnalysisCancellation();
            // Absorbing can create new overlaps. If A meets only C of A, B, C, it takes C and may
            // now meet B, which the next pass finds.
            const auto partner = std::find_if(charts.begin() + i + 1, charts.end(),
                [&](const CChart* other) { return ShouldMergeCharts(*charts[i], *other); });
            if (partner != charts.end()) {
                charts[i]->AbsorbChart(**partner);
                charts.erase(partner);
            }
        }
    } while (charts.size() < countBeforePass);
    return charts.size() < initialCount;
}

bool CSpecialChartsExtractor::ShouldMergeCharts(const CChart& first, const CChart& second) const
{
    return first.Overlaps(second);
}

void CSpecialChartsExtractor::estimateCharts(bool isPreliminary)
{
    for (CChart* chart : charts) {
        VEXO_ASSUME(chart->IsPostbuilded() != isPreliminary);
        chart->SetChartQuality(CalculateChartQuality(*chart));
    }
}

void CSpecialChartsExtractor::FilterCharts(bool isPreliminary)
{
    std::erase_if(charts, [&](const CChart* chart) {
        VEXO_ASSUME(chart->IsPostbuilded() != isPreliminary);
        return chart->GetChartQuality() < minChartQuality;
    });
    // Overlaps are settled only on final qualities, as the preliminary ones leave out texts and
    // word fragments.
    if (!isPreliminary)
        filterChartsByIntersection();
}

// A chart goes even when the better one that it meets goes too.
void CSpecialChartsExtractor::filterChartsByIntersection()
{
    SortDescendingBy(charts, &CChart::GetChartQuality);
    // Going from the worst up keeps the nulls behind i, so the better charts compared are all
    // still there. If A meets B and B meets C, C goes, then B, and A stays.
    for (int i = SizeOf(charts) - 1; i > 0; --i) {
        if (AnyOverlaps(std::span(charts).first(i), charts[i]->Rect()))
            charts[i] = nullptr;
    }
    std::erase(charts, nullptr);
}

CSpecialChartsExtractor::CAnchors CSpecialChartsExtractor::CollectAnchors(const CChart& chart) const
{
    CAnchors anchors;
    for (const CBlackSeparator* separator : chart.GetBlackSeparators())
        anchors.emplace_back(separator->Rect());
    for (const CDottedSeparator* separator : chart.GetDottedSeparators())
        anchors.emplace_back(separator->Rect());
    return anchors;
}

void CSpecialChartsExtractor::makeTextBlocks()
{
    CChartTextBuilder builder(extractedObjects);
    for (CChart* chart : charts)
        builder.AddChart(*chart, CollectAnchors(*chart));
    builder.Build();
}

} // namespace Paginax
