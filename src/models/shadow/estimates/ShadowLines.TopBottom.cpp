/*
 * Books the lines in the strip above or below the non-shadow rectangle, by area, as shadow objects
 * or as missed text. The candidates are the good and the short good lines that meet the strip, so
 * lines must be sorted into classes before. Each passes from the quick tests, punched holes and
 * nearness, to those of its surroundings, where bad lines, garbage words, black separators and
 * poor words close by weigh against it. A line found to be text is then held against the margin of
 * the skew, and adds to neither sum when it lies there.
 */
#include "models/shadow/estimates/ShadowLines.h"
#include "models/shadow/estimates/StripObjects.h"

#include "models/shadow/description/ShadowGeometry.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {
namespace {

using CLines = CShadowLines::CLines;

// In squared line heights: even a page number counts.
constexpr int minLineArea = 4;
// The further a line is from the page, the further it must keep from the skew's margin.
constexpr rational skewTolerance{ 1, 12 };
// In thicknesses of the line.
constexpr int nearDistance = 2;
// Of the strip's width.
constexpr rational longNearLine{ 1, 8 };
constexpr CFuzzyThreshold longFarLine{ rational(1, 10), rational(1, 5) };

// Garbage within so many line heights drowns a line when it is much lower or taller, and there is enough of it.
constexpr int garbageReach = 2;
constexpr int bigGarbageRatio = 5;
constexpr rational maxGarbageShare{ 2, 3 };

// In thicknesses of the line.
constexpr rational surroundingsMargin{ 4, 5 };
constexpr rational maxCoveredShare{ 1, 20 };
constexpr CQuality textLikenessBound{ 340 };

// The dashes around a page number. In heights of the line.
constexpr CQuality minDashQuality{ 768 };
constexpr int maxDashWidth = 3;
constexpr int maxDashDistance = 2;

// A row of punched holes shows as a dotted separator taller than a line.
CSRect calculatePuncherGarbageRect(const CShadedPage& page, TSide side, const CSRect& strip)
{
    VEXO_ASSUME(!strip.IsEmpty());
    const TSide inner = OppositeSide(side);
    // The band runs from the outer side of the strip to the separator's inner side, so a line
    // beyond the holes falls into it too. Of several separators the one nearest the page's text
    // sets the limit.
    CSRect band;
    for (const CDottedSeparator* separator : page.Objects().HorzDottedSeparators()) {
        VEXO_ASSUME(!separator->IsVertical());
        if (separator->OverlapsVertically(strip) && separator->Height() > page.LineHeight)
            band |= strip.WithSide(inner, separator->Rect().Side(inner));
    }
    return band;
}

bool isAtSkewEdge(const CLineFragment& line, const CSRect& nonShadowRect, const CSRect& skewUnshadedRect)
{
    if (line.OverlapsVertically(nonShadowRect))
        return false;
    const int tolerance = std::min(skewTolerance.TruncOf(VerticalGap(line.Rect(), nonShadowRect)), line.Height());
    return !skewUnshadedRect.VertInterval().Contains(line.Rect().VertInterval().Inflated(tolerance));
}

bool isDrownedInGarbage(
    const CShadedPage& page, const CObjectsAroundLine& objects, const CLineFragment& line, const CSRect& nonShadowRect)
{
    // On a CJK page garbage counts across the whole width of the non-shadow rectangle, however far
    // from the line.
    const CSRect reach = page.IsCjk() ? nonShadowRect : line.Rect().Inflated(garbageReach * page.LineHeight, 0);
    const CSRect around(std::max(nonShadowRect.left, reach.left), line.Top(),
        std::min(nonShadowRect.right, reach.right), line.Bottom());
    const auto garbageArea = [&](const auto& object) {
        const int height = HeightOf(object);
        const bool isUnlike = height <= line.Height() / 2 || height >= bigGarbageRatio * line.Height();
        return isUnlike && HasObjectRectIntersection(object, around) ? AreaOf(object) : 0;
    };
    return objects.SumAround(around, garbageArea) > maxGarbageShare.TruncOf(line.Area());
}

bool isDashBeside(const CWordFragment& word, const CLineFragment& line)
{
    const int height = line.Height();
    return word.PunctuationQuality() >= minDashQuality && word.Width() >= std::max(word.Height(), height / 2)
        && word.Width() <= maxDashWidth * height && line.Rect().VertInterval().Contains(word.Rect().VertInterval())
        && word.OverlapsHorizontally(line.Rect(), maxDashDistance * height)
        && std::abs(word.Rect().CenterY() - line.Rect().CenterY()) < height / 2;
}

// A far line is text when it stands clear, and is long or has only good neighbours.
CQuality estimateTextLikeness(
    const CShadedPage& page, const CLineFragment& line, const CStripCandidates& candidates, int width)
{
    const CSRect around = line.Rect().Inflated(surroundingsMargin.TruncOf(ThicknessOf(line)));
    CQuality neighboursQuality = BestQuality;
    int64_t coveredArea = 0;
    for (const CWordFragment* word : page.Objects().WordFragments().GetRectObjects(around)) {
        // Words that touch the line are taken for its own, and those inside another candidate are
        // judged with that one.
        if (!HasObjectRectIntersection(word, around) || HasObjectRectIntersection(word, line.Rect())
            || isDashBeside(*word, line) || candidates.HoldInside(*word))
            continue;
        coveredArea += ObjectRectIntersectionArea(word, around);
        neighboursQuality *= word->PunctuationQuality() | word->TextQuality();
    }
    const CQuality lengthQuality =
        RisingRamp(LengthOf(line), longFarLine.Lower.TruncOf(width), longFarLine.Upper.TruncOf(width));
    // The two factors multiply, so length cannot make up for crowding: for a line of area 6000 the
    // first one runs out once other words cover 300 of its surroundings.
    return FallingRamp(coveredArea, 0, maxCoveredShare.TruncOf(line.Area())) * (neighboursQuality | lengthQuality);
}

} // namespace

void updateShadowByTopBottomObjects(const CShadedPage& page, const CShadowLines& lines, const CSRect& nonShadowRect,
    TSide side, CShadowBalance& balance)
{
    const CSRect strip = BandBetween(nonShadowRect, side, page.Context.GetRect());
    if (strip.IsEmpty())
        return;
    const CSRect holes = calculatePuncherGarbageRect(page, side, strip);
    CLines candidates = ItemsOverlapping(lines.Good, strip);
    AppendArray(ItemsOverlapping(lines.GoodShort, strip), candidates);
    const CStripCandidates candidatesIndex(candidates);
    const CObjectsAroundLine objectsAround(lines);

    const auto isText = [&](const CLineFragment& line) {
        // Asked first, so that even a long line near the page is refused when more than half its
        // thickness lies in the band of holes.
        if (VerticalOverlap(line.Rect(), holes) > ThicknessOf(line) / 2)
            return false;
        const bool isNear = GapBeyond(nonShadowRect, side, line.Rect()) < nearDistance * ThicknessOf(line);
        // In a strip 2400 wide, a near line longer than 300 is text whatever garbage surrounds it.
        // A shorter near one must still pass the garbage test.
        if (isNear && LengthOf(line) > longNearLine.TruncOf(strip.Width()))
            return true;
        return !isDrownedInGarbage(page, objectsAround, line, nonShadowRect)
            && (isNear || estimateTextLikeness(page, line, candidatesIndex, strip.Width()) > textLikenessBound);
    };
    const CSRect skewUnshadedRect = page.estimateSkewUnshadedRect();
    for (const CLineFragment* line : candidates) {
        // With a line height of 30, a tiny line is booked as 3600.
        const int64_t area = std::max(line->Area(), minLineArea * Square(page.LineHeight));
        if (!isText(*line))
            balance.ShadowObjectsArea += area;
        else if (!isAtSkewEdge(*line, nonShadowRect, skewUnshadedRect))
            balance.MissedTextArea += area;
    }
}

} // namespace Paginax
