// The objects of the Sure shadow: those in the margins that are already cut off, and all that hangs on to them.
#include "models/shadow/expert/ShadowExpert.h"

#include "models/shadow/description/ShadowGeometry.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {

// The unmarked objects beyond one side of the text kernel.
struct CSureShadowCandidates {
    CArray<const CWordFragment*> Large;
    CArray<const CWordFragment*> Small;
};

namespace {

// A shaped fragment below this quality may be a dark border that runs round several sides of the page.
constexpr CQuality borderQualityLimit(1, 2);
// It is all shadow when less than this part of it lies in the unshaded rectangle.
constexpr rational minUnshadedShare(1, 10);
// A shaped object with more than this part of its pixels in the kernel is an illustration.
constexpr rational maxShareInKernel(1, 3);
constexpr int minEdgesInKernel = 2;

// In squares of the line height.
constexpr int maxSmallObjectArea = 3;
// A shadow is suspect unless it has so many times more dirt than it takes text from the page.
constexpr int minDirtToTextRatio = 5;

bool mayBeBorder(const CWordFragment& word)
{
    return word.HasIrregularShape() && word.TextQuality() < borderQualityLimit;
}

// What the kernel's edges cut the page into: clockwise from the top left corner, then the kernel itself.
std::array<CSRect, 9> createGrid(const CSRect& page, const CSRect& kernel)
{
    const CInterval left(page.left, kernel.left);
    const CInterval center = kernel.HorzInterval();
    const CInterval right(kernel.right, page.right);
    const CInterval top(page.top, kernel.top);
    const CInterval middle = kernel.VertInterval();
    const CInterval bottom(kernel.bottom, page.bottom);
    const auto cell = &CSRect::FromIntervals;
    return { cell(left, top), cell(center, top), cell(right, top), cell(right, middle), cell(right, bottom),
        cell(center, bottom), cell(left, bottom), cell(left, middle), kernel };
}

CPtr<CWordFragment> createPicturePiece(const CWordFragment& word, const CSRect& cell)
{
    const auto pixels = word.Shape()->Intersected(CRect(cell));
    const auto piece = MakeObject<CWordFragment>(pixels->Rect(), word.TextQuality(), word.PunctuationQuality());
    if (!pixels->IsRectangular())
        piece->SetShape(pixels);
    piece->SetKind(word.Kind());
    piece->SetInverted(word.IsInverted());
    piece->SetVertical(word.IsVertical());
    return piece;
}

bool isPictureInKernel(const CWordFragment& object, const CSRect& kernel)
{
    const auto isEdgeInside = [&](TSide side) { return Inset(kernel, side, object.Rect()) > 0; };
    return object.HasIrregularShape() && CountIf(AllSides, isEdgeInside) >= minEdgesInKernel
        && ObjectRectIntersectionArea(object, kernel) > maxShareInKernel.FloorOf(GetObjectArea(object));
}

// The side of the kernel beyond which the object lies farthest.
std::optional<TSide> findSideOfKernel(const CSRect& kernel, const CSRect& object)
{
    const auto gapAt = [&](TSide side) { return GapBeyond(kernel, side, object); };
    const TSide side = *BestBy(AllSides, gapAt);
    return gapAt(side) >= 0 ? std::optional(side) : std::nullopt;
}

} // namespace

void CShadowExpert::markSureShadowObjects()
{
    const CWords objects = cutPicturesIntoPieces();
    const CWordFragmentsMap index(objects);
    for (const TSide side : AllSides)
        markSureShadowObjectsByPosition(side, objects, index);
    makeShadowSure(objects);
    updateUnshadedRect(objects);
    markSureShadowObjectsByUpdatedUnshadedRect();
}

// The word fragments, with each possible border replaced by its pieces, so that every side is judged by itself.
CShadowExpert::CWords CShadowExpert::cutPicturesIntoPieces()
{
    const auto grid = createGrid(ExtractedObjects->PageRect(), TextKernel.Rect);
    CWords objects;
    for (const CWordFragment* word : ShadowDescription.GetWordFragments()) {
        if (!mayBeBorder(*word) || isNonShadow(word)) {
            objects.push_back(word);
            continue;
        }
        for (const CSRect& cell : grid) {
            if (!HasPixelsInside(*word, cell))
                continue;
            const auto piece = createPicturePiece(*word, cell);
            ShadowDescription.AttachPicturePiece(piece);
            objects.push_back(piece);
        }
    }
    return objects;
}

void CShadowExpert::makeSureShadowIfNecessary(const CWordFragment* object)
{
    if (ShadowDescription.GetObjectShadowProperty(object).IsShadowAtAnySide())
        addMark(object, OST_SureShadow);
}

void CShadowExpert::makeShadowSure(const CWords& objects)
{
    for (const CWordFragment* object : objects)
        makeSureShadowIfNecessary(object);
}

// Moves each side in to the shadow that faces the middle half of the kernel; the corners of a shadow reach too far in.
void CShadowExpert::updateUnshadedRect(const CWords& objects)
{
    const CWords shadow = Filtered(objects, [&](const CWordFragment* object) { return isShadow(object); });
    const CSRect& kernel = TextKernel.Rect;
    for (const TSide side : AllSides) {
        const TAxis along = CrossAxis(AxisOf(side));
        const CSRect band = BandBetween(kernel, side, RegionRect).InflatedAlong(along, -kernel.Length(along) / 4);
        const CSRect shaded =
            UnionOfRects(shadow, [&](const CWordFragment* object) { return calculateIntersectionRect(*object, band); });
        if (!shaded.IsEmpty() && GapBeyond(UnshadedRect, side, shaded) < 0)
            UnshadedRect.SetSide(side, shaded.Side(OppositeSide(side)));
    }
}

void CShadowExpert::markSureShadowObjectsByUpdatedUnshadedRect()
{
    const auto markIf = [&](const CRectangularArea* object, bool isOutside) {
        if (isOutside && ShadowDescription.GetObjectShadowProperty(object).ShadowTypes.IsEmpty())
            addMark(object, OST_SureShadow);
    };
    for (const CWordFragment* word : ShadowDescription.GetWordFragments()) {
        const bool isMostlyOutside = mayBeBorder(*word)
            && ObjectRectIntersectionArea(word, UnshadedRect) < minUnshadedShare.TruncOf(GetObjectArea(word));
        markIf(word, isMostlyOutside || !word->Overlaps(UnshadedRect));
    }
    for (const CBlackSeparator* separator : ShadowDescription.GetBlackSeparators())
        markIf(separator, !separator->Overlaps(UnshadedRect));
    for (const CDottedSeparator* separator : ShadowDescription.GetDottedSeparators())
        markIf(separator, !separator->Overlaps(UnshadedRect));
}

// A side that has taken text is done again without text, and given up if that does not help.
void CShadowExpert::markSureShadowObjectsByPosition(TSide side, const CWords& objects, const CWordFragmentsMap& index)
{
    const CTextLimits limits = getTextLimits(ST_Sure);
    doMarkSureShadowObjectsByPosition(side, SSET_Default, objects, index);
    if (!shouldRebuildSureShadow(side, objects, limits))
        return;
    clearShadowPositions(side, objects);
    doMarkSureShadowObjectsByPosition(side, SSET_NoText, objects, index);
    if (shouldRebuildSureNoTextShadow(side, objects, limits))
        clearShadowPositions(side, objects);
}

void CShadowExpert::doMarkSureShadowObjectsByPosition(
    TSide side, TSureShadowExtractionType pass, const CWords& objects, const CWordFragmentsMap& index)
{
    CSureShadowCandidates candidates = doMarkFirstPortionOfSureShadowObjectsByPosition(side, pass, objects);
    for (bool hasGrown = true; std::exchange(hasGrown, false);) {
        for (const CWordFragment*& candidate : candidates.Large) {
            if (touchesShadow(*candidate, side, index)) {
                setShadowPosition(std::exchange(candidate, nullptr), ShadowDescription, side, true);
                hasGrown = true;
            }
        }
        CompressArray(candidates.Large);
    }
    markSureShadowSmallObjects(side, objects, candidates.Small);
}

// Marks what lies mostly between the region's edge and the unshaded rectangle.
CSureShadowCandidates CShadowExpert::doMarkFirstPortionOfSureShadowObjectsByPosition(
    TSide side, TSureShadowExtractionType pass, const CWords& objects)
{
    const CSRect strip = (UnshadedRect | RegionRect)
                             .WithSide(side, RegionRect.Side(side))
                             .WithSide(OppositeSide(side), UnshadedRect.Side(side));
    if (strip.IsEmpty())
        return {};

    const CTextLimits limits = getTextLimits(ST_Sure);
    CSureShadowCandidates candidates;
    for (const CWordFragment* object : objects) {
        const CObjectShadowProperty& property = ShadowDescription.GetObjectShadowProperty(object);
        if (!property.ShadowTypes.IsEmpty() || property.IsShadowAt(side) || isPictureInKernel(*object, TextKernel.Rect))
            continue;
        if (calculateIntersectionRect(*object, strip).Area() > object->Area() / 2) {
            setShadowPosition(object, ShadowDescription, side, true);
            continue;
        }
        const bool isSpared = pass == SSET_NoText && limits.AreMetBy(*object);
        if (isSpared || findSideOfKernel(TextKernel.Rect, object->Rect()) != side)
            continue;
        const bool isLarge =
            object->Rect().MinDimension() > LineHeight || object->Area() > maxSmallObjectArea * Square(LineHeight);
        (isLarge ? candidates.Large : candidates.Small).push_back(object);
    }
    return candidates;
}

bool CShadowExpert::touchesShadow(const CWordFragment& candidate, TSide side, const CWordFragmentsMap& index) const
{
    const CSRect reach = candidate.Rect().Inflated(1);
    const CWords neighbours = selectShadowAt(side, index.GetRectObjects(reach));
    if (std::ranges::none_of(neighbours, [&](const CWordFragment* other) { return HasPixelsInside(*other, reach); }))
        return false;
    if (!candidate.HasIrregularShape())
        return true;
    const auto grown = candidate.Shape()->Inflated(1, 1);
    return std::ranges::any_of(
        neighbours, [&](const CWordFragment* other) { return HasObjectRegionIntersection(other, grown); });
}

// Takes the specks that lie in the band of the shadow. What stretches along the kernel does not widen that band.
void CShadowExpert::markSureShadowSmallObjects(TSide side, const CWords& objects, const CWords& smallObjects)
{
    const CSRect shadow = GetBoundingRect(Filtered(selectShadowAt(side, objects),
        [&](const CWordFragment* object) { return GapBeyond(TextKernel.Rect, side, object->Rect()) >= 0; }));
    if (shadow.IsEmpty())
        return;
    const CSRect band = RegionRect.WithInterval(AxisOf(side), shadow.Interval(AxisOf(side)));
    for (const CWordFragment* object : smallObjects) {
        if (HasPixelsInside(*object, band))
            setShadowPosition(object, ShadowDescription, side, true);
    }
}

CShadowExpert::CWords CShadowExpert::selectShadowAt(TSide side, const CWords& objects) const
{
    return Filtered(objects, [&](const CWordFragment* object) {
        return ShadowDescription.GetObjectShadowProperty(object).IsShadowAt(side);
    });
}

void CShadowExpert::clearShadowPositions(TSide side, const CWords& objects)
{
    for (const CWordFragment* object : objects) {
        if (!isShadow(object))
            setShadowPosition(object, ShadowDescription, side, false);
    }
}

bool CShadowExpert::shouldRebuildSureShadow(TSide side, const CWords& objects, const CTextLimits& limits) const
{
    const CTextLimits withSmallText{ limits.MinQuality, limits.MinSize / 2 };
    int64_t text = 0;
    int64_t dirt = 0;
    for (const CWordFragment* object : selectShadowAt(side, objects)) {
        if (!withSmallText.AreMetBy(*object))
            dirt += GetObjectArea(object);
        else if (HasPixelsInside(*object, UnshadedRect))
            text += GetObjectArea(object);
    }
    return minDirtToTextRatio * text > dirt;
}

bool CShadowExpert::shouldRebuildSureNoTextShadow(TSide side, const CWords& objects, const CTextLimits& limits) const
{
    int64_t text = 0;
    int64_t dirt = 0;
    for (const CWordFragment* object : selectShadowAt(side, objects))
        (limits.AreMetBy(*object) ? text : dirt) += GetObjectArea(object);
    return text > dirt;
}

} // namespace Paginax
