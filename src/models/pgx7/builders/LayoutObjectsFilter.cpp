#include "models/pgx7/builders/LayoutObjectsFilter.h"

#include "models/pgx7/builders/ObjectTools.h"

namespace Pgx7 {
namespace {

// A low text that is so many times wider than tall is still a line.
constexpr int minLowLineAspect = 8;

bool isPlainText(const CImageObject& object)
{
    return object.HasAny(IOT_TEXT) && !object.HasAny(IOT_PICTURE);
}

bool isTooSmall(const CImageObject& text, int minWidth, int minHeight)
{
    return text.Width() < minWidth || (text.Height() < minHeight && text.Width() < minLowLineAspect * text.Height());
}

// A thin stroke or two in a large rectangle.
bool isSparse(const CImageObject& object)
{
    return object.HorzRunCount < 5 * object.Height() / 4 && object.VertRunCount < 5 * object.Width() / 4
        && object.PixelCount < object.Area() / 8;
}

// The line is of the text's size, and lies in its columns or so and within reach of its rows.
bool accompanies(const CImageObject& line, const CImageObject& text, int lineHeight, int reach)
{
    return line.Left() > text.Left() - lineHeight && line.Right() < text.Right() + lineHeight
        && text.OverlapsVertically(line.Rect(), reach) && line.Height() > 2 * lineHeight / 3
        && line.Height() < 3 * lineHeight / 2;
}

} // namespace

CLayoutObjectsFilterParams::CLayoutObjectsFilterParams()
    : MinObjectSide(WorkingResolution() / 3)
    , MinParagraphHeight(WorkingResolution() / 8)
    , MinNeighbourParagraphWidth(WorkingResolution() / 15)
    , MinLineWidth(WorkingResolution() / 12)
    , MinLineHeight(WorkingResolution() / 15)
    , MinLetterLineWidth(WorkingResolution() / 20)
    , MinLetterLineHeight(WorkingResolution() / 20)
{
}

void CLayoutObjectsFilter::Filter(CImageObjectList& objects) const
{
    CNeighbours neighbours(objects, *this);
    for (CImageObject* object : objects.Nodes()) {
        if (object->HasAny(IOT_TABLE_OR_CHART | IOT_BARCODE))
            continue;
        if (isGarbage(neighbours, *object)) {
            neighbours.Index.DeleteObject(object);
            MoveTo(*object, removed);
        } else if (!isPlainText(*object) && !object->HasAny(IOT_INVERTED)
            && object->Rect().MinDimension() > params.MinObjectSide) {
            object->SetKindBits(IOT_PICTURE | (object->Type & IOT_TEXTURE));
        }
    }
}

// An object's kind only ever turns to picture while the list is filtered, so that an object that can be no neighbour
// at the start stays none.
CLayoutObjectsFilter::CNeighbours::CNeighbours(const CImageObjectList& objects, const CLayoutObjectsFilter& filter)
    : Objects(objects)
{
    for (const CImageObject& object : objects) {
        Index.AddObject(&object);
        if (const auto reach = filter.neighbourReach(object)) {
            MaxWidening = std::max(MaxWidening, reach->first);
            MaxReach = std::max(MaxReach, reach->second);
        }
    }
}

bool CLayoutObjectsFilter::isGarbage(const CNeighbours& neighbours, const CImageObject& object) const
{
    return object.HasAny(IOT_SHADOW) || (object.HasAny(IOT_PARAGRAPH) && isParagraphTooSmall(object))
        || (object.HasAny(IOT_LINE_FRAGMENT) && isFragmentTooSmall(object) && !isLineNearParagraph(neighbours, object))
        || (!isPlainText(object) && !IsTextExtractionMode() && isScrap(object));
}

bool CLayoutObjectsFilter::isParagraphTooSmall(const CImageObject& paragraph) const
{
    return paragraph.Height() < params.MinParagraphHeight
        && (!IsTextExtractionMode() || isTooSmall(paragraph, params.MinLineWidth, params.MinLineHeight));
}

bool CLayoutObjectsFilter::isFragmentTooSmall(const CImageObject& fragment) const
{
    if (!IsTextExtractionMode())
        return isTooSmall(fragment, params.MinLineWidth, params.MinLineHeight);
    return !fragment.HasAny(IOT_LETTER) && isTooSmall(fragment, params.MinLetterLineWidth, params.MinLetterLineHeight);
}

bool CLayoutObjectsFilter::isScrap(const CImageObject& object) const
{
    const int side = object.Rect().MinDimension();
    return (object.HasAny(IOT_PICTURE) ? side < params.MinObjectSide : 5 * side < 3 * params.MinObjectSide)
        || isSparse(object);
}

// A neighbour reaches over the line, widened on both sides, and strictly overlaps it widened above and below: so it
// meets the line grown by the widest reach of all, when the line has some width and that stays within the coordinates.
bool CLayoutObjectsFilter::isLineNearParagraph(const CNeighbours& neighbours, const CImageObject& line) const
{
    const auto isNeighbour = [&](const CImageObject& text) { return isNeighbourOf(line, text); };
    const CRect around = CRect(line.Rect()).Inflated(neighbours.MaxWidening, neighbours.MaxReach);
    if (line.Left() >= line.Right() || around != CRect(CSRect(around)))
        return std::ranges::any_of(neighbours.Objects, isNeighbour);
    return std::ranges::any_of(
        neighbours.Index.GetRectObjects(CSRect(around)), [&](const CImageObject* text) { return isNeighbour(*text); });
}

bool CLayoutObjectsFilter::isNeighbourOf(const CImageObject& line, const CImageObject& text) const
{
    const auto reach = neighbourReach(text);
    return reach && accompanies(line, text, reach->first, reach->second);
}

std::optional<std::pair<int, int>> CLayoutObjectsFilter::neighbourReach(const CImageObject& text) const
{
    if (text.HasAny(IOT_PARAGRAPH)) {
        const CImageParagraph& paragraph = AsParagraph(text);
        if (text.Height() > 2 * params.MinParagraphHeight && text.Width() > 2 * params.MinNeighbourParagraphWidth)
            return std::pair(paragraph.MeanLineHeight, paragraph.MeanLineHeight + paragraph.MeanInterline);
        return std::nullopt;
    }
    if (text.HasAny(IOT_LINE) && text.Height() > params.MinLineHeight && text.Width() > 2 * params.MinLineWidth)
        return std::pair(text.Height(), 3 * text.Height() / 2);
    return std::nullopt;
}

} // namespace Pgx7
