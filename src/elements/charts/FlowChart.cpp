/*
 * Builds the boxes of a chart from their sources and, once the chart is complete, hands its loose
 * fragments, separators and texts over to the boxes they lie in. The elements stay sorted by
 * ascending area; the search for duplicates relies on that, and so does placement, where the first
 * box that fits wins, and thus the smallest. Post-building first drops what forms the boxes
 * themselves, then distributes graphic objects and texts. An element answers geometric questions
 * by its source's shape when it has one, else by its rectangle.
 */
#include "elements/charts/FlowChart.h"

#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"

namespace Paginax {
namespace {

// How far a border may lie from the edge of its box. In pixels, whatever the resolution.
constexpr int borderTolerance = 10;

template<class T>
void insertByRect(CArray<T>& items, T item)
{
    // The place is found while the item is still whole, since moving it would leave an owning
    // pointer null. Items with equal rectangles keep the order of their insertion.
    const auto place =
        std::upper_bound(items.begin(), items.end(), item, CSRectComparer<SRectComparerByLeftTopRightBottom>());
    items.insert(place, std::move(item));
}

} // namespace

CFlowChartElement::CFlowChartElement(const CSeparatorsBox& box)
    : rect(box.Rect())
    , separatorsBox(box)
{
}

CFlowChartElement::CFlowChartElement(const CInvertedZone* zone)
    : rect(zone->Rect())
    , invertedZone(zone)
{
}

CFlowChartElement::CFlowChartElement(const CWordFragment* word)
    : rect(word->Rect())
    , boxlikeWordFragment(word)
{
}

// Null means a box of separators, so callers must test for that before they dereference the
// result.
const CPageObject* CFlowChartElement::shapedSource() const
{
    if (boxlikeWordFragment != nullptr)
        return boxlikeWordFragment;
    return invertedZone;
}

int64_t CFlowChartElement::Area() const
{
    return boxlikeWordFragment != nullptr ? GetObjectArea(*boxlikeWordFragment) : rect.Area();
}

bool CFlowChartElement::HasIntersection(const CSRect& other) const
{
    return IsSeparatorsBox() ? rect.Intersects(other) : HasObjectRectIntersection(*shapedSource(), other);
}

bool CFlowChartElement::HasIntersection(const Image::IRegion* region) const
{
    return IsSeparatorsBox() ? region->HasIntersection(rect) : HasObjectRegionIntersection(*shapedSource(), region);
}

bool CFlowChartElement::HasIntersection(const CFlowChartElement& other) const
{
    // An irregular shape is passed on as a region, so that the shapes of both elements count.
    // Otherwise the rectangle stands for this element, and only the other one is asked for its
    // shape.
    if (!IsSeparatorsBox() && shapedSource()->HasIrregularShape())
        return other.HasIntersection(shapedSource()->Shape());
    return other.HasIntersection(rect);
}

bool CFlowChartElement::HasSeparatorAsBorder(const CBlackSeparator* separator) const
{
    // The separator may not run past the box at either end: a connector that goes on beyond the
    // corner is no border.
    const TAxis along = separator->Axis();
    if (boxlikeWordFragment != nullptr || !rect.Interval(along).Contains(separator->Rect().Interval(along)))
        return false;
    const TAxis across = CrossAxis(along);
    // The whole thickness must lie within the tolerance, on either side of the edge. For an edge
    // at 100 the range is 90 to 110: a separator at 92 to 97 lies on it, one at 105 to 112 does
    // not.
    const auto liesOn = [&](int edge) {
        return CInterval(edge, edge).Inflated(borderTolerance).Contains(separator->Rect().Interval(across));
    };
    return liesOn(rect.Start(across)) || liesOn(rect.End(across));
}

bool CFlowChartElement::IsEqualTo(const CWordFragment* word) const
{
    return boxlikeWordFragment != nullptr && word->Rect() == rect
        && word->GetRegion()->IsEqualTo(boxlikeWordFragment->GetRegion());
}

CSRect CFlowChartElement::CalcTextsStickingOutRect() const
{
    const CSRect texts = GetBoundingRect(textBlocks);
    if (texts.IsEmpty() || rect.Contains(texts))
        return {};
    // In a box from 0 to 100 in height, texts from 20 to 130 give the strip from 100 to 130, and
    // texts from -30 to 80 the strip from -30 to 0.
    if (rect.HorzInterval().Contains(texts.HorzInterval())) {
        return { texts.left, texts.top <= rect.top ? texts.top : rect.bottom, texts.right,
            texts.bottom > rect.bottom ? texts.bottom : rect.top };
    }
    if (rect.VertInterval().Contains(texts.VertInterval())) {
        return { texts.left < rect.left ? texts.left : rect.right, texts.top,
            texts.right > rect.right ? texts.right : rect.left, texts.bottom };
    }
    // The texts leave the box both horizontally and vertically, so no single strip describes the
    // excess.
    return texts;
}

void CFlowChartElement::AddGraphicObject(const CWordFragment* word)
{
    insertByRect(graphicObjects, word);
}

void CFlowChartElement::AddSeparatorObject(const CDottedSeparator* separator)
{
    insertByRect(dottedSeparators, separator);
}

void CFlowChartElement::AddSeparatorObject(const CBlackSeparator* separator)
{
    insertByRect(blackSeparators, separator);
}

void CFlowChartElement::AddTextBlock(std::unique_ptr<CAdditionalTextBlock> block)
{
    insertByRect(textBlocks, std::move(block));
}

void CFlowChart::AddSeparatorBox(const CSeparatorsBox& box)
{
    addFlowChartElement(std::make_unique<CFlowChartElement>(box));
}

void CFlowChart::AddSeparatorBox(const CInvertedZone* zone)
{
    addFlowChartElement(std::make_unique<CFlowChartElement>(zone));
}

void CFlowChart::AddSeparatorBox(const CWordFragment* word)
{
    addFlowChartElement(std::make_unique<CFlowChartElement>(word));
}

void CFlowChart::addFlowChartElement(std::unique_ptr<CFlowChartElement> element)
{
    Cover(element->Rect());
    const auto place = std::ranges::upper_bound(elements, element->Area(), {}, &CFlowChartElement::Area);
    elements.insert(place, std::move(element));
}

void CFlowChart::DoAbsorbInternalObjects(CChart* other)
{
    CFlowChart& absorbed = CheckCast<CFlowChart>(*other);
    // Absorbing itself would append to the very array being read and then clear it.
    VEXO_ASSUME(&absorbed != this);
    std::ranges::move(absorbed.elements, std::back_inserter(elements));
    absorbed.elements.clear();
    // Two sorted lists joined end to end are not sorted, and the removal of duplicates searches by
    // area.
    SortBy(elements, &CFlowChartElement::Area);
    deleteFlowChartElementsDuplicates();
}

// Elements are duplicates when both area and rectangle agree; the first is kept. As they come in
// ascending area, the kept ones stay sorted too, which the binary search needs.
void CFlowChart::deleteFlowChartElementsDuplicates()
{
    CPointerArray<CFlowChartElement> kept;
    for (auto& element : elements) {
        const auto ofEqualArea = std::ranges::equal_range(kept, element->Area(), {}, &CFlowChartElement::Area);
        if (std::ranges::find(ofEqualArea, element->Rect(), RectOf) == ofEqualArea.end())
            kept.push_back(std::move(element));
    }
    elements = std::move(kept);
}

void CFlowChart::DoPostBuildOperations()
{
    CChart::DoPostBuildOperations();
    // Fragments and borders that make up a box go before placement, or they could be taken for the
    // contents of that same box.
    wordFragments.RemoveIf([&](const CWordFragment* word) {
        return std::ranges::any_of(elements, [&](const auto& element) { return element->IsEqualTo(word); });
    });
    blackSeparators.RemoveIf([&](const CBlackSeparator* rule) {
        return std::ranges::any_of(elements, [&](const auto& element) { return element->HasSeparatorAsBorder(rule); });
    });
    placeGraphicObjectsIntoBoxes();
    placeTextBlocksIntoBoxes();
}

void CFlowChart::placeGraphicObjectsIntoBoxes()
{
    const int margin = GetTextsInsideHeight() / 2;
    for (const auto& element : elements) {
        // The margin lets an object stick out a little: with texts 20 high, by 10. It must still
        // meet the box's own shape, so one that merely lies close by is left to the chart.
        const auto isInBox = [&](const CPageObject* object) {
            return element->Rect().Inflated(margin).Contains(object->Rect())
                && element->HasIntersection(object->Rect());
        };
        // What is removed here is no longer offered to the later, larger boxes, so an object in
        // nested boxes goes to the inner one.
        for (const CWordFragment* word : wordFragments.RemoveIf(isInBox))
            element->AddGraphicObject(word);
        for (const CBlackSeparator* separator : blackSeparators.RemoveIf(isInBox))
            element->AddSeparatorObject(separator);
        for (const CDottedSeparator* separator : dottedSeparators.RemoveIf(isInBox))
            element->AddSeparatorObject(separator);
    }
}

// The text height, measured before, stays that of all the texts: those in the boxes are judged by it too.
void CFlowChart::placeTextBlocksIntoBoxes()
{
    for (auto& text : texts | std::views::reverse) {
        // Overlap is enough, so a text that sticks out is placed as well. Testing each shape
        // against the other's rectangle rejects pairs where only the rectangles meet.
        CFlowChartElement* box = FirstThat(elements, [&](const auto& element) {
            return element->HasIntersection(text->Rect()) && HasObjectRectIntersection(*text, element->Rect());
        });
        if (box != nullptr)
            box->AddTextBlock(std::move(text));
    }
    // Placed texts leave null pointers behind; erasing them only now keeps the loop's iterators
    // valid.
    std::erase(texts, nullptr);
}

} // namespace Paginax
