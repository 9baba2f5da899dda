// Takes out, or apart, what is no picture after all, and gives the pictures the text that lies inside them.
#include "models/pgx7/builders/pictures/PictureBuilder.h"

#include "models/pgx7/builders/pictures/PictureMerging.h"
#include "models/pgx7/objects/ImageSourceObjects.h"
#include "toolset/ranges/Selection.h"

namespace Pgx7 {
namespace {

// Shares of a picture's region that text may cover: all of it, and the large pieces. The last two hold only when
// those pieces exceed so many square inches, and the very last only for a picture that fills the page.
constexpr rational maxTextShare{ 1, 4 };
constexpr rational maxBigTextShare{ 14, 100 };
constexpr rational maxMuchTextShare{ 5, 100 };
constexpr int muchTextArea = 10;
constexpr rational maxPageTextShare{ 3, 100 };
constexpr int pageTextArea = 2;
constexpr rational pageShare{ 4, 5 };

// What a picture covers to this share lies inside it.
constexpr rational insideShare{ 9, 10 };

// A text of 200 by 40 is wide, and one of 160 by 40 is not.
bool isWideText(const CImageObject& object)
{
    return !object.HasAny(IOT_PUNCTUATION_MARK) && object.Width() > 4 * object.Height();
}

// It holds nothing but its frame, or mostly text.
bool isBoxPictureBad(const CImageObject& picture)
{
    // Separators count only as not being parts. A child picture with the rectangle of a box is
    // still counted here, among the parts and the others, because filterBoxPictures drops such
    // children only after this test.
    int parts = 0;
    int lines = 0;
    int wideFragments = 0;
    int others = 0;
    for (const CImageObject& child : picture.Children) {
        if (child.HasAny(IOT_TABLE_OR_CHART))
            return true;
        parts += !child.HasAny(IOT_SEPARATOR);
        if (child.HasAny(IOT_PARAGRAPH) || (child.HasAny(IOT_LINE) && isWideText(child)))
            ++lines;
        else if (child.HasAny(IOT_LINE_FRAGMENT))
            wideFragments += isWideText(child);
        else
            others += !child.HasAny(IOT_SEPARATOR | IOT_LETTER);
    }
    const int texts = lines + wideFragments;
    // One line, one wide fragment and one picture make 3 parts, 2 texts and 1 other, so the box is
    // bad. Without any text, two parts are enough to keep it.
    return lines > 1 || texts > 2 || parts < 2 || (texts > 0 && (others == 1 || texts == parts - 1));
}

// Replaces the loose parts of a saved object by that object.
void restoreFromBackup(CImageObjectList& parts, CImageObjectList& backup)
{
    ResortList(backup);
    CImageObjectList restored;
    // The test itself does the work: it deletes the loose parts that match a child of the saved
    // object in rectangle and type, and the object is restored if there were any. A loose part is
    // thus claimed by one saved object only, and saved objects without a match stay in the backup.
    MoveIf(backup, restored, [&](CImageObject& saved) {
        ResortList(saved.Children);
        const int oldCount = parts.Size();
        parts.DeleteIf([&](const CImageObject& part) {
            return saved.Rect().Contains(part.Rect())
                && std::ranges::any_of(saved.Children,
                    [&](const CImageObject& child) { return child.Rect() == part.Rect() && child.Type == part.Type; });
        });
        return parts.Size() < oldCount;
    });
    // Added only after the pass, so that a restored object is not taken for a loose part of
    // another.
    parts.Append(restored);
    ResortList(parts);
}

// A few thin lines around much white.
bool isHollow(const CImageObject& picture)
{
    // A picture of 800 by 400 with 400 horizontal and 800 vertical runs does not have many, as
    // 1200 is less than 1500. With 3200 black pixels it has 316800 / 400 = 792 white ones for each
    // horizontal run, more than 400, so it is hollow.
    const int width = picture.Width();
    const int height = picture.Height();
    const int64_t rows = picture.HorzRunCount;
    const int64_t columns = picture.VertRunCount;
    const bool hasManyRuns =
        rows + columns >= 5 * (width + height) / 4 && rows >= 9 * height / 8 && columns >= 9 * width / 8;
    return picture.PixelCount < picture.Area() / 4 && !hasManyRuns
        && (picture.Area() - picture.PixelCount) / std::max<int64_t>(rows, 1)
        > std::max(picture.Rect().MaxDimension() / 2, picture.Rect().MinDimension());
}

void absorbText(CImageObject& picture, CImageObject& text)
{
    // A picture without children is its own only part. The copy is made before the text comes in,
    // so that unbuildBadPictures can later give back the picture and not just its texts.
    if (!picture.HasChildren())
        picture.Children.AddLast(picture.MakeCopy());
    if (!text.HasAny(IOT_INVERTED))
        Cover(picture, text);
    MoveTo(text, picture.Children);
    ResortList(picture.Children);
}

} // namespace

void CPictureBuilder::deleteInvertedTextBack()
{
    for (CImageObject* object = objects.First(); object != nullptr;) {
        if (object->HasAny(IOT_PICTURE) && isInvertedTextBack(*object)) {
            // The cleaning may take the next object out of the list, so the successor is read only
            // afterwards, and before the picture itself is moved.
            cleanInvertedTextBack(*object);
            MoveTo(*std::exchange(object, object->Next()), pageObjects);
        } else {
            object = object->Next();
        }
    }
    ResortList(pageObjects);
}

// Much inverted text lies on it; or some does, and its black is that of the inverted zones.
bool CPictureBuilder::isInvertedTextBack(const CImageObject& picture) const
{
    // Sums the inverted text on the picture. The walk relies on the order by top and stops at the
    // first text that begins below the picture.
    int64_t text = 0;
    for (const CImageObject& object : objects) {
        if (!object.HasAny(IOT_TEXT))
            continue;
        if (object.Top() >= picture.Bottom())
            break;
        if (object.HasAny(IOT_INVERTED))
            text += object.GetIntersectionArea(&picture);
    }
    // A long band need not be written on from end to end.
    const int64_t area = WideProduct(std::min(picture.Width(), 4 * picture.Height()), picture.Height());
    // For a band of 1000 by 100 the area is 400 * 100 = 40000, so more than 10000 pixels of text
    // settle it.
    if (text > area / 4)
        return true;
    // With less than this the zones are not even looked at.
    if (text < squareInch / 25)
        return false;

    int64_t zones = 0;
    for (const CImageObject& zone : DownTo(sourceObjects.InvertedZones, picture.Bottom()))
        zones += zone.GetIntersectionArea(&picture);
    const int64_t black = picture.PixelCount;
    // A small amount of text does not count when the black or the zones are more than about twenty
    // times as large.
    if (text < squareInch / 5 && std::max(black, zones) / 20 > text)
        return false;
    // With an area of 40000 and 30000 black pixels, the zones must exceed both 24000 and 22500, or
    // else 26250 alone.
    return (3 * area / 5 < zones && 3 * black / 4 < zones) || 7 * black / 8 < zones;
}

// Removes the small texts on the ground, which are the insides of its letters and the like.
void CPictureBuilder::cleanInvertedTextBack(const CImageObject& picture)
{
    // At a resolution of 300 inverted text goes when it is both lower than 25 and narrower than
    // 150 pixels, or 18 and 30 in text extraction mode.
    const int minHeight = resolution / (IsTextExtractionMode() ? 16 : 12);
    const int minWidth = resolution / (IsTextExtractionMode() ? 10 : 2);
    // Nodes gives an array of pointers, so objects can leave the list during the walk.
    for (CImageObject* text : objects.Nodes()) {
        if (text == &picture || !text->HasAny(IOT_ALL_TEXT) || !picture.Overlaps(*text, resolution / 10))
            continue;
        // Small inverted text is destroyed, while other small text is only handed to the page
        // objects, and only when the region of the picture, not just its rectangle, covers it.
        if (text->HasAny(IOT_INVERTED)) {
            if (text->Height() < minHeight && text->Width() < minWidth)
                text->Delete();
        } else if (!IsTextExtractionMode() && text->Rect().MaxDimension() < resolution / 2
            && RegionIntersectionArea(&picture, text->Rect()) > insideShare.FloorOf(text->Area())) {
            MoveTo(*text, pageObjects);
        }
    }
}

void CPictureBuilder::filterBoxPictures(const CArray<CSRect>& boxes, CImageObjectList& backup)
{
    VEXO_ASSUME(!boxes.empty());
    CImageObjectList bad;
    MoveIf(objects, bad, [&](const CImageObject& picture) {
        return picture.HasAny(IOT_PICTURE)
            && std::ranges::any_of(boxes, [&](const CSRect& box) { return picture.Rect().Contains(box); })
            && isBoxPictureBad(picture);
    });
    for (CImageObject& picture : bad) {
        // The frames themselves must go before the unbuilding, or they would return to the objects
        // as pictures of their own.
        picture.Children.DeleteIf([&](const CImageObject& child) {
            return child.HasAny(IOT_PICTURE) && Paginax::HasItem(boxes, child.Rect());
        });
    }
    if (!bad.IsEmpty())
        unbuildBadBoxPictures(bad, backup);
}

// Puts the children of the bad pictures back among the objects, grouped again as they were in the
// backup where that is possible.
void CPictureBuilder::unbuildBadBoxPictures(CImageObjectList& bad, CImageObjectList& backup)
{
    VEXO_ASSUME(!bad.IsEmpty());
    CImageObjectList parts;
    // The children are taken out before the pictures are deleted, as they would otherwise go with
    // them.
    for (CImageObject& picture : bad)
        parts.Append(picture.Children);
    bad.DeleteAll();
    // Separators leave first, so restoreFromBackup matches only what is left of the parts.
    SelectMove(parts, separators, IOT_SEPARATOR);
    ResortList(parts);
    restoreFromBackup(parts, backup);

    // Done after the restoring, so that pictures from the backup are covered too. isPictureBad and
    // the text tests read the region.
    for (CImageObject& part : parts) {
        if (part.HasAny(IOT_PICTURE))
            EnsureRegion(part);
    }
    objects.Append(parts);
    ResortList(objects);
}

void CPictureBuilder::filterPictures(CImageObjectList& list)
{
    CImageObjectList bad;
    // The bad pictures are gathered in a list of their own, which unbuildBadPictures then empties.
    MoveIf(list, bad, [&](const CImageObject& object) { return object.HasAny(IOT_PICTURE) && isPictureBad(object); });
    unbuildBadPictures(bad);
}

bool CPictureBuilder::isPictureBad(const CImageObject& picture) const
{
    // A picture more than four times as high as it is wide is refused, such as 50 by 201.
    if (4 * picture.Width() < picture.Height() || isHollow(picture))
        return true;
    const CParasiteText text = parasiteTextArea(picture);
    // With an empty region the area is 1 and the limits round down to 0, so any counted text makes
    // the picture bad.
    const int64_t area = std::max<int64_t>(picture.Region.Area(), 1);
    const CImageSource& image = *sourceObjects.ImageSource;
    const bool fillsPage = picture.Area() > pageShare.FloorOf(WideProduct(image.Width, image.Height));
    // For a region of 100 square inches the limits are 25 for all text and 14 for the big pieces.
    // The next rule lowers the latter to 10, since both 5 and 10 must be exceeded; on a picture
    // that fills the page it falls to 3.
    return text.All > maxTextShare.FloorOf(area) || text.Big > maxBigTextShare.FloorOf(area)
        || (text.Big > maxMuchTextShare.FloorOf(area) && text.Big > muchTextArea * squareInch)
        || (fillsPage && text.Big > maxPageTextShare.FloorOf(area) && text.Big > pageTextArea * squareInch);
}

// Sums the text that the picture covers, with texts above four fifths of a square inch also
// counted as big.
CPictureBuilder::CParasiteText CPictureBuilder::parasiteTextArea(const CImageObject& picture) const
{
    CParasiteText result;
    for (const CImageObject& text : DownTo(objects, picture.Bottom())) {
        const bool isInverted = text.HasAny(IOT_INVERTED);
        // Small texts are left out, as a picture may well hold them. At a resolution of 300 a text
        // must be wider than 75 pixels, or 150 if inverted; the least area is also twice as large
        // for inverted text.
        if (&text == &picture || !text.HasAny(IOT_LINE | IOT_CONTENT) || !text.Overlaps(picture)
            || text.Width() <= resolution / (isInverted ? 2 : 4) || text.Area() <= squareInch / (isInverted ? 8 : 16))
            continue;
        const int64_t covered = CoveredContentArea(picture, text);
        result.All += covered;
        if (text.Area() > 4 * squareInch / 5)
            result.Big += covered;
    }
    return result;
}

void CPictureBuilder::unbuildBadPictures(CImageObjectList& bad)
{
    for (CImageObject* picture : bad.Nodes()) {
        // A picture without children is moved whole. So the deletion below destroys only the
        // emptied shells of those that had parts.
        for (CImageObject* part : picture->HasChildren() ? picture->Children.Nodes() : CArray<CImageObject*>{ picture })
            MoveTo(*part, part->HasAny(IOT_SEPARATOR) ? separators : pageObjects);
    }
    bad.DeleteAll();
    ResortList(pageObjects);
}

// Brings back the pictures of the first pass that no final one holds.
void CPictureBuilder::mergePicturesFromPrevPass(CImageObjectList& previous)
{
    // Both lists are walked together by top. Earlier pictures that a final one contains are
    // deleted, and the rest are appended.
    CImageObject* first = previous.First();
    for (const CImageObject& picture : objects) {
        if (!picture.HasAny(IOT_PICTURE))
            continue;
        // What ends above this picture also ends above the later ones, so the start never has to
        // go back.
        while (first != nullptr && first->Bottom() < picture.Top())
            first = first->Next();
        for (CImageObject* next = first; next != nullptr && next->Top() < picture.Bottom();) {
            CImageObject* const copy = std::exchange(next, next->Next());
            if (!picture.Rect().Contains(copy->Rect()))
                continue;
            // The start must step off the object before it is deleted, or it would point to a
            // destroyed one.
            if (copy == first)
                first = next;
            copy->Delete();
        }
    }
    objects.Append(previous);
    SortList(objects);
}

void CPictureBuilder::cleanPictures()
{
    for (CImageObject* object = objects.First(); object != nullptr; object = object->Next()) {
        // The walk goes on from the answer, because the object passed in may no longer be in the
        // list.
        if (object->HasAny(IOT_PICTURE))
            object = cleanPicture(object);
    }
}

// Answers the picture, which may have been replaced.
CImageObject* CPictureBuilder::cleanPicture(CImageObject* picture)
{
    // The array below was filled before any replacement and still holds this pointer, so the
    // picture is recognized by it even after `picture` has changed.
    const CImageObject* const original = picture;
    for (CImageObject* object : objects.Nodes()) {
        if (object == original || object->HasAny(IOT_BARCODE)
            || object->GetIntersectionArea(picture) < insideShare.CeilOf(object->Area()))
            continue;
        if (object->Top() > picture->Bottom())
            break;
        if (object->HasAny(IOT_ALL_TEXT)) {
            if (isTextOfPicture(*object, *picture))
                absorbText(*picture, *object);
        } else if (object->HasAny(IOT_TABLE)
            && RegionIntersectionArea(picture, object->Rect()) > insideShare.FloorOf(object->Area())) {
            // Both the picture and the table go through replaceParagraphByPicture before the
            // merging, and the table is detached from the list first. The old pointers are not
            // used after this.
            picture = replaceParagraphByPicture(picture);
            mergePictures(*picture, replaceParagraphByPicture(object)->Detach());
        }
    }
    return picture;
}

// A short scrap inside its rectangle, or a text that its region covers: the larger, the more fully.
bool CPictureBuilder::isTextOfPicture(const CImageObject& text, const CImageObject& picture) const
{
    // A scrap of 70 by 10 passes by its rectangle alone; one of 80 by 10 has to pass the test of
    // the region.
    if (picture.Rect().Contains(text.Rect()) && !text.HasAny(IOT_PARAGRAPH | IOT_LINE)
        && text.Width() < 8 * text.Height())
        return true;
    // For a text with children their areas are summed, so the gaps between them do not count.
    const int64_t area = text.HasChildren() ? text.Children.ChildsArea() : text.Area();
    // At a resolution of 300 the steps are at 9000 and 18000 pixels: a text of 6000 must be
    // covered by more than 3000, one of 12000 by more than 9000, and one of 20000 by more than
    // 18000.
    const rational share = area < squareInch / 10 ? rational(1, 2)
        : area < squareInch / 5                   ? rational(3, 4)
                                                  : insideShare;
    return RegionIntersectionArea(&picture, &text) > share.FloorOf(area);
}

} // namespace Pgx7
