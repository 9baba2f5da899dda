#include "models/pgx7/builders/text/TextSimplifier.h"

#include "models/pgx7/builders/ObjectTools.h"

#include <paginax/platform/objects/RectangularObjectsMap.h>

namespace Pgx7 {
namespace {

// Takes all the lines, or only the first when the second is of another inversion.
std::unique_ptr<CImageObject> createTextObjectFromLines(CImageObjectList& lines)
{
    std::unique_ptr<CImageObject> first = lines.First()->Detach();
    if (lines.IsEmpty() || !AgreeIn(*first, *lines.First(), IOT_INVERTED))
        return first;
    auto paragraph = std::make_unique<CImageParagraph>(std::move(first), lines.First()->Detach());
    while (!lines.IsEmpty())
        paragraph->AddNextLine(lines.First()->Detach());
    return paragraph;
}

} // namespace

// The objects of the list that are texts large enough to make a paragraph that they overlap strange, by position.
// Kept in step with every object that a cut puts into the list or takes out of it, so that a paragraph asks the list
// as it stands.
class CTextSimlpifier::CLargeTexts {
public:
    CLargeTexts(const CTextSimplifierParams& params, const CImageObjectList& objects)
        : params(params)
    {
        for (const CImageObject& object : objects)
            Add(object);
    }

    void Add(const CImageObject& object)
    {
        if (isLarge(object))
            index.AddObject(&object);
    }
    void Delete(const CImageObject& object)
    {
        if (isLarge(object))
            index.DeleteObject(&object);
    }

    // Every large text that strictly overlaps the rectangle.
    CArray<const CImageObject*> Overlapping(const CSRect& rect) const { return index.GetRectObjects(rect); }

private:
    const CTextSimplifierParams& params;
    Paginax::CRectangularObjectsMap<const CImageObject> index;

    bool isLarge(const CImageObject& object) const
    {
        return object.HasAny(IOT_PARAGRAPH | IOT_LINE) && object.Height() >= params.MinNeighbourHeight
            && object.Width() >= params.MinNeighbourWidth;
    }
};

bool CWordMerger::TryToMerge(CImageObject*& current, CImageObject* other) const
{
    if (!current->SharesRowWith(*other))
        return false;
    current->Merge(other);
    return true;
}

void CTextSimlpifier::Simplify()
{
    CLargeTexts largeTexts(params, objects);
    for (CImageObject* object : objects.Nodes()) {
        if (!object->HasAny(IOT_PARAGRAPH))
            continue;
        SortList(object->Children);
        if (const int y = getStrangeObjectCutPosition(largeTexts, *object); y != 0)
            cutStrangeObject(largeTexts, *object, y);
    }
}

void CTextSimlpifier::mergeWordsInLines()
{
    for (CImageObject& object : objects) {
        if (object.HasAny(IOT_PARAGRAPH))
            CWordMerger().Build(object.Children);
    }
}

int64_t CTextSimlpifier::getAreaAfterSplit(const CImageObject& child)
{
    CSRect before;
    CSRect rest;
    bool isReached = false;
    for (const CImageObject& sibling : *child.List()) {
        isReached |= &sibling == &child;
        (isReached ? rest : before) |= sibling.Rect();
    }
    return before.Area() + rest.Area();
}

// Only whether there is such a text counts, so the order in which they are tried does not.
bool CTextSimlpifier::overlapsLargeText(const CLargeTexts& largeTexts, const CImageObject& paragraph) const
{
    return std::ranges::any_of(largeTexts.Overlapping(paragraph.Rect()), [&](const CImageObject* other) {
        return other != &paragraph && ChildIntersectionArea(other, paragraph.Rect()) > params.MinCoveredArea;
    });
}

// The row that leaves the two smallest boxes; 0 for none.
int CTextSimlpifier::getStrangeObjectCutPosition(const CLargeTexts& largeTexts, const CImageObject& paragraph) const
{
    if (!overlapsLargeText(largeTexts, paragraph))
        return 0;
    int bestRow = 0;
    int64_t bestArea = WideProduct(params.MaxPartsAreaRatio.FloorOf(paragraph.Height()), paragraph.Width());
    for (const CImageObject& child : paragraph.Children) {
        CSRect upper;
        CSRect lower;
        for (const CImageObject& line : paragraph.Children) {
            if (line.Top() <= child.Top())
                upper |= line.Rect();
            if (line.Top() <= paragraph.Bottom() && line.Bottom() >= child.Top())
                lower |= line.Rect();
        }
        const int offset = std::max(std::abs(lower.left - upper.left), std::abs(lower.right - upper.right));
        const int minOffset = std::max(params.MinEdgeOffset, std::max(upper.Width(), lower.Width()) / 3);
        if (!upper.IsEmpty() && !lower.IsEmpty() && offset >= minOffset && upper.Area() + lower.Area() < bestArea) {
            bestRow = child.Top();
            bestArea = upper.Area() + lower.Area();
        }
    }
    return bestRow;
}

void CTextSimlpifier::cutStrangeObject(CLargeTexts& largeTexts, CImageObject& paragraph, int y)
{
    CImageObjectList upper;
    MoveIf(paragraph.Children, upper, [&](const CImageObject& line) { return line.Top() < y; });
    for (CImageObjectList* part : { &upper, &paragraph.Children }) {
        while (!part->IsEmpty())
            largeTexts.Add(*objects.InsertBefore(&paragraph, createTextObjectFromLines(*part)));
    }
    largeTexts.Delete(paragraph);
    paragraph.Delete();
}

} // namespace Pgx7
