// Measures of the rows that the paragraph builder gathers. A paragraph counts with its first or its last row.
#pragma once

#include "models/pgx7/builders/ObjectTools.h"
#include "toolset/geometry/RectOf.h"
#include "toolset/ranges/Statistics.h"

namespace Pgx7::Rows {

inline int FirstRowCenter(const CImageObject* object)
{
    return object->Top() + LineHeightOf(object) / 2;
}

inline int LastRowCenter(const CImageObject* object)
{
    return object->Bottom() - LineHeightOf(object) / 2;
}

inline int Pitch(const CImageObject& upper, const CImageObject& lower)
{
    return FirstRowCenter(&lower) - LastRowCenter(&upper);
}

// Weighted by width.
inline int MeanOver(const CArray<CImageObject*>& group, int (*measure)(const CImageObject*))
{
    const Paginax::CMean mean = Paginax::WeightedMeanOf(group, measure, Paginax::WidthOf);
    return mean.IsEmpty() ? 0 : mean.Trunc();
}

inline int MeanHeight(const CArray<CImageObject*>& group)
{
    return MeanOver(group, LineHeightOf);
}

inline bool IsParagraph(const CImageObject* object)
{
    return object->HasAny(IOT_PARAGRAPH);
}

inline bool IsEitherSeparator(const CImageObject& first, const CImageObject& second)
{
    return first.HasAny(IOT_SEPARATOR) || second.HasAny(IOT_SEPARATOR);
}

// What the lines cover, leaving out the copies of separators that stand among them.
CSRect TextAreaOf(const CImageObjectList& lines, const CImageObjectList& separators);

} // namespace Pgx7::Rows
