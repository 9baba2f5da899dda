// Where a block is cut: at the widest acceptable gap of its profiles or, failing that, by other evidence.
#include "models/pgx7/splitter/RxycImageSplitter.h"

#include "models/pgx7/objects/ImageObjectLists.h"
#include "models/pgx7/objects/QXGlobal.h"
#include "models/pgx7/splitter/SeparatorCuts.h"
#include "toolset/ranges/Statistics.h"

namespace Pgx7 {
namespace {

// The lengths below are in line heights.
// A wider gutter needs no dense text beside it.
constexpr int wideGutter = 4;
// How much text a column of pixels must carry on average, beside an ordinary gutter and beside a narrow one.
constexpr int minTextBesideGutter = 4;
constexpr int minTextBesideNarrowGutter = 5;
constexpr int minNarrowPart = 3;
// A block this large may lose a single line, or a column of marginal text.
constexpr int largeBlock = 16;

// The run of zeros around an empty position; of width 0 when it reaches the end.
CSplitHypothesis gapAround(const CHistogram& profile, int position, int end, RXYCBlockSplitDirection direction)
{
    // Searching both ways from inside the gap finds its edges: with zeros in cells 40 to 49, the
    // end is 50 and the start 40, so the position is 45 and the width 10.
    const int gapEnd = profile.Scan(position, end, 0);
    // Blank that runs to the end is a margin, not a gap; the zero width tells callers to stop.
    if (gapEnd >= end)
        return { position, 0, direction };
    const int gapStart = profile.ReverseScan(profile.Lowest(), position, 0) + 1;
    return { (gapStart + gapEnd) / 2, gapEnd - gapStart, direction };
}

int smallerPart(const CSplitHypothesis& cut, const CRXYCBlock& block)
{
    return std::min(cut.Position - block.Rect().Start(cut.Axis()), block.Rect().End(cut.Axis()) - cut.Position);
}

// Many short rules across a vertical gap: it lies between the columns of a table.
bool cutsTable(int x, const CRXYCBlock& block)
{
    const int margin = std::min(block.Width() / 6, block.LineHeight);
    int crossingCount = 0;
    int spanningCount = 0;
    for (const CImageObject& separator : block.Separators) {
        if (!separator.HasAny(IOT_BLACK_HOR_SEPARATOR) || separator.Left() >= x || separator.Right() <= x)
            continue;
        ++crossingCount;
        if (separator.Left() < block.Left() + margin && separator.Right() > block.Right() - margin)
            ++spanningCount;
    }
    // Two or more full-width rules speak against a table. Otherwise the crossing rules, at one
    // line pitch each, must account for a third of the height: at pitch 30 and height 900 that
    // takes ten.
    return spanningCount <= 1 && crossingCount >= 2 && block.LinePitch() * crossingCount >= block.Height() / 3;
}

bool isCentredIn(const CImageObject& object, CInterval strip)
{
    return strip.start < object.CenterX() && object.CenterX() < strip.end;
}

// Whether the text's line goes on outside the strip.
bool hasPartnerOutside(const CImageObject& text, CInterval strip, int tolerance)
{
    const auto isPartner = [&](const CImageObject& other) {
        return other.HasAny(IOT_TEXT) && !isCentredIn(other, strip) && other.Height() < 2 * text.Height()
            && text.Height() < 2 * other.Height() && std::abs(other.CenterY() - text.CenterY()) < tolerance;
    };
    // Both walks stop at the first neighbour that no longer overlaps, so they depend on the list's
    // order and miss a partner beyond it.
    for (const CImageObject* other = text.Next(); other != nullptr && text.OverlapsVertically(other->Rect());
         other = other->Next()) {
        if (isPartner(*other))
            return true;
    }
    for (const CImageObject* other = text.Prev();
         other != nullptr && text.OverlapsVertically(other->Rect(), text.Height()); other = other->Prev()) {
        if (isPartner(*other))
            return true;
    }
    return false;
}

// The strip's objects are not the ends of the block's lines: they are too small, too tall, or off those lines.
bool holdsForeignText(CInterval strip, const CRXYCBlock& block)
{
    const int lineHeight = block.LineHeight;
    // A quarter of the line height, more where lines stand far apart, but at most half: height 40
    // gives 10 with interline 6, and 20 with interline 30.
    const int tolerance = std::min(std::max(lineHeight / 4, block.Interline), lineHeight / 2);
    Paginax::CMean crossing;
    Paginax::CMean lone;
    for (const CImageObject& object : block.Objects) {
        if (!isCentredIn(object, strip))
            continue;
        // Text without a partner counts as lone, like objects that are not text; punctuation marks
        // under a sixth of a line height are dropped.
        if (object.HasAny(IOT_TEXT) && hasPartnerOutside(object, strip, tolerance))
            crossing.Add(object.Height());
        else if (!object.HasAny(IOT_PUNCTUATION_MARK) || object.Rect().MaxDimension() >= lineHeight / 6)
            lone.Add(object.Height());
    }
    const int64_t count = crossing.TotalWeight();
    // The sums are compared with multiples of the count, so an empty strip needs no division and
    // gives false. At line height 40, the last case needs three crossing objects, more than a
    // quarter as many lone ones, and over 160 pixels of lone height.
    return (count > 4 && crossing.Sum() < count * lineHeight / 2) || crossing.Sum() > 3 * count * lineHeight
        || (count >= 3 && 4 * lone.TotalWeight() > count && lone.Sum() > WideProduct(4, lineHeight));
}

bool cutsOffMarginalText(const CSplitHypothesis& cut, const CRXYCBlock& block, int minGap)
{
    if (cut.Width < std::min(minGap / 3, 9 * block.SpaceWidth / 8) || block.Width() <= largeBlock * block.LineHeight
        || block.Height() <= 8 * block.LinePitch())
        return false;
    const CInterval strip = block.Rect().CenterX() > cut.Position ? CInterval(block.Left(), cut.Position)
                                                                  : CInterval(cut.Position, block.Right());
    return strip.Length() <= std::max(block.Width() / 8, 4 * block.LineHeight) && holdsForeignText(strip, block)
        && (!IsTextExtractionMode() || smallerPart(cut, block) >= minNarrowPart * block.LineHeight);
}

// A clear gutter outweighs the gaps between paragraphs, but a heading or a footer comes off first.
rational horizontalWeight(const CRXYCBlock& block, const CSplitHypothesis& horizontal, const CSplitHypothesis& vertical)
{
    // At pitch 30, a gutter of 40 loses only to a horizontal gap wider than 120.
    if (vertical.Width > block.LinePitch())
        return { 1, 3 };
    // With this weight a horizontal gap of 21 beats a gutter of 30, and one of 20 does not.
    if (smallerPart(horizontal, block) < 4 * block.LinePitch())
        return { 3, 2 };
    if (block.Height() <= 16 * block.LinePitch()
        || 7 * vertical.Width <= 6 * std::max(block.LineHeight, block.Interline))
        return 1;
    return CalcChildsArea(block.Objects, IOT_LINE_FRAGMENT) > block.Area() / 3 ? rational(1, 2) : rational(1);
}

bool isHorizontalBetter(const CRXYCBlock& block, const CSplitHypothesis& horizontal, const CSplitHypothesis& vertical)
{
    return horizontalWeight(block, horizontal, vertical) * horizontal.Width > vertical.Width;
}

CSplitHypothesis betterOf(const CRXYCBlock& block, const CSplitHypothesis& horizontal, const CSplitHypothesis& vertical)
{
    // When neither is valid, the invalid vertical one comes back, so callers must test the result.
    return horizontal.IsValid() && (!vertical.IsValid() || isHorizontalBetter(block, horizontal, vertical)) ? horizontal
                                                                                                            : vertical;
}

// Of the line fragments that reach into the rows, long ones counting more; 0 without any. Moves the cursor past what
// lies above the rows.
int meanLineHeightIn(CInterval rows, const CImageObject*& cursor)
{
    while (cursor != nullptr && cursor->Bottom() < rows.start)
        cursor = cursor->Next();
    Paginax::CMean height;
    for (const CImageObject* object = cursor; object != nullptr; object = object->Next()) {
        // Empty rectangles have to be left out first, as the weight divides by the height. A
        // fragment of 200 by 40 weighs 80, a square one 16.
        if (object->HasAny(IOT_LINE_FRAGMENT) && !object->Rect().IsEmpty() && object->Bottom() > rows.start)
            height.Add(object->Height(), std::max(1, 16 * object->Width() / object->Height()));
        if (object->Top() > rows.end)
            break;
    }
    return height.IsEmpty() ? 0 : height.Ceil();
}

} // namespace

const CHistogram& CRXYCImageSplitter::profileAcross(const CSplitHypothesis& cut) const
{
    return cut.Direction == SPLIT_Vertical ? textColumnProfile : rowProfile;
}

// Stores the cut in the block.
bool CRXYCImageSplitter::findBestSplitInBlock(CRXYCBlock& block) const
{
    // Relies on split() having filled the profiles and adapted the parameters for this very block.
    // Clearing the cut keeps an old one from surviving the early return.
    block.Cut = {};
    if (block.Rect().IsEmpty())
        return false;
    block.Cut = findBestGap(block, [&](const CSplitHypothesis& cut) { return checkHypo(cut, block); });
    // Each further search runs only when those before it found nothing, so their order is one of
    // preference. If all fail, splitBlock() looks for a frame.
    if (!block.Cut.IsValid())
        block.Cut = findSplitBySeparator(block);
    if (!block.Cut.IsValid())
        block.Cut = findSplitByHorizontalSeparator(block);
    if (!block.Cut.IsValid())
        block.Cut = findSplitOnNeighbours(block);
    return block.Cut.IsValid();
}

CSplitHypothesis CRXYCImageSplitter::findBestGap(const CRXYCBlock& block, const TGapTest& isAcceptable) const
{
    const CSplitHypothesis vertical = findBestSplitInDirection(block, SPLIT_Vertical, isAcceptable);
    return betterOf(block, findBestSplitInDirection(block, SPLIT_Horizontal, isAcceptable), vertical);
}

// The first of the widest acceptable gaps.
CSplitHypothesis CRXYCImageSplitter::findBestSplitInDirection(
    const CRXYCBlock& block, RXYCBlockSplitDirection direction, const TGapTest& isAcceptable) const
{
    CSplitHypothesis gap{ .Direction = direction };
    const CHistogram& profile = profileAcross(gap);
    const CInterval extent = block.Rect().Interval(gap.Axis());
    CSplitHypothesis best;
    // The first scan skips the blank at the start, which is a margin. With text in 0 to 9, 15 to
    // 24 and 40 to 49, the gaps run from 10 to 15 and from 25 to 40; the second wins with position
    // 32 and width 15. Adding the width moves on to the next text.
    for (int position = profile.Scan(extent.start, extent.end, 0); position < extent.end; position += gap.Width) {
        position = profile.ScanGE(position, extent.end, 1);
        gap = gapAround(profile, position, extent.end, direction);
        if (gap.Width == 0)
            break;
        // The test runs just for gaps that would win, and a wide gap that fails it does not hide a
        // narrower one.
        if (gap.Width > best.Width && isAcceptable(gap))
            best = gap;
    }
    return best;
}

bool CRXYCImageSplitter::checkHypo(const CSplitHypothesis& cut, const CRXYCBlock& block) const
{
    const bool isVertical = cut.Direction == SPLIT_Vertical;
    const CRXYCParamsInDirection& limits = isVertical ? params.Vertical : params.Horizontal;
    // The length is taken along the cut, so a vertical one looks at the block's height. With a
    // minimum gap of 15 and a factor of 4, a short cut needs more than 60 pixels, a long one more
    // than 15.
    const rational factor =
        block.Rect().Length(CrossAxis(cut.Axis())) > limits.LongCut.Adapted ? 1 : limits.ShortCutFactor;
    const int minGap = limits.MinGap.Adapted;

    // Comes before the width tests, so a gap between ruled table columns is refused however wide
    // it is.
    if (isVertical && cutsTable(cut.Position, block))
        return false;
    if (cut.Width > factor.FloorOf(limits.SureGap))
        return true;
    // A vertical gap that gets this far is settled here: if the text beside it is too thin, the
    // narrower tests below are not tried.
    if (cut.Width > factor.FloorOf(minGap) && smallerPart(cut, block) >= limits.MinPart.Adapted)
        return !isVertical || cut.Width > wideGutter * block.LineHeight
            || hasTextOnBothSides(cut.Position, block, minTextBesideGutter);
    if (isVertical)
        return isNarrowGutter(cut, block) || cutsOffMarginalText(cut, block, minGap);
    // The factor for short cuts is dropped here, and one line height is enough for the smaller
    // part, so a single heading line can come off a tall block.
    return block.Height() > largeBlock * block.LineHeight && cut.Width >= minGap
        && smallerPart(cut, block) >= block.LineHeight;
}

bool CRXYCImageSplitter::hasTextOnBothSides(int x, const CRXYCBlock& block, int minLines) const
{
    // The sum divided by the number of columns is the mean text height per column. At line height
    // 30 and a minimum of 4 lines, 100 columns must sum to more than 12000; a side without columns
    // fails.
    const auto isDense = [&](int from, int to) {
        return textColumnProfile.Sum(from, to) > WideProduct(to - from, minLines) * block.LineHeight;
    };
    return isDense(block.Left(), x) && isDense(x, block.Right());
}

bool CRXYCImageSplitter::isNarrowGutter(const CSplitHypothesis& cut, const CRXYCBlock& block) const
{
    const int minGap = params.Vertical.MinGap.Adapted;
    const int part = smallerPart(cut, block);
    // With a minimum gap of 15, widths of 5 to 8 need parts of more than four line heights; from 9
    // on, three are enough.
    if (cut.Width < minGap / 3 || part < minNarrowPart * block.LineHeight
        || (5 * cut.Width < 3 * minGap && part <= 4 * block.LineHeight)
        || !hasTextOnBothSides(cut.Position, block, minTextBesideNarrowGutter))
        return false;
    return !IsTextExtractionMode()
        || objectColumnProfile[objectColumnProfile.LeftMax(cut.Position, cut.Position + cut.Width)]
        < block.Height() / 25;
}

// Even a small gap is a cut where the type changes its size, or where a gutter ends.
CSplitHypothesis CRXYCImageSplitter::findSplitOnNeighbours(const CRXYCBlock& block) const
{
    const CImageObject* cursor = block.Objects.First();
    const int end = block.Bottom() - block.LineHeight / 2;
    int y = rowProfile.Scan(block.Top(), rowProfile.Highest(), 0) + block.LineHeight / 2;
    while ((y = rowProfile.ScanGE(y, rowProfile.Highest(), 1)) < end) {
        const CSplitHypothesis gap = gapAround(rowProfile, y, block.Bottom(), SPLIT_Horizontal);
        if (gap.Width == 0)
            break;
        // The first gap that passes is taken, not the widest. With a minimum gap of 15, a width of
        // 3 is enough to be examined.
        if (gap.Width >= params.Horizontal.MinGap.Adapted / 4
            && (checkHorizontalHypoOnNeighbours(block, gap.Position, cursor)
                || checkHorizontalHypoOnWS(block, gap.Position)))
            return gap;
        y += gap.Width;
    }
    return {};
}

bool CRXYCImageSplitter::checkHorizontalHypoOnNeighbours(
    const CRXYCBlock& block, int y, const CImageObject*& cursor) const
{
    const int depth = params.Horizontal.MinGap.Adapted + block.LineHeight;
    // The rows above must be measured first, as each call may move the shared cursor down.
    const int above = meanLineHeightIn({ y - depth, y }, cursor);
    const int below = meanLineHeightIn({ y, y + depth }, cursor);
    // At a ratio of 3 to 2, lines of 20 and 31 are parted, lines of 20 and 30 are not. A mean of 0
    // means that no fragment was found, which refuses the cut.
    return above != 0 && below != 0 && params.HeightRatio * std::min(above, below) < std::max(above, below);
}

bool CRXYCImageSplitter::findBestSplitInSingleColumnBlock(CRXYCBlock& block) const
{
    block.Cut = betterOf(block, findBestSplitInSingleColumn(block, SPLIT_Horizontal),
        findBestSplitInSingleColumn(block, SPLIT_Vertical));
    return block.Cut.IsValid();
}

CSplitHypothesis CRXYCImageSplitter::findBestSplitInSingleColumn(
    const CRXYCBlock& block, RXYCBlockSplitDirection direction) const
{
    return findBestSplitInDirection(
        block, direction, [&](const CSplitHypothesis& cut) { return checkHypoInSingleColumn(cut, block); });
}

// The cut lies in an outer quarter of the area, and the strip at the edge has at most a quarter of the rest's density.
bool CRXYCImageSplitter::checkHypoInSingleColumn(const CSplitHypothesis& cut, const CRXYCBlock& block) const
{
    const TAxis axis = cut.Axis();
    const bool isAtStart = 4 * cut.Position <= rect.Length(axis);
    if (!isAtStart && 4 * cut.Position < 3 * rect.Length(axis))
        return false;
    if (Inset(rect, isAtStart ? StartSide(axis) : EndSide(axis), block.InitialRect) > block.LinePitch())
        return false;

    const CInterval extent = block.Rect().Interval(axis);
    // Multiplying each sum by the other side's length compares mean densities without dividing.
    // For an extent of 0 to 100 cut at 20, sums of 200 and 4000 give 16000 and 80000; four times
    // the first is 64000, so the strip is sparse enough.
    const int64_t before = profileAcross(cut).Sum(extent.start, cut.Position) * (extent.end - cut.Position);
    const int64_t after = profileAcross(cut).Sum(cut.Position, extent.end) * (cut.Position - extent.start);
    return isAtStart ? 4 * before <= after : 4 * after <= before;
}

} // namespace Pgx7
