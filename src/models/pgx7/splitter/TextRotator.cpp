/*
 * Turns a block's objects from the leaves up, refitting parents to their turned children, and
 * records the angle in the block's skew. A positive tangent lifts points on the right, so it
 * levels lines that slope downwards. Object lists are sorted again after a turn because the tops
 * have changed.
 */
#include "models/pgx7/splitter/TextRotator.h"

#include "models/pgx7/objects/ImageObjectLists.h"

namespace Pgx7 {
namespace {

// The tangent stands for the sine, and 1 - t * t / 2 for the cosine. Computed exactly, then rounded down.
CPoint rotate(CPoint point, rational tangent)
{
    // For 10/1000, reduced to 1/100, the unit is 20000, the cosine 19999 and the sine 200, so
    // (1000, 500) goes to (1004, 489). Reducing first keeps the products small.
    const rational reduced = tangent.Reduced();
    const int64_t unit = 2 * Square(reduced.Denominator());
    const int64_t cosine = unit - Square(reduced.Numerator());
    const int64_t sine = 2 * WideProduct(reduced.Numerator(), reduced.Denominator());
    return { static_cast<int>(FloorDiv(point.x * cosine + point.y * sine, unit)),
        static_cast<int>(FloorDiv(point.y * cosine - point.x * sine, unit)) };
}

CSRect rotatedRect(const CSRect& rect, rational tangent)
{
    const CPoint topLeft = rotate(rect.TopLeft(), tangent);
    const CPoint topRight = rotate(rect.TopRight(), tangent);
    const CPoint bottomLeft = rotate(rect.BottomLeft(), tangent);
    const CPoint bottomRight = rotate(rect.BottomRight(), tangent);
    const int left = std::min(topLeft.x, bottomLeft.x);
    const int top = std::min(topLeft.y, topRight.y);
    return { left, top, std::max({ topRight.x, bottomRight.x, left + 1 }),
        std::max({ bottomLeft.y, bottomRight.y, top + 1 }) };
}

void doRotate(CImageObject& object, rational tangent)
{
    if (!object.HasChildren()) {
        object.SetRect(rotatedRect(object.Rect(), tangent));
        return;
    }
    for (CImageObject& child : object.Children)
        doRotate(child, tangent);
    object.SetRect(object.Children.ChildsRect());
    ResortList(object.Children);
}

} // namespace

void CTextRotator::Rotate(CRXYCBlock* block, rational tangent)
{
    if (tangent == 0)
        return;
    for (CImageObject& object : block->Objects)
        doRotate(object, tangent);
    ResortList(block->Objects);
    // A block without text keeps its old rectangle.
    if (const CSRect textRect = CalcChildsRect(block->Objects, IOT_TEXT); !textRect.IsEmpty())
        block->SetRect(textRect);

    // Turning the box of a long rule would thicken it, so its centre moves and its size stays.
    for (CImageObject& separator : block->Separators) {
        const CPoint centre = rotate(separator.Rect().Center(), tangent);
        separator.SetRect(CSRect::FromSize(separator.Rect().Size())
                              .Shifted(centre.x - separator.Width() / 2, centre.y - separator.Height() / 2));
    }
    block->Skew += tangent;
}

void CTextRotator::RotateObject(rational tangent, CImageObject* object)
{
    if (tangent != 0)
        doRotate(*object, tangent);
}

} // namespace Pgx7
