// The ByTextKernel shadow: all but the main text, what stands close to it and the white around them.
#include "models/shadow/expert/ShadowExpert.h"

#include "toolset/geometry/Rects.h"

namespace Paginax {

// The separators that run along the text kernel: those that look printed, and those that may be the edge of the page.
struct CCloseSeparators {
    // These join the unshaded rectangle unless a weak one of the same direction lies in line with
    // them.
    CArray<const CPageSeparator*> Strong;
    // These never join; they only hold back strong ones.
    CArray<const CPageSeparator*> Weak;
};

namespace {

constexpr int minCloseObjectSizeInPuncts = 4;

// A separator runs along the kernel when they have this much of its length, or else of the kernel's, in common.
constexpr rational minSharedSeparatorPart(3, 4);
constexpr rational minSharedKernelPart(1, 2);

// In line heights.
constexpr rational maxVertRuleDistance(2);
constexpr rational maxHorzRuleDistance(3, 2);
constexpr int gradientSearchDepth = 2;
constexpr rational maxVertRuleWidth(1, 2);
constexpr rational maxDotLength(3, 2);

// A printed rule is long and fills its rectangle; a printed edge is sharp.
constexpr int minRuleElongation = 32;
constexpr rational minRuleInkShare(1, 4);
constexpr int faintGradientStrength = 7;
constexpr CQuality minStrongGradientQuality{ 682 };

// The heights of words, in line heights; the bounds are excluded.
constexpr std::pair plainTextHeights{ rational(4, 5), rational(4, 3) };
constexpr std::pair dropcapHeights{ rational(2), rational(6) };
// Height to width.
constexpr std::pair dropcapProportions{ rational(2, 3), rational(2) };
constexpr CQuality minPlainTextQuality{ 384 };

// The unit is multiplied, not the value divided, and both bounds are strict: with a line height of
// 30, plainTextHeights lets 25 to 39 pass.
bool isBetween(int value, const std::pair<rational, rational>& bounds, int unit)
{
    return bounds.first * unit < value && bounds.second * unit > value;
}

int getMaxRuleDistance(const CPageSeparator& separator, int lineHeight)
{
    return (separator.IsVertical() ? maxVertRuleDistance : maxHorzRuleDistance).TruncOf(lineHeight);
}

// The smaller of the two shares decides. Beside a kernel 1000 long, a separator of 400 must share
// 300 with it, and one of 2000 must share 500. There is no lower bound on the gap, so a separator
// that overlaps the kernel also counts as near.
bool runsAlong(const CPageSeparator& separator, const CSRect& kernel, int maxDistance)
{
    const TAxis axis = separator.Axis();
    const int minOverlap =
        std::min(minSharedSeparatorPart.TruncOf(separator.Length()), minSharedKernelPart.TruncOf(kernel.Length(axis)));
    return Overlap(separator.Rect(), kernel, axis) >= minOverlap
        && SignedGap(separator.Rect(), kernel, CrossAxis(axis)) < maxDistance;
}

bool looksPrinted(const CBlackSeparator& rule, int lineHeight)
{
    // Without raster data there is no ink to count, so the rule passes as printed and its shape is
    // not tested either.
    if (rule.RasterInfo() == nullptr)
        return true;
    // A rule 4 pixels broad must be at least 128 long, and with an area of 512 it needs 128 black
    // pixels. The width limit holds for vertical rules only: 15 pixels at a line height of 30.
    return rule.RasterInfo()->BlackPixelsCount() >= minRuleInkShare.CeilOf(rule.Area())
        && rule.Length() >= minRuleElongation * rule.Breadth()
        && (!rule.IsVertical() || maxVertRuleWidth * lineHeight >= rule.Width());
}

// Adds the strong separators of one direction, but for those in line with a weak one.
void addSeparatorsToCloseObjects(const CCloseSeparators& close, TAxis axis, CArray<const CRectangularArea*>& objects)
{
    for (const CPageSeparator* candidate : close.Strong) {
        // In line means that the two share columns if vertical, or rows if horizontal. Where they
        // lie along their direction does not matter, so a weak piece high on the page also blocks
        // a strong one far below it.
        const auto blocks = [&](const CPageSeparator* weak) {
            return weak->Axis() == axis && Overlap(weak->Rect(), candidate->Rect(), CrossAxis(axis)) > 0;
        };
        if (candidate->Axis() == axis && std::ranges::none_of(close.Weak, blocks))
            objects.push_back(candidate);
    }
}

// Only a white that shares rows with the word can cut it off. The side follows from the white's
// centre: with the kernel starting at 200 and the centre at 180, a word centred at 150 is beyond
// it and one centred at 190 is not.
bool isBeyondWhiteSeparator(const CSRect& word, const CWhiteSeparator& white, const CSRect& kernel)
{
    VEXO_ASSUME(white.IsVertical() && white.OverlapsVertically(kernel));
    if (!white.OverlapsVertically(word))
        return false;
    const int gutter = white.Rect().CenterX();
    return gutter < kernel.left ? word.CenterX() < gutter : word.CenterX() > gutter;
}

} // namespace

void CShadowExpert::detectByTextKernelShadow()
{
    VEXO_ASSUME(ShadowDescription.IsSureShadowDetected());
    if (TextKernel.Rect.IsEmpty())
        return;
    // The kernel replaces whatever the rectangle covered outside it. The separator boxes are added
    // after the intersection, or they would be clipped as well.
    UnshadedRect = (UnshadedRect & TextKernel.Rect) | SeparatorBoxesRect;
    expandTextKernelRectByCloseObjects();
    // This must follow the close objects, because the reach into the white is measured from the
    // sides that they have set.
    expandUnshadedRectByWhite({});
    ShadowDescription.SetNonShadowRect(UnshadedRect, ST_ByTextKernel);
    reclassifyObjectsByRect();
}

void CShadowExpert::expandTextKernelRectByCloseObjects()
{
    // Every candidate is measured against the kernel, which stays as it is here, and not against
    // the growing rectangle. So the order of the objects has no effect, and one that joins cannot
    // draw in others farther out.
    const CSRect& kernel = TextKernel.Rect;
    // A white within the kernel's columns is a gap inside the text and must not cut off words
    // beside it.
    const auto whites = Filtered(WhiteSeparators, [&](const CWhiteSeparator* white) {
        return !kernel.HorzInterval().Contains(white->Rect().HorzInterval()) && white->OverlapsVertically(kernel);
    });
    const CWords words = Filtered(ShadowDescription.GetWordFragments(), [&](const CWordFragment* word) {
        return mayJoinTextKernel(*word) && shouldAddObjectToTextKernel(*word, whites);
    });
    UnshadedRect = (UnshadedRect | GetBoundingRect(words) | GetBoundingRect(findCloseSeparators())) & RegionRect;
}

// The size test is strict and allows one pixel more: if toPixels gives 16, the longer side must be
// at least 18. Objects wholly inside the kernel are left out, since they could not extend it.
bool CShadowExpert::mayJoinTextKernel(const CRectangularArea& object) const
{
    return !object.IsInsideRect(TextKernel.Rect)
        && object.Rect().MaxDimension() > toPixels(minCloseObjectSizeInPuncts) + 1
        && object.IsInsideRect(ShadowDescription.GetNonShadowRect(ST_Sure));
}

CArray<const CRectangularArea*> CShadowExpert::findCloseSeparators() const
{
    CCloseSeparators close;
    const auto process = [&](const auto& separators) {
        for (const auto* separator : separators) {
            if (mayJoinTextKernel(*separator))
                processSeparatorNearTextKernel(separator, close);
        }
    };
    // All three kinds are sorted into strong and weak before any is added, because a weak
    // separator of one kind can block a strong one of another.
    process(ShadowDescription.GetBlackSeparators());
    process(ShadowDescription.GetDottedSeparators());
    process(getGradientSeparatorsCloseToTextKernel());

    CArray<const CRectangularArea*> separators;
    addSeparatorsToCloseObjects(close, AX_Vertical, separators);
    addSeparatorsToCloseObjects(close, AX_Horizontal, separators);
    return separators;
}

void CShadowExpert::processSeparatorNearTextKernel(const CBlackSeparator* separator, CCloseSeparators& close) const
{
    if (runsAlong(*separator, TextKernel.Rect, getMaxRuleDistance(*separator, LineHeight)))
        (looksPrinted(*separator, LineHeight) ? close.Strong : close.Weak).push_back(separator);
}

void CShadowExpert::processSeparatorNearTextKernel(const CDottedSeparator* separator, CCloseSeparators& close) const
{
    if (!runsAlong(*separator, TextKernel.Rect, getMaxRuleDistance(*separator, LineHeight)))
        return;
    const bool isStrong = maxDotLength * LineHeight >= separator->CalculateDotLength();
    (isStrong ? close.Strong : close.Weak).push_back(separator);
}

// Unlike rules and dotted lines, gradients have the same limit in both directions: less than one
// line height from the kernel.
void CShadowExpert::processSeparatorNearTextKernel(const CGradientSeparator* separator, CCloseSeparators& close) const
{
    if (!runsAlong(*separator, TextKernel.Rect, LineHeight))
        return;
    const bool isStrong =
        separator->Strength() > faintGradientStrength && separator->Quality() >= minStrongGradientQuality;
    (isStrong ? close.Strong : close.Weak).push_back(separator);
}

// Vertical gradients are sought left and right of the kernel, horizontal ones above and below. The
// strips are deeper than the distance finally allowed, so each find must still pass
// processSeparatorNearTextKernel.
CArray<const CGradientSeparator*> CShadowExpert::getGradientSeparatorsCloseToTextKernel() const
{
    CArray<const CGradientSeparator*> separators;
    for (const TSide side : { SD_Left, SD_Right, SD_Top, SD_Bottom }) {
        const CSRect strip = TextKernel.Rect.OuterStrip(side, gradientSearchDepth * LineHeight);
        ExtractedObjects->GradientSeparators(AxisOf(side) == AX_Horizontal).GetRectObjects(strip, separators);
    }
    return separators;
}

// A word above or below must lie within the kernel's columns and needs only the size and quality
// of plain text. One beside it must lie within the kernel's rows, have no white in between, and
// continue a line or be a dropcap. A word off a corner fits neither case and is refused.
bool CShadowExpert::shouldAddObjectToTextKernel(
    const CWordFragment& word, const CArray<const CWhiteSeparator*>& whites) const
{
    const CSRect& kernel = TextKernel.Rect;
    const CSRect& rect = word.Rect();
    if (kernel.HorzInterval().Contains(rect.HorzInterval()))
        return word.OverlapsVertically(kernel, LineHeight) && isPlainTextLike(word, false);

    const auto cutsOff = [&](const CWhiteSeparator* white) { return isBeyondWhiteSeparator(rect, *white, kernel); };
    // The permitted distance shrinks with the word: at a line height of 30, a word whose longer
    // side is 12 gets only 12.
    return kernel.VertInterval().Contains(rect.VertInterval()) && std::ranges::none_of(whites, cutsOff)
        && word.OverlapsHorizontally(kernel, std::min(rect.MaxDimension(), LineHeight))
        && (isPlainTextLike(word, true) || isDropcapLike(word, kernel));
}

// Whether the word continues a line of the kernel.
bool CShadowExpert::hasGoodCorrespondingLine(const CWordFragment& word) const
{
    // Without lines, plain words beside the kernel are refused, and only a dropcap can still join
    // there.
    if (Lines.HorzLineFragments == nullptr)
        return false;
    const CSRect& kernel = TextKernel.Rect;
    // A word 20 high must share about 10 rows with the line when the line height is 30; a taller
    // word needs no more than 15.
    const int minSharedRows = std::min(word.Height(), LineHeight) / 2;
    const auto lines = Filtered(
        Lines.HorzLineFragments->GetHorzStripObjects(word.Top(), word.Bottom()), [&](const CLineFragment* line) {
            return line->IsInverted() == word.IsInverted()
                && kernel.VertInterval().Contains(line->Rect().VertInterval()) && line->OverlapsHorizontally(kernel)
                && line->OverlapsVertically(word.Rect(), -minSharedRows);
        });

    // All lines that share columns with the word are equally near, and nearer than one that only touches it.
    const CLineFragment* nearest = LeastBy(lines,
        [&](const CLineFragment* line) { return std::max(-1, SignedGap(line->Rect(), word.Rect(), AX_Horizontal)); });
    if (nearest == nullptr)
        return false;
    // For a line from 100 to 130 the middle is 115, so the word's top must be from 71 to 114 and
    // its bottom from 116 to 129.
    const int middle = nearest->Rect().CenterY();
    return nearest->Top() - nearest->Height() < word.Top() && word.Top() < middle && middle < word.Bottom()
        && word.Bottom() < nearest->Bottom();
}

bool CShadowExpert::isPlainTextLike(const CWordFragment& word, bool withLine) const
{
    return isBetween(word.Height(), plainTextHeights, LineHeight) && word.TextQuality() >= minPlainTextQuality
        && (!withLine || hasGoodCorrespondingLine(word));
}

bool CShadowExpert::isDropcapLike(const CWordFragment& word, const CSRect& rect) const
{
    // The word must straddle the kernel's left side. At a line height of 30, one that is 80 wide
    // must be 61 to 159 high: the line height sets the lower bound here and the width the upper.
    return isBetween(word.Height(), dropcapProportions, word.Width())
        && isBetween(word.Height(), dropcapHeights, LineHeight) && word.Left() < rect.left && rect.left < word.Right()
        && word.Bottom() < rect.bottom && rect.top < word.Rect().CenterY();
}

} // namespace Paginax
