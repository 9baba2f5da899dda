/*
 * Builds the region of a page that is free of shadow and rates how believable its outline is. The
 * region comes from the shadow description, is reduced to its main connected piece, and is then
 * rated in two stages. The first looks at the shape alone: rows in pieces and steps in the sides.
 * The second walks down the left and right borders in windows and compares what lies just inside
 * with what lies just outside. The factors are multiplied, so one bad border spoils the whole. The
 * shape must be rated first, because the border stage needs pixels in every row.
 */
#include "models/shadow/estimates/ShadowEstimates.h"

#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/objects/RectangularObjectsIterator.h>

namespace Paginax {
namespace {

constexpr rational minMainPieceShare{ 7, 10 };

// The shape
constexpr int minShapeHeight = 10;
constexpr CQuality maxPenaltyForBadHorBound{ 896 };
// Every step in a side costs the first factor, down to the second.
constexpr CQuality minPenaltyForBadVertBound{ 1016 };
// This is a floor for each side, so a very jagged side costs no more than a moderately jagged one.
constexpr CQuality maxPenaltyForBadVertBound{ 960 };
// A row in pieces passes for whole with gaps below this share of its pixels, or with mere crumbs beside one run.
constexpr rational negligibleGapsShare{ 1, 100 };
constexpr rational crumbShare{ 1, 20 };
// Of the height.
constexpr rational allowedRunsPenalty{ 9, 20 };
constexpr CQuality minShapeQuality{ 102 };

// The borders
constexpr int minBorderHeight = 50;
constexpr int windowHeightInLineHeights = 2;
constexpr int minWindowHeightInPuncts = 8;
constexpr int stripWidthInPuncts = 20;
constexpr int closeDistanceInPuncts = 6;
constexpr CQuality weakTextQuality{ 245 };
constexpr int maxTextHeightInLineHeights = 3;
// In line heights.
constexpr rational maxHalfShift{ 3, 2 };
// Weak text just inside a border probably belongs with what lies outside.
constexpr int weakTextWeightBesideContent = 6;
constexpr int weakTextWeightBesideNoise = 3;
constexpr int maxTextLikenessWeight = 8;
// Of the height.
constexpr rational allowedBorderPenalty{ 19, 5 };

// S_Nothing must stay last, as it sizes the table of heights in calculateBorderPointSubstance.
enum TSubstance { S_NonText, S_Separator, S_WeakText, S_Text, S_Nothing };

// What lies nearest to a border on one side of it, and the summed height of all of that kind.
struct CBorderPoint {
    TSubstance Substance = S_Nothing;
    // Stays -1 as long as no object has been found in the strip.
    int Distance = -1;
    int Height = 0;
};

// The objects on one side of the region's outline.
struct CSideObjects {
    CArray<const CWordFragment*> Words;
    CArray<const CBlackSeparator*> Separators;
};

// Hands them out window by window, from the top.
class CWindowWalker {
public:
    // The iterators run over the lists of the given objects, and the windows have to be asked for
    // from top to bottom.
    explicit CWindowWalker(const CSideObjects& objects)
    {
        words.Initialize(objects.Words);
        separators.Initialize(objects.Separators);
    }

    CSideObjects MoveTo(CInterval rows) { return { fetch(words, rows), fetch(separators, rows) }; }

private:
    CRectangularObjectsVertIterator<CWordFragment> words;
    CRectangularObjectsVertIterator<CBlackSeparator> separators;

    template<class T>
    static CArray<const T*> fetch(CRectangularObjectsVertIterator<T>& iterator, CInterval rows)
    {
        iterator.SetNextEnd(rows.end);
        iterator.SetNextStart(rows.start);
        CArray<const T*> objects;
        iterator.GetObjects(objects);
        return objects;
    }
};

// Each object goes to exactly one list. The lists are appended to, so several collections can be
// split into the same pair.
template<class T>
void splitByRegion(
    const auto& collection, const Image::IRegion* region, CArray<const T*>& inside, CArray<const T*>& outside)
{
    for (const T* object : collection)
        (IsObjectInsideRegion(object, region) ? inside : outside).push_back(object);
}

// Relies on the runs of a row being ordered from left to right. A row without runs has no edge and
// is not allowed here.
int edgeOf(std::span<const Image::CRleStroke> runs, TSide side)
{
    VEXO_ASSUME(!runs.empty());
    return side == SD_Left ? runs.front().Start : runs.back().End;
}

// Splitting costs the square of the number of runs less one: 3 for two runs, 8 for three.
int calculateRunsPenalty(std::span<const Image::CRleStroke> runs)
{
    const int pixels = SumOf(runs, &Image::CRleStroke::Length);
    const int gaps = edgeOf(runs, SD_Right) - edgeOf(runs, SD_Left) - pixels;
    VEXO_ASSUME(gaps >= 0);
    // Runs of 500 and 20 with a gap of 10 pass for whole: the crumb is 25, the gap is no wider,
    // and only one run is longer. Two runs of 300 with the same gap do not, since both exceed the
    // crumb of 15.
    const int crumb = crumbShare.TruncOf(MaxOf(runs, &Image::CRleStroke::Length));
    const bool isNearlyWhole = gaps < negligibleGapsShare.TruncOf(pixels)
        || (gaps <= crumb && CountIf(runs, [&](Image::CRleStroke run) { return run.Length() > crumb; }) == 1);
    return isNearlyWhole ? 0 : SizeOf(runs) * SizeOf(runs) - 1;
}

CQuality calculateSideFactor(const Image::IRegion* region, TSide side)
{
    const CSRect rect = region->Rect();
    CQuality factor = BestQuality;
    // Starting from the bounding rectangle's side makes a first row that is set back from it count
    // as a step.
    int previous = rect.Side(side);
    for (int y = rect.top; y < rect.bottom; ++y) {
        const int edge = edgeOf(region->GetRuns(y), side);
        // The size of a step does not matter here: one pixel costs as much as a hundred.
        if (std::exchange(previous, edge) != edge)
            factor = std::max(maxPenaltyForBadVertBound, factor * minPenaltyForBadVertBound);
    }
    return factor;
}

CQuality calculateShapeQuality(const Image::IRegion* region)
{
    const CSRect rect = region->Rect();
    if (rect.Height() < minShapeHeight)
        return WorstQuality;
    int64_t penalty = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        const auto runs = region->GetRuns(y);
        // A gap across the full width ends the rating. Later code can therefore take the edges of
        // every row without checking.
        if (runs.empty())
            return WorstQuality;
        penalty += calculateRunsPenalty(runs);
    }
    CQuality bounds = BestQuality;
    // The first and last rows are held to a stricter rule: any second run costs, even a crumb.
    for (const int y : { rect.Top(), rect.Bottom() - 1 }) {
        if (region->GetRuns(y).size() > 1)
            bounds *= maxPenaltyForBadHorBound;
    }
    // At a height of 1000 the allowance is 450, which 150 rows in two runs use up.
    return bounds * calculateSideFactor(region, SD_Left) * calculateSideFactor(region, SD_Right)
        * FallingRamp(penalty, 0, allowedRunsPenalty.TruncOf(rect.Height()));
}

TSubstance substanceOf(const CWordFragment& word, int lineHeight)
{
    if (word.HasIrregularShape() || word.Height() > maxTextHeightInLineHeights * lineHeight)
        return S_NonText;
    return word.TextQuality() > weakTextQuality ? S_Text : S_WeakText;
}

// The border runs along the given side of the strip.
CBorderPoint calculateBorderPointSubstance(TSide side, const CSRect& strip, const CSideObjects& objects, int lineHeight)
{
    // The nearest object gives the kind and the distance, while the height is summed over all
    // objects of that kind in the strip. An empty strip counts as nothing.
    CBorderPoint point;
    if (strip.IsEmpty())
        return point;
    std::array<int, S_Nothing + 1> heights{};
    const auto take = [&](const CPageObject* object, TSubstance substance) {
        if (!HasObjectRectIntersection(object, strip))
            return;
        // The object's full height is added, even where it reaches beyond the window.
        heights[substance] += object->Height();
        const CSRect inside = object->Rect() & strip;
        VEXO_ASSUME(!inside.IsEmpty());
        const int distance = Inset(strip, side, inside);
        VEXO_ASSUME(distance >= 0);
        // At equal distance the later object wins. Separators are taken after words, so a rule
        // beats a word that is just as near.
        if (point.Distance == -1 || distance <= point.Distance)
            point = { substance, distance };
    };
    for (const CWordFragment* word : objects.Words)
        take(word, substanceOf(*word, lineHeight));
    for (const CBlackSeparator* separator : objects.Separators)
        take(separator, S_Separator);
    // Weak text with real text in the same strip is treated as text. The height becomes that of
    // the real text, but the distance is still that of the weak piece.
    if (point.Substance == S_WeakText && heights[S_Text] > 0)
        point.Substance = S_Text;
    point.Height = heights[point.Substance];
    return point;
}

// A step is natural along a rule, and where it leads around text into the open.
int calculateShiftPenalty(int shift, TSubstance inside, TSubstance outside, int lineHeight)
{
    if (outside == S_Separator
        || ((outside == S_WeakText || outside == S_Nothing) && (inside == S_Text || inside == S_Nothing)))
        return 0;
    // A shift of 1 costs 2 and a shift of 41 costs 40. With a line height of 20 the cost stops
    // growing at 60.
    return 2 * std::min(std::max(shift / 2, 1), maxHalfShift.TruncOf(lineHeight));
}

int calculateWeakTextPenalty(const CBorderPoint& inside, TSubstance outside, int closeDistance)
{
    const int weightBesideObjects =
        outside == S_Separator || outside == S_Text ? weakTextWeightBesideContent : weakTextWeightBesideNoise;
    const int penalty = inside.Height * (outside == S_Nothing ? 1 : weightBesideObjects);
    VEXO_ASSUME(penalty > 0);
    // Beyond the close distance the penalty falls off in proportion: weak text of height 20 beside
    // text outside costs 120, but only 60 at distance 12 when 6 is close.
    return inside.Distance > closeDistance ? MulDivTrunc(penalty, closeDistance, inside.Distance) : penalty;
}

// Like text close to the border on both sides: it cuts through lines.
int calculateCutTextPenalty(const CBorderPoint& inside, const CBorderPoint& outside, int lineHeight)
{
    const int difference = std::abs(outside.Height - inside.Height);
    // Heights of 30 inside and 33 outside differ by 3, and the ratio of 10 is limited to 8. Equal
    // heights get the limit directly, which avoids dividing by zero.
    const int likeness =
        difference == 0 ? maxTextLikenessWeight : std::clamp(inside.Height / difference, 1, maxTextLikenessWeight);
    const int penalty = inside.Height * likeness;
    const int distance = std::max(inside.Distance, outside.Distance);
    // The test for 0 protects the division below when the line height is so small that its half
    // truncates to 0.
    if (distance < lineHeight / 2 || distance == 0)
        return penalty;
    // Falls smoothly from the full penalty at half a line height to nothing at a whole one. With a
    // line height of 20, a penalty of 100 becomes 25 at distance 16.
    return distance >= lineHeight ? 0 : MulDivTrunc(penalty, lineHeight, distance) - penalty;
}

int calculateWindowPenalty(const CShadedPage& page, int shift, const CBorderPoint& inside, const CBorderPoint& outside)
{
    // A shifted window is judged by its step alone; the text and picture tests apply only where
    // the border runs straight on.
    if (shift > 0)
        return calculateShiftPenalty(shift, inside.Substance, outside.Substance, page.LineHeight);
    if (inside.Substance == S_WeakText)
        return calculateWeakTextPenalty(inside, outside.Substance, page.ToPixels(closeDistanceInPuncts));
    if (inside.Substance == S_Text && outside.Substance == S_Text)
        return calculateCutTextPenalty(inside, outside, page.LineHeight);
    // Large objects close on both sides suggest one picture cut in two, and the smaller height is
    // what the cut can have spoilt.
    const bool cutsPicture = inside.Substance == S_NonText && outside.Substance == S_NonText
        && std::max(inside.Distance, outside.Distance) < page.LineHeight / 2;
    return cutsPicture ? std::min(inside.Height, outside.Height) : 0;
}

// Expects a region with pixels in every row. Windows are about two lines high, and the last one
// may be shorter.
CQuality calculateBorderQuality(const CShadedPage& page, TSide side, const Image::IRegion* region,
    const CSideObjects& inside, const CSideObjects& outside)
{
    const CSRect rect = region->Rect();
    if (rect.Height() < minBorderHeight)
        return WorstQuality;
    const int step = std::max(windowHeightInLineHeights * page.LineHeight, page.ToPixels(minWindowHeightInPuncts));
    const int stripWidth = page.ToPixels(stripWidthInPuncts);
    const TSide inward = OppositeSide(side);
    CWindowWalker insideWalker(inside);
    CWindowWalker outsideWalker(outside);
    std::optional<int> previous;
    int64_t penalty = 0;
    for (int top = rect.top; top < rect.bottom; top += step) {
        const CInterval rows(top, std::min(top + step, rect.Bottom()));
        const auto edges =
            Mapped(std::views::iota(rows.start, rows.end), [&](int y) { return edgeOf(region->GetRuns(y), side); });
        const int mean = MeanOf(edges).RoundHalfAway();
        // The first window has no predecessor and is compared with itself, so its shift is 0.
        const int shift = std::abs(mean - previous.value_or(mean));
        previous = mean;

        // The border is as wide as the edges wander within the window. The strips begin beyond
        // that range on either side, so a jagged edge does not blur what is inside and what is
        // outside.
        const auto border = CSRect::FromIntervals({ MinOf(edges), MaxOf(edges) }, rows);
        penalty += calculateWindowPenalty(page, shift,
            calculateBorderPointSubstance(
                side, border.OuterStrip(inward, stripWidth) & rect, insideWalker.MoveTo(rows), page.LineHeight),
            calculateBorderPointSubstance(inward, border.OuterStrip(side, stripWidth) & page.Context.GetRect(),
                outsideWalker.MoveTo(rows), page.LineHeight));
    }
    // At a height of 1000 the allowance is 3800.
    return FallingRamp(penalty, 0, allowedBorderPenalty.TruncOf(rect.Height()));
}

// The piece at the centre, or else the largest.
CPtr<Image::IRegion> findMainPiece(const Image::IRegion& region, CPoint centre)
{
    // The region must not be empty, or there would be no piece to return.
    const auto pieces = region.GetConnectedRegions();
    const auto central = FirstThat(pieces, [&](const auto& piece) { return piece->Contains(centre); });
    return central != nullptr ? central : BestBy(pieces, &Image::IRegion::Area);
}

} // namespace

CQuality createAndEstimateNonShadowRegion(
    const CShadedPage& page, const CShadowDescription& description, TShadowType type, Image::IRegion* result)
{
    const Image::IRegion* whole = page.Context.GetRegion();
    const auto region =
        description.CreateShadowRegion(whole, &page.Objects(), page.LineHeight, &page.Context.ExtractionParams(), type);
    // A region equal to the whole page means that nothing was cut off, so there is no shadow to
    // report.
    if (region->IsEmpty() || region->IsEqualTo(whole))
        return WorstQuality;
    const auto piece = findMainPiece(*region, page.Context.GetRect().Center());
    // If the main piece holds less than seven tenths of the region, the page has fallen apart and
    // the piece cannot stand for it.
    if (piece->Area() < minMainPieceShare.TruncOf(region->Area()) || piece->IsEqualTo(whole))
        return WorstQuality;
    const CQuality quality = calculateNonShadowRegionQuality(page, piece);
    // On WorstQuality the result is left as it was, so the caller must check the quality before
    // using it.
    if (quality != WorstQuality) {
        result->Assign(piece);
        ImageWrapper::MakeCompatible(result);
    }
    return quality;
}

CQuality calculateNonShadowRegionQuality(const CShadedPage& page, const Image::IRegion* region)
{
    // Stopping here on a poor shape also saves splitting the objects and walking the borders.
    const CQuality shape = calculateShapeQuality(region);
    if (shape < minShapeQuality)
        return WorstQuality;
    CSideObjects inside;
    CSideObjects outside;
    splitByRegion(page.Objects().WordFragments(), region, inside.Words, outside.Words);
    if (page.IsCjk())
        splitByRegion(page.Objects().VerticalWordFragments(), region, inside.Words, outside.Words);
    for (const bool isVertical : { false, true })
        splitByRegion(page.Objects().BlackSeparators(isVertical), region, inside.Separators, outside.Separators);
    // Only the left and right borders are compared with the page's objects. The top and bottom
    // have been judged by their runs alone.
    return shape * calculateBorderQuality(page, SD_Left, region, inside, outside)
        * calculateBorderQuality(page, SD_Right, region, inside, outside);
}

} // namespace Paginax
