#include "elements/division/bounds/IntercolumnBoundCreator.h"

#include "elements/division/bounds/GapWalk.h"
#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"

#include <paginax/platform/objects/WordFragment.h>

namespace Paginax {
namespace {

// The gap is measured over so many lines at a time.
constexpr int linesInBand = 3;
// A walked bound this bad crosses too many words to be a gutter.
constexpr CQuality maxRejectedQuality{ 256 };
// From so many span units on, a white separator counts by its height alone.
constexpr int maxSeparatorDistance = 3;

// In inches: the shortest column rule; how far aside its pieces may lie; how thick a piece taken for a word may be; and
// how far up and down the rule tells where such a piece should be.
constexpr int minRuleLength = 1;
constexpr rational maxRulePieceShift{ 1, 40 };
constexpr rational maxRuleWordWidth{ 1, 30 };
constexpr int ruleWordReach = 1;
constexpr int leastMaxRuleWordWidthInPixels = 2;
constexpr int minRuleWordAspect = 4;

using TWords = std::span<const CWordFragment* const>;
using TRules = std::span<const CBlackSeparator* const>;

// What a bound is sought among.
struct CBoundSite {
    int X;
    CSRect Rect;
    TWords Words;
    std::span<const CWhiteSeparator* const> WhiteSeparators;
    std::span<const CSeparatorVariant> HorzSeparators;
};

std::unique_ptr<CIntercolumnsBound> createBound(
    const CBoundSite& site, const Image::IRegion* region, CInterval limits, bool isByBlackSeparator)
{
    auto bound = std::make_unique<CIntercolumnsBound>(region, isByBlackSeparator);
    bound->DeflateBoundTop(std::max(limits.start, bound->GetBoundTop()));
    bound->DeflateBoundBottom(std::min(limits.end, bound->GetBoundBottom()));
    bound->FinishBoundCreation(site.Rect.HorzInterval(), site.Words, site.WhiteSeparators, site.HorzSeparators);
    return bound;
}

CPtr<Image::IRegion> createInterboundRegionByReferencePoints(std::span<const CSPoint> points)
{
    ImageWrapper::CRegionBuilder region;
    for (std::size_t index = 1; index < points.size(); ++index) {
        const CSPoint upper = points[index - 1];
        const CSPoint lower = points[index];
        region.Add({ std::min(upper.x, lower.x), upper.y, std::max(upper.x, lower.x) + 1, lower.y });
    }
    return region.Build();
}

// A straight line, which passes a lone word on its roomier side.
std::unique_ptr<CIntercolumnsBound> createTrivialBound(const CBoundSite& site)
{
    VEXO_ASSUME(site.Words.size() <= 1);
    int x = site.X;
    if (!site.Words.empty() && site.Words[0]->Left() < x && x < site.Words[0]->Right()) {
        const CSRect& word = site.Words[0]->Rect();
        const TSide side = Inset(site.Rect, SD_Left, word) >= Inset(site.Rect, SD_Right, word) ? SD_Left : SD_Right;
        if (Inset(site.Rect, side, word) > 0)
            x = word.Side(side) + OutwardSign(side);
    }
    const std::array line{ CSPoint(x, site.Rect.top), CSPoint(x, site.Rect.bottom) };
    return createBound(site, createInterboundRegionByReferencePoints(line), site.Rect.VertInterval(), false);
}

const CBlackSeparator* findLongestVertBlackSeparator(TRules rules, const CSRect& rect)
{
    return BestBy(ItemsOverlapping(rules, rect), HeightOf);
}

// All pieces that line up with the longest, however far above or below it.
CPtr<Image::IRegion> createIntercolumnBoundRegionBySeparators(
    TRules rules, const CBlackSeparator& longest, int resolution)
{
    const int tolerance = std::max(maxRulePieceShift.TruncOf(resolution), 1);
    CSRect band = longest.Rect();
    ImageWrapper::CRegionBuilder region;
    for (const CBlackSeparator* rule : rules) {
        if (rule->OverlapsHorizontally(band, tolerance)) {
            region.Add(rule->GetRegion());
            band |= rule->Rect();
        }
    }
    return region.Build();
}

// Short pieces of a broken rule are extracted as words.
void addNarrowWordFragmentsToIntercolumnBound(Image::IRegion& region, TWords words, int resolution)
{
    const int maxWidth = std::max(maxRuleWordWidth.TruncOf(resolution), leastMaxRuleWordWidthInPixels);
    for (const CWordFragment* word : words) {
        const CSRect band = region.Rect();
        if (!word->OverlapsHorizontally(band) || word->Width() > maxWidth
            || minRuleWordAspect * word->Width() > word->Height())
            continue;
        const CSInterval nearRows = word->Rect().VertInterval().Inflated(ruleWordReach * resolution);
        const auto nearPieces = region.Intersected(band.WithInterval(AX_Vertical, nearRows));
        if (nearPieces->IsEmpty() || word->OverlapsHorizontally(nearPieces->Rect()))
            region.Unite(word->GetRegion());
    }
}

// A column needs a side in every row, so each empty row takes the span of the nearest one that has pixels.
void extendToAllRows(Image::IRegion& region, CInterval rows)
{
    const CArray<CRect> bands = region.GetFilledRects();
    ImageWrapper::CRegionBuilder fillers;
    for (int index = 0; index < SizeOf(bands); ++index) {
        const CRect& band = bands[index];
        const int top = index == 0 ? rows.start : CeilDiv(bands[index - 1].bottom + band.top, 2);
        const int bottom = index + 1 == SizeOf(bands) ? rows.end : CeilDiv(band.bottom + bands[index + 1].top, 2);
        fillers.Add({ band.left, top, band.right, band.top });
        fillers.Add({ band.left, band.bottom, band.right, bottom });
    }
    region.Unite(fillers.Build());
}

std::unique_ptr<CIntercolumnsBound> createBoundByBlackSeparators(const CBoundSite& site, TRules rules, int resolution)
{
    const CBlackSeparator* longest = findLongestVertBlackSeparator(rules, site.Rect);
    if (longest == nullptr || longest->Height() < minRuleLength * resolution)
        return nullptr;
    const auto region = createIntercolumnBoundRegionBySeparators(rules, *longest, resolution);
    addNarrowWordFragmentsToIntercolumnBound(*region, site.Words, resolution);
    extendToAllRows(*region, site.Rect.VertInterval());
    return createBound(site, region, site.Rect.VertInterval(), true);
}

// The best by height, or by quality and nearness; null when none is of any use.
const CWhiteSeparator* chooseWhiteSeparator(const CBoundSite& site, int spanUnit)
{
    const int textHeight = site.Words.back()->Bottom() - site.Words.front()->Top();
    const int maxDistance = maxSeparatorDistance * spanUnit;
    const auto scoreOf = [&](const CWhiteSeparator* separator) {
        if (separator->Left() > site.Rect.right || separator->Right() < site.Rect.left)
            return WorstQuality;
        const int distance = separator->Rect().HorzInterval().Gap({ site.X, site.X });
        const CQuality nearness(std::max(maxDistance - distance, 0), maxDistance);
        return (separator->Quality() * nearness) | CQuality(std::min(separator->Height(), textHeight), textHeight);
    };
    const CWhiteSeparator* best = BestBy(site.WhiteSeparators, scoreOf);
    return best != nullptr && scoreOf(best) > WorstQuality ? best : nullptr;
}

// Drops a level step at either end.
std::span<const CSPoint> correctReferencePoints(std::span<const CSPoint> points)
{
    if (points.size() >= 2 && points.back().y == points[points.size() - 2].y)
        points = points.first(points.size() - 1);
    if (points.size() >= 2 && points[0].y == points[1].y)
        points = points.subspan(1);
    return points;
}

std::unique_ptr<CIntercolumnsBound> createWalkedBound(const CBoundSite& site, const CGapWalk::CMeasures& measures)
{
    CGapWalk walk(site.X, site.Rect, site.Words, measures);
    if (const CWhiteSeparator* separator = chooseWhiteSeparator(site, measures.SpanUnit))
        walk.MakeReferencePoints(*separator);
    else
        walk.MakeReferencePoints();

    const auto points = correctReferencePoints(walk.ReferencePoints());
    if (walk.BoundRows().IsEmpty() || points.size() < 2)
        return nullptr;
    auto bound = createBound(site, createInterboundRegionByReferencePoints(points), walk.BoundRows(), false);
    if (bound->GetBoundQuality() <= maxRejectedQuality)
        return nullptr;
    VEXO_ASSUME(site.Rect.HorzInterval().Contains(bound->GetBoundProjection()));
    return bound;
}

} // namespace

CIntercolumnBoundCreator::CIntercolumnBoundCreator(int resolution, bool wideSpan)
    : resolution(resolution)
    , wideSpan(wideSpan)
{
}

std::unique_ptr<CIntercolumnsBound> CIntercolumnBoundCreator::Construct(int x, const CSRect& rect,
    std::span<const CWordFragment* const> words, std::span<const CWhiteSeparator* const> whiteSeparators,
    std::span<const CBlackSeparator* const> blackSeparators, std::span<const CSeparatorVariant> horzSeparators,
    int textHeight, int lineSpacing, int spanUnit) const
{
    VEXO_ASSUME(textHeight >= 1 && lineSpacing >= 1 && spanUnit >= 1 && rect.left < x && x < rect.right);
    VEXO_ASSUME(std::ranges::is_sorted(
        words, {}, [](const CWordFragment* word) { return std::pair(word->Top(), word->Left()); }));

    const CBoundSite site{ x, rect, words, whiteSeparators, horzSeparators };
    if (words.size() < 2)
        return createTrivialBound(site);
    if (auto bound = createBoundByBlackSeparators(site, blackSeparators, resolution))
        return bound;
    const int reach = linesInBand * textHeight + (linesInBand - 1) * lineSpacing;
    return createWalkedBound(site, { .Reach = reach, .SpanUnit = spanUnit, .IsWideSpan = wideSpan });
}

} // namespace Paginax
