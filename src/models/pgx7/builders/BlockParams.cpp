/*
 * Looks at the size of a block, its gutters, pictures and text, decides whether it holds several
 * columns, surely one, or just a line or two, and scales the bridgeable gaps to match. A gap is
 * kept both in pixels and in line heights, and the two are first brought into agreement and then
 * scaled together. The test for several columns comes first and so wins over the others, because a
 * gap that is too wide there would join neighbouring columns. The factor for simple columns is
 * applied last, on top of the chosen one.
 */
#include "models/pgx7/builders/BlockParams.h"

#include "models/pgx7/builders/ObjectTools.h"

namespace Pgx7 {
namespace {

// What the gaps are multiplied by in each kind of block.
constexpr rational severalColumnsFactor{ 7, 8 };
constexpr rational singleColumnFactor{ 11, 8 };
constexpr rational singleColumnLineSpanFactor{ 3, 2 };
constexpr rational shortBlockLineFactor{ 11, 10 };
constexpr rational shortBlockParagraphFactor{ 9, 8 };
constexpr rational simpleColumnFactor{ 3, 2 };

// In line heights.
constexpr int oneLineBlockSpan = 3;
constexpr rational maxRelativeGapWidth{ 6, 2 };
constexpr rational invertedMaxPitchRatio{ 2, 1 };

// So many pieces of text show their least gap reliably, and a gap may be so much wider.
constexpr int minMeasuredWords = 5;
constexpr rational wordGapFactor{ 12, 10 };

bool hasAny(const CImageObjectList& list, CImageObjectType mask)
{
    return CalcChildsCount(list, mask) > 0;
}

bool hasPictures(const CRXYCBlock& block)
{
    return hasAny(block.Objects, IOT_PICTURE | IOT_TEXT_IN_PICTURE);
}

bool hasTallFragment(const CRXYCBlock& block)
{
    // With a line height of 20 and an interline of 10, a fragment over 50 high counts: it spans
    // more than two lines, so pieces of different lines have probably grown together.
    return std::ranges::any_of(block.Objects, [&](const CImageObject& object) {
        return object.HasAny(IOT_LINE_FRAGMENT) && object.Height() > 2 * block.LineHeight + block.Interline;
    });
}

// Two lines or so, and not too long.
bool isShortTextBlock(const CRXYCBlock& block)
{
    return block.Height() < 3 * block.LineHeight + block.Interline && block.Width() < 60 * block.LineHeight
        && !hasPictures(block);
}

// Of the long gutters well inside the block; one that starts beside the upper half of the last must be very long.
int innerGuttersHeight(const CRXYCBlock& block)
{
    // The heights of gutters side by side may both be added, so the sum can exceed the height of
    // the block.
    int sum = 0;
    int countedTo = block.Top();
    for (const CImageObject& gutter : block.Separators) {
        if (!gutter.HasAny(IOT_WHITE_VERT_SEPARATOR) || gutter.Height() <= 8 * block.LinePitch()
            || !block.OverlapsHorizontally(gutter.Rect(), -4 * block.LineHeight))
            continue;
        // The first gutter must start below the block's top or be longer than three quarters of
        // it: in a block 400 high, one that starts at the very top needs more than 300.
        if (gutter.Top() > countedTo || gutter.Height() > 3 * block.Height() / 4) {
            sum += gutter.Height();
            countedTo = gutter.CenterY();
        }
    }
    return sum;
}

bool isProbablyMultycolumn(const CRXYCBlock& block)
{
    if (hasTallFragment(block))
        return true;
    // With a height of 400 and a pitch of 30, the counted gutters must add up to more than 280.
    return block.Height() >= 10 * block.LineHeight && block.Width() > 40 * block.LineHeight
        && block.Height() - 4 * block.LinePitch() < innerGuttersHeight(block);
}

bool isProbablySinglecolumn(const CRXYCBlock& block)
{
    return block.Height() > 16 * block.LineHeight && !hasAny(block.Separators, IOT_VERT_SEPARATOR)
        && !hasAny(block.Objects, IOT_PICTURE) && !hasTallFragment(block);
}

// A gap wide enough for the block's closest words; 0 when they are too few or too far apart.
int measureWordGap(const CRXYCBlock& block)
{
    int totalHeight = 0;
    int count = 0;
    // Stays at the maximum when no pair is close enough, which makes the final comparison fail and
    // the answer 0.
    int leastGap = std::numeric_limits<int>::max();
    for (const CImageObject& word : block.Objects) {
        if (!word.HasAny(IOT_SURE_TEXT) || word.Width() >= 16 * word.Height())
            continue;
        totalHeight += word.Height();
        ++count;
        for (const CImageObject* other = word.Next(); other != nullptr; other = other->Next()) {
            const int gap = Distance(word, *other, AX_Horizontal);
            // The limit is twice the mean height of the words met so far, so it shifts as the loop
            // goes on.
            if (word.OverlapsVertically(other->Rect(), -(word.Height() / 2)) && gap < 2 * totalHeight / count)
                leastGap = std::min(leastGap, gap);
        }
    }
    // The count is tested first, which also keeps an empty block from dividing by zero. Words of
    // mean height 20 with a least gap of 10 give 12.
    return count >= minMeasuredWords && 2 * totalHeight / count > leastGap ? wordGapFactor.TruncOf(leastGap) : 0;
}

// A gap in pixels and in line heights, which are scaled together.
struct CGap {
    // References into the caller's parameters, so the const methods below still change them.
    int& Width;
    rational& Span;

    void Scale(rational factor) const { Scale(factor, factor); }
    void Scale(rational widthFactor, rational spanFactor) const
    {
        Width = widthFactor.TruncOf(Width);
        Span *= spanFactor;
    }
    void RaiseTo(int width, rational span) const
    {
        Width = std::max(Width, width);
        Span = std::max(Span, span);
    }
};

} // namespace

void adaptLineBuilderParams(const CRXYCBlock& block, CLineBuilderParams& params)
{
    const int lineHeight = block.LineHeight;
    const CGap gap{ params.SpaceWidth, params.RelativeSpan };
    gap.Width = std::max(block.SpaceWidth, GetDefaultSpaceWidth());
    // A block without a measured line height gets the default span instead of a division by zero.
    gap.Span = std::max(lineHeight < 1 ? rational() : rational(gap.Width, lineHeight), DefaultAdaptiveRelativeSpan);
    // Raises the pixels to what the span amounts to, so that neither measure is stricter than the
    // other at the start.
    gap.Width = std::max(gap.Width, gap.Span.FloorOf(lineHeight));

    if (isProbablyMultycolumn(block)) {
        gap.Scale(severalColumnsFactor);
        // Narrowing must not take the gap below the defaults, or the words of an ordinary line
        // would fall apart.
        gap.RaiseTo(GetDefaultSpaceWidth(), DefaultAdaptiveRelativeSpan);
    } else if (isProbablySinglecolumn(block)) {
        gap.Scale(singleColumnFactor, singleColumnLineSpanFactor);
    } else if (5 * block.Height() < 6 * lineHeight && !hasPictures(block)) {
        gap.Width = std::max(gap.Width, oneLineBlockSpan * lineHeight);
        gap.Span = oneLineBlockSpan;
    } else if (isShortTextBlock(block)) {
        gap.Scale(shortBlockLineFactor);
    }
    // Multiplies what was chosen above: in a tall single column a width of 16 becomes 22, and here
    // 33.
    if (block.IsSimpleColumn() || block.IsInverted)
        gap.Scale(simpleColumnFactor);
}

void adaptParagraphBuilderParams(const CRXYCBlock& block, CParagraphBuilderParams& params)
{
    const int lineHeight = block.LineHeight;
    const CGap gap{ params.GapWidth, params.RelativeGapWidth };
    gap.Width = std::max(block.SpaceWidth, params.BaseGapWidth);
    gap.Span = params.BaseRelativeGapWidth;
    // The cap holds for the measured part alone: a gap of 80 at a line height of 20 would be 4
    // line heights, and counts as 3.
    if (lineHeight != 0)
        gap.Span = std::max(gap.Span, std::min(rational(gap.Width, lineHeight), maxRelativeGapWidth));
    gap.Width = std::max(gap.Width, gap.Span.FloorOf(lineHeight));

    if (isProbablyMultycolumn(block)) {
        gap.Scale(severalColumnsFactor);
        gap.RaiseTo(params.BaseGapWidth, params.BaseRelativeGapWidth);
    } else if (isProbablySinglecolumn(block)) {
        gap.Scale(singleColumnFactor);
    } else if (isShortTextBlock(block)) {
        gap.Scale(shortBlockParagraphFactor);
        // Raises the pixel width alone; the relative gap keeps its scaled value.
        gap.Width = std::max(gap.Width, measureWordGap(block));
    }
    if (block.IsSimpleColumn())
        gap.Scale(simpleColumnFactor);

    // The wide gaps grow in the proportion of the plain ones: with bases of 20 and 60, a gap of 30
    // gives a wide gap of 90. The relative base below is a divisor too and must not be zero.
    params.WideGapWidth = params.BaseWideGapWidth * gap.Width / std::max(params.BaseGapWidth, 1);
    params.RelativeWideGapWidth = params.BaseRelativeWideGapWidth * gap.Span / params.BaseRelativeGapWidth;
    // Inverted blocks get a fixed ratio. Elsewhere the ratio can just go down: a line height of 20
    // and a pitch of 24 limit it to 72/40, or 1.8.
    if (block.IsInverted)
        params.MaxPitchRatio = invertedMaxPitchRatio;
    else if (lineHeight >= 1 && block.Interline >= 1)
        params.MaxPitchRatio = std::min(params.MaxPitchRatio, rational(3 * block.LinePitch(), 2 * lineHeight));
}

} // namespace Pgx7
