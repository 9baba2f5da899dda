/*
 * Awards points to a reading for the charts it found that the rival reading loses or cuts, so a
 * higher sum speaks for `own`. `pointsOf` gathers the chart blocks of `own` and then goes by the
 * kind of the rival. A one-picture page is charged once for all the charts together, by area.
 * Other readings are charged chart by chart, through their incuts or the parts of a compound page,
 * and a kind not named here costs nothing.
 */
#include "competition/comparators/ComparatorTools.h"
#include "competition/comparators/Comparators.h"
#include "models/compound/CompoundPageDocumentModelInstance.h"
#include "models/multi_column/MultyColumnDocumentModelInstance.h"
#include "models/one_picture/OnePictureDocumentModel.h"
#include "models/single_column/SingleColumnDocumentModelInstance.h"
#include "toolset/geometry/Rects.h"

namespace Paginax {
namespace {

using CCharts = CArray<const CFoundChartBlock*>;

constexpr int lostChartPoints = 150;
constexpr int incutPoints = 16;
constexpr int clippedChartPoints = 10;
constexpr int pointsPerPiece = 12;

int penalizeOnePictureForLostCharts(const CCharts& charts, const COnePictureDocumentModelInstance& page)
{
    const CSRect& picture = page.GetPicture()->Rect();
    const int64_t area = TotalAreaInside(Mapped(charts, &CFoundBlock::GetSurroundingRect), picture);
    // Charts that cover a third of the picture give 50 points, and charts that fill it give 150.
    return MulDivHalfUp(lostChartPoints, area, picture.Area());
}

// Against a single column, or against the incuts of several.
int getPenaltyForChartBrokenByIncuts(const CFoundChartBlock& chart, const auto& incutsHolder)
{
    return FindIncutThatCuts(chart.GetSurroundingRect(), incutsHolder) != nullptr ? incutPoints : 0;
}

int getPenaltyForChartBrokenByCompound(
    const CFoundChartBlock& chart, const CCompoundPageDocumentModelInstance& compound)
{
    if (!compound.GetRegion()->HasIntersection(chart.GetRegion()))
        return 0;
    int piecesCount = 0;
    for (const auto& part : compound.GetInstances()) {
        // One part that holds the whole chart settles the matter, even if parts counted earlier
        // also touch it.
        if (part->GetRegion()->Contains(chart.GetRegion()))
            return 0;
        piecesCount += part->GetRegion()->HasIntersection(chart.GetRegion());
    }
    // The chart meets the compound page but none of its parts, so it is lost as a whole.
    if (piecesCount == 0)
        return lostChartPoints;
    // One touching part gives 10 points, two give 24 and three give 36.
    return piecesCount == 1 ? clippedChartPoints : pointsPerPiece * piecesCount;
}

int getPenaltyForBrokenChart(const CFoundChartBlock& chart, const CDocumentModelInstance& other)
{
    if (const auto* single = FindInstance<CSingleColumnDocumentModelInstance>(other))
        return getPenaltyForChartBrokenByIncuts(chart, *single);
    if (const auto* multi = FindInstance<CMultyColumnDocumentModelInstance>(other))
        return getPenaltyForChartBrokenByIncuts(chart, multi->GetIncutInstances());
    if (const auto* compound = FindInstance<CCompoundPageDocumentModelInstance>(other))
        return getPenaltyForChartBrokenByCompound(chart, *compound);
    return 0;
}

} // namespace

int CDocumentModelInstancesComparatorByCharts::pointsOf(
    const CDocumentModelInstance& own, const CDocumentModelInstance& other) const
{
    const CCharts charts = BlocksOf<CFoundChartBlock>(own);
    if (const auto* picture = FindInstance<COnePictureDocumentModelInstance>(other))
        return penalizeOnePictureForLostCharts(charts, *picture);
    return SumOf(charts, [&](const CFoundChartBlock* chart) { return getPenaltyForBrokenChart(*chart, other); });
}

} // namespace Paginax
