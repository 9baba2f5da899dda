// Cuts by vertical separators: which can be trusted, on which side their incut lies, and where it begins and ends.
#include "elements/columns/incuts/TextColumnIncutsFinder.Cuts.h"

#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/profiles/Histogram.h"
#include "toolset/profiles/Profiles.h"

namespace Paginax {
namespace {

constexpr CQuality minSeparatorQuality{ 614 };
// A large object stands behind a separator when its side is less than this many times as wide as the other.
constexpr rational maxObjectSideRatio{ 3, 2 };
// A separator needs text beside it, measured in widths of the region: this much on its better side, and on each side
// either this much or a few clear lines.
constexpr rational minBetterSideText{ 4, 3 };
constexpr int minSideText = 2;
constexpr int minSideLinesCount = 3;
// What counts as a word of a clear line.
constexpr CQuality minWordTextQuality{ 512 };
constexpr CQuality maxWordPunctuationQuality{ 204 };
constexpr rational minWordAspect{ 3, 2 };
// A weaker separator that reaches further beyond a stronger one stands on its own. In line heights.
constexpr rational maxWeakerOverhang{ 3, 2 };
// The following are in thicknesses of a separator. A closing one may stand this far off, ...
constexpr int closingReach = 3;
// ... and this far from the end; each of the two is this long at least.
constexpr int maxClosingInset = 2;
constexpr int minClosingLength = 6;
// A separator near an open end closes it when it is this long, in halves of a line height, and runs along the incut
// for so much, or for this share of its length.
constexpr int minBoundSeparatorLength = 6;
constexpr rational minBoundSeparatorShare{ 2, 3 };
// The white band that ends an incut is sought so many line heights beyond the end of the cut, and so many before it.
constexpr int boundSearchOutward = 3;
constexpr int boundSearchInward = 2;

constexpr CSeparatorKinds drawnKinds{ .black = true, .dotted = true };

struct CSeparatorSearch {
    TTextColumnIncutSearchMethod method;
    CSeparatorKinds kinds;
};
constexpr std::array separatorSearches{ CSeparatorSearch{ TCISM_BlackSeparators, { .black = true } },
    CSeparatorSearch{ TCISM_DottedSeparators, { .dotted = true } },
    CSeparatorSearch{ TCISM_GradientSeparators, { .gradient = true } },
    CSeparatorSearch{ TCISM_WhiteSeparators, { .white = true } } };

using CFragments = CArray<const CWordFragment*>;

bool meetsRegion(const CSeparatorVariant& separator, const Image::IRegion* region, const CSRect& regionRect)
{
    VEXO_ASSUME(separator.IsVertical());
    return separator.IsBlackSeparator() ? HasObjectRegionIntersection(separator.GetBlackSeparator(), region, regionRect)
                                        : HasRegionIntersection(separator, region, regionRect);
}

} // namespace

// Only what lies within the region's columns can be inside it, so the index is asked no wider; one pixel more on either
// side lets through a fragment without width on the region's edge, as the whole strip would.
CArray<const CWordFragment*> FragmentsInRows(
    CSInterval rows, const Image::IRegion* region, const CWordFragments& fragments)
{
    const CRect bounds = region->Rect();
    CArray<const CWordFragment*> found =
        fragments.GetRectObjects(CSRect(bounds.left - 1, rows.start, bounds.right + 1, rows.end + 1));
    std::erase_if(found, [&](const CWordFragment* fragment) {
        VEXO_ASSUME(!fragment->IsVertical());
        return fragment->Top() < rows.start || !IsObjectInsideRegion(fragment->Rect(), region);
    });
    return found;
}

namespace {

bool liesBeside(const CWordFragment& fragment, int x, TSide side)
{
    return OutwardSign(side) * (fragment.Rect().CenterX() - x) > 0;
}

// The length of the text on one side of x.
int64_t calculateTextWeight(const CFragments& fragments, int x, TSide side)
{
    return SumOf(fragments, [&](const CWordFragment* fragment) {
        return liesBeside(*fragment, x, side) ? fragment->TextQuality().RoundedPartOf(fragment->Width()) : 0;
    });
}

int estimateLineCountFromSide(const CFragments& fragments, int x, TSide side)
{
    CArray<CSInterval> kernels;
    for (const CWordFragment* word : fragments) {
        if (!liesBeside(*word, x, side) || word->TextQuality() < minWordTextQuality
            || word->PunctuationQuality() > maxWordPunctuationQuality
            || word->Width() <= minWordAspect * word->Height())
            continue;
        const CSInterval kernel = word->Rect().VertInterval().Inflated(-(word->Height() / 3));
        if (!kernel.IsEmpty())
            kernels.push_back(kernel);
    }
    return SizeOf(IntervalTools::Merged(kernels, 0));
}

bool hasFragmentFromSide(
    const CSeparatorVariant& separator, std::span<const CPtr<const CWordFragment>> fragments, TSide side)
{
    return std::ranges::any_of(fragments, [&](const auto& fragment) {
        return separator.Rect().VertInterval().Contains(fragment->Rect().VertInterval())
            && GapBeyond(fragment->Rect(), side, separator.Rect()) < 0;
    });
}

// Where the separators that close this one are sought.
CSRect closingArea(const CSeparatorVariant& separator)
{
    const CRasterObjectInfo* ink = separator.IsBlackSeparator() ? separator.GetBlackSeparator()->RasterInfo() : nullptr;
    if (ink == nullptr)
        return separator.Rect();
    const CRasterStatistics& statistics = ink->Statistics();
    return separator.Rect().Inflated(closingReach * RoundDivHalfAway(statistics.blackPixels, statistics.horizontalRuns),
        closingReach * RoundDivHalfAway(statistics.blackPixels, statistics.verticalRuns));
}

// Whether the horizontal separator makes a corner with the vertical one, rather than a cross or a tee.
bool makesCorner(const CSRect& vertical, const CSRect& horizontal)
{
    const int width = vertical.Width();
    const int thickness = horizontal.Height();
    const bool crosses = horizontal.right > vertical.right + width && horizontal.left < vertical.left - width;
    const bool liesInside =
        horizontal.VertInterval().Intersects(vertical.VertInterval().Inflated(-maxClosingInset * thickness));
    const bool isShort =
        horizontal.Width() < minClosingLength * width || vertical.Height() < minClosingLength * thickness;
    return !crosses && !liesInside && !isShort;
}

// The side toward which the object's middle lies from the other's; the end side on a tie.
TSide sideOfMiddle(const CSRect& object, const CSRect& other, TAxis axis)
{
    const bool isBefore = object.Start(axis) + object.End(axis) < other.Start(axis) + other.End(axis);
    return isBefore ? StartSide(axis) : EndSide(axis);
}

// A frame that is open toward further text does not reach the column's edge.
bool hasTextBeyondClosing(
    const CTextColumnIncutsFinder::CCutSeparator& cut, const Image::IRegion* region, const CWordFragments& fragments)
{
    const TSide side = *cut.side;
    const int center = cut.separator.XCenter();
    int reach = 0;
    for (const CSeparatorVariant& closing : { cut.topSeparator, cut.bottomSeparator }) {
        if (!closing.IsNull())
            reach = std::max(reach, OutwardSign(side) * (closing.Rect().Side(side) - center));
    }
    if (reach == 0)
        return false;
    const CFragments beside = FragmentsInRows(cut.separator.Rect().VertInterval(), region, fragments);
    return calculateTextWeight(beside, center + OutwardSign(side) * reach, side) != 0;
}

// The middle of the longest empty run, the last entry left out; the lowest run of equal ones.
int findTopWhiteBand(const CArray<int>& profile)
{
    const int last = SizeOf(profile) - 1;
    CInterval best;
    for (int start = 0; start < last;) {
        const int end = Histogram::ScanWhileE(profile, start, last, 0);
        if (end - start >= best.Length())
            best = { start, end };
        start = end + 1;
    }
    return best.start + best.Length() / 2;
}

// The same from below, where a run is counted with the occupied row above it and set one row higher.
int findBottomWhiteBand(const CArray<int>& profile)
{
    CInterval best;
    for (int end = SizeOf(profile) - 1; end > 0;) {
        const int occupied = Histogram::ReverseScanWhileE(profile, 0, end, 0);
        if (end - occupied >= best.Length())
            best = CInterval(occupied, end).Shifted(-1);
        end = occupied - 1;
    }
    return best.start + best.Length() / 2;
}

} // namespace

CLargeFragments::CLargeFragments(const CArray<CPtr<const CWordFragment>>& leftOver, int lineHeight)
{
    for (const auto& fragment : leftOver) {
        if (fragment->Area() >= Square(lineHeight) && fragment->Rect().MinDimension() >= lineHeight / 2)
            byTop.push_back(fragment);
    }
    SortBy(byTop, &CWordFragment::Top);
}

bool CLargeFragments::HasFromSide(const CSeparatorVariant& separator, TSide side) const
{
    const CSInterval rows = separator.Rect().VertInterval();
    const auto first =
        std::ranges::partition_point(byTop, [&](const auto& fragment) { return fragment->Top() < rows.start; });
    const auto last = std::ranges::partition_point(
        first, byTop.end(), [&](const auto& fragment) { return fragment->Top() <= rows.end; });
    return hasFragmentFromSide(separator, std::span(first, last), side);
}

void CTextColumnIncutsFinder::createTextColumnIncutsBySeparators(CIncuts& incuts) const
{
    for (const auto& [method, kinds] : separatorSearches) {
        if (!searchMethods.Has(method))
            continue;
        auto hypotheses = createCutHypothesesBySeparators(FillVertSeparatorVariants(objects, regionRect, kinds));
        filterCutHypotheses(hypotheses);
        createTextColumnIncutsByCutHypotheses(method, hypotheses, incuts);
    }
}

// The separators are of one kind.
CTextColumnIncutsFinder::CCutHypotheses CTextColumnIncutsFinder::createCutHypothesesBySeparators(
    CSeparators separators) const
{
    std::erase_if(separators, [&](const auto& separator) { return !meetsRegion(separator, region, regionRect); });
    filterSuspiciousSeparators(separators);
    filterConflictedSeparators(separators);
    return createCutHypothesesByCutSeparators(fillCutSeparators(separators));
}

void CTextColumnIncutsFinder::filterSuspiciousSeparators(CSeparators& separators) const
{
    std::erase_if(separators, [&](const auto& separator) { return isSuspiciousSeparator(separator); });
}

bool CTextColumnIncutsFinder::isSuspiciousSeparator(const CSeparatorVariant& separator) const
{
    if (lineResult != nullptr && !separator.IsGradientSeparator() && bordersLargeFragment(separator))
        return false;
    if (separator.GetQuality() < minSeparatorQuality)
        return true;
    if (separator.IsGradientSeparator() && hasGradientSeparatorSingleBackgroundXImageSupport(separator))
        return false;

    const CSInterval rows = separator.Rect().VertInterval();
    const int x = separator.XCenter();
    const CFragments beside = FragmentsInRows(rows, region, objects->WordFragments());
    const int64_t leftText = calculateTextWeight(beside, x, SD_Left);
    const int64_t rightText = calculateTextWeight(beside, x, SD_Right);
    const int bandWidth = region->Intersected(regionRect.WithInterval(AX_Vertical, rows))->Rect().Width();
    const auto lacksText = [&](int64_t text, TSide side) {
        return text < WideProduct(minSideText, bandWidth)
            && estimateLineCountFromSide(beside, x, side) < minSideLinesCount;
    };
    return std::max(leftText, rightText) < minBetterSideText.TruncOf(bandWidth) || lacksText(leftText, SD_Left)
        || lacksText(rightText, SD_Right);
}

// Whether large left-overs stand on one side only, and that side is not much the wider.
bool CTextColumnIncutsFinder::bordersLargeFragment(const CSeparatorVariant& separator) const
{
    if (largeLeftOvers == nullptr)
        largeLeftOvers = std::make_unique<CLargeFragments>(columnText().WordFragments, lineHeight);
    const bool isOnLeft = largeLeftOvers->HasFromSide(separator, SD_Left);
    if (isOnLeft == largeLeftOvers->HasFromSide(separator, SD_Right))
        return false;
    const TSide side = isOnLeft ? SD_Left : SD_Right;
    return Inset(regionRect, side, separator.Rect())
        < maxObjectSideRatio * Inset(regionRect, OppositeSide(side), separator.Rect());
}

// Whether the separator is the edge of a background image that lies behind the text of one side.
bool CTextColumnIncutsFinder::hasGradientSeparatorSingleBackgroundXImageSupport(
    const CSeparatorVariant& separator) const
{
    VEXO_ASSUME(separator.IsGradientSeparator() && separator.IsVertical());
    const CWordFragments& backgrounds = objects->BackgroundXImages();
    if (backgrounds.Count() == 0)
        return false;

    const auto isCovered = [&](TSide side) {
        const auto band = region->Intersected(ZoneBeside(separator.Rect(), side, regionRect));
        const CSRect textRect = GetBoundingRect(objects->WordFragments().GetRectObjects(band->Rect()));
        const auto images = backgrounds.GetRectObjects(textRect);
        return !region->IsEmpty() && images.size() == 1
            && (images[0]->Left() >= separator.Left() || images[0]->Right() <= separator.Right());
    };
    return isCovered(SD_Left) != isCovered(SD_Right);
}

void CTextColumnIncutsFinder::filterConflictedSeparators(CSeparators& separators) const
{
    FilterConflictedCuts(separators,
        [&](const auto& first, const auto& second) { return isFirstSeparatorStronglyBetter(first, second); });
}

bool CTextColumnIncutsFinder::isFirstSeparatorStronglyBetter(
    const CSeparatorVariant& first, const CSeparatorVariant& second) const
{
    if (first.GetQuality() * WeakerCutQualityShare <= second.GetQuality())
        return false;
    if (first.Height() > 0 && !second.Rect().VertInterval().Contains(first.Rect().VertInterval()))
        return true;
    const int overhang = std::max(second.Bottom() - first.Bottom(), first.Top() - second.Top());
    VEXO_ASSUME(overhang >= 0);
    return overhang <= maxWeakerOverhang * lineHeight;
}

// From the bottom of the region upward.
CArray<CTextColumnIncutsFinder::CCutSeparator> CTextColumnIncutsFinder::fillCutSeparators(
    const CSeparators& separators) const
{
    CArray<CCutSeparator> cuts;
    for (const CSeparatorVariant& separator : separators | std::views::reverse) {
        CCutSeparator cut;
        cut.separator = separator;
        if (setTopAndBottomSeparators(cut)
            && !(cut.side && hasTextBeyondClosing(cut, region, objects->WordFragments())))
            cuts.push_back(cut);
    }
    return cuts;
}

// False when a horizontal separator shows that this one is not the side of an incut.
bool CTextColumnIncutsFinder::setTopAndBottomSeparators(CCutSeparator& cut) const
{
    const CSRect& rect = cut.separator.Rect();
    for (const auto& horizontal : FillHorzSeparatorVariants(objects, closingArea(cut.separator), drawnKinds)) {
        VEXO_ASSUME(!horizontal.IsVertical());
        const TSide side = sideOfMiddle(horizontal.Rect(), rect, AX_Horizontal);
        if (!makesCorner(rect, horizontal.Rect()) || cut.side == OppositeSide(side))
            return false;
        cut.side = side;
        CSeparatorVariant& closing = cut.Closing(sideOfMiddle(horizontal.Rect(), rect, AX_Vertical));
        if (closing.IsNull() || closing.Width() < horizontal.Width())
            closing = horizontal;
    }
    return true;
}

CTextColumnIncutsFinder::CCutHypotheses CTextColumnIncutsFinder::createCutHypothesesByCutSeparators(
    const CArray<CCutSeparator>& cuts) const
{
    return Mapped(cuts, [&](const CCutSeparator& cut) {
        const CSeparatorVariant& separator = cut.separator;
        // Ragged text may reach into the outer thirds of a gap.
        const int margin = separator.IsWhiteSeparator() ? separator.Width() / 3 : 0;
        return CCutHypothesis{ .rect = separator.Rect().Inflated(-margin, 0),
            .side = cut.side,
            .topBound = calculateCutHypothesisBound(cut, SD_Top),
            .bottomBound = calculateCutHypothesisBound(cut, SD_Bottom),
            .isDrawnSeparator = separator.IsBlackSeparator() || separator.IsDottedSeparator() };
    });
}

// The middle of the widest white band near one end of the cut, on the incut's side.
int CTextColumnIncutsFinder::calculateCutHypothesisBound(const CCutSeparator& cut, TSide end) const
{
    if (!cut.side)
        return CCutHypothesis::NoBound;
    CSRect area = regionRect.WithSide(OppositeSide(*cut.side), cut.separator.Rect().Side(*cut.side));
    area.SetInterval(AX_Vertical, findBoundValues(cut, area, end));
    if (area.IsEmpty())
        return CCutHypothesis::NoBound;
    const CArray<int> profile = makeVertTextHistogram(area);
    return area.top + (end == SD_Top ? findTopWhiteBand(profile) : findBottomWhiteBand(profile));
}

// The horizontal separator at one end of the cut, which need not touch it. Null when there is none.
CSeparatorVariant CTextColumnIncutsFinder::findBoundSeparator(
    const CCutSeparator& cut, const CSRect& area, TSide end) const
{
    if (!cut.Closing(end).IsNull())
        return cut.Closing(end);

    const int halfLine = lineHeight / 2;
    const CSRect& rect = cut.separator.Rect();
    const int outward = std::min(closingReach * rect.Width(), Inset(area, end, rect));
    const CSInterval rows = rect.InnerStrip(end, 2 * halfLine).Extended(end, outward).VertInterval();
    if (rows.IsEmpty())
        return {};

    const int minLength = minBoundSeparatorLength * halfLine;
    for (const auto& candidate : FillHorzSeparatorVariants(objects, area.WithInterval(AX_Vertical, rows), drawnKinds)) {
        VEXO_ASSUME(!candidate.IsVertical());
        const int minOverlap = std::min(minLength, minBoundSeparatorShare.TruncOf(candidate.Width()));
        if (candidate.Width() >= minLength && rows.Contains(candidate.Rect().VertInterval())
            && HorizontalOverlap(candidate.Rect(), area) > minOverlap)
            return candidate;
    }
    return {};
}

// The rows in which the bound is sought: around the end of the cut, or beyond the separator that closes it.
CInterval CTextColumnIncutsFinder::findBoundValues(const CCutSeparator& cut, const CSRect& area, TSide end) const
{
    const int outward = boundSearchOutward * lineHeight;
    const CSeparatorVariant bound = findBoundSeparator(cut, area, end);
    if (bound.IsNull())
        return cut.separator.Rect()
            .InnerStrip(end, boundSearchInward * lineHeight)
            .Extended(end, outward)
            .VertInterval();
    if (end == SD_Top) {
        const int row = std::max(area.Top(), bound.Top());
        return { std::min(row, bound.Top() - outward), row + 1 };
    }
    const int row = std::min(area.Bottom(), bound.Bottom());
    return { row - 1, std::max(row, bound.Bottom() + outward) };
}

// The number of fragments in each row, and a closing zero.
CArray<int> CTextColumnIncutsFinder::makeVertTextHistogram(const CSRect& rect) const
{
    CProfileBuilder builder({ rect.top, rect.bottom + 1 });
    for (const CWordFragment* fragment : objects->WordFragments().GetRectObjects(rect))
        builder.Add(fragment->Rect().VertInterval() & rect.VertInterval());
    return builder.Build();
}

void CTextColumnIncutsFinder::filterCutHypotheses(CCutHypotheses& hypotheses) const
{
    std::erase_if(hypotheses, [&](const CCutHypothesis& hypothesis) { return shouldFilterCutHypothesis(hypothesis); });
}

// Whether a horizontal separator runs right across the cut.
bool CTextColumnIncutsFinder::shouldFilterCutHypothesis(const CCutHypothesis& hypothesis) const
{
    const CSRect crossing = hypothesis.rect.Inflated(hypothesis.rect.Width(), 0);
    return std::ranges::any_of(FillHorzSeparatorVariants(objects, crossing.Inflated(1, 0), drawnKinds),
        [&](const auto& horizontal) { return horizontal.Rect().HorzInterval().Contains(crossing.HorzInterval()); });
}

} // namespace Paginax
