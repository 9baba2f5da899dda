// The candidates for row and column boundaries, and the textured strips in which none is believed.
#include "elements/tables/structure/analyzer/TableAnalyzer.h"

#include "elements/grid/HorzTableSplitPointsExtractor.h"
#include "elements/grid/VertTableSplitPointsExtractor.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"

namespace Paginax {
namespace {

// Texture comes out of the extraction as poor words with far more runs a row, or a column, than letters have.
constexpr CQuality maxTextureTextQuality{ 256 };
constexpr int maxTextRunsPerLine = 6;
// Such a word may stick out of the table by so many points and a pixel, and by a line height at most.
constexpr int maxOverhangPoints = 6;
// Strips this close are one. In line heights.
constexpr rational stripsMergeDistance{ 1, 3 };
// A textured rectangle is all but covered, mostly by what is no text, and is full of short runs.
constexpr rational minCoveredShare{ 15, 16 };
constexpr rational minLowTextShare{ 3, 4 };
constexpr rational minRunsPerPixel{ 1, 20 };
// The edges of a strip are true boundaries. In pixels.
constexpr int stripEdgeWidth = 2;

// The axis on which a strip's interval lies.
TAxis stripAxis(bool isVertical)
{
    return isVertical ? AX_Horizontal : AX_Vertical;
}

bool looksLikeTexture(const CWordFragment& word)
{
    if (word.RasterInfo() == nullptr || word.TextQuality() > maxTextureTextQuality || word.Rect().IsRectEmpty())
        return false;
    const CRasterStatistics& ink = word.RasterInfo()->Statistics();
    return ink.horizontalRuns > maxTextRunsPerLine * word.Height()
        || ink.verticalRuns > maxTextRunsPerLine * word.Width();
}

// What covers a rectangle. Overlaps count twice.
struct CCoverage {
    int64_t Area = 0;
    int64_t LowTextArea = 0;
    int64_t Runs = 0;

    void Add(const CWordFragment& word, const CSRect& rect)
    {
        const int64_t overlap = IntersectionArea(word.Rect(), rect);
        Area += overlap;
        if (word.TextQuality() < maxTextureTextQuality)
            LowTextArea += overlap;
        if (word.RasterInfo() != nullptr && overlap > 0) {
            const CRasterStatistics& ink = word.RasterInfo()->Statistics();
            Runs += MulDivHalfAway(ink.horizontalRuns, overlap, word.Area())
                + MulDivHalfAway(ink.verticalRuns, overlap, word.Area());
        }
    }

    void Add(const CTextureArea& texture, const CSRect& rect)
    {
        const int64_t overlap = ObjectRectIntersectionArea(texture, rect);
        VEXO_ASSUME(overlap > 0);
        Area += overlap;
        LowTextArea += overlap;
        Runs += texture.Width() + texture.Height();
    }
};

} // namespace

CArray<CStrip> CTableAnalyzer::findTexturedStrip(bool vertical) const
{
    return Filtered(findStripCandidates(objects->WordFragments().GetRectObjects(rect), vertical),
        [&](const CStrip& strip) { return isTexturedRect(rect.WithInterval(stripAxis(vertical), strip)); });
}

CArray<CStrip> CTableAnalyzer::findStripCandidates(const CArray<const CWordFragment*>& words, bool vertical) const
{
    const auto textures = Filtered(
        words, [&](const CWordFragment* word) { return looksLikeTexture(*word) && hasGoodIntersection(*word); });
    const auto strips =
        IntervalTools::Merged(IntervalsOf(textures, stripAxis(vertical)), stripsMergeDistance.TruncOf(lineHeight));
    return { strips.begin(), strips.end() };
}

bool CTableAnalyzer::hasGoodIntersection(const CWordFragment& word) const
{
    const int maxOverhang = std::min(lineHeight, FromPunctsToPixels(maxOverhangPoints, objects->Resolution()) + 1);
    return std::ranges::all_of(AllAxes,
        [&](TAxis axis) { return word.Rect().Length(axis) - Overlap(word.Rect(), rect, axis) <= maxOverhang; });
}

bool CTableAnalyzer::isTexturedRect(const CSRect& stripRect) const
{
    for (const CInvertedZone* zone : objects->InvertedZones().GetRectObjects(stripRect)) {
        if (zone->Rect().Inflated(lineHeight / 2).Contains(stripRect))
            return false;
    }

    CCoverage coverage;
    for (const CWordFragment* word : objects->WordFragments().GetRectObjects(stripRect))
        coverage.Add(*word, stripRect);
    for (const CTextureArea* texture : objects->TextureAreas().GetRectObjects(stripRect)) {
        if (HasObjectRectIntersection(texture, stripRect))
            coverage.Add(*texture, stripRect);
    }
    const int64_t area = stripRect.Area();
    return coverage.Area > minCoveredShare.FloorOf(area) && coverage.LowTextArea > minLowTextShare.FloorOf(area)
        && coverage.Runs > minRunsPerPixel.FloorOf(area);
}

template<class Extractor>
CSplitPoints CTableAnalyzer::extractSplitPoints(
    const CSRect& box, const CTableStructureModels& models, const CArray<CStrip>& strips) const
{
    Extractor extractor(box, objects, lines.Horizontal, separators, lineHeight);
    extractor.SetOnlyExplicitSeparatorsMode(models == CTableStructureModels{ TSM_ExplicitSeparators });
    CChangeableSplitPoints splitPoints = extractor.Extract();
    filterTexturedSplitPoints(strips, splitPoints);
    return { splitPoints.begin(), splitPoints.end() };
}

CSplitPoints CTableAnalyzer::extractHorzSplitPoints(
    const CSRect& box, const CTableStructureModels& models, const CArray<CStrip>& strips) const
{
    return extractSplitPoints<CHorzTableSplitPointsExtractor>(box, models, strips);
}

CSplitPoints CTableAnalyzer::extractVertSplitPoints(
    const CSRect& box, const CTableStructureModels& models, const CArray<CStrip>& strips) const
{
    return extractSplitPoints<CVertTableSplitPointsExtractor>(box, models, strips);
}

void CTableAnalyzer::filterTexturedSplitPoints(const CArray<CStrip>& strips, CChangeableSplitPoints& splitPoints) const
{
    std::erase_if(splitPoints, [&](const auto& splitPoint) {
        return std::ranges::any_of(strips, [&](const CStrip& strip) {
            const CSRect core =
                rect.Inflated(1).WithInterval(splitPoint->PositionAxis(), strip.Inflated(-stripEdgeWidth));
            return !core.IsRectEmpty() && splitPoint->IsInsideRect(core);
        });
    });
}

} // namespace Paginax
