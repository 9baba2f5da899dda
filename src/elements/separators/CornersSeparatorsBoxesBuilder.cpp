/*
 * Turns the corners where horizontal and vertical separators meet into boxes, each with four
 * borders that carry the separators lying along them. The constructor does the groundwork: it
 * indexes the separators by axis, finds the corners and indexes these by type, and Build() then
 * only reads that state. Build() joins a corner with partners along its row and its column, drops
 * repeated rectangles, makes boxes of the rest and filters them twice. The order counts: a box
 * with a bare side has to go before grades are compared, or it could push out a complete one.
 */
#include "elements/separators/CornersSeparatorsBoxesBuilder.h"

#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"

#include <cstdint>
#include <limits>
#include <ranges>
#include <utility>

namespace Paginax {
namespace {

// A separator belongs to a side when more than this share of it lies along the side.
constexpr rational minShareAlongBorder{ 1, 3 };
// A gap in a side counts for more than separators that run on beyond it.
constexpr int coverageWeight = 2;
constexpr int compactnessWeight = 1;

// The axis along which a side of a box runs.
TAxis directionOf(TSide side)
{
    // A left side has its position on the horizontal axis but runs along the vertical one, hence
    // the cross axis.
    return CrossAxis(AxisOf(side));
}

// The corner at the other end of the side that runs along the axis.
TCornerType neighbourOf(TCornerType type, TAxis axis)
{
    // Only the side on the given axis flips: along the horizontal, top left gives top right; along
    // the vertical, bottom left.
    return CornerBetween(OppositeSide(SideOfCorner(type, axis)), SideOfCorner(type, CrossAxis(axis)));
}

CQuality calculateBorderQuality(const CSeparatorsBoxBorder& border, TAxis axis)
{
    const CSInterval span = border.Rect().Interval(axis);
    // Overlapping separators count once here, and only within the span; the total length below
    // counts them in full.
    const int covered = IntervalTools::CoveredLength(IntervalsOf(border.Separators, axis), span);
    const CQuality coverage(covered, span.Length());
    // With a span of 100 and separators of 60 and 70 that together cover 90 of it, coverage is
    // 90/100, the excess 30 and compactness 70/100. The clamp keeps compactness between 0 and 1
    // however long the separators are.
    const int excess = std::clamp(TotalLength(border.Separators, axis) - span.Length(), 0, span.Length());
    const CQuality compactness(span.Length() - excess, span.Length());
    return CQuality::CombineQualities(coverage, coverageWeight, compactness, compactnessWeight);
}

// The four sides weigh the same whatever their lengths, so a gap covering half of a short side
// costs as much as one covering half of a long side.
CQuality calculateQuality(const CSeparatorsBox& box)
{
    return CQuality::CombineQualities(QualityPiecesOf(
        AllSides, [&](TSide side) { return calculateBorderQuality(box.GetBorder(side), directionOf(side)); },
        [](TSide) { return 1; }));
}

// Three corners can propose a box with no separator along one of its sides. Such a side would have
// no coverage but still full compactness, so the grade alone does not rule it out.
void filterHypothesesWithLostBorders(CArray<CSeparatorsBox>& boxes)
{
    std::erase_if(boxes, [](const CSeparatorsBox& box) {
        return std::ranges::any_of(AllSides, [&](TSide side) { return box.GetBorder(side).Separators.empty(); });
    });
}

bool hasCommonSeparators(const CSeparatorsBoxBorder& first, const CSeparatorsBoxBorder& second)
{
    // Borders must overlap before their separators are compared. One long rule can therefore serve
    // two boxes that stand side by side, since each uses a different stretch of it. Separators
    // count as the same when their rectangles are equal.
    return first.Overlaps(second)
        && std::ranges::find_first_of(first.Separators, second.Separators, {}, RectOf, RectOf)
        != first.Separators.end();
}

bool hasCommonBorderSeparators(const CSeparatorsBox& first, const CSeparatorsBox& second)
{
    // Opposite sides are compared too, because the right side of one box may be the left side of
    // its neighbour. Adjacent sides run along different axes and draw on different lists.
    return std::ranges::any_of(AllSides, [&](TSide side) {
        return hasCommonSeparators(first.GetBorder(side), second.GetBorder(side))
            || hasCommonSeparators(first.GetBorder(side), second.GetBorder(OppositeSide(side)));
    });
}

// The boxes that share no separator with a better one among them, from the worst to the best.
CArray<CSeparatorsBox> filterHypothesesWithCommonBorders(const CArray<CSeparatorsBox>& boxes)
{
    // The entries point into the given array, which stays unchanged while they are in use.
    auto graded = Mapped(boxes, [](const CSeparatorsBox& box) { return std::pair(calculateQuality(box), &box); });
    SortBy(graded, [](const auto& entry) { return entry.first; });

    CArray<CSeparatorsBox> kept;
    for (const CSeparatorsBox* box : graded | std::views::values | std::views::reverse) {
        // A box is tested only against those already kept. If A beats B and B beats C, but A and C
        // share nothing, C stays, because B is gone by then.
        if (std::ranges::none_of(kept, [&](const auto& better) { return hasCommonBorderSeparators(*box, better); }))
            kept.push_back(*box);
    }
    return { kept.rbegin(), kept.rend() };
}

// The sides from left to bottom, each shifted to be unsigned, so that the numbers order as the sides do in turn.
uint64_t packedSides(const CSRect& rect)
{
    static_assert(sizeof(rect.left) == sizeof(uint16_t));
    uint64_t key = 0;
    // Subtracting the minimum maps -32768 to 0 and 0 to 32768, so negative sides order before
    // positive ones. Each side fills its own 16 bits, so equal keys mean equal rectangles.
    for (const TSide side : { SD_Left, SD_Top, SD_Right, SD_Bottom })
        key = (key << 16) | static_cast<uint16_t>(rect.Side(side) - std::numeric_limits<int16_t>::min());
    return key;
}

} // namespace

// Three or four corners; the rectangle is that around them.
class CCornersSeparatorsBoxesBuilder::CBoxHypothesis : public CRectangularArea {
public:
    // A hypothesis holds at most one corner of each type, and its rectangle grows to enclose each
    // one added.
    void AddCorner(const CSeparatorsCorner* corner)
    {
        const CSeparatorsCorner*& slot = At(corners, corner->GetType());
        VEXO_ASSUME(slot == nullptr);
        slot = corner;
        SetRect(Rect() | corner->Rect());
    }

    // From corner to corner, or to the edge of the hypothesis where one is missing.
    CSRect CalcBorderRect(TSide side) const
    {
        const TAxis along = directionOf(side);
        CSRect span = Rect();
        CSInterval thickness;
        for (const TSide end : { StartSide(along), EndSide(along) }) {
            // Top corners at rows 10 to 14 and 12 to 18 give a top border from 10 to 18, thick
            // enough for a slightly slanted side. With at most one corner missing, every side has
            // a corner at one end at least, so the thickness is never empty.
            if (const CSeparatorsCorner* corner = corners[CornerBetween(side, end)]) {
                span.SetSide(end, corner->Rect().Side(end));
                thickness |= corner->Rect().Interval(AxisOf(side));
            }
        }
        VEXO_ASSUME(!thickness.IsEmpty());
        return span.WithInterval(AxisOf(side), thickness);
    }

private:
    std::array<const CSeparatorsCorner*, CT_Count> corners{};
};

CCornersSeparatorsBoxesBuilder::CCornersSeparatorsBoxesBuilder(
    const CArray<CSeparatorVariant>& horzSeparators, const CArray<CSeparatorVariant>& vertSeparators, int maxDistance)
    : maxDistance(maxDistance)
    , separators{ horzSeparators, vertSeparators }
{
    for (const TAxis axis : AllAxes) {
        // Every separator is added, in list order, because createBorder() uses the places found in
        // the map as indices into this list.
        for (const CSeparatorVariant& separator : separators[axis])
            separatorMaps[axis].AddObject(separator.GetAnySeparator());
    }
    findCorners();
}

CArray<CSeparatorsBox> CCornersSeparatorsBoxesBuilder::Build() const
{
    CArray<CBoxHypothesis> hypotheses;
    // Starting from each type finds a box whichever corner it lacks, as the missing one lies
    // diagonally across from the start. A box with all four is found up to four times, hence the
    // removal of duplicates.
    for (const TCornerType startType : { CT_TopLeft, CT_TopRight, CT_BottomLeft, CT_BottomRight })
        collectHypothesesFromCorners(startType, hypotheses);
    deleteDuplicates(hypotheses);

    CArray<CSeparatorsBox> boxes =
        Mapped(hypotheses, [&](const CBoxHypothesis& hypothesis) { return createBoxFromHypothesis(hypothesis); });
    filterHypothesesWithLostBorders(boxes);
    return filterHypothesesWithCommonBorders(boxes);
}

void CCornersSeparatorsBoxesBuilder::findCorners()
{
    // The maps keep pointers to these corners, so the array must be complete before they are
    // filled and must not change afterwards.
    corners = CSeparatorsCornersBuilder(separators[AX_Horizontal], separators[AX_Vertical], maxDistance).Build();
    for (const CSeparatorsCorner& corner : corners)
        cornerMaps[corner.GetType()].AddObject(&corner);
}

void CCornersSeparatorsBoxesBuilder::collectHypothesesFromCorners(
    TCornerType startType, CArray<CBoxHypothesis>& hypotheses) const
{
    for (const CSeparatorsCorner& start : corners) {
        if (start.GetType() != startType)
            continue;
        const auto column = findNeighbourCorners(start, AX_Vertical);
        for (const CSeparatorsCorner* inRow : findNeighbourCorners(start, AX_Horizontal)) {
            // Every pairing is tried: two partners in the row and three in the column give six
            // hypotheses. The fourth corner is optional.
            for (const CSeparatorsCorner* inColumn : column) {
                CBoxHypothesis& hypothesis = hypotheses.emplace_back();
                for (const CSeparatorsCorner* corner : { &start, inRow, inColumn })
                    hypothesis.AddCorner(corner);
                if (const CSeparatorsCorner* last = findLastCorner(start, *inRow, *inColumn))
                    hypothesis.AddCorner(last);
            }
        }
    }
}

// The corners that could end a side running from the given one along the axis.
CArray<const CSeparatorsCorner*> CCornersSeparatorsBoxesBuilder::findNeighbourCorners(
    const CSeparatorsCorner& start, TAxis axis) const
{
    const auto& map = cornerMaps[neighbourOf(start.GetType(), axis)];
    return Filtered(axis == AX_Horizontal ? map.GetHorzStripObjects(start.Top(), start.Bottom())
                                          : map.GetVertStripObjects(start.Left(), start.Right()),
        [&](const CSeparatorsCorner* corner) { return areCornersFarEnoughFromEachOther(start, *corner); });
}

const CSeparatorsCorner* CCornersSeparatorsBoxesBuilder::findLastCorner(
    const CSeparatorsCorner& start, const CSeparatorsCorner& inRow, const CSeparatorsCorner& inColumn) const
{
    // The last corner is sought where the columns of one partner cross the rows of the other. The
    // first that is far enough from the start is taken; null means that there is none.
    const CSRect place = CSRect::FromIntervals(inRow.Rect().HorzInterval(), inColumn.Rect().VertInterval());
    return FirstThat(cornerMaps[neighbourOf(inRow.GetType(), AX_Vertical)].GetRectObjects(place),
        [&](const CSeparatorsCorner* corner) { return areCornersFarEnoughFromEachOther(start, *corner); });
}

bool CCornersSeparatorsBoxesBuilder::areCornersFarEnoughFromEachOther(
    const CSeparatorsCorner& first, const CSeparatorsCorner& second) const
{
    // Two corners of one type would differ on no axis and pass the test below without any distance
    // being measured.
    VEXO_ASSUME(first.GetType() != second.GetType());
    // Neighbours are measured on the one axis where their sides differ, diagonal corners on both.
    // The gap must exceed the distance: with a maximum of 10, a gap of 10 fails and 11 passes.
    return std::ranges::all_of(AllAxes, [&](TAxis axis) {
        const TSide side = SideOfCorner(second.GetType(), axis);
        return side == SideOfCorner(first.GetType(), axis)
            || GapBeyond(first.Rect(), side, second.Rect()) > maxDistance;
    });
}

// Keeps the first hypothesis of each rectangle, in the order of left, top, right and bottom. The sides are packed
// into one number that orders as they do in turn, and the place among the hypotheses breaks ties as a stable sort
// would.
void CCornersSeparatorsBoxesBuilder::deleteDuplicates(CArray<CBoxHypothesis>& hypotheses)
{
    CArray<std::pair<uint64_t, int>> keys;
    keys.reserve(hypotheses.size());
    for (int place = 0; place < SizeOf(hypotheses); ++place)
        keys.emplace_back(packedSides(hypotheses[place].Rect()), place);
    std::ranges::sort(keys);
    CArray<CBoxHypothesis> kept;
    for (const auto& [key, place] : keys) {
        // Equal keys stand next to each other with the lowest place first, so comparing with the
        // last one kept is enough. Places are unique, so no hypothesis is moved twice.
        if (kept.empty() || key != packedSides(kept.back().Rect()))
            kept.push_back(std::move(hypotheses[place]));
    }
    hypotheses = std::move(kept);
}

CSeparatorsBox CCornersSeparatorsBoxesBuilder::createBoxFromHypothesis(const CBoxHypothesis& hypothesis) const
{
    const auto border = [&](TSide side) { return createBorder(hypothesis.CalcBorderRect(side), directionOf(side)); };
    CSeparatorsBox box;
    box.SetBorders(border(SD_Left), border(SD_Top), border(SD_Right), border(SD_Bottom));
    return box;
}

CSeparatorsBoxBorder CCornersSeparatorsBoxesBuilder::createBorder(const CSRect& rect, TAxis axis) const
{
    CSeparatorsBoxBorder border(rect, {});
    for (const int index : separatorMaps[axis].Body().FindRectObjects(rect)) {
        const CSRect& candidate = separators[axis][index].GetRect();
        // Across the side, the separator must lie wholly within the thickness; along it, a part is
        // enough. One 90 long needs more than 30 within the border, and whatever runs on beyond it
        // lowers the compactness later.
        if (rect.Interval(CrossAxis(axis)).Contains(candidate.Interval(CrossAxis(axis)))
            && Overlap(candidate, rect, axis) > minShareAlongBorder * candidate.Length(axis))
            border.Separators.push_back(separators[axis][index]);
    }
    return border;
}

} // namespace Paginax
