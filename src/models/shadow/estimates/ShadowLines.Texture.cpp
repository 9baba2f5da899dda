/*
 * Sorts again the text lines that lie on textured parts of the shadow. Each connected zone is
 * handled alone: unless text clearly dominates its other ink, the lines mostly inside it are taken
 * out of the good lists, and return only if enough of them form a column. The others join the bad
 * lines, which count as non-text when later zones are judged. The column split can also start from
 * lines already kept, which then help to define the column.
 */
#include "models/shadow/estimates/ShadowLines.h"

#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

using CLines = CShadowLines::CLines;

// A zone with so many times more text than other ink is a tinted ground.
constexpr int textDominance = 4;
constexpr rational maxShareOfLineInZone{ 2, 3 };
constexpr int minColumnLines = 3;

// An edge weighs one for so many line heights of its line's width.
constexpr int widthPerEdgeWeight = 3;
constexpr rational alignmentTolerance{ 1, 8 };
constexpr int minAlignmentTolerance = 2;
// A peak must outweigh half the lines, but never more than this.
constexpr int strongPeakBound = 3;
constexpr int keptLineCount = 2;
constexpr rational heightTolerance{ 1, 4 };

// Each value becomes the sum over (i - halfWidth, i + halfWidth].
void integrateProfile(CArray<int>& profile, int halfWidth)
{
    // The sums need the untouched values, so they read from a copy. With a half width of 2, entry
    // 10 becomes the sum of entries 9 to 12; windows are clipped at both ends.
    const CArray<int> source = profile;
    for (int i = 0; i < SizeOf(source); ++i) {
        profile[i] = static_cast<int>(
            Histogram::Sum64(source, std::max(0, i - halfWidth + 1), std::min(SizeOf(source), i + halfWidth + 1)));
    }
}

// Where the lines' edges on that side cluster, if they do.
std::optional<int> findCommonEdge(const CSRect& rect, const CLines& lines, TSide side, int lineHeight, int tolerance)
{
    // The extra entry gives an edge at rect.right a place of its own; edges beyond the rectangle
    // are clamped into the end entries.
    CArray<int> edges(rect.Width() + 1);
    for (const CLineFragment* line : lines) {
        At(edges, std::clamp(line->Rect().Side(side) - rect.left, 0, rect.Width())) +=
            std::max(1, line->Width() / (widthPerEdgeWeight * lineHeight));
    }
    integrateProfile(edges, tolerance);
    const int peak = Histogram::Max(edges, 0, rect.Width());
    // Ten lines give a bound of 3, so the peak needs a weight of 4; four lines give 2, so 3 is
    // enough. Without lines the peak is 0 and no edge is found.
    if (edges[peak] <= std::min(SizeOf(lines) / 2, strongPeakBound))
        return std::nullopt;
    return rect.left + peak;
}

// Each line counts by its width at every place it covers, so long lines outweigh short ones.
int findMostCoveredPlace(const CSRect& rect, const CLines& lines)
{
    CProfileBuilder cover(rect.HorzInterval());
    for (const CLineFragment* line : lines)
        cover.Add(line->Rect().HorzInterval(), line->Width());
    return rect.left + Histogram::Max(cover.Build());
}

// The test that a line of the column passes.
std::function<bool(const CLineFragment&)> findColumn(
    const CSRect& rect, int lineHeight, const CLines& kept, const CLines& candidates)
{
    CLines all = candidates;
    AppendArray(kept, all);
    // A line height of 40 gives a tolerance of 5; one of 8 gives 1, which is raised to 2.
    const int tolerance = std::max(minAlignmentTolerance, alignmentTolerance.TruncOf(lineHeight));
    // The right edge is tried only when the left edges do not cluster. The returned test captures
    // by value because it outlives this call.
    for (const TSide side : { SD_Left, SD_Right }) {
        if (const auto edge = findCommonEdge(rect, all, side, lineHeight, tolerance))
            return [=](const CLineFragment& line) { return std::abs(line.Rect().Side(side) - *edge) <= tolerance; };
    }

    const int place = findMostCoveredPlace(rect, all);
    const auto crossing =
        Filtered(all, [&](const auto* line) { return line->Left() < place && place < line->Right(); });
    // With no common edge and too few lines over the busiest place, there is no column and every
    // candidate is refused.
    if (SizeOf(crossing) < SizeOf(all) / 2)
        return [](const CLineFragment&) { return false; };
    // A line already kept counts twice in the median height, so new candidates sway it less.
    const auto countOf = [&](const CLineFragment* line) { return HasItem(kept, line) ? keptLineCount : 1; };
    const int height = WeightedMedianOf(crossing, HeightOf, countOf).value_or(0);
    return [=](const CLineFragment& line) {
        return std::abs(line.Height() - height) <= heightTolerance.TruncOf(height) && line.Left() >= place - tolerance
            && line.Right() <= place + tolerance;
    };
}

CPtr<Image::IRegion> getTextureInShadow(const IExtractedObjects& objects, const Image::IRegion* shadowPart)
{
    const auto areas = objects.TextureAreas().GetRectObjects(shadowPart->Rect());
    return ImageWrapper::UniteRegions(areas, &CTextureArea::GetRegion)->Intersected(shadowPart);
}

int64_t getTotalRegionIntersectionArea(const CLines& lines, const Image::IRegion* region)
{
    return SumOf(lines, [&](const CLineFragment* line) { return ObjectRegionIntersectionArea(line->Rect(), region); });
}

void moveLineFragmentsFromRegion(const Image::IRegion* region, CLines& source, CLines& target)
{
    const CLines moved = ExtractIf(source, [&](const CLineFragment* line) {
        // A line of 3000 pixels moves only when more than 2000 of them lie in the zone. Moved
        // lines leave their list, so the caller has to place them again.
        return ObjectRegionIntersectionArea(line->Rect(), region) > maxShareOfLineInZone.TruncOf(line->Area());
    });
    AppendArray(moved | std::views::reverse, target);
}

void filterLineFragmentsByTextureZone(const Image::IRegion* zone, int lineHeight, CShadowLines& lines)
{
    const auto partInZone = [&](const CPageObject* object) { return ObjectRegionIntersectionArea(object, zone); };
    const int64_t text =
        getTotalRegionIntersectionArea(lines.Good, zone) + getTotalRegionIntersectionArea(lines.GoodShort, zone);
    const int64_t nonText = SumOf(lines.GarbageWords, partInZone) + SumOf(lines.BlackSeparators, partInZone)
        + getTotalRegionIntersectionArea(lines.Bad, zone);
    // Text of 4000 against 1000 of other ink leaves the zone alone, as does a zone with no other
    // ink at all.
    if (text >= textDominance * nonText)
        return;

    CLines candidates;
    moveLineFragmentsFromRegion(zone, lines.Good, candidates);
    moveLineFragmentsFromRegion(zone, lines.GoodShort, candidates);
    if (candidates.empty())
        return;
    CLines column;
    // Up to a third of a line may stick out of the zone, so the rectangle is widened to cover the
    // lines' true edges. The column starts empty, so the candidates are judged only against each
    // other.
    separateLineFragmentsByColumn(
        zone->Rect() | GetBoundingRect(candidates), lineHeight, column, candidates, lines.Bad);
    // Even lines that align are rejected when there are only one or two of them.
    if (SizeOf(column) < minColumnLines)
        return AppendArray(column, lines.Bad);
    // The list is chosen afresh by the line's shortness, not by where it came from.
    for (const CLineFragment* line : column)
        (IsShortLine(*line) ? lines.GoodShort : lines.Good).push_back(line);
}

} // namespace

void filterLineFragmentsByTextureZones(const CShadedPage& page, const Image::IRegion* shadowPart, CShadowLines& lines)
{
    for (const auto& zone : getTextureInShadow(page.Objects(), shadowPart)->GetConnectedRegions())
        filterLineFragmentsByTextureZone(zone, page.LineHeight, lines);
}

void separateLineFragmentsByColumn(
    const CSRect& rect, int lineHeight, CLines& kept, const CLines& candidates, CLines& rejected)
{
    // The test is fixed before any line is moved, so additions to the kept lines do not shift the
    // column. The candidates must be a separate array from both outputs, which grow during the
    // loop.
    const auto isInColumn = findColumn(rect, lineHeight, kept, candidates);
    for (const CLineFragment* line : candidates)
        (isInColumn(*line) ? kept : rejected).push_back(line);
}

} // namespace Paginax
