#include "models/legacy_compound/quality/InstancesQuality.h"

#include "models/legacy_compound/quality/SplitMeasures.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax::Legacy {
namespace {

// How the pieces weigh against the cuts.
constexpr int piecesWeight = 8;
constexpr int splitsWeight = 1;

int64_t areaOf(const CDocumentModelInstance* piece)
{
    return piece->GetRegion()->Area();
}

int medianByArea(const CPieces& pieces, int (CDocumentModelInstance::*measure)() const, int fallback)
{
    const CPieces known = Filtered(
        pieces, [&](const CDocumentModelInstance* piece) { return (piece->*measure)() != -1 && areaOf(piece) > 0; });
    return WeightedMedianOf(known, measure, areaOf).value_or(fallback);
}

// A thin piece that has the top or the bottom of the page to itself.
bool isCutOffTitle(const CDocumentModelInstance& piece, const CArray<CSRect>& rects, int index, int lineHeight)
{
    const CSRect page = GetBoundingRect(rects);
    const CSRect& rect = rects[index];
    if (rect.top != page.top && rect.bottom != page.bottom)
        return false;
    const int top = calculateTopBound(piece);
    const int bottom = calculateBottomBound(piece);
    const CSRect strip = page.WithInterval(AX_Vertical, rect.VertInterval());
    return top != -1 && bottom != -1 && isPossibleTitle(bottom - top, lineHeight)
        && std::ranges::none_of(rects, [&](const CSRect& other) { return &other != &rect && other.Intersects(strip); });
}

CQuality calculateSplitsQuality(const CDocumentModelContext& context, const CPieces& pieces, CTextMetrics text)
{
    const auto rects = Mapped(pieces, [](const auto& piece) { return piece->GetRegion()->Rect(); });
    CQuality quality = BestQuality;
    for (int first = 0; first < SizeOf(pieces); ++first) {
        for (int second = first + 1; second < SizeOf(pieces); ++second) {
            if (shouldEstimateInstancesCorrelation(rects, first, second))
                quality *= calculateInstancesSplitQuality(context, *pieces[first], *pieces[second], text);
        }
    }
    for (int i = 0; i < SizeOf(pieces); ++i) {
        if (isCutOffTitle(*pieces[i], rects, i, text.LineHeight))
            quality *= cutTopOrBottomTitlePenalty;
    }
    return quality;
}

} // namespace

CQuality calculateInstancesQuality(const CDocumentModelContext& context, const CPieces& pieces, CTextMetrics pageText)
{
    const CTextMetrics text{ medianByArea(pieces, &CDocumentModelInstance::GetLineHeight, pageText.LineHeight),
        medianByArea(pieces, &CDocumentModelInstance::GetInterlineDistance, pageText.InterlineDistance) };
    const CQuality own =
        CQuality::CombineQualities(QualityPiecesOf(pieces, &CDocumentModelInstance::GetEstimatedQuality, areaOf));
    const int productiveCount = CountIf(pieces, [](const auto& piece) { return calculateBlocksCount(*piece) > 0; });
    return CQuality::CombineQualities(own, piecesWeight, calculateSplitsQuality(context, pieces, text), splitsWeight)
        * CQuality(productiveCount, SizeOf(pieces));
}

bool shouldEstimateInstancesCorrelation(const CArray<CSRect>& rects, int first, int second)
{
    const CSRect& one = At(rects, first);
    const CSRect& other = At(rects, second);
    const bool shareColumns = one.HorzInterval().Intersects(other.HorzInterval());
    const bool shareRows = one.VertInterval().Intersects(other.VertInterval());
    if (shareColumns == shareRows)
        return shareColumns;
    const TAxis axis = shareColumns ? AX_Vertical : AX_Horizontal;
    const CInterval gap(std::min(one.End(axis), other.End(axis)), std::max(one.Start(axis), other.Start(axis)));
    return !AnyOverlaps(rects, (one | other).WithInterval(axis, gap));
}

} // namespace Paginax::Legacy
