/*
 * Finds pictures in a block by merging objects in two passes, with the merge rules as callbacks.
 * Build first looks for frames among the separators and turns them into pictures, then mixes these
 * and the black separators into the object list. The passes share the distance, the ratio and a
 * map of rectangles, which runMergePass sets up for the callbacks. Frame pictures are filtered
 * between the passes, and a copy of the first pass's pictures is kept to be combined with the
 * second's. The object list has to be in order of top before each pass, as the walks through it
 * stop early.
 */
#include "models/pgx7/builders/pictures/PictureBuilder.h"

#include "models/pgx7/builders/pictures/BoxesFromSeparatorsBuilder.h"
#include "models/pgx7/builders/pictures/PictureMerging.h"
#include "models/pgx7/objects/ImageSourceObjects.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Pgx7 {
namespace {

// A frame around a paragraph of so many lines is a text box.
constexpr int minTextBoxLines = 4;
constexpr int minInvertedTextBoxLines = 2;

// Appends pointers into the list, so the list has to outlive their use. The whole array is sorted
// each time, which lets two calls in a row on one array leave it in order.
void selectCopy(const CImageObjectList& list, CArray<const CImageObject*>& selected, CImageObjectType mask)
{
    for (const CImageObject& object : list) {
        if (object.HasAny(mask))
            selected.push_back(&object);
    }
    SortBy(selected, &CImageObject::Top);
}

std::unique_ptr<CImageObject> createBoxPicture(const CSRect& box)
{
    // A frame has no object of its own to take figures from, so it gets those of a solid rectangle
    // for the rules that read pixel and run counts.
    auto picture = std::make_unique<CImageObject>(box, IOT_PICTURE);
    picture->Statistics() = CImageStatistics::Solid(box);
    EnsureRegion(*picture);
    return picture;
}

CImageObjectList copyCompoundObjects(const CImageObjectList& objects)
{
    CImageObjectList copies;
    for (const CImageObject& object : objects) {
        if (object.HasChildren())
            copies.AddLast(object.MakeCopy());
    }
    return copies;
}

} // namespace

// At a working resolution of 300 the second distance is 75, the least height and width 60, and
// line height and interline 25 each.
CPictureBuilderParams::CPictureBuilderParams()
    : SecondPassDistance(WorkingResolution() / 4)
    , MinHeight(WorkingResolution() / 5)
    , MinWidth(WorkingResolution() / 5)
    , LineHeight(WorkingResolution() / 12)
    , Interline(WorkingResolution() / 12)
{
}

CPictureBuilder::CPictureBuilder(const CImageSourceObjects& sourceObjects, CImageObjectList& objects,
    CImageObjectList& separators, CImageObjectList& pageObjects, const CPictureBuilderParams& params)
    : resolution(WorkingResolution())
    , squareInch(Square(resolution))
    , sourceObjects(sourceObjects)
    , objects(objects)
    , separators(separators)
    , pageObjects(pageObjects)
    , params(params)
{
}

// Each pass takes all the objects; the host is asked before the passes whether to go on.
void CPictureBuilder::Build()
{
    Paginax::PollAnalysisCancellation();
    // Has to come before the black separators are moved into the object list, because the frames
    // are built from them.
    const CArray<CSRect> boxes = findBoxes();
    CImageObjectList boxPictures;
    for (const CSRect& box : boxes) {
        if (!isInsideTableOrChart(box))
            boxPictures.AddLast(createBoxPicture(box));
    }
    // A frame that turns out to hold text gives its paragraphs back from here.
    CImageObjectList backup = boxes.empty() ? CImageObjectList() : copyCompoundObjects(objects);

    // Separators take part in the passes as ordinary objects: a picture can take them in, and the
    // rules look for parting lines in this same list. Those left over go back after the second
    // pass.
    SelectMove(separators, objects, IOT_BLACK_SEPARATOR);
    for (CImageObject& object : objects) {
        if (object.HasAny(IOT_PICTURE))
            EnsureRegion(object);
    }
    deleteInvertedTextBack();
    MoveIf(objects, pageObjects, [&](const CImageObject& object) {
        return object.HasAll(IOT_PICTURE | IOT_XTEXT_OBJECT) && isBackgroundOfText(object);
    });
    objects.Append(boxPictures);
    // The frame pictures were appended at the end, out of order.
    ResortList(objects);

    Paginax::PollAnalysisCancellation();
    runMergePass(params.FirstPassDistance, params.FirstPassRatio);
    if (!boxes.empty())
        filterBoxPictures(boxes, backup);
    // Copies, because the second pass goes on to change or delete the originals.
    CImageObjectList firstPassPictures;
    SelectCopy(objects, firstPassPictures, IOT_PICTURE);
    Paginax::PollAnalysisCancellation();
    runMergePass(params.SecondPassDistance, params.SecondPassRatio);
    SelectMove(objects, separators, IOT_BLACK_SEPARATOR);

    Paginax::PollAnalysisCancellation();
    // In text extraction mode neither set of pictures is filtered, so both go on to the last steps
    // as the passes left them.
    if (!IsTextExtractionMode()) {
        filterPictures(objects);
        filterPictures(firstPassPictures);
    }
    mergePicturesFromPrevPass(firstPassPictures);
    cleanPictures();
}

// The frames that may hold a picture.
CArray<CSRect> CPictureBuilder::findBoxes() const
{
    CArray<const CImageObject*> horizontal;
    selectCopy(sourceObjects.Separators, horizontal, IOT_COLOR_GRADIENT_HOR_SEPARATOR);
    selectCopy(separators, horizontal, IOT_BLACK_HOR_SEPARATOR);
    CArray<const CImageObject*> vertical;
    selectCopy(sourceObjects.Separators, vertical, IOT_COLOR_GRADIENT_VERT_SEPARATOR);
    selectCopy(separators, vertical, IOT_BLACK_VERT_SEPARATOR);

    CArray<CSRect> boxes;
    CArray<CSRect> tableCells;
    CBoxesFromSeparatorsBuilder(horizontal, vertical).Build(boxes, tableCells);
    // At a resolution of 300, frames under 30 pixels wide are dropped before the costlier search
    // for text.
    std::erase_if(boxes, [&](const CSRect& box) { return box.Width() < resolution / 10 || isTextBox(box); });
    return boxes;
}

bool CPictureBuilder::isTextBox(const CSRect& box) const
{
    return std::ranges::any_of(objects, [&](const CImageObject& object) {
        const int minLines = object.HasAny(IOT_INVERTED) ? minInvertedTextBoxLines : minTextBoxLines;
        // The paragraph has to lie wholly inside the frame, and the lines of separate paragraphs
        // are not added up. Three lines make a text box only if they are inverted.
        return object.HasAny(IOT_PARAGRAPH) && box.Contains(object.Rect())
            && CalcChildsCount(object.Children, IOT_LINE) >= minLines;
    });
}

bool CPictureBuilder::isInsideTableOrChart(const CSRect& rect) const
{
    return std::ranges::any_of(DownTo(objects, rect.bottom), [&](const CImageObject& object) {
        // One table or chart has to cover more than half of the rectangle by itself.
        return object.HasAny(IOT_TABLE_OR_CHART) && object.GetIntersectionArea(rect) > rect.Area() / 2;
    });
}

// Much text lies on it, and hardly anything else.
bool CPictureBuilder::isBackgroundOfText(const CImageObject& picture) const
{
    int64_t text = 0;
    int64_t other = 0;
    for (const CImageObject& object : DownTo(objects, picture.Bottom() - 1)) {
        if (&object != &picture)
            (object.HasAny(IOT_LINE | IOT_CONTENT) ? text : other) += object.GetIntersectionArea(&picture);
    }
    // On a picture of 10000 pixels, 2100 of text pass with less than 21 of anything else. From
    // just over a third the test is milder: 3400 of text allow 485 of other things.
    return (5 * text > picture.Area() && 100 * other < text) || (3 * text > picture.Area() && 7 * other < text);
}

void CPictureBuilder::runMergePass(int distance, rational ratio)
{
    // The rules read these two members and the map during the pass, so all three are set before it
    // starts.
    passDistance = distance;
    passRatio = ratio;
    objectsMap.emplace();
    objectsMap->SetEstimatedObjectsCount(objects.Size());
    for (const CImageObject& object : objects)
        objectsMap->AddObject(&object);
    CMergeRules::Build(objects);
    // Later stages change the list without updating the map, and it holds pointers to the objects,
    // so it must not outlast the pass.
    objectsMap.reset();
}

} // namespace Pgx7
