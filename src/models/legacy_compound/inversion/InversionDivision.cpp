#include "models/legacy_compound/inversion/InversionDivision.h"

#include "models/legacy_compound/areas/AreaSeparators.h"
#include "models/legacy_compound/inversion/InvertedParts.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax::Legacy {
namespace {

// In line heights, and in their squares.
struct CMinPartSize {
    int Width;
    int Height;
    int Area;
};
// What is smaller than the first pushes no other part out; what is smaller than the second is not worth an area.
constexpr CMinPartSize minCompetingSize{ 4, 2, 25 };
constexpr CMinPartSize minAreaSize{ 8, 3, 100 };

// A word counts as inside when it sticks out by no more than this share of its width, and of the line height.
constexpr rational maxWordProtrusion{ 1, 4 };
// Only better words shape a rectangle, and it takes more text than this many line heights.
constexpr CQuality maxPoorWordQuality{ 256 };
constexpr int minTextWidth = 4;

// A rule with so many like it is one of a table's.
constexpr int minParallelRules = 2;

bool isOverlappedByInvertedZones(const IExtractedObjects& objects, const CSRect& rect)
{
    return !objects.InvertedZones().GetRectObjects(rect).empty();
}

// Shrinks the rectangle to the good words in it, and tells whether there are enough of them.
bool reduceByGoodTextInside(const IExtractedObjects& objects, int lineHeight, CSRect& rect)
{
    const CSRect original = std::exchange(rect, {});
    int textWidth = 0;
    for (const CWordFragment* word : objects.WordFragments().GetRectObjects(original)) {
        VEXO_ASSUME(!word->IsVertical());
        if (!word->IsInsideRect(
                original, -maxWordProtrusion.TruncOf(word->Width()), -maxWordProtrusion.TruncOf(lineHeight)))
            continue;
        textWidth += word->TextQuality().ConvertToInt(0, HorizontalOverlap(original, word->Rect()));
        if (word->TextQuality() > maxPoorWordQuality)
            rect |= word->Rect();
    }
    return !rect.IsEmpty() && textWidth > minTextWidth * lineHeight;
}

void addNormalRects(const IExtractedObjects& objects, int lineHeight, const CRxycBlock& block, CRects& normalRects)
{
    for (const CSRect& rect : { block.Rect(), block.GetObjectsRect() }) {
        if (!isOverlappedByInvertedZones(objects, rect))
            return normalRects.push_back(rect);
    }
    for (const CRect& band : block.GetExactRegion()->GetRects()) {
        CSRect rect(band);
        if (reduceByGoodTextInside(objects, lineHeight, rect))
            normalRects.push_back(rect);
    }
}

// The parts that these two remove become normal content.
void filterSmallRects(CInvertedParts& parts, CMinPartSize minSize, int lineHeight, CRects& normalRects)
{
    const auto isSmall = [&](const CInvertedPagePart& part) {
        return part.rect.Width() < minSize.Width * lineHeight || part.rect.Height() < minSize.Height * lineHeight
            || part.rect.Area() < minSize.Area * Square(lineHeight);
    };
    AppendArray(Mapped(ExtractIf(parts, isSmall), &CInvertedPagePart::rect), normalRects);
}

void filterIntersectedRects(CInvertedParts& parts, CRects& normalRects)
{
    CArray<bool> hasLost(parts.size());
    for (int first = 0; first < SizeOf(parts); ++first) {
        for (int second = first + 1; second < SizeOf(parts); ++second) {
            if (parts[first].rect.Intersects(parts[second].rect))
                hasLost[parts[first].rect.Area() < parts[second].rect.Area() ? first : second] = true;
        }
    }
    for (int i = SizeOf(parts) - 1; i >= 0; --i) {
        if (hasLost[i]) {
            normalRects.push_back(parts[i].rect);
            parts.erase(parts.begin() + i);
        }
    }
}

bool areInvertedRectsIntersect(const CInvertedParts& parts)
{
    CRects earlier;
    for (const CInvertedPagePart& part : parts) {
        if (AnyOverlaps(earlier, part.rect))
            return true;
        earlier.push_back(part.rect);
    }
    return false;
}

// Anchored to the corners, in reading order; none when the area cannot be divided.
CInvertedParts findInvertedParts(const CDocumentModelContext& context, int pageLineHeight, const CPageArea& area)
{
    CRects invertedRects;
    CRects normalRects;
    for (const CRxycBlock* block : area.Blocks()) {
        if (block->GetObjectsRect().IsEmpty())
            continue;
        if (block->IsInverted())
            invertedRects.push_back(block->Rect());
        else
            addNormalRects(context.ExtractedObjects(), pageLineHeight, *block, normalRects);
    }
    for (int i = SizeOf(invertedRects) - 1; i >= 0; --i) {
        if (AnyOverlaps(normalRects, invertedRects[i])) {
            normalRects.push_back(invertedRects[i]);
            invertedRects.erase(invertedRects.begin() + i);
        }
    }
    if (normalRects.empty() || invertedRects.empty())
        return {};

    CInvertedParts parts = createInvertedRects(context, invertedRects, normalRects, pageLineHeight);
    const int lineHeight = getLineHeight(area.Blocks(), pageLineHeight);
    filterSmallRects(parts, minCompetingSize, lineHeight, normalRects);
    filterIntersectedRects(parts, normalRects);
    filterSmallRects(parts, minAreaSize, lineHeight, normalRects);
    VEXO_ASSUME(!areInvertedRectsIntersect(parts));
    if (!classifyInvertedRects(area.Rect(), normalRects, parts))
        return {};
    for (CInvertedPagePart& part : parts)
        setBoundsToGaps(context, part);
    return parts;
}

bool hasParallelSeparators(const CSeparators& separators, int lineHeight)
{
    for (int i = 0; i < SizeOf(separators); ++i) {
        const auto isParallel = [&](const auto& earlier) {
            return AreRulesOfOneTable(separators[i], earlier, lineHeight);
        };
        if (CountIf(std::span(separators).first(i), isParallel) >= minParallelRules)
            return true;
    }
    return false;
}

// Whether several like rules run through the part and on into the rest, as under the header row of a table.
bool seemesToSplitTable(
    const IExtractedObjects& objects, int lineHeight, const CInvertedPagePart& part, const Image::IRegion* restRegion)
{
    const int margin = lineHeight / 2;
    const CSRect aroundPart = part.bounds.Inflated(margin);
    const auto beyond = restRegion->Subtracted(aroundPart);
    const CSRect aroundRest = beyond->Rect().Inflated(margin);
    const auto runsThrough = [&](const CSeparatorVariant& separator) {
        const CSRect line = separator.Rect().InflatedAlong(separator.Axis(), margin);
        const TAxis across = CrossAxis(separator.Axis());
        return aroundPart.Interval(across).Contains(line.Interval(across))
            && aroundRest.Interval(across).Contains(line.Interval(across)) && line.Intersects(part.rect)
            && line.Intersects(aroundRest) && beyond->HasIntersection(line);
    };
    const CSeparators separators = collectSeparators(
        objects, aroundPart | beyond->Rect(), { .gradient = true, .horizontal = true, .vertical = true });
    return hasParallelSeparators(Filtered(separators, runsThrough), lineHeight);
}

CPtr<Image::IRegion> createRestRegion(const CPageArea& area, const CInvertedParts& parts)
{
    const auto rest = area.GetRegion()->Copy();
    for (const CInvertedPagePart& part : parts)
        rest->Subtract(part.bounds);
    return rest;
}

// A picture holds no part back from its corner, and so may lie in what belongs neither to a part nor to the rest.
// Photos are usually among the garbage blocks; what is no thicker than a line is dirt.
bool losesWordlessContent(
    const CPageArea& area, const CInvertedParts& parts, const Image::IRegion* restRegion, int lineHeight)
{
    const auto unclaimed = area.GetRegion()->Subtracted(restRegion);
    for (const CInvertedPagePart& part : parts)
        unclaimed->Subtract(part.region);
    const auto isLost = [&](const CWordFragment* fragment) {
        return fragment->Rect().MinDimension() > lineHeight && HasObjectRegionIntersection(fragment, unclaimed);
    };
    const auto losesPicture = [&](const CRxycBlock* block) {
        return block->GetObjectsRect().IsEmpty() && std::ranges::any_of(block->WordFragments(), isLost);
    };
    return std::ranges::any_of(area.Blocks(), losesPicture)
        || std::ranges::any_of(area.GetGarbageRxycBlocks(), losesPicture);
}

void addInvertedAreas(CPageArea& area, const CInvertedParts& parts, bool isTop)
{
    for (const CInvertedPagePart& part : parts) {
        if (part.isTop == isTop)
            area.AddChildArea(part.region).SetLeafType(CPageArea::PALT_Inverted);
    }
}

} // namespace

void tryToProcessPageAreaByInversion(const CDocumentModelContext& context, int pageLineHeight, CPageArea& area)
{
    if (!context.IsAllowed(DM_Inverted))
        return;
    VEXO_ASSUME(area.IsUnprocessed());
    CInvertedParts parts = findInvertedParts(context, pageLineHeight, area);
    auto rest = createRestRegion(area, parts);
    const auto splitsTable = [&](const CInvertedPagePart& part) {
        return seemesToSplitTable(context.ExtractedObjects(), pageLineHeight, part, rest);
    };
    if (rest->IsEmpty() || std::ranges::any_of(parts, splitsTable))
        return;

    // A part that is dropped here gives its room back.
    createInvertedAreas(context, area.GetRegion(), parts);
    rest = createRestRegion(area, parts);
    if (parts.empty() || losesWordlessContent(area, parts, rest, pageLineHeight))
        return;

    addInvertedAreas(area, parts, true);
    area.AddChildArea(rest);
    addInvertedAreas(area, parts, false);
    area.SetDivisionType(CPageArea::DT_Inversion);
}

} // namespace Paginax::Legacy
