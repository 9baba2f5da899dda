// Type groups, measures and moves that the builders share.
#pragma once

#include "models/pgx7/objects/ImageObjectLists.h"
#include "models/pgx7/objects/ImageParagraph.h"
#include "models/pgx7/objects/QXGlobal.h"

#include <ranges>

namespace Pgx7 {

class CRXYCBlock;

inline constexpr CImageObjectType IOT_TABLE_OR_CHART = IOT_TABLE | IOT_CHART;
// Finished objects, which join no line.
inline constexpr CImageObjectType IOT_STRUCTURED = IOT_TABLE_OR_CHART | IOT_PARAGRAPH | IOT_BARCODE;
// What is read, and so must not be lost under a picture.
inline constexpr CImageObjectType IOT_CONTENT = IOT_TEXT | IOT_TABLE_OR_CHART;
// What becomes a block of the layout.
inline constexpr CImageObjectType IOT_BLOCK = IOT_CONTENT | IOT_PICTURE;

// Both have the bit, or neither has.
inline bool AgreeIn(const CTypedObject& first, const CTypedObject& second, CImageObjectType bit)
{
    return first.HasAny(bit) == second.HasAny(bit);
}

// They look like one kind of type: their strokes are comparable, and both or neither lie on a picture.
inline bool AreAlike(const CImageObject& first, const CImageObject& second)
{
    return first.HasComparableStrokes(second) && AgreeIn(first, second, IOT_TEXT_IN_PICTURE);
}

inline const CImageParagraph& AsParagraph(const CImageObject& object)
{
    return CheckCast<CImageParagraph>(object);
}

inline CImageParagraph& AsParagraph(CImageObject& object)
{
    return CheckCast<CImageParagraph>(object);
}

// From the right of one to the left of the other. Negative when they overlap: minus the shift that would part them.
inline int Distance(const Paginax::CRectangularArea& first, const Paginax::CRectangularArea& second, TAxis axis)
{
    return std::max(
        second.Rect().Start(axis) - first.Rect().End(axis), first.Rect().Start(axis) - second.Rect().End(axis));
}

// The nodes of a list ordered by top, up to the first whose top lies below the row.
template<class T>
auto DownTo(const CList<T>& list, int row)
{
    return std::ranges::subrange(list.begin(), list.end())
        | std::views::take_while([row](const T& node) { return node.Top() <= row; });
}

// The same from a node on, which may be null.
template<class T>
auto DownTo(T* first, int row)
{
    using CIterator = typename CList<T>::CIterator;
    return std::ranges::subrange(CIterator(first), CIterator())
        | std::views::take_while([row](const T& node) { return node.Top() <= row; });
}

// Both take the node out of its list.
template<class T>
void MoveBefore(T& node, const T& position)
{
    position.List()->InsertBefore(&position, node.Detach());
}

template<class T, class List>
void MoveTo(T& node, List& list)
{
    list.AddLast(node.Detach());
}

// Appends the nodes that pass to another list, in order.
template<class List, class Test>
void MoveIf(List& from, List& to, Test passes)
{
    for (auto* node : from.Nodes()) {
        if (passes(*node))
            MoveTo(*node, to);
    }
}

// An object that leaves a block is first turned back by the block's skew.
void MoveOutOfBlock(CImageObject& object, const CRXYCBlock& block, CImageObjectList& list);

// The owner's rectangle and statistics take in the part's.
void Cover(CImageObject& owner, const CImageObject& part);

// Whether a vertical rule that separates comes near a horizontal one of the same list, making it part of a frame.
template<class T>
bool TouchesVerticalRule(const T& rule)
{
    const int tolerance = WorkingResolution() / 20;
    const auto touches = [&](const T& other) {
        return other.SeparatesAs(IOT_BLACK_VERT_SEPARATOR) && other.Overlaps(rule, tolerance, tolerance);
    };
    for (const T* earlier = rule.Prev(); earlier != nullptr; earlier = earlier->Prev()) {
        if (touches(*earlier))
            return true;
    }
    return std::ranges::any_of(DownTo(rule.Next(), rule.Bottom() + tolerance - 1), touches);
}

// The script class of the page.
Folimar::TTextGraphicsType RunScript();

} // namespace Pgx7
