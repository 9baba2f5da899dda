// Sorting, selecting from and summing over lists of image objects. All sorts are stable.
// A mask selects the objects that have any of its bits; IOT_ANY selects all.
#pragma once

#include "models/pgx7/objects/ImageObject.h"

namespace Pgx7 {

// Negative when the first goes before the second.
using TImageObjectComparer = int (*)(const CImageObject*, const CImageObject*);
// By top, then by left.
int CompareImageObjectUpDown(const CImageObject* first, const CImageObject* second);
// By left alone.
int CompareImageObjectLeftRight(const CImageObject* first, const CImageObject* second);
int cmpLeft(const CImageObject* first, const CImageObject* second);

void SortList(CImageObjectList& list, TImageObjectComparer compare = CompareImageObjectUpDown);
// The children at every depth too.
void SortListRecursive(CImageObjectList& list, TImageObjectComparer compare = CompareImageObjectUpDown);
// Top-down; linear on a list that is nearly in order.
void ResortList(CImageObjectList& list);

// Both leave the target sorted top-down.
void SelectMove(CImageObjectList& from, CImageObjectList& to, CImageObjectType mask);
void SelectCopy(const CImageObjectList& from, CImageObjectList& to, CImageObjectType mask);
void SelectDelete(CImageObjectList& list, CImageObjectType mask);

int CalcChildsCount(const CImageObjectList& list, CImageObjectType mask);
int CalcChildsHeight(const CImageObjectList& list, CImageObjectType mask);
int CalcChildsWidth(const CImageObjectList& list, CImageObjectType mask);
int64_t CalcChildsArea(const CImageObjectList& list, CImageObjectType mask);
CSRect CalcChildsRect(const CImageObjectList& list, CImageObjectType mask);
// Of those that lie wholly in the rectangle.
CSRect CalcChildsRectInRect(const CImageObjectList& list, const CSRect& rect, CImageObjectType mask);

// How much of the rectangle the object's children cover, or the object itself if it has none.
int64_t ChildIntersectionArea(const CImageObject* object, const CSRect& rect);
// The overlap of the two objects' children. A second object without any counts as its rectangle.
int64_t ChildChildIntersectionArea(const CImageObject* first, const CImageObject* second);
// How much of the rectangle, or of the second object's children, the region covers. It must not be empty.
int64_t RegionIntersectionArea(const CImageObject* object, const CSRect& rect);
int64_t RegionIntersectionArea(const CImageObject* first, const CImageObject* second);

} // namespace Pgx7
