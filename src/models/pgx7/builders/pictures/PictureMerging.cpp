/*
 * Joins two objects into one picture and keeps its rectangle, region and children in step.
 * mergePictures extends an existing region and then moves the other object's parts in, or builds
 * the region afterwards if there was none. Paragraphs are exchanged for pictures beforehand by
 * replaceParagraphByPicture, whose result replaces the caller's pointer.
 */
#include "models/pgx7/builders/pictures/PictureMerging.h"

namespace Pgx7 {
namespace {

void growRegion(CImageObject& picture, const CImageObject& other)
{
    if (!other.HasChildren()) {
        picture.Region |= other.Rect();
    } else if (other.Region.IsEmpty()) {
        // Without a region of its own, the other object adds only the rectangles of its children,
        // not the gaps between them.
        for (const CImageObject& child : other.Children)
            picture.Region |= child.Rect();
    } else {
        picture.Region |= other.Region;
    }
    picture.FillInterstice();
    picture.SplitRects();
    picture.ConvexifyRegion();
}

} // namespace

void EnsureRegion(CImageObject& object)
{
    // A region that is already there is kept as it is, even if the object has changed since.
    if (object.Region.IsEmpty()) {
        object.SetRegion();
        object.ConvexifyRegion();
    }
}

int64_t CoveredContentArea(const CImageObject& picture, const CImageObject& content)
{
    return content.HasAny(IOT_TABLE_OR_CHART) ? RegionIntersectionArea(&picture, content.Rect())
                                              : RegionIntersectionArea(&picture, &content);
}

void mergePictures(CImageObject& picture, std::unique_ptr<CImageObject> other)
{
    // Read now, because the other object is moved away before the kind is set.
    const CImageObjectType origin = other->Type & IOT_XTEXT_OBJECT;
    if (!picture.Region.IsEmpty() && !picture.Region.RectInRegion(other->Rect()))
        growRegion(picture, *other);
    // A picture without children first becomes its own first part, so that its original extent is
    // still there among the children after the merge.
    if (!picture.HasChildren())
        picture.Children.AddLast(picture.MakeCopy());
    if (other->HasChildren()) {
        picture.Merge(std::move(other));
    } else {
        Cover(picture, *other);
        picture.Children.AddLast(std::move(other));
    }
    // Walks over the children, such as the distance check in the merge rules, count on them being
    // in order of top.
    ResortList(picture.Children);
    EnsureRegion(picture);
    picture.SetKindBits(IOT_PICTURE | origin);
}

CImageObject* replaceParagraphByPicture(CImageObject* object)
{
    if (!object->HasAny(IOT_PARAGRAPH))
        return object;
    // Set before the copy is made, so that the copy is a picture too. The old pointer is dead
    // after the deletion.
    object->SetKindBits(IOT_PICTURE);
    CImageObject* picture = object->List()->InsertBefore(object, object->MakeCopy());
    object->Delete();
    return picture;
}

} // namespace Pgx7
