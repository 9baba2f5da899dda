#include "models/pgx7/objects/TransparentSeparatorClassifier.h"

#include "models/pgx7/objects/QXGlobal.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/Selection.h"

namespace Pgx7 {
namespace {

// Rules that meet nearer than this to an end make a corner, not a crossing. In inches.
constexpr rational crossingMargin{ 1, 5 };
// How near a rule text must come to count. In inches.
constexpr rational touchDistance{ 1, 50 };
// Text this long, in points, that goes through a rule is no accident.
constexpr int longTextWidth = 30;
// Nor are this many line fragments on it.
constexpr int minIntersectingFragments = 4;
// In pixels.
constexpr int minTextOverlap = 2;

// Leaves the rows [top, bottom) of a vertical separator, with their share of its counts.
void keepRows(CImageObject& piece, int top, int bottom)
{
    const rational share(bottom - top, piece.Height());
    piece.PixelCount = std::max<int64_t>(1, share.TruncOf(piece.PixelCount));
    piece.HorzRunCount = std::max<int64_t>(1, share.TruncOf(piece.HorzRunCount));
    piece.AuxiliaryCount = share.TruncOf(piece.AuxiliaryCount);
    piece.SetRect(piece.Rect().WithInterval(AX_Vertical, { top, bottom }));
    VEXO_ASSUME(!piece.Rect().IsEmpty());
}

void cutAtCrossings(CImageObject& vertical, const CArray<CImageObject*>& horizontals)
{
    const int margin = crossingMargin.FloorOf(WorkingResolution());
    const CSRect core = vertical.Rect().Inflated(-margin);
    for (const CImageObject* horizontal : horizontals) {
        const int y = horizontal->Top();
        if (!horizontal->HasIntersection(core) || y <= vertical.Top() || y >= vertical.Bottom() - 1)
            continue;
        keepRows(*vertical.List()->InsertBefore(&vertical, vertical.MakeCopy()), vertical.Top(), y);
        keepRows(vertical, y, vertical.Bottom());
    }
}

bool reachesAcross(const CImageObject& text, const CImageObject& separator, int longWidth)
{
    const int reach = std::min(separator.Left() - text.Left(), text.Right() - separator.Right());
    return (text.Width() > 3 * text.Height() && reach >= text.Height())
        || (text.HasAny(IOT_LETTER) && text.Width() > text.Height() && reach >= text.Height() / 2)
        || (text.OverlapsHorizontally(separator.Rect(), -minTextOverlap) && text.Width() > longWidth);
}

bool areOnOneLine(const CImageObject& first, const CImageObject& second)
{
    const int taller = std::max(first.Height(), second.Height());
    return SignedOverlap(first.Rect(), second.Rect(), AX_Vertical) >= taller / 2
        && taller < 2 * std::min(first.Height(), second.Height());
}

} // namespace

void CTransparentSeparatorClassifier::Classify(CImageObjectList& separators) const
{
    auto horizontals = Paginax::Filtered(
        separators.Nodes(), [](const CImageObject* separator) { return separator->HasAny(IOT_BLACK_HOR_SEPARATOR); });
    Paginax::SortByTop(horizontals);
    for (CImageObject& separator : separators) {
        if (separator.HasAny(IOT_BLACK_VERT_SEPARATOR))
            cutAtCrossings(separator, horizontals);
    }

    Paginax::CRectangularObjectsMap<const CImageObject> map;
    for (const CImageObject& object : objects) {
        if (object.HasAny(IOT_SURE_TEXT | IOT_LINE_FRAGMENT))
            map.AddObject(&object);
    }
    for (CImageObject& separator : separators) {
        if (separator.HasAny(IOT_BLACK_VERT_SEPARATOR) && classifyTransparentSeparator(separator, map))
            separator.Type |= IOT_DOESNT_SEPARATE;
    }
}

bool CTransparentSeparatorClassifier::classifyTransparentSeparator(
    const CImageObject& separator, const Paginax::CRectangularObjectsMap<const CImageObject>& map)
{
    const int longWidth = FromPunctsToPixels(longTextWidth, WorkingResolution());
    auto nearby = map.GetRectObjects(separator.Rect().Inflated(touchDistance.FloorOf(WorkingResolution()), 0));
    Paginax::SortByLeft(nearby);

    int intersectingCount = 0;
    for (int i = 0; i < SizeOf(nearby); ++i) {
        const CImageObject& text = *nearby[i];
        if (text.Top() <= separator.Top() || text.Bottom() >= separator.Bottom())
            continue;
        if (text.HasAny(IOT_LINE_FRAGMENT) && text.HasIntersection(&separator))
            ++intersectingCount;
        if (intersectingCount >= minIntersectingFragments || reachesAcross(text, separator, longWidth))
            return true;
        if (text.Left() > separator.Right())
            continue;
        const CImageObject* continuation = Paginax::FirstThat(
            nearby | std::views::drop(i + 1), [&](const CImageObject* other) { return areOnOneLine(text, *other); });
        if (continuation != nullptr && text.Width() + continuation->Width() > longWidth)
            return true;
    }
    return false;
}

} // namespace Pgx7
