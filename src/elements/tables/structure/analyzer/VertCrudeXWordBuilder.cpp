#include "elements/tables/structure/analyzer/VertCrudeXWordBuilder.h"

#include "toolset/geometry/RectComparers.h"

namespace Paginax {
namespace {

// Two fragments of one word stand in one column, close together, and are about equally wide. In widths of the
// narrower one.
constexpr rational minOverlapRatio{ 2, 3 };
constexpr rational maxGapRatio{ 1 };
constexpr rational maxWidthRatio{ 2 };

} // namespace

void CVertCrudeXWordBuilder::PrepareToBuild(CList<CBuiltVerticalWord>& words)
{
    SortByTop(words);
}

bool CVertCrudeXWordBuilder::TryToMerge(CBuiltVerticalWord*& current, CBuiltVerticalWord* candidate) const
{
    const int minWidth = std::min(current->Width(), candidate->Width());
    const int maxWidth = std::max(current->Width(), candidate->Width());
    const int overlap = HorizontalOverlap(current->Rect(), candidate->Rect());
    if (overlap == 0 || overlap < minOverlapRatio * minWidth
        || VerticalGap(current->Rect(), candidate->Rect()) > maxGapRatio * minWidth
        || maxWidth > maxWidthRatio * minWidth)
        return false;
    current->MergeWith(*candidate);
    candidate->Delete();
    return true;
}

bool CVertCrudeXWordBuilder::CanGoForward(const CBuiltVerticalWord* current, const CBuiltVerticalWord* candidate) const
{
    return candidate->Top() <= current->Bottom() + maxGapRatio.FloorOf(current->Width());
}

} // namespace Paginax
