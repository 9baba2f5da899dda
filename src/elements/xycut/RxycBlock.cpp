/*
 * Keeps the geometry of a page block and derives from its words the measures that describe its
 * text. The shape is the rectangle less the exclude rectangles, and the resulting region is built
 * on demand and cached until either changes. Words are added one by one and nothing is recomputed
 * then, so CalculateProperties has to run after the words and the orientation are set. It sorts
 * the sure words by direction and estimates the line height first, because the other two estimates
 * take it as input.
 */
#include "elements/xycut/RxycBlock.h"

#include "elements/grid/SplitPoint.h"
#include "elements/separators/SeparatorsBox.h"
#include "elements/xycut/RxycPage.h"
#include "elements/xycut/RxycTools.h"
#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/runtime/UniqueIdGenerator.h"

#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

// Has to equal the initial value of the measures in the header, since callers see it through the
// getters.
constexpr int unknown = -1;

CSelfRegisteredUniqueIdGenerator uniqueIdGenerator;

using CWords = CArray<const CWordFragment*>;

CWords sureWordFragments(const CRxycBlock& block, bool isVertical)
{
    return Filtered(block.WordFragments(), [&](const CWordFragment* word) {
        return word->IsVertical() == isVertical && RxycTools::IsSureWordFragment(*word);
    });
}

CSRect calculateObjectsRect(const CWords& words, const CSRect& blockRect)
{
    return GetBoundingRect(Filtered(
        words, [&](const CWordFragment* word) { return !RxycTools::IsPossibleOutsideRect(*word, blockRect); }));
}

// The separators that end the lines of a text direction.
CArray<const CRectangularArea*> separatorsAcrossLines(const IExtractedObjects& objects, bool isTextVertical)
{
    // Lines of horizontal text end at vertical separators, and those of vertical text at
    // horizontal ones.
    const bool isVertical = !isTextVertical;
    CArray<const CRectangularArea*> separators;
    const auto addRules = [&](const auto& rules) {
        for (const CPageSeparator* rule : rules) {
            VEXO_ASSUME(rule->IsVertical() == isVertical);
            separators.push_back(rule);
        }
    };
    addRules(objects.BlackSeparators(isVertical));
    addRules(objects.DottedSeparators(isVertical));
    for (const CWhiteSeparator* gap : objects.WhiteSeparators(isVertical)) {
        if (gap->IsVertical() == isVertical)
            separators.push_back(gap);
    }
    return separators;
}

// The sure words of one direction.
struct CText {
    bool isVertical;
    CWords words;
    int lineHeight;
};

// Averages the known values with integer division: 20 and 25 give 22, 20 and unknown give 20, and
// no known value gives unknown.
template<class Measure>
int meanOfKnown(const CArray<CText>& texts, Measure measure)
{
    CArray<int> values = Mapped(texts, measure);
    std::erase(values, unknown);
    return values.empty() ? unknown : SumOf(values) / SizeOf(values);
}

} // namespace

// On a page of horizontal text only the orientation is fixed from the start, so vertical words do
// not enter the measures unless it is set anew.
CRxycBlock::CRxycBlock(const CRxycPage& page, const CSRect& rect)
    : CRectangularArea(rect)
    , id(uniqueIdGenerator.GetNextId())
    , page(page)
    , wordFragments(MakeObject<CWordFragments>())
    , cjkOrientation(page.IsHorizontalTextOnly() ? CJKO_Horizontal : CJKO_Unknown)
    , cjkTextDirection(page.IsHorizontalTextOnly() ? CTDDR_OnlyHorizontal : CTDDR_None)
{
}

// Defined here because the header only declares CSeparatorsBox, and deleting it through the
// unique_ptr needs the complete type.
CRxycBlock::~CRxycBlock() = default;

void CRxycBlock::SetExcludeRects(const CArray<CSRect>& rects)
{
    excludeRects = ItemsOverlapping(rects, Rect());
    // The cache check in GetExactRegion compares rectangles only, so it would not notice new
    // exclude rectangles.
    exactRegion = nullptr;
}

CPtr<const Image::IRegion> CRxycBlock::GetExactRegion() const
{
    if (exactRegion == nullptr || exactRegionRect != Rect()) {
        exactRegion = calculateExactRegion();
        exactRegionRect = Rect();
    }
    return exactRegion;
}

CPtr<const Image::IRegion> CRxycBlock::calculateExactRegion() const
{
    const auto region = ImageWrapper::CreateRegion(Rect());
    if (!excludeRects.empty())
        region->Subtract(ImageWrapper::CreateRegion(excludeRects));
    return region;
}

bool CRxycBlock::IsInsideRegion(const Image::IRegion* region) const
{
    // A region that holds the whole rectangle also holds what is left after the exclusions, so the
    // exact region is needed only when that test fails.
    return region->Contains(Rect()) || (!excludeRects.empty() && region->Contains(GetExactRegion()));
}

bool CRxycBlock::HasIntersection(const Image::IRegion* region) const
{
    return excludeRects.empty() ? region->HasIntersection(Rect()) : region->HasIntersection(GetExactRegion());
}

int CRxycBlock::GetIntersection(TAxis axis, const CSRect& rect) const
{
    // Without this test a rectangle lying beside the block would be credited with the length they
    // share along the axis.
    if (!Rect().Interval(CrossAxis(axis)).Intersects(rect.Interval(CrossAxis(axis))))
        return 0;
    // An exclude rectangle takes its whole extent along the axis even if it covers just part of
    // the width. With block and rectangle both spanning 0 to 100, exclusions at 10 to 30 and 50 to
    // 60 leave 70.
    const auto excluded =
        Mapped(excludeRects, [&](const CSRect& exclude) { return (exclude & Rect() & rect).Interval(axis); });
    const int length = Overlap(Rect(), rect, axis) - IntervalTools::CoveredLength(excluded);
    VEXO_ASSUME(length >= 0);
    return length;
}

int CRxycBlock::GetIntersection(TAxis axis, int position) const
{
    // Measures a strip one pixel thick; a position outside the block gives 0.
    return GetIntersection(axis, Rect().WithInterval(CrossAxis(axis), { position, position + 1 }));
}

CQuality CRxycBlock::CalculateMinSplitQuality() const
{
    if (!HasChildren())
        return WorstQuality;
    CQuality quality = BestQuality;
    for (const CRxycBlock& child : Children()) {
        for (const TSide side : AllSides) {
            const CSplitPoint* cut = child.GetSplitPoint(side);
            // A cut shared with the parent is an outer border, not a product of this split. It is
            // recognised by its address, so children must hold the parent's own pointers.
            if (cut != nullptr && cut != GetSplitPoint(side))
                quality = std::min(quality, cut->GetQuality());
        }
    }
    return quality;
}

CSRect CRxycBlock::CalculateRectWithoutBorders() const
{
    CSRect rect = Rect();
    for (const TSide side : AllSides) {
        const CSplitPoint* cut = GetSplitPoint(side);
        // A negative gap means that the cut reaches into the block. With the left side at 100 and
        // a cut from 90 to 110, the side moves to 110. Each side is tested against the full
        // rectangle, so their order does not matter.
        if (cut != nullptr && GapBeyond(Rect(), side, cut->Rect()) < 0)
            rect.SetSide(side, cut->Rect().Side(OppositeSide(side)));
    }
    return rect;
}

void CRxycBlock::SetSeparatorsBox(const CSeparatorsBox& box)
{
    // The block keeps its own copy; a box with an empty rectangle clears the previous one.
    separatorsBox = box.Rect().IsEmpty() ? nullptr : std::make_unique<const CSeparatorsBox>(box);
}

CSRect CRxycBlock::CalculateObjectsRect(bool wordsOnly, const CRasterComponents& rasterComponents) const
{
    const CSRect wordsRect = GetBoundingRect(WordFragments());
    if (wordsOnly)
        return wordsRect;

    CSRect rect = wordsRect;
    // The search stays within the words' rectangle while the result grows, so one component cannot
    // draw in further ones.
    if (!IsInverted() && !wordsRect.IsEmpty()) {
        for (const CRasterComponent* component : rasterComponents.GetRectObjects(wordsRect)) {
            if (!RxycTools::IsPossibleOutsideRect(*component, wordsRect))
                rect |= component->Rect();
        }
    }
    for (const bool crude : { false, true })
        rect |= GetBoundingRect(page.GetSeparatorsBoxes(GetExactRegion(), crude, /*crossing*/ false));
    return rect;
}

void CRxycBlock::CalculateProperties()
{
    const IExtractedObjects& objects = page.GetExtractedObjects();
    const int resolution = objects.Resolution();
    const auto session = CreateObjectsExtraction()->CreateSession(page.GetExtractionParams());

    CArray<CText> texts;
    for (const bool isVertical : { false, true }) {
        // An unknown orientation lets both directions compete; a known one admits its own words
        // alone.
        if (cjkOrientation == CJKO_Unknown || cjkOrientation == (isVertical ? CJKO_Vertical : CJKO_Horizontal)) {
            CWords words = sureWordFragments(*this, isVertical);
            const int height = session->EstimateLineHeight(words, {}, resolution);
            texts.push_back({ isVertical, std::move(words), height });
        }
    }
    lineHeight = meanOfKnown(texts, &CText::lineHeight);
    // A direction in which no lines are found has no say beside one in which they are.
    if (lineHeight != unknown)
        std::erase_if(texts, [](const CText& text) { return text.lineHeight == unknown; });

    // If neither direction has a known line height, none was dropped above, so the sure words
    // still yield a rectangle.
    objectsRect =
        Rect() & UnionOfRects(texts, [&](const CText& text) { return calculateObjectsRect(text.words, Rect()); });
    // Reset before the early return, so that a repeated call does not leave measures from the
    // previous one.
    interlineDistance = wordSpacing = unknown;
    if (lineHeight == unknown)
        return;
    // Both directions are measured against the common mean line height, not their own.
    interlineDistance = meanOfKnown(texts,
        [&](const CText& text) { return session->EstimateInterlineDistance(text.words, {}, resolution, lineHeight); });
    wordSpacing = meanOfKnown(texts, [&](const CText& text) {
        return session->EstimateWordSpacing(
            text.words, separatorsAcrossLines(objects, text.isVertical), resolution, lineHeight);
    });
}

} // namespace Paginax
