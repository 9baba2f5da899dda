/*
 * Keeps a black-and-white image as run-length lines, each a row of strokes closed by a sentinel,
 * in a buffer shared until someone writes to it. One sentinel in front of the lines serves as an
 * empty line above the image, and a guard stroke closes the buffer; the used slots may end long
 * before it. Filters rewrite the lines in place after CopyOnWrite, while operations on two lines
 * fill a new buffer of worst-case size. Methods that cut the image to its black measure it with
 * CWhiteFields and leave the empty image when there is none.
 */
#include "utility/image/RLEImage.h"

#include <paginax/platform/raster/RleLine.h>

namespace Utility {
namespace {

using Image::NextLine;
using TLineOperation = CRleStroke* (*)(const CRleStroke*, const CRleStroke*, CRleStroke*);

// No valid stroke: it starts after its end.
constexpr CRleStroke AFTER_IMAGE_STROKE{ 0x5A5A, 0x2525 };
// Turning the hash after each end of a stroke makes the order of the values count.
constexpr int hashRotation = 5;

// The margins around the black. Left and Right are both columns counted from the left side, Right
// being the one after the last black, so Right - Left is the width of the black part.
struct CWhiteFields {
    int TopLines = 0;
    int BottomLines = 0;
    int Left = 0;
    int Right = 0;

    explicit CWhiteFields(const CRLEImageData& data)
    {
        RLELine::CalculateWhiteFields(data.Lines(), TopLines, BottomLines, Left, Right, data.Height);
    }

    bool HasBlack() const { return Left < Right; }
};

// Perimeter holds only the horizontal sides while the lines are compared; GetContourInfo adds the
// vertical ones at the end.
struct CContour {
    int Convex = 0;
    int Concave = 0;
    int Perimeter = 0;
};

// Walks the points at which a line changes its colour.
class CTransitions {
public:
    explicit CTransitions(const CRleStroke* line)
        : stroke(line)
    {
    }

    bool IsBlack() const { return isBlack; }
    // At the end of the line this stays at the sentinel's Start, which ends the loop in
    // addContourInfo once both lines have reached it.
    int Next() const { return isBlack ? stroke->End : stroke->Start; }

    bool PassIfAt(int x)
    {
        if (Next() != x)
            return false;
        if (std::exchange(isBlack, !isBlack))
            ++stroke;
        return true;
    }

private:
    const CRleStroke* stroke;
    bool isBlack = false;
};

// The corners and the horizontal sides between two lines.
void addContourInfo(const CRleStroke* upperLine, const CRleStroke* lowerLine, CContour& contour)
{
    CTransitions upper(upperLine);
    CTransitions lower(lowerLine);
    for (int previous = 0, x = 0; (x = std::min(upper.Next(), lower.Next())) != SENTINEL_STROKE.Start; previous = x) {
        const bool differed = upper.IsBlack() != lower.IsBlack();
        if (differed)
            contour.Perimeter += x - previous;
        // Four pixels meet at x. If both lines change, they form either a straight vertical side,
        // which has no corner, or a diagonal pair, which counts as two. If one changes, the other
        // has two pixels of one colour: black makes three black pixels and a concave corner, white
        // makes one and a convex corner.
        const bool upperChanges = upper.PassIfAt(x);
        const bool lowerChanges = lower.PassIfAt(x);
        if (upperChanges && lowerChanges)
            contour.Concave += differed ? 2 : 0;
        else
            ++((upperChanges ? lower : upper).IsBlack() ? contour.Concave : contour.Convex);
    }
}

CRLEImage makeOp(const CRLEImageData& first, const CRLEImageData& second, TLineOperation operation)
{
    VEXO_ASSUME(first.Width == second.Width && first.Height == second.Height);
    // Combining lines of m and n strokes gives at most m + n strokes, so the two capacities
    // together are enough.
    const auto result =
        MakeObject<CRLEImageData>(int64_t{ first.Capacity() } + second.Capacity(), first.Width, first.Height);
    const CRleStroke* firstLine = first.Lines();
    const CRleStroke* secondLine = second.Lines();
    CRleStroke* output = result->Lines();
    for (int y = 0; y < first.Height; ++y, firstLine = NextLine(firstLine), secondLine = NextLine(secondLine))
        output = operation(firstLine, secondLine, output);
    return CRLEImage(result);
}

// Combines every two neighbouring lines. With `isPadded` the first and the last line also stand alone, so that the
// image gains a line; without, it loses one.
CRLEImage combineNeighbours(const CRLEImage& source, TLineOperation operation, bool isPadded)
{
    // Each source line takes part in at most two result lines, so twice the used slots are enough.
    const auto result = MakeObject<CRLEImageData>(
        2 * int64_t{ source.NumberOfStrokes() }, source.Width(), source.Height() + (isPadded ? 1 : -1));
    const CRleStroke* input = source.Data().Lines();
    CRleStroke* output = isPadded ? RLELine::CopyLine(input, result->Lines(), 1) : result->Lines();
    for (int y = 1; y < source.Height(); ++y, input = NextLine(input))
        output = operation(input, NextLine(input), output);
    if (isPadded)
        RLELine::CopyLine(input, output, 1);
    return CRLEImage(result);
}

} // namespace

CRLEImageData::CRLEImageData(int64_t capacity, int64_t width, int64_t height)
    : Width(static_cast<int>(width))
    , Height(static_cast<int>(height))
{
    // The 64-bit arguments are tested, not the members, so a size that the casts would have
    // changed is refused too.
    VEXO_ASSUME(1 <= width && width <= Image::MaxRleCoordinate && 1 <= height && height <= Image::MaxRleCoordinate);
    // Callers give their worst case, which may be far more than any image of this size can use.
    slots.resize(std::min(capacity, height * Image::MaxLineSize(Width)) + 2);
    // Code that compares each line with the one above starts at Lines() - 1 and relies on this
    // empty line.
    slots.front() = SENTINEL_STROKE;
    slots.back() = AFTER_IMAGE_STROKE;
}

const CRleStroke* CRLEImageData::Line(int y) const
{
    // Lines vary in length and have no index, so this walks from the first one; loops over the
    // image step with NextLine instead.
    return RLELine::FindNextLine(Lines(), Lines() + Capacity(), y);
}

bool CRLEImageData::IsValid() const
{
    // The order matters: a sentinel in front and one for each line guarantee that Check finds the
    // end of every line inside the buffer.
    return slots.front().IsSentinel() && slots.back() == AFTER_IMAGE_STROKE && Width >= 1 && Height >= 1
        && RefCount() >= 1 && std::ranges::count(slots, SENTINEL_STROKE) > Height
        && RLELine::Check(Lines(), Width, Height);
}

CRLEImage::CRLEImage(CPtr<CRLEImageData> data)
    : data(std::move(data))
{
}

CRLEImage::CRLEImage(const CRleStroke* lines, int width, int height)
{
    VEXO_ASSUME(RLELine::Check(lines, width, height));
    const CRleStroke* end = lines;
    for (int y = 0; y < height; ++y)
        end = NextLine(end);
    data = MakeObject<CRLEImageData>(end - lines, width, height);
    std::copy(lines, end, data.CopyOnWrite().Lines());
}

bool CRLEImage::IsBlackPresent() const
{
    return !std::ranges::all_of(std::span(data->Lines(), Height()), &CRleStroke::IsSentinel);
}

int CRLEImage::BlackInImage() const
{
    return RLELine::BlackInRect(data->Lines(), Height(), 0, Width());
}

int CRLEImage::BlackInRect(const CRect& rect) const
{
    checkRect(rect);
    return rect.IsEmpty() ? 0 : RLELine::BlackInRect(data->Line(rect.top), rect.Height(), rect.left, rect.right);
}

int CRLEImage::NumberOfStrokes() const
{
    return SizeOf(usedSlots());
}

uint32_t CRLEImage::HashValue() const
{
    uint32_t hash = 0;
    for (const CRleStroke stroke : usedSlots()) {
        // Without the sentinels, a stroke gives the same hash on whichever line it lies, so equal
        // hashes do not prove equal images.
        if (!stroke.IsSentinel())
            hash = std::rotl(std::rotl(hash ^ stroke.Start, hashRotation) ^ stroke.End, hashRotation);
    }
    return hash;
}

int CRLEImage::GetContourInfo(int& convex, int& concave, int& perimeter) const
{
    CContour contour;
    const CRleStroke* upper = data->Lines() - 1;
    for (int y = 0; y < Height(); ++y, upper = NextLine(upper))
        addContourInfo(upper, NextLine(upper), contour);
    addContourInfo(upper, &SENTINEL_STROKE, contour);

    convex = contour.Convex;
    concave = contour.Concave;
    // Each stroke has two vertical sides, and the used slots less one sentinel per line are the
    // strokes. A single stroke from 2 to 5 gives 3 + 3 + 2 = 8.
    perimeter = contour.Perimeter + 2 * (NumberOfStrokes() - Height());
    return perimeter;
}

void CRLEImage::CalcStrokeWidth(int maxWidth, int& count, int& totalLength, int& slotsUsed) const
{
    VEXO_ASSUME(maxWidth >= 0);
    count = totalLength = 0;
    slotsUsed = NumberOfStrokes();
    for (const CRleStroke stroke : usedSlots()) {
        if (!stroke.IsSentinel() && stroke.Length() <= maxWidth) {
            ++count;
            totalLength += stroke.Length();
        }
    }
}

void CRLEImage::FilterWhiteStrokes(int maxGap)
{
    filter(RLELine::FilterWhite, maxGap);
}

void CRLEImage::FilterBlackStrokes(int maxLength)
{
    filter(RLELine::FilterBlack, maxLength);
}

void CRLEImage::ExpandStrokes(int distance)
{
    filter(RLELine::ExpandStrokes, distance, distance);
}

void CRLEImage::ExpandStrokesPreserveWhite(int distance)
{
    filter(RLELine::ExpandStrokesPreserveWhite, distance, distance);
}

void CRLEImage::ContractStrokes(int distance, int& top, int& left)
{
    filter(RLELine::ContractStrokes, distance);
    top = 0;
    cutSideFields(left);
}

void CRLEImage::ContractStrokesPreserveBlack(int distance)
{
    filter(RLELine::ContractStrokesPreserveBlack, distance);
    // Only the right margin is cut, so columns keep their positions and no left offset is needed.
    if (const CWhiteFields fields(*data); fields.HasBlack())
        data.CopyOnWrite().Width = fields.Right;
    else
        data = {};
}

void CRLEImage::RemoveWhiteFields(int& top, int& left)
{
    const CWhiteFields fields(*data);
    top = fields.TopLines;
    // Height is reduced first, so that the copy stops before the white lines at the bottom: with 2
    // above and 3 below, 10 lines become 5, read from slot 2 on.
    if (fields.HasBlack() && fields.TopLines + fields.BottomLines > 0) {
        CRLEImageData& own = data.CopyOnWrite();
        own.Height -= fields.TopLines + fields.BottomLines;
        // An empty line takes one slot.
        RLELine::CopyLine(own.Lines() + top, own.Lines(), own.Height);
    }
    cutSideFields(left);
}

CRLEImage CRLEImage::VerticalContractStrokes(int distance, int& top, int& left) const
{
    VEXO_ASSUME(distance >= 0);
    top = left = 0;
    if (distance == 0)
        return *this;
    if (distance >= Height())
        return {};
    CRLEImage result = *this;
    for (int pass = 0; pass < distance; ++pass)
        result = combineNeighbours(result, RLELine::And, false);
    result.cutSideFields(left);
    return result;
}

CRLEImage CRLEImage::VerticalExpandStrokes(int distance) const
{
    VEXO_ASSUME(distance >= 0);
    CRLEImage result = *this;
    for (int pass = 0; pass < distance; ++pass)
        result = combineNeighbours(result, RLELine::Or, true);
    return result;
}

std::span<const CRleStroke> CRLEImage::usedSlots() const
{
    return { data->Lines(), NextLine(data->Line(Height() - 1)) };
}

void CRLEImage::filter(TLineFilter lineFilter, int argument, int addedWidth)
{
    // The subtraction keeps the test from overflowing, which Width() + addedWidth could do.
    VEXO_ASSUME(argument >= 0 && addedWidth <= Image::MaxRleCoordinate - Width());
    CRLEImageData& own = data.CopyOnWrite();
    lineFilter(own.Lines(), own.Lines(), argument, own.Height);
    own.Width += addedWidth;
}

void CRLEImage::cutSideFields(int& left)
{
    const CWhiteFields fields(*data);
    left = fields.Left;
    // Black that fills the whole width leaves the buffer untouched and still shared. With Left 3
    // and Right 15 in a width of 20, the strokes move by -3 and the width becomes 12.
    if (!fields.HasBlack()) {
        data = {};
    } else if (fields.Right - left < Width()) {
        CRLEImageData& own = data.CopyOnWrite();
        RLELine::ShiftLine(own.Lines(), own.Lines(), -left, own.Height);
        own.Width = fields.Right - left;
    }
}

void CRLEImage::checkRect(const CRect& rect) const
{
    VEXO_ASSUME(rect == rect.Normalized() && CRect(0, 0, Width(), Height()).Contains(rect));
}

bool operator==(const CRLEImage& first, const CRLEImage& second)
{
    const int count = first.NumberOfStrokes();
    // The capacity is tested before the slots are compared, so that std::equal does not read past
    // the second buffer. Unused slots have no say.
    return first.Width() == second.Width() && first.Height() == second.Height() && second.Data().Capacity() >= count
        && std::equal(first.Data().Lines(), first.Data().Lines() + count, second.Data().Lines());
}

CRLEImage Xor(const CRLEImage& first, const CRLEImage& second)
{
    return makeOp(first.Data(), second.Data(), RLELine::Xor);
}

CRLEImage Or(const CRLEImage& first, const CRLEImage& second)
{
    return makeOp(first.Data(), second.Data(), RLELine::Or);
}

CRLEImage And(const CRLEImage& first, const CRLEImage& second)
{
    return makeOp(first.Data(), second.Data(), RLELine::And);
}

} // namespace Utility
