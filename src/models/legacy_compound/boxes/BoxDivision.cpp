/*
 * Divides an area by the separator boxes in it. An area that is just one box becomes a leaf, typed
 * as a frame when the strips along the inside of its borders are free. Otherwise boxes and other
 * blocks become vertical sections, which are merged until good and bad ones alternate; good
 * sections then give one child per box and bad ones a single strip. Both strategies start from an
 * unprocessed area with a coverage, and leave it unprocessed when they do not apply, so that
 * another can be tried.
 */
#include "models/legacy_compound/boxes/BoxDivision.h"

#include "elements/separators/SeparatorsBox.h"
#include "models/legacy_compound/areas/AreaSeparators.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/base/Sort.h>

namespace Paginax::Legacy {
namespace {

// The strips inside a frame's borders that must be free, how far they keep from its corners, and the size from which
// an object in them is no noise. In pixels.
constexpr int frameStripDepth = 2;
constexpr int frameCornerMargin = 3;
constexpr int minObjectSize = 4;
// A rule that ends this near to a box leads into it.
constexpr int maxConnectionGapInPuncts = 10;

// An empty rectangle counts as free. An object matters when its longer side reaches the minimum,
// so a speck of 3 by 3 pixels is ignored while a thin rule of 1 by 4 is not.
bool hasObjectsOrNonGradientSeparatorsInRect(
    const IExtractedObjects& objects, const CSRect& rect, bool verticalSeparators)
{
    const auto isSizable = [](const auto& object) { return RectOf(object).MaxDimension() >= minObjectSize; };
    const CSeparatorsChoice choice{ .horizontal = !verticalSeparators, .vertical = verticalSeparators };
    return !rect.IsEmpty()
        && (std::ranges::any_of(objects.WordFragments().GetRectObjects(rect), isSizable)
            || std::ranges::any_of(collectSeparators(objects, rect, choice), isSizable));
}

// All four borders must exist. Along each, a strip just inside is searched for words and for
// separators that run across the border: horizontal ones at the left and right, vertical ones at
// the top and bottom. For an inner rectangle 100 wide and 60 high, the left strip is 2 by 54
// pixels, as 3 are left out at each corner.
bool isCleanFrame(const IExtractedObjects& objects, const CSeparatorsBox& box)
{
    const CSRect inner = box.CalculateRectWithoutBorders();
    return !inner.IsEmpty() && std::ranges::none_of(AllSides, [&](TSide side) {
        const CSRect strip =
            inner.InnerStrip(side, frameStripDepth).InflatedAlong(CrossAxis(AxisOf(side)), -frameCornerMargin);
        return box.GetBorder(side).Rect().IsEmpty()
            || hasObjectsOrNonGradientSeparatorsInRect(objects, strip, AxisOf(side) == AX_Vertical);
    });
}

// Whether the rule comes nearer to the border on that side of a box than to any vertical rule that stands before it.
bool leadsToBorder(const CSRect& rule, const CSRect& border, TSide side, const CSeparators& verticals)
{
    if (rule.Intersects(border))
        return true;
    // The last pixels of the rule on the side of the box, from which the gaps to the verticals are
    // measured.
    const CSRect end = rule.InnerStrip(OppositeSide(side), 1);
    // A vertical that touches the border cannot take the rule away from it. If the rule ends 8
    // pixels from the border and another vertical is 3 from that end, the rule belongs to the
    // vertical; at an equal distance it still leads to the border.
    return std::ranges::none_of(verticals, [&](const CSeparatorVariant& vertical) {
        return !vertical.Rect().Intersects(border)
            && HorizontalGap(vertical.Rect(), end) + VerticalGap(vertical.Rect(), end) < HorizontalGap(rule, border);
    });
}

bool hasHorzConnection(const IExtractedObjects& objects, const CSeparatorsBox& box, TSide side)
{
    const CSRect& border = box.GetBorder(side).Rect();
    const int reach = FromPunctsToPixels(maxConnectionGapInPuncts, objects.Resolution());
    // The strip lies outside the border and stops one pixel short of it. A missing border, or a
    // reach too small to leave a strip, means no connection.
    const CSRect strip = border.OuterStrip(side, reach).Extended(OppositeSide(side), -1);
    if (border.IsEmpty() || strip.IsEmpty())
        return false;
    // Borders may stick out of the box's rectangle, so they are joined to it. Rules wholly within
    // this frame are part of the box and do not tie it to its surroundings.
    const CSRect frame = box.Rect() | UnionOfRects(AllSides, [&](TSide each) { return box.GetBorder(each).Rect(); });
    const CSeparators verticals = collectSeparators(objects, strip, { .vertical = true });
    return std::ranges::any_of(
        collectSeparators(objects, strip, { .horizontal = true }), [&](const CSeparatorVariant& rule) {
            VEXO_ASSUME(HorizontalGap(rule.Rect(), border) <= reach);
            return !frame.Contains(rule.Rect()) && leadsToBorder(rule.Rect(), border, side, verticals);
        });
}

// Only the left and right sides are asked, because the sections lie next to each other in columns.
// The block must have a box.
bool hasGoodIsolation(const IExtractedObjects& objects, const CRxycBlock& block)
{
    VEXO_ASSUME(!BoxRectOf(block).IsEmpty());
    return !hasHorzConnection(objects, *block.GetSeparatorsBox(), SD_Left)
        && !hasHorzConnection(objects, *block.GetSeparatorsBox(), SD_Right);
}

// A vertical strip of an area. A good one holds nothing but isolated boxes.
class CSeparatorsBoxSection {
public:
    CSeparatorsBoxSection(const CRxycBlock& block, bool isolated)
    {
        // An isolated box takes only the columns of its own rectangle, while any other block takes
        // those of the whole block. The list of boxes stays empty for the latter, and that alone
        // marks the section as bad.
        const CSRect rect = isolated ? BoxRectOf(block) : block.Rect();
        VEXO_ASSUME(!rect.IsEmpty());
        columns = rect.HorzInterval();
        if (isolated)
            boxesRects.push_back(rect);
    }

    int GetStart() const { return columns.start; }
    int GetEnd() const { return columns.end; }
    bool IsGood() const { return !boxesRects.empty(); }
    const CArray<CSRect>& GetBoxesRects() const
    {
        VEXO_ASSUME(IsGood());
        return boxesRects;
    }

    // The first pass joins sections whose columns meet, the second joins neighbours of one kind
    // across the gap between them. With good 0 to 100, bad 80 to 200, good 300 to 400 and bad 420
    // to 500 and 520 to 600, the result is bad 0 to 200, good 300 to 400 and bad 420 to 600.
    // Sorting comes first, since each section is compared only with the last one kept.
    static void MergeAndSortSections(CArray<CSeparatorsBoxSection>& sections)
    {
        SortBy(sections, &CSeparatorsBoxSection::GetStart);
        mergeSortedSections(
            sections, [](const auto& tail, const auto& next) { return next.GetStart() <= tail.GetEnd(); });
        mergeSortedSections(
            sections, [](const auto& tail, const auto& next) { return next.IsGood() == tail.IsGood(); });
    }

private:
    using TMergeTest = bool (*)(const CSeparatorsBoxSection&, const CSeparatorsBoxSection&);

    CSInterval columns;
    CArray<CSRect> boxesRects;

    // The result is good only if both parts are and no box of one overlaps a box of the other. Two
    // isolated boxes standing one above the other thus stay good, as two boxes.
    void mergeWith(const CSeparatorsBoxSection& other)
    {
        columns |= other.columns;
        const bool staysGood = IsGood() && other.IsGood()
            && std::ranges::none_of(other.boxesRects, [&](const CSRect& box) { return AnyOverlaps(boxesRects, box); });
        if (staysGood)
            AppendArray(other.boxesRects, boxesRects);
        else
            boxesRects.clear();
    }

    static void mergeSortedSections(CArray<CSeparatorsBoxSection>& sections, TMergeTest shouldMerge)
    {
        // The array is emptied into a temporary and refilled. The test sees the tail as already
        // merged, so a wide section goes on absorbing those that follow it.
        for (CSeparatorsBoxSection& section : std::exchange(sections, {})) {
            if (!sections.empty() && shouldMerge(sections.back(), section))
                sections.back().mergeWith(section);
            else
                sections.push_back(std::move(section));
        }
    }
};

// A part must be smaller than the area. A child equal to its parent would be no division at all,
// and could be divided the same way again.
void addProperPart(CPageArea& area, CPtr<const Image::IRegion> part)
{
    VEXO_ASSUME(!part->IsEmpty() && area.GetRegion()->Contains(part) && !part->IsEqualTo(area.GetRegion()));
    area.AddChildArea(part);
}

} // namespace

// The result tells whether the area is one box and nothing outside it; blocks inside the box do
// not count. The inner region is a separate answer: it stays null when the frame is not clean,
// though the result is still true.
bool isSingleSeparatorBoxCoverage(const IExtractedObjects& objects, const CBlocks& blocks, const Image::IRegion* region,
    CPtr<const Image::IRegion>& innerRegion)
{
    VEXO_ASSUME(region != nullptr);
    innerRegion = nullptr;
    const auto [boxes, others] = filterSeparatorsBoxesBlocks(blocks, region);
    if (boxes.size() != 1 || !others.empty())
        return false;
    const CSeparatorsBox& box = *boxes.front()->GetSeparatorsBox();
    if (isCleanFrame(objects, box))
        innerRegion = Image::MakeRegion(box.CalculateRectWithoutBorders());
    return true;
}

void tryToProcessPageAreaBySingleSeparatorsBox(const IExtractedObjects& objects, CPageArea& area)
{
    VEXO_ASSUME(area.IsUnprocessed());
    CPtr<const Image::IRegion> inner;
    // Without a clean frame the box is an ordinary leaf, to be analysed as a whole.
    if (isSingleSeparatorBoxCoverage(objects, area.Blocks(), area.GetRegion(), inner))
        area.SetLeafType(inner != nullptr ? CPageArea::PALT_SeparatorsBoxFrame : CPageArea::PALT_Normal);
}

void tryToProcessPageAreaBySeparatorsBoxSections(const IExtractedObjects& objects, CPageArea& area)
{
    VEXO_ASSUME(area.IsUnprocessed());
    const auto [boxes, others] = filterSeparatorsBoxesBlocks(area.Blocks(), area.GetRegion());
    CArray<CSeparatorsBoxSection> sections;
    for (const CRxycBlock* block : boxes)
        sections.emplace_back(*block, hasGoodIsolation(objects, *block));
    for (const CRxycBlock* block : others)
        sections.emplace_back(*block, false);
    CSeparatorsBoxSection::MergeAndSortSections(sections);

    // The children are counted before any is added, so an area that would not be divided stays
    // untouched. A bad strip beside a good section with two boxes makes three children, while a
    // lone bad strip makes one and is left alone.
    const auto childCount = [](const auto& section) { return section.IsGood() ? SizeOf(section.GetBoxesRects()) : 1; };
    if (SumOf(sections, childCount) < 2)
        return;
    for (const CSeparatorsBoxSection& section : sections) {
        if (section.IsGood()) {
            // The children are the boxes themselves, not the section's columns, so the space
            // around them falls to no child.
            for (const CSRect& box : section.GetBoxesRects())
                addProperPart(area, Image::MakeRegion(box));
        } else {
            // The strip takes the full height of the area, then is cut to the region, which need
            // not be a rectangle.
            const CSRect strip = area.Rect().WithInterval(AX_Horizontal, { section.GetStart(), section.GetEnd() });
            addProperPart(area, area.GetRegion()->Intersected(strip));
        }
    }
    // Comes last, because an area must have children before it can take a division type.
    area.SetDivisionType(CPageArea::DT_SeparatorsBoxSections);
}

} // namespace Paginax::Legacy
