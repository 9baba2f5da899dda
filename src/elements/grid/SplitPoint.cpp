/*
 * Builds a cut from its rectangular pieces and keeps the values derived from them in step.
 * Construction, shifting and merging change the pieces and then run one recalculation, which sorts
 * them and rebuilds rectangle, causes, kernel and position. Scaling converts the stored values
 * directly instead. Quality does not follow from the pieces, so it is carried and combined
 * separately. The queries about causes walk the pieces, and the conversion to strokes relies on
 * their order.
 */
#include "elements/grid/SplitPoint.h"

#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {

CSplitPoint::CSplitPoint(bool isVertical, const CArray<CSplitRect>& splitRects)
    : isVertical(isVertical)
    , splitRects(splitRects)
{
    update();
}

CSplitPoint::CSplitPoint(bool isVertical, const CSplitRect& splitRect)
    : CSplitPoint(isVertical, CArray<CSplitRect>{ splitRect })
{
}

CSplitPoint::CSplitPoint(bool isVertical, const CSRect& rect, unsigned cause)
    : CSplitPoint(isVertical, CSplitRect(rect, cause))
{
}

// Must follow every change of the pieces that does not adjust the derived values itself. The
// rectangle has to be set before the loop, because Across() reads it.
void CSplitPoint::update()
{
    SortBySide(splitRects, StartSide(Axis()));
    SetRect(GetBoundingRect(splitRects));

    cause = SC_None;
    CInterval common = Across();
    CMean doubledCenter;
    for (const CSplitRect& piece : splitRects) {
        const CInterval across = piece.Rect.Interval(PositionAxis());
        cause |= piece.Cause;
        common &= across;
        if (piece.IsExplicit())
            doubledCenter.Add(across.start + across.end, piece.Rect.Length(Axis()));
    }

    // Longer explicit pieces weigh more. Centres are summed doubled, which keeps half pixels until
    // the end: [10, 12) over 100 pixels and [14, 16) over 300 give 22 and 30, a mean of 28 and the
    // position 14.
    SetPosition(doubledCenter.IsEmpty() ? Across().Center() : doubledCenter.Trunc() / 2);
    kernelRect = Rect() & Rect().WithInterval(PositionAxis(), common);
}

bool CSplitPoint::HasCauseInInterval(int from, int to, rational ratio, unsigned causes) const
{
    int covered = 0;
    for (const CSplitRect& piece : splitRects) {
        if (piece.HasCause(causes))
            covered += CInterval(from, to).Overlap(piece.Rect.Interval(Axis()));
    }
    // The first test matters when the share rounds to 0, as a third of one pixel does: without it,
    // no coverage at all would pass.
    return covered > 0 && covered >= ratio.RoundedOf(to - from);
}

bool CSplitPoint::HasCauseOutOfInterval(int from, int to, unsigned causes) const
{
    return std::ranges::any_of(splitRects, [&](const CSplitRect& piece) {
        return piece.HasCause(causes) && !CInterval(from, to).Contains(piece.Rect.Interval(Axis()));
    });
}

void CSplitPoint::Offset(int dx, int dy)
{
    for (CSplitRect& piece : splitRects)
        piece.Rect.Offset(dx, dy);
    update();
}

void CSplitPoint::MulDiv(int multiplier, int divisor)
{
    VEXO_ASSUME(multiplier >= 0 && divisor >= 1);
    const auto scaled = [&](CSRect rect) {
        for (const TSide side : AllSides)
            rect.SetSide(side, MulDivTrunc(rect.Side(side), multiplier, divisor));
        return rect;
    };

    // There is no update() here, since it would replace a position given through SetPosition by a
    // derived one. Truncation can empty a thin piece: halved, [4, 5) becomes [2, 2).
    SetRect(scaled(Rect()));
    for (CSplitRect& piece : splitRects)
        piece.Rect = scaled(piece.Rect);
    kernelRect = scaled(kernelRect);
    SetPosition(MulDivTrunc(position, multiplier, divisor));
}

CSplitPoint& CSplitPoint::operator|=(const CSplitPoint& other)
{
    VEXO_ASSUME(isVertical == other.isVertical);
    // Copied first, since the other may be this one.
    AppendArray(CArray<CSplitRect>(other.splitRects), splitRects);
    // Has to come before update(), after which Length() is that of the union and no longer the
    // weight of this part.
    quality = CQuality::CombineQualities(quality, Length(), other.quality, other.Length());
    update();
    return *this;
}

CQuality CSplitPoint::CalculateMergedQuality(
    bool isVertical, const CArray<CQuality>& qualities, const CArray<CSRect>& rects)
{
    VEXO_ASSUME(qualities.size() == rects.size());
    CArray<CQualityPerPiece> pieces;
    for (int i = 0; i < SizeOf(rects); ++i)
        pieces.emplace_back(qualities[i], isVertical ? rects[i].Height() : rects[i].Width());
    return CQuality::CombineQualities(pieces);
}

void GetSplitOfCause(const CSplitPoint* splitPoint, unsigned causes, CArray<Image::CRleStroke>& strokes)
{
    VEXO_ASSUME(splitPoint != nullptr);
    strokes.clear();
    if (!splitPoint->HasCause(causes))
        return;

    CArray<CSInterval> stretches;
    for (const CSplitRect& piece : splitPoint->GetSplitRects()) {
        const CSInterval along = piece.Rect.Interval(splitPoint->Axis());
        if (piece.HasCause(causes) && !along.IsEmpty())
            stretches.push_back(along);
    }
    // The merge needs sorted input, which the order of the pieces provides. Pieces that overlap
    // yield one stroke: [0, 6) and [4, 9) become [0, 9).
    IntervalTools::MergeSortedIntervals(stretches, 0);
    for (const CSInterval stretch : stretches)
        strokes.emplace_back(stretch.start, stretch.end);
    strokes.push_back(Image::CRleStroke::Sentinel);
}

} // namespace Paginax
