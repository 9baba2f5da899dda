// Continues a picture, given as rectangles, along the gradient separators that frame it.
#include "models/complex_pictures/ComplexPicturesDocumentModelGenerator.h"

#include "toolset/geometry/Points.h"
#include "toolset/geometry/Rects.h"

namespace Paginax {
namespace {

// A length as points and pixels together.
struct CTolerance {
    // This part grows with the resolution, while the pixel part stays the same at any resolution.
    int points;
    int pixels;

    // At 144 dpi a point is two pixels, so a tolerance of 2 points and 3 pixels comes to 2 * 2 + 3
    // = 7 pixels.
    int InPixels(int resolution) const { return FromPunctsToPixels(points, resolution) + pixels; }
};

// Shorter separators frame nothing. In points.
constexpr int minSeparatorLength = 16;
// How far from a separator the side of one rectangle, and of the whole picture, may run. In pixels.
constexpr int approvingRectSlack = 5;
constexpr int boundSlack = 6;
// The picture keeps within an image of the source document, give or take so many pixels.
constexpr int documentPictureSlack = 2;
// Between the ends of two separators that make a corner, and of two that end together.
constexpr CTolerance cornerTolerance{ 2, 3 };
constexpr CTolerance alignmentTolerance{ 4, 5 };
// Parallel separators more than so many points apart can be closed by a third, this near their ends.
constexpr int minClosedSpan = 10;
constexpr CTolerance closingTolerance{ 2, 2 };
constexpr CTolerance photographedClosingTolerance{ 4, 3 };
// The pieces that close a pair must cover more than this share of the span between its outer
// sides.
constexpr rational minClosedShare{ 1, 4 };

using CRects = CArray<CRect>;
using CSeparators = CArray<const CGradientSeparator*>;

CInterval alongOf(const CPageSeparator& separator)
{
    return separator.Rect().Interval(separator.Axis());
}

CInterval acrossOf(const CPageSeparator& separator)
{
    return separator.Rect().Interval(CrossAxis(separator.Axis()));
}

int endOf(const CPageSeparator& separator, bool atStart)
{
    return atStart ? alongOf(separator).start : alongOf(separator).end;
}

// The end is taken on the centre line, so the thickness of a separator does not shift the corner
// it may make.
CPoint endPointOf(const CPageSeparator& separator, bool atStart)
{
    return CPoint::FromAxis(separator.Axis(), endOf(separator, atStart), acrossOf(separator).Center());
}

// One side near the separator is enough, but a rectangle that the separator merely cuts through
// does not count. With a separator at 100 to 104 across and a slack of 5, the band is 95 to 109: a
// side at 108 passes, sides at 50 and 200 do not. The position along the separator is not looked
// at, so a caller that needs contact must test for it.
bool hasSideAlong(const CRect& rect, const CGradientSeparator& separator, int slack)
{
    const CInterval band = acrossOf(separator).Inflated(slack);
    const CInterval sides = rect.Interval(CrossAxis(separator.Axis()));
    return band.Contains(sides.start) || band.Contains(sides.end);
}

bool hasRectApproving(const CGradientSeparator& separator, const CRects& rects)
{
    return std::ranges::any_of(rects, [&](const CRect& rect) {
        return rect.IntersectsOrTouches(separator.Rect()) && hasSideAlong(rect, separator, approvingRectSlack);
    });
}

bool isBoundSeparator(const CGradientSeparator& separator, const CRect& unionRect)
{
    return hasSideAlong(unionRect, separator, boundSlack);
}

// Where the rectangles that touch the separator begin and end along it; reversed when none does.
CInterval findTouchedStretch(const CGradientSeparator& separator, const CRects& rects)
{
    const TAxis axis = separator.Axis();
    const CInterval along = alongOf(separator);
    // One more pixel on each side across lets rectangles that only border on the separator count
    // as touching it.
    const CRect reach = CRect::FromAxis(axis, along, acrossOf(separator).Inflated(1));
    const int inset = separator.IsVertical() ? 0 : 1;
    // The interval starts out reversed so that the first touching rectangle sets both ends. A
    // horizontal separator from 0 to 100 starts as 99 to 1, and a rectangle from 20 to 60 turns
    // that into 20 to 60. Gaps are not seen: rectangles at 10 to 20 and 70 to 80 give 10 to 80.
    CInterval touched(along.end - inset, along.start + inset);
    for (const CRect& rect : rects) {
        if (rect.Intersects(reach)) {
            touched.start = std::min(touched.start, std::max(rect.Start(axis), along.start));
            touched.end = std::max(touched.end, std::min(rect.End(axis), along.end));
        }
    }
    return touched;
}

int findRectStart(const CGradientSeparator& separator, const CRects& rects)
{
    return findTouchedStretch(separator, rects).start;
}

int findRectEnd(const CGradientSeparator& separator, const CRects& rects)
{
    return findTouchedStretch(separator, rects).end;
}

// The strips of the separators on the picture's border that the picture does not touch.
CRects addSingleSeparatorRects(const CSeparators& separators, const CRect& unionRect, const CRects& rects)
{
    CRects result;
    for (const CGradientSeparator* separator : separators) {
        if (!isBoundSeparator(*separator, unionRect))
            continue;
        const TAxis axis = separator->Axis();
        const CInterval touched = findTouchedStretch(*separator, rects);
        // Swapping the ends turns the reversed interval of an untouched separator into its whole
        // length: 99 to 1 becomes 0 to 100. A touched stretch of 20 to 60 becomes 59 to 21, which
        // is empty and adds nothing. The picture's own extent then clips the strip.
        const CInterval along = unionRect.Interval(axis) & CInterval(touched.end - 1, touched.start + 1);
        if (!along.IsEmpty())
            result.push_back(CRect::FromAxis(axis, along, acrossOf(*separator).Inflated(1)));
    }
    return result;
}

// From a corner, at one end of the separator, along it to the far end of what touches it.
CRect createArm(const CGradientSeparator& separator, bool atStart, int corner, const CRects& rects)
{
    // With the corner at 8 and rectangles touching at 30 to 50 and 70 to 90, the arm runs from 8
    // to 90 and bridges the gaps.
    const CInterval along =
        atStart ? CInterval(corner, findRectEnd(separator, rects)) : CInterval(findRectStart(separator, rects), corner);
    return CRect::FromAxis(separator.Axis(), along, acrossOf(separator));
}

// Keeps bands between neighbours only. Of three aligned separators, the outer two are refused
// because the middle one lies between them, while each outer one can still pair with the middle
// one.
bool hasParallelSeparatorBetween(const CGradientSeparator& first, const CGradientSeparator& second,
    const CSeparators& separators, int maxDistance, bool atStart)
{
    const int middle = (endOf(first, atStart) + endOf(second, atStart)) / 2;
    const CInterval band = acrossOf(first) | acrossOf(second);
    return std::ranges::any_of(separators, [&](const CGradientSeparator* other) {
        return other != &first && other != &second && std::abs(endOf(*other, atStart) - middle) <= maxDistance
            && band.Contains(acrossOf(*other));
    });
}

} // namespace

// Only appends. Each step sees what the earlier ones added.
void CComplexPicturesDocumentModelGenerator::continueByGradientSeparators(
    CRects& rects, const CWords& documentPictures) const
{
    // Taken once, before anything is appended, so the added strips do not widen what counts as the
    // picture's border.
    const CRect unionRect = UnionOfRects(rects);
    const auto holds = [](const CWordFragment* image, const CRect& rect) {
        return CRect(image->Rect()).Inflated(documentPictureSlack).Contains(rect);
    };
    // Null when no image holds the whole picture, and then nothing limits the additions.
    const CWordFragment* confining =
        FirstThat(documentPictures, [&](const CWordFragment* image) { return holds(image, unionRect); });
    // A rectangle that sticks out of the confining image is dropped whole, not clipped.
    const auto append = [&](const CRects& found) {
        for (const CRect& rect : found) {
            if (confining == nullptr || holds(confining, rect))
                rects.push_back(rect);
        }
    };

    // Both lists are collected before the first append, so only rectangles of the original picture
    // can approve a separator.
    const auto horizontal = collectBoundingGradientSeparators(rects, CSRect(unionRect), false);
    const auto vertical = collectBoundingGradientSeparators(rects, CSRect(unionRect), true);
    append(addSingleSeparatorRects(horizontal, unionRect, rects));
    append(addSingleSeparatorRects(vertical, unionRect, rects));
    append(addParallelSeparatorsRects(horizontal, rects));
    append(addParallelSeparatorsRects(vertical, rects));
    append(addCrossingSeparatorsRects(horizontal, vertical, rects));
}

CComplexPicturesDocumentModelGenerator::CGradientSeparatorList
CComplexPicturesDocumentModelGenerator::collectBoundingGradientSeparators(
    const CRects& rects, const CSRect& unionRect, bool isVertical) const
{
    const int minLength = toPixels(minSeparatorLength);
    return Filtered(
        objects().GradientSeparators(isVertical).GetRectObjects(unionRect), [&](const CGradientSeparator* separator) {
            return separator->Length() >= minLength && hasRectApproving(*separator, rects);
        });
}

CRects CComplexPicturesDocumentModelGenerator::addParallelSeparatorsRects(
    const CGradientSeparatorList& separators, const CRects& rects) const
{
    CRects result;
    // Each pair is taken once and tried at both ends, so a pair closed at both can give two
    // rectangles. Fewer than two separators give none.
    for (int i = 1; i < SizeOf(separators); ++i) {
        for (int j = 0; j < i; ++j) {
            for (const bool atStart : { true, false }) {
                if (const auto band = findClosedBand(*separators[i], *separators[j], separators, rects, atStart))
                    result.push_back(*band);
            }
        }
    }
    return result;
}

// What lies between two parallel separators, from an end that a third one closes to where the picture leaves them.
std::optional<CRect> CComplexPicturesDocumentModelGenerator::findClosedBand(const CGradientSeparator& first,
    const CGradientSeparator& second, const CGradientSeparatorList& separators, const CRects& rects, bool atStart) const
{
    VEXO_ASSUME(first.IsVertical() == second.IsVertical());
    // At 144 dpi this is 4 * 2 + 5 = 13 pixels, so ends 12 pixels apart still count as aligned and
    // ends 13 apart do not.
    const int tolerance = alignmentTolerance.InPixels(Context().Resolution());
    const CInterval across = acrossOf(first) | acrossOf(second);
    // The union makes the closed end the outer one of the two: starts at 100 and 104 look for the
    // closing separator at 100.
    CInterval along = alongOf(first) | alongOf(second);
    if (std::abs(endOf(first, atStart) - endOf(second, atStart)) >= tolerance
        || !hasApprovingSeparator(atStart ? along.start : along.end, across, first.IsVertical())
        || hasParallelSeparatorBetween(first, second, separators, tolerance, atStart))
        return std::nullopt;

    // The closed end stays, and the open end moves to where the first of the two separators loses
    // the picture. If the picture touches one as far as 300 and the other as far as 260, the band
    // stops at 260.
    if (atStart)
        along.end = std::min(findRectEnd(first, rects), findRectEnd(second, rects));
    else
        along.start = std::max(findRectStart(first, rects), findRectStart(second, rects));
    const int thickness = std::max(first.Breadth(), second.Breadth());
    // Leaves out the separators themselves and a pixel more, so a rectangle that only runs along
    // one of them does not prove that the picture reaches between them. A span of 100 to 200 with
    // breadths of 4 and 6 narrows to 107 to 193.
    const CRect inside = CRect::FromAxis(first.Axis(), along, across.Inflated(-thickness - 1));
    if (std::ranges::none_of(rects, [&](const CRect& rect) { return rect.SharesPixels(inside); })
        || looksLikeTextRegion(CSRect(inside), nullptr))
        return std::nullopt;
    // Unlike the area tested above, the result takes in both separators.
    return CRect::FromAxis(first.Axis(), along, across);
}

CRects CComplexPicturesDocumentModelGenerator::addCrossingSeparatorsRects(
    const CGradientSeparatorList& horizontal, const CGradientSeparatorList& vertical, const CRects& rects) const
{
    struct CCorner {
        bool isLeft;
        bool isTop;
    };
    static constexpr CCorner corners[] = { { true, true }, { false, true }, { true, false }, { false, false } };

    CRects result;
    for (const CGradientSeparator* row : horizontal) {
        for (const CGradientSeparator* column : vertical) {
            // The row's left or right end must meet the column's top or bottom end, so separators
            // that cross away from their ends make no corner. The first match wins, which gives a
            // pair one corner at most.
            const CCorner* corner = FirstThat(corners, [&](CCorner candidate) {
                return areNear(endPointOf(*row, candidate.isLeft), endPointOf(*column, candidate.isTop));
            });
            if (corner == nullptr)
                continue;
            const CSRect both = row->Rect() | column->Rect();
            // Starting from the outer side of both separators carries the row's arm across the
            // column: with the row starting at 12 and the column at 8, a left corner lies at 8.
            const CRect rowArm = createArm(*row, corner->isLeft, corner->isLeft ? both.left : both.right, rects);
            const CRect columnArm =
                createArm(*column, corner->isTop, corner->isTop ? both.top : column->Bottom(), rects);
            // A corner counts only when both arms have some length; one arm alone is not added.
            if (!rowArm.IsEmpty() && !columnArm.IsEmpty())
                result.insert(result.end(), { rowArm, columnArm });
        }
    }
    return result;
}

// Whether separators at that position close the span between a parallel pair.
bool CComplexPicturesDocumentModelGenerator::hasApprovingSeparator(
    int position, CInterval span, bool isPairVertical) const
{
    if (span.Length() <= toPixels(minClosedSpan))
        return false;
    // At 144 dpi the wider tolerance gives 4 * 2 + 3 = 11 pixels and the other 2 * 2 + 2 = 6.
    const CTolerance& tolerance = pageObjectsFlag ? photographedClosingTolerance : closingTolerance;
    const CInterval band = CInterval(position, position).Inflated(tolerance.InPixels(Context().Resolution()));
    // The closing separators run at right angles to the pair, hence the opposite direction here
    // and in the queries below.
    const TAxis spanAxis = isPairVertical ? AX_Horizontal : AX_Vertical;
    const CSRect strip = CSRect::FromAxis(spanAxis, span, band);

    CArray<const CPageSeparator*> closing;
    objects().GradientSeparators(!isPairVertical).GetRectObjects(strip, closing);
    objects().BlackSeparators(!isPairVertical).GetRectObjects(strip, closing);
    // A separator must lie in the band with its whole thickness, not just meet it. Around position
    // 300 with a tolerance of 6 that means within 294 to 306.
    std::erase_if(closing, [&](const CPageSeparator* separator) { return !band.Contains(acrossOf(*separator)); });
    // Several short pieces may close the span together. A span of 200 pixels needs more than 50 of
    // them covered.
    return IntervalTools::CoveredLength(IntervalsOf(closing, spanAxis), CSInterval(span))
        > minClosedShare.TruncOf(span.Length());
}

bool CComplexPicturesDocumentModelGenerator::areNear(CPoint first, CPoint second) const
{
    // The larger of the two shifts decides, and the limit itself is excluded: with a tolerance of
    // 7, a shift of 6 both ways is near and a shift of 7 one way is not.
    const CSize shift = first - second;
    return std::max(std::abs(shift.cx), std::abs(shift.cy)) < cornerTolerance.InPixels(Context().Resolution());
}

} // namespace Paginax
