/*
 * Sorts out the small objects that lie on large pictures. For a picture, and for the rectangle it
 * forms with overlapping pictures after it, the objects in its rows are counted as line fragments
 * and as lines. The counts decide whether fragments are marked as text, loose objects are moved to
 * the removed list, or nothing is done. CPictureParts tells whether an object really lies on the
 * parts of the picture. The list must be ordered by top, since the search for followers stops at
 * the first object that shares no rows.
 */
#include "models/pgx7/builders/pictures/PictureBorderCleaner.h"

#include "models/pgx7/builders/ObjectTools.h"
#include "toolset/geometry/Points.h"

namespace Pgx7 {
namespace {

// A part is dense when more than this share of it is black.
constexpr rational denseShare{ 3, 16 };
// No more fragments than this are ever a scatter.
constexpr int maxLoneFragments = 2;

// The extra row above and below allows for a part that sticks out by one row.
bool holdsPart(const CSRect& rect, const CImageObject& part)
{
    return rect.Inflated(0, 1).Contains(part.Rect());
}

// Narrowed by a pixel on either side, so meeting only in an outermost column does not count.
bool overlapsPart(const CSRect& rect, const CImageObject& part)
{
    return part.Overlaps(rect.Inflated(-1, 0));
}

// The objects after the picture, up to the first that shares no rows with it.
CArray<CImageObject*> followersOf(const CImageObject& picture)
{
    CArray<CImageObject*> followers;
    for (CImageObject* next = picture.Next(); next != nullptr && next->OverlapsVertically(picture.Rect());
         next = next->Next())
        followers.push_back(next);
    return followers;
}

// With the overlapping pictures that follow it.
CSRect chainRectOf(const CImageObject& picture)
{
    CSRect rect = picture.Rect();
    for (const CImageObject* other : followersOf(picture)) {
        // The areas together must exceed the joint rectangle. Two squares of 100 shifted sideways
        // by 50 give 20000 against 15000 and join; shifted by 60 both ways they face 25600 and do
        // not.
        if (other->HasAny(IOT_PICTURE) && other->Area() + rect.Area() > (rect | other->Rect()).Area())
            rect |= other->Rect();
    }
    return rect;
}

} // namespace

bool LiesOnDensePart(const CSRect& rect, const CImageObject& part)
{
    // A part of 40 by 40 needs more than 300 black pixels. The overlap must exceed a tenth of the
    // smaller area.
    return !holdsPart(rect, part) && overlapsPart(rect, part) && part.PixelCount > denseShare.FloorOf(part.Area())
        && 10 * part.GetIntersectionArea(rect) > std::min(rect.Area(), part.Area());
}

CPictureParts::CPictureParts(const CImageObject& picture)
    : picture(picture)
{
    for (const CImageObject& part : picture.Children)
        index.AddObject(&part);
}

const CImageObject& CPictureParts::partAt(int number) const
{
    // The cast holds because only children of the picture are put into the index.
    return static_cast<const CImageObject&>(*index.GetObjects().Object(number));
}

// Only a part that meets the object narrowed by a pixel can be dense beneath it, and only one within a row of the
// object's rows can stand beside it.
bool CPictureParts::HoldObject(const CImageObject& object) const
{
    if (!picture.HasChildren())
        return object.Overlaps(picture);
    const CSRect rect = object.Rect();
    if (std::ranges::any_of(index.FindRectObjects(rect.Inflated(-1, 0)),
            [&](int number) { return LiesOnDensePart(rect, partAt(number)); }))
        return true;
    bool hasPartOnLeft = false;
    bool hasPartOnRight = false;
    for (const int number : index.FindHorzStripObjects(rect.top - 1, rect.bottom + 1)) {
        const CImageObject& part = partAt(number);
        // A part that the object holds or meets counts for neither side. For the others the right
        // edges decide which side they are on.
        if (!holdsPart(rect, part) && !overlapsPart(rect, part))
            (part.Right() < object.Right() ? hasPartOnLeft : hasPartOnRight) = true;
    }
    return hasPartOnLeft && hasPartOnRight;
}

// BorderMarginY is copied from BorderMarginX, so it must stay declared after it.
CPictureBorderCleanerParams::CPictureBorderCleanerParams()
    : MinPictureSize(WorkingResolution() / 2)
    , BorderMarginX(FromPunctsToPixels(1, WorkingResolution()))
    , BorderMarginY(BorderMarginX)
{
}

void CPictureBorderCleaner::Clean(CImageObjectList& objects)
{
    // The successor is taken after the cleaning, which may have removed it.
    for (const CImageObject& picture : objects) {
        if (!picture.HasAny(IOT_PICTURE))
            continue;
        if (picture.Rect().MinDimension() > params.MinPictureSize)
            clean(picture);
        const CSRect chainRect = chainRectOf(picture);
        if (chainRect.Area() > picture.Area() && chainRect.MinDimension() > params.MinPictureSize) {
            // The temporary picture stands right after the first one, so that clean finds its
            // followers in the list. It has no parts, so any object that overlaps the rectangle is
            // held.
            CImageObject* chain = objects.InsertAfter(&picture, std::make_unique<CImageObject>(chainRect));
            clean(*chain);
            chain->Delete();
        }
    }
}

void CPictureBorderCleaner::clean(const CImageObject& picture)
{
    const CPictureParts parts(picture);
    const auto liesOnPicture = [&](const CImageObject& object) {
        return !object.HasAny(IOT_INVERTED) && object.Overlaps(picture) && parts.HoldObject(object);
    };
    const CArray<CImageObject*> followers = followersOf(picture);
    int fragments = 0;
    int lines = 0;
    for (const CImageObject* object : followers) {
        if (liesOnPicture(*object)) {
            fragments += object->HasAny(IOT_LINE_FRAGMENT);
            lines += object->HasAny(IOT_LINE) || (object->HasAny(IOT_XTEXT_OBJECT) && !object->HasAny(IOT_PICTURE));
        }
    }

    // With 2 lines it takes 11 fragments to make a scatter, and with none it takes 3.
    const bool isScatter =
        lines < params.MaxTextLines && fragments > std::max(params.FragmentsPerLine * lines, maxLoneFragments);
    // With 4 lines, up to 5 fragments are taken for text. The whole list is walked, since
    // fragments that come before the picture may lie on it too.
    if (!isScatter && 3 * lines / 2 > fragments) {
        for (CImageObject& object : *picture.List()) {
            if (object.HasAny(IOT_LINE_FRAGMENT) && liesOnPicture(object))
                object.Type |= IOT_TEXT_IN_PICTURE;
        }
    }
    // What follows is for a scatter, or for a picture without a single line, however few its
    // fragments are.
    if (!isScatter && lines > 0)
        return;

    const CSRect border = picture.Rect().Inflated(params.BorderMarginX, params.BorderMarginY);
    // The followers are held in an array, so moving one out of the list does not break the walk.
    for (CImageObject* object : followers) {
        if (!object->HasAny(IOT_XTEXT_OBJECT | IOT_INVERTED | IOT_LINE | IOT_PICTURE) && border.Contains(object->Rect())
            && parts.HoldObject(*object))
            MoveTo(*object, removed);
    }
}

} // namespace Pgx7
