/*
 * Decides which of the objects left in the root block are pictures, and builds them. Text that is
 * too large becomes a picture at once, and small inverted text leaves the block. Then the dirt and
 * the borders that BuildText set aside come back as raw material for the picture builder, except
 * where they lie inside a text. Tables are stuck together after that, and whatever a chart covers
 * is deleted. The lists must be in order from top to bottom, since several loops stop at the first
 * object that starts too low.
 */
#include "models/pgx7/builders/Builder.h"

#include "models/pgx7/builders/ObjectTools.h"
#include "models/pgx7/builders/TableSticker.h"
#include "models/pgx7/builders/pictures/PictureBuilder.h"
#include "models/pgx7/builders/text/UnderlineExpert.h"
#include "models/pgx7/splitter/RxycBlock.h"

namespace Pgx7 {
namespace {

// Fewer lines than this do not show how tall the page's type gets.
constexpr int minMeasuredLines = 4;
// Garbage may stick out of a text by so many pixels and still belong to it.
constexpr int garbageTolerance = 2;

// Estimates the lines of a paragraph from its height: 100 at a line height of 20 gives 100 / 21,
// or 4. The added one also guards against a line height of zero.
int findMaxLineHeight(const CImageObjectList& objects)
{
    int maxHeight = 0;
    int lineCount = 0;
    for (const CImageObject& object : objects) {
        if (object.HasAny(IOT_PARAGRAPH)) {
            maxHeight = std::max(maxHeight, LineHeightOf(&object));
            lineCount += object.Height() / (LineHeightOf(&object) + 1);
        } else if (object.HasAny(IOT_TEXT) && object.Width() > 2 * object.Height()) {
            maxHeight = std::max(maxHeight, object.Height());
            ++lineCount;
        }
    }
    // With too few lines the limit is so high that height alone makes no line fragment a picture.
    // Otherwise it is at least a third of an inch.
    return std::max(lineCount >= minMeasuredLines ? maxHeight : INT16_MAX, WorkingResolution() / 3);
}

// Whole lines, barcodes and inverted objects are exempt. Other line fragments must be tall, and
// either upright or over twice the tallest line.
bool isTooLargeForText(const CImageObject& object, const CPictureBuilderParams& limits, int maxLineHeight)
{
    const int width = object.Width();
    const int height = object.Height();
    if (object.HasAny(IOT_BARCODE | IOT_INVERTED))
        return false;
    if (object.HasAny(IOT_LINE_FRAGMENT))
        return !object.HasAny(IOT_LINE) && height > 4 * limits.MinHeight
            && (width < height || height > 2 * maxLineHeight);
    return !object.HasAny(IOT_CONTENT | IOT_SHADOW)
        && ((width > 4 * limits.MinWidth && height > 4 * limits.MinHeight)
            || (height > 2 * limits.MinHeight && width < height));
}

// Moves the garbage that lies inside no text of the target.
void mergeGarbage(CImageObjectList& target, CImageObjectList& source)
{
    SortList(source);
    MoveIf(source, target, [&](const CImageObject& garbage) {
        for (const CImageObject& text : target) {
            if (!text.HasAny(IOT_TEXT))
                continue;
            if (text.Top() > garbage.Top())
                break;
            if (text.Rect().Inflated(garbageTolerance).Contains(garbage.Rect()))
                return false;
        }
        return true;
    });
    SortList(target);
}

void removeObjectsUnderCharts(CImageObjectList& objects)
{
    for (const CImageObject& chart : objects) {
        if (!chart.HasAny(IOT_CHART))
            continue;
        // The next object is fetched before the current one may be deleted. Objects ahead of the
        // chart in the list are not looked at.
        for (CImageObject* next = chart.Next(); next != nullptr && next->Top() <= chart.Bottom();) {
            CImageObject* const object = std::exchange(next, next->Next());
            if (chart.Rect().Contains(object->Rect()))
                object->Delete();
        }
    }
}

} // namespace

void CBuilder::BuildPictures()
{
    prePictureBuildFilter();
    buildPicturesFromDirt();
}

// What is too large or too tall for text becomes a picture.
void CBuilder::filterText()
{
    const CPictureBuilderParams limits;
    const int maxLineHeight = findMaxLineHeight(root.Objects);
    for (CImageObject& object : root.Objects) {
        if (isTooLargeForText(object, limits, maxLineHeight))
            object.SetKindBits(IOT_PICTURE);
    }
}

// Small inverted text is more often the light parts of a picture.
void CBuilder::prePictureBuildFilter()
{
    filterText();
    const int resolution = WorkingResolution();
    // At a resolution of 100, text must be 33 wide and 300 in area to stay, or 10 and 60 in text
    // extraction mode.
    const int minWidth = resolution / (IsTextExtractionMode() ? 10 : 3);
    const int64_t minArea = 3 * Square(resolution) / (IsTextExtractionMode() ? 500 : 100);
    MoveIf(root.Objects, pageObjectsList, [&](const CImageObject& object) {
        return object.HasAny(IOT_TEXT) && object.HasAny(IOT_INVERTED)
            && (object.Width() < minWidth || object.Area() < minArea);
    });
}

void CBuilder::buildPicturesFromDirt()
{
    // Underlines go first, while the objects are still text and not yet mixed with garbage.
    CUnderlineExpert(root.Objects).RemoveUnderlines(root.Separators);
    mergeGarbage(root.Objects, dirt);
    mergeGarbage(root.Objects, borders);

    CPictureBuilderParams params;
    // Zero means that nothing was measured, and the builder's default stays.
    if (root.LineHeight != 0)
        params.LineHeight = root.LineHeight;
    if (root.Interline != 0)
        params.Interline = root.Interline;
    CPictureBuilder(sourceObjects, root.Objects, root.Separators, pageObjectsList, params).Build();

    CTableSticker().Build(root.Objects);
    removeObjectsUnderCharts(root.Objects);
}

} // namespace Pgx7
