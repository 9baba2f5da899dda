// The region that the titles leave for the body. No cut goes through the body's text or through an image.
#include "models/running_titles/horizontal/RunningTitleHypothesesFinder.h"

#include "elements/separators/SeparatorVariant.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"

namespace Paginax {
namespace {

// The rule that closes a title lies within this share of the height from the edge, and spans most of the width.
constexpr rational ruleSearchShare{ 1, 4 };
constexpr rational minRuleWidthShare{ 3, 5 };
// An image that takes this much of the region is its background.
constexpr rational backgroundAreaShare{ 7, 8 };

} // namespace

CPtr<Image::IRegion> CRunningTitleHypothesesFinder::FormContextRegion(
    const CRunningTitleHypotheses& top, const CRunningTitleHypotheses& bottom)
{
    updateUsedLineFragments(top, bottom);
    const auto body = region->Copy();
    cutRunningTitles(top, SD_Top, *body);
    cutRunningTitles(bottom, SD_Bottom, *body);
    return body;
}

void CRunningTitleHypothesesFinder::updateUsedLineFragments(
    const CRunningTitleHypotheses& top, const CRunningTitleHypotheses& bottom)
{
    usedLineFragments.DeleteAll();
    for (const auto* titles : { &top, &bottom }) {
        for (const auto& title : *titles)
            CheckCast<CTitle>(title)->AppendLineFragments(usedLineFragments);
    }
}

void CRunningTitleHypothesesFinder::cutRunningTitles(
    const CRunningTitleHypotheses& titles, TSide edge, Image::IRegion& body) const
{
    if (titles.empty())
        return;
    const CSRect titlesRect = GetBoundingRect(titles);
    if (const auto rule = findGoodSeparatorToCut(titlesRect, edge))
        body.Subtract(bandThrough(*rule, edge));
    else if (const CSRect band = bandThrough(titlesRect, edge); hasNoObjectsIntersectingRect(band))
        body.Subtract(band);
    else
        cutAlongRunningTitles(titles, edge, body);
}

// Cuts from each title to the edge, and those of the gaps beside the titles that hold nothing of the body.
void CRunningTitleHypothesesFinder::cutAlongRunningTitles(
    CRunningTitleHypotheses titles, TSide edge, Image::IRegion& body) const
{
    VEXO_ASSUME(!titles.empty());
    const auto cutGap = [&](const CSRect& band, CInterval columns) {
        const CSRect gap = band.WithInterval(AX_Horizontal, columns);
        if (hasNoObjectsIntersectingRect(gap))
            body.Subtract(gap);
    };

    SortByLeft(titles);
    const CRunningTitleHypothesis* previous = nullptr;
    for (const auto& title : titles) {
        const CSRect band = bandThrough(title->Rect(), edge);
        if (previous == nullptr)
            cutGap(band, { bounds.left, title->Left() });
        else if (!title->OverlapsHorizontally(previous->Rect()))
            cutGap(band & bandThrough(previous->Rect(), edge), { previous->Right(), title->Left() });
        body.Subtract(band.WithInterval(AX_Horizontal, title->Rect().HorzInterval()));
        previous = title;
    }
    const CRunningTitleHypothesis& last = *titles.back();
    cutGap(bandThrough(last.Rect(), edge), { last.Right(), bounds.right });
}

// The first long rule beyond the titles, unless it belongs to a table or a box, or has body text before it.
std::optional<CSRect> CRunningTitleHypothesesFinder::findGoodSeparatorToCut(const CSRect& titlesRect, TSide edge) const
{
    const CSRect searchRect = bounds.InnerStrip(edge, ruleSearchShare.TruncOf(bounds.Height()))
                                  .WithSide(edge, titlesRect.Side(OppositeSide(edge)));
    auto rules = RectsOf(
        FillHorzSeparatorVariants(extractedObjects, searchRect, { .black = true, .dotted = true, .gradient = true }));
    std::erase_if(rules, [&](const CSRect& rule) { return rule.Width() <= minRuleWidthShare * bounds.Width(); });

    const CSRect* rule = LeastBy(rules, [&](const CSRect& rect) { return Inset(bounds, edge, rect); });
    if (rule == nullptr || AnyOverlaps(tableLikeRects, *rule) || AnyOverlaps(separatorBoxes, *rule)
        || !hasNoObjectsIntersectingRect(bandThrough(*rule, edge)))
        return std::nullopt;
    return *rule;
}

bool CRunningTitleHypothesesFinder::hasNoObjectsIntersectingRect(const CSRect& rect) const
{
    const auto isUsed = [&](const CLineFragment* line) { return usedLineFragments.Has(line); };
    if (!std::ranges::all_of(lines->GetRectObjects(rect), isUsed))
        return false;
    if (!hasXRasterImages)
        return true;

    auto fragments = extractedObjects->WordFragments().GetRectObjects(rect);
    extractedObjects->BackgroundXImages().GetRectObjects(rect, fragments);
    return std::ranges::none_of(fragments, [&](const CWordFragment* fragment) {
        const bool isSplit = !fragment->Rect().Contains(rect) && !fragment->IsInsideRect(rect);
        return isSplit && fragment->Area() < backgroundAreaShare.TruncOf(bounds.Area()) && fragment->IsXRasterImage()
            && IsObjectInsideRegion(fragment, region, bounds);
    });
}

} // namespace Paginax
