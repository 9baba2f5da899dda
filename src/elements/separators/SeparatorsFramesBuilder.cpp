/*
 * Collects the vertical rules of a block and looks for pairs or groups of them that frame a piece
 * of its text. The rules have to be added first, since Build works on what has been gathered by
 * then and changes nothing in the builder. Build makes simple hypotheses with a loose tolerance,
 * which serve both the extended and the simple frames, while shifted and zigzag frames are paired
 * afresh from rules with no text beyond their outer end. The candidates are checked against the
 * word fragments and then against each other, and the first type with a surviving frame ends the
 * search.
 */
#include "elements/separators/SeparatorsFramesBuilder.h"

#include "elements/separators/SeparatorTools.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/Selection.h"

#include <ranges>

namespace Paginax {
namespace {

// The constructor turns this into a line height of 0. The strips searched for text around an edge
// are then empty, and the ends of two rules have to agree exactly.
constexpr int unknownLineHeight = -1;
// Text runs through an edge when it stands on both sides of it between these distances. In line heights.
constexpr rational maxTextDistanceRatio{ 3, 4 };
// With a line height of 32, text counts from 2 to 24 pixels away from an edge.
constexpr rational minTextDistanceRatio{ 1, 16 };
// However large the text, the ends of two rules may differ by no more than this share of the shorter one.
constexpr rational maxEndsDifference{ 1, 4 };
// The rules of a shifted frame have a column between them. In maximum text distances.
constexpr int minShiftedFrameWidth = 8;
// They run side by side for so many line heights, and so many of their own widths.
constexpr int minShiftedOverlapInLines = 8;
// The widths decide when the narrower rule is wider than two line heights, or when the line height
// is unknown and the other limit is 0.
constexpr int minShiftedOverlapInWidths = 4;

std::pair<CSeparatorVariant, CSeparatorVariant> leftAndRight(
    const CSeparatorVariant& first, const CSeparatorVariant& second)
{
    // With equal centres the given order stays.
    return second.XCenter() < first.XCenter() ? std::pair(second, first) : std::pair(first, second);
}

bool areApart(const CSeparatorVariant& first, const CSeparatorVariant& second, int minGap)
{
    // The inequality keeps a rule from being paired with itself, since callers search lists that
    // contain the first rule too.
    return first != second && SignedGap(first.GetRect(), second.GetRect(), AX_Horizontal) >= minGap;
}

// Whether the next rule takes over from the given one at its top or bottom: it begins beside that rule, or within the
// tolerance of its end, and runs on beyond.
bool continuesBeyond(const CSeparatorVariant& rule, TSide side, const CSeparatorVariant& next, int tolerance)
{
    // Both ends of the range move outward. For a rule from 100 to 300, the bottom side and a
    // tolerance of 20, the next rule must begin between 120 and 320 and end at 320 or lower. One
    // that begins at 110 starts about level with the given rule and does not continue it.
    const CRect reach = rule.GetRect().CreateRect().Shifted(0, OutwardSign(side) * tolerance);
    const int beginning = next.GetRect().Side(OppositeSide(side));
    return reach.top <= beginning && beginning <= reach.bottom && Inset(reach, side, next.GetRect()) <= 0;
}

// Tries every top with every bottom, both from the last. Each is used once in its role.
template<class Frame, class TryPair>
CArray<Frame> pairSeparators(const CArray<CSeparatorVariant>& tops, CArray<CSeparatorVariant> bottoms, TryPair tryPair)
{
    // The bottoms come by value because those used up are erased. A rule in both lists can still
    // be the top of one frame and the bottom of another. The first match is taken without a look
    // for a better one, so the order of the lists decides the pairs.
    CArray<Frame> frames;
    for (const CSeparatorVariant& top : tops | std::views::reverse) {
        for (int index = SizeOf(bottoms) - 1; index >= 0; --index) {
            if (const std::optional<Frame> frame = tryPair(top, bottoms[index])) {
                frames.push_back(*frame);
                bottoms.erase(bottoms.begin() + index);
                break;
            }
        }
    }
    return frames;
}

// Each frame meets the later ones, from the last, and removes those it beats until it meets one that it loses to.
template<class Frame, class Beats, class LosesTo>
void eliminateFrames(CArray<Frame>& frames, Beats beats, LosesTo losesTo)
{
    // The index moves on only when the frame survives. When it is erased, the next frame slides
    // into its place and has its turn at the same index.
    for (int index = 0; index < SizeOf(frames);) {
        int later = SizeOf(frames) - 1;
        for (; later > index; --later) {
            // Erasing shifts only frames that were met already, so the count down goes on
            // correctly. What a frame has beaten stays removed even if it loses afterwards: with
            // areas 50, 80 and 30, all competing, the first removes the third, then loses to the
            // second, which remains.
            if (beats(frames[index], frames[later]))
                frames.erase(frames.begin() + later);
            else if (losesTo(frames[index], frames[later]))
                break;
        }
        // Only a break leaves the counter above the index, so this means that the frame has lost.
        if (later > index)
            frames.erase(frames.begin() + index);
        else
            ++index;
    }
}

// The largest frame keeps its columns to itself, and must have room for text above and below its central part.
template<class Frame>
CArray<Frame> filterCompoundFrames(CArray<Frame> frames, const CSRect& regionRect)
{
    const auto competes = [](const Frame& frame, const Frame& other) {
        return frame.OverlapsHorizontally(other.Rect());
    };
    // Beating is tested before losing, so any competitor that is not smaller wins. Of two equal
    // frames the later one stays.
    eliminateFrames(
        frames,
        [&](const Frame& frame, const Frame& other) { return competes(frame, other) && other.Area() < frame.Area(); },
        competes);
    // This comes after the contest, so a frame dropped here has already removed its smaller
    // rivals. A central part that just touches the region's top or bottom is dropped too.
    std::erase_if(frames, [&](const Frame& frame) {
        return frame.GetCenterTop() <= regionRect.top || frame.GetCenterBottom() >= regionRect.bottom;
    });
    return frames;
}

// A frame inside another goes; of those that merely overlap, both do.
CArray<CSimpleSeparatorsFrame> filterSimpleFrames(CArray<CSimpleSeparatorsFrame> frames)
{
    // Nested frames have to go first, or the overlap test below would remove the outer frame
    // together with the inner one.
    eliminateFrames(
        frames, [](const auto& frame, const auto& other) { return other.IsInsideRect(frame.Rect()); },
        [](const auto& frame, const auto& other) { return frame.IsInsideRect(other.Rect()); });

    CDynamicBitSet overlapping;
    CArray<CSimpleSeparatorsFrame> kept;
    for (int index = 0; index < SizeOf(frames); ++index) {
        if (overlapping.Has(index))
            continue;
        for (int later = index + 1; later < SizeOf(frames); ++later) {
            // A marked frame is not compared again. If A overlaps B and B overlaps C, but A and C
            // are apart, A and B go and C stays.
            if (!overlapping.Has(later) && frames[index].Overlaps(frames[later]))
                overlapping |= { index, later };
        }
        if (!overlapping.Has(index))
            kept.push_back(frames[index]);
    }
    return kept;
}

// False when there was nothing to hand over.
template<class Frame>
bool handOver(const CArray<Frame>& found, CPointerArray<CSeparatorsFrame>& frames)
{
    // Each frame is copied to the heap with its concrete type, and the caller's array owns the
    // copy.
    for (const Frame& frame : found)
        frames.push_back(std::make_unique<Frame>(frame));
    return !found.empty();
}

} // namespace

// The initialisers depend on the order in which the members are declared: the rectangle is read
// from the stored region, and both distances from the stored line height, which is never -1 as the
// parameter may be. The region is dereferenced here, so it must not be null.
CSeparatorsFramesBuilder::CSeparatorsFramesBuilder(const Image::IRegion* region, const CWordFragments* wordFragments,
    int /*resolution*/, int lineHeight, const CSeparatorsFrameTypes& allowedTypes)
    : region(region)
    , regionRect(this->region->Rect())
    , wordFragments(wordFragments)
    , lineHeight(lineHeight == unknownLineHeight ? 0 : lineHeight)
    , maxTextDistance(maxTextDistanceRatio.RoundedOf(this->lineHeight))
    , minTextDistance(minTextDistanceRatio.RoundedOf(this->lineHeight))
    , allowedTypes(allowedTypes)
{
    VEXO_ASSUME(wordFragments != nullptr);
}

void CSeparatorsFramesBuilder::AddSeparator(const CSeparatorVariant& separator)
{
    // Other rules are dropped silently. Those kept stay in the order of the calls, which matters
    // later because pairs are tried from the last.
    if (SeparatorTools::IsMostlyInsideRegion(separator, region, regionRect) && separator.IsVertical())
        vertSeparators.push_back(separator);
}

int CSeparatorsFramesBuilder::Build(CPointerArray<CSeparatorsFrame>& frames) const
{
    // Clearing at the start leaves the array empty when nothing is found, and lets all frames of
    // one call be of one type.
    frames.clear();
    const CArray<CSimpleSeparatorsFrame> simpleHypotheses = createSimpleFrameHypotheses();
    if (allowedTypes.Has(SFT_Extended) && handOver(createExtendedFrames(simpleHypotheses), frames))
        return SFT_Extended;
    if (allowedTypes.Has(SFT_Shifted) && handOver(createShiftedFrames(), frames))
        return SFT_Shifted;
    if (allowedTypes.Has(SFT_Zigzag) && handOver(createZigzagFrames(), frames))
        return SFT_Zigzag;
    if (allowedTypes.Has(SFT_Simple) && handOver(createSimpleFrames(simpleHypotheses), frames))
        return SFT_Simple;
    return NotFound;
}

int CSeparatorsFramesBuilder::maxSeparatorDistance(TReach reach) const
{
    // With a line height of 32 this gives 64 for the doubled reach, used to form hypotheses, and
    // 32 for the single one, which a final simple frame must meet.
    return reach == R_Doubled ? 2 * lineHeight : lineHeight;
}

int CSeparatorsFramesBuilder::tolerance(
    const CSeparatorVariant& first, const CSeparatorVariant& second, TReach reach) const
{
    // Short rules get less play. With a line height of 32 and the doubled reach, heights of 200
    // and 400 give 50, a quarter of the shorter, while 400 and 500 give 64.
    return std::min(maxSeparatorDistance(reach), maxEndsDifference.TruncOf(std::min(first.Height(), second.Height())));
}

bool CSeparatorsFramesBuilder::hasText(const CSRect& rect) const
{
    // An empty strip holds no text, so a rule that reaches the edge of the block has none beyond
    // it. Words of the worst quality are ignored.
    return !rect.IsEmpty() && wordFragments->AnyRectObject(rect, [](const CWordFragment* word) {
        return word->TextQuality() > WorstQuality;
    });
}

// Between a side of the rectangle and the edge of the block.
bool CSeparatorsFramesBuilder::hasTextBeyond(const CSRect& rect, TSide side) const
{
    return hasText(rect.OuterStrip(side, Inset(regionRect, side, rect)));
}

// The rules that may be the top or the bottom piece of a frame.
CSeparatorsFramesBuilder::CSeparators CSeparatorsFramesBuilder::outerSeparators(TSide side) const
{
    return Filtered(
        vertSeparators, [&](const CSeparatorVariant& separator) { return !hasTextBeyond(separator.GetRect(), side); });
}

// Text that comes no further than the margin from the edge does not count.
bool CSeparatorsFramesBuilder::isEdgeCrossedByText(CInterval extent, int y, int margin) const
{
    // Both sides need text, as an edge with text on one side only is an ordinary border. With
    // distances of 24 and 2, an edge at 500 is checked from 476 to 498 and from 502 to 524.
    return hasText(CSRect::FromIntervals(extent, { y - maxTextDistance, y - margin }))
        && hasText(CSRect::FromIntervals(extent, { y + margin, y + maxTextDistance }));
}

bool CSeparatorsFramesBuilder::isIntersectedWithWordFragments(CInterval extent, int top, int bottom) const
{
    return isEdgeCrossedByText(extent, top, minTextDistance) || isEdgeCrossedByText(extent, bottom, minTextDistance);
}

// Simple frames

bool CSeparatorsFramesBuilder::isPossibleSeparatorsForSimpleFrame(
    const CSeparatorVariant& first, const CSeparatorVariant& second, TReach reach) const
{
    // The worse of the two ends counts. Tops at 100 and 130 with bottoms at 900 and 890 differ by
    // 30, which passes even the single reach at a line height of 32.
    const int endsDifference =
        std::max(std::abs(first.Top() - second.Top()), std::abs(first.Bottom() - second.Bottom()));
    return areApart(first, second, maxTextDistance) && endsDifference <= tolerance(first, second, reach);
}

// The frame of the first separator and the last one that suits it.
std::optional<CSimpleSeparatorsFrame> CSeparatorsFramesBuilder::findSimpleFrameHypothesis(
    const CSeparators& separators) const
{
    // The list must not be empty and is sorted by the left side, so going backwards tries the
    // widest frame first.
    for (const CSeparatorVariant& partner : separators | std::views::reverse) {
        if (!isPossibleSeparatorsForSimpleFrame(separators.front(), partner, R_Doubled))
            continue;
        const auto [left, right] = leftAndRight(separators.front(), partner);
        const CSimpleSeparatorsFrame frame(left, right);
        // Text above or below is required, because a pair with none on either side does not set
        // its content apart from the rest of the block.
        if (!isIntersectedWithWordFragments(frame.Rect().HorzInterval(), frame.Top(), frame.Bottom())
            && (hasTextBeyond(frame.Rect(), SD_Top) || hasTextBeyond(frame.Rect(), SD_Bottom)))
            return frame;
    }
    return std::nullopt;
}

CArray<CSimpleSeparatorsFrame> CSeparatorsFramesBuilder::createSimpleFrameHypotheses() const
{
    CSeparators separators = vertSeparators;
    SortByLeft(separators);
    CArray<CSimpleSeparatorsFrame> hypotheses;
    // Each turn removes at least the first rule, either alone or with its partner, so the loop
    // ends.
    while (!separators.empty()) {
        const std::optional<CSimpleSeparatorsFrame> frame = findSimpleFrameHypothesis(separators);
        if (!frame) {
            separators.erase(separators.begin());
            continue;
        }
        // Rules that would pair with either side are used up as well. Of three like rules well
        // apart, the first takes the third, and the middle one starts no hypothesis of its own.
        hypotheses.push_back(*frame);
        // Each side pairs with the other, so both go too.
        for (const CSeparatorVariant& side : frame->GetSeparators()) {
            std::erase_if(separators, [&](const CSeparatorVariant& other) {
                return isPossibleSeparatorsForSimpleFrame(side, other, R_Doubled);
            });
        }
    }
    return hypotheses;
}

CArray<CSimpleSeparatorsFrame> CSeparatorsFramesBuilder::createSimpleFrames(
    CArray<CSimpleSeparatorsFrame> hypotheses) const
{
    // The hypotheses allow twice this difference. Ends 50 apart at a line height of 32 can serve
    // an extended frame but not a simple one.
    std::erase_if(hypotheses, [&](const CSimpleSeparatorsFrame& frame) {
        return !isPossibleSeparatorsForSimpleFrame(frame.GetLeftSeparator(), frame.GetRightSeparator(), R_Single);
    });
    return filterSimpleFrames(std::move(hypotheses));
}

// Extended frames

bool CSeparatorsFramesBuilder::isPossibleOuterSeparatorForExtendedFrame(
    const CSeparatorVariant& separator, const CSimpleSeparatorsFrame& frame, TSide side) const
{
    const CSeparatorVariant& left = frame.GetLeftSeparator();
    const CSeparatorVariant& right = frame.GetRightSeparator();
    // The tolerance comes from the sides, not from the candidate. For sides 100 to 500 and 110 to
    // 510 and a tolerance of 64, a lower rule must begin between 174 and 564 and end at 574 or
    // below.
    const int endsTolerance = tolerance(left, right, R_Doubled);
    return separator != left && separator != right && frame.ContainsHorizontally(separator.GetRect())
        && continuesBeyond(left, side, separator, endsTolerance)
        && continuesBeyond(right, side, separator, endsTolerance) && !hasTextBeyond(separator.GetRect(), side);
}

// The rule that reaches furthest beyond the top or the bottom, with no text between it and the frame; may be null.
CSeparatorVariant CSeparatorsFramesBuilder::findOuterSeparatorForExtendedFrame(
    const CSimpleSeparatorsFrame& frame, TSide side) const
{
    CSeparators candidates = Filtered(vertSeparators, [&](const CSeparatorVariant& separator) {
        const CSRect& rect = separator.GetRect();
        const TSide inward = OppositeSide(side);
        return isPossibleOuterSeparatorForExtendedFrame(separator, frame, side)
            && !hasText(rect.OuterStrip(inward, GapBeyond(rect, inward, frame.Rect())));
    });
    if (candidates.empty())
        return {};
    // Sorting by the coordinate of that side puts the highest top first and the lowest bottom
    // last.
    SortBySide(candidates, side);
    return side == SD_Top ? candidates.front() : candidates.back();
}

CArray<CExtendedSeparatorsFrame> CSeparatorsFramesBuilder::createExtendedFrames(
    const CArray<CSimpleSeparatorsFrame>& hypotheses) const
{
    CArray<CExtendedSeparatorsFrame> frames;
    for (const CSimpleSeparatorsFrame& frame : hypotheses) {
        const CSeparatorVariant top = findOuterSeparatorForExtendedFrame(frame, SD_Top);
        const CSeparatorVariant bottom = findOuterSeparatorForExtendedFrame(frame, SD_Bottom);
        // Both pieces are needed. A hypothesis with only one is left to the simple frames.
        if (!top.IsNull() && !bottom.IsNull())
            frames.emplace_back(frame.GetLeftSeparator(), frame.GetRightSeparator(), top, bottom);
    }
    return filterCompoundFrames(std::move(frames), regionRect);
}

// Shifted frames

bool CSeparatorsFramesBuilder::isPossibleSeparatorsForShiftedFrame(
    const CSeparatorVariant& top, const CSeparatorVariant& bottom) const
{
    // The smaller shift counts, so the top rule must both begin and end higher. For 100 to 700 and
    // 300 to 1000 it is 200. If the second ended at 650 it would be -50, and the pair would fail.
    const int shift = std::min(bottom.Top() - top.Top(), bottom.Bottom() - top.Bottom());
    const int minOverlap = std::max(
        minShiftedOverlapInLines * lineHeight, minShiftedOverlapInWidths * std::min(top.Width(), bottom.Width()));
    return areApart(top, bottom, minShiftedFrameWidth * maxTextDistance) && shift >= tolerance(top, bottom, R_Doubled)
        && VerticalOverlap(top.GetRect(), bottom.GetRect()) >= minOverlap;
}

CArray<CShiftedSeparatorsFrame> CSeparatorsFramesBuilder::createShiftedFrames() const
{
    const auto tryPair = [&](const auto& top, const auto& bottom) -> std::optional<CShiftedSeparatorsFrame> {
        // This has to precede the constructor, which raises the internal error for an empty
        // central part. The overlap demanded here provides that part.
        if (!isPossibleSeparatorsForShiftedFrame(top, bottom))
            return std::nullopt;
        const auto [left, right] = leftAndRight(top, bottom);
        const CShiftedSeparatorsFrame frame(left, right, top, bottom);
        // Text is tested where the central part begins and ends, over the whole width, since that
        // is where the block would be split across.
        if (isIntersectedWithWordFragments(frame.Rect().HorzInterval(), frame.GetCenterTop(), frame.GetCenterBottom()))
            return std::nullopt;
        return frame;
    };
    return filterCompoundFrames(
        pairSeparators<CShiftedSeparatorsFrame>(outerSeparators(SD_Top), outerSeparators(SD_Bottom), tryPair),
        regionRect);
}

// Zigzag frames

bool CSeparatorsFramesBuilder::isPossibleSeparatorsForZigzagFrame(
    const CSeparatorVariant& top, const CSeparatorVariant& bottom) const
{
    const int maxGap = std::min({ maxSeparatorDistance(R_Doubled), top.Width(), bottom.Width() });
    // Which rule is the upper one is not tested here. The search for the centre settles it, as no
    // rule can continue both in the required directions if they are swapped.
    return top != bottom && VerticalOverlap(top.GetRect(), bottom.GetRect()) == 0
        && SignedGap(top.GetRect(), bottom.GetRect(), AX_Horizontal) < maxGap;
}

bool CSeparatorsFramesBuilder::isPossibleCenterSeparatorForZigzagFrame(
    const CSeparatorVariant& center, const CSeparatorVariant& top, const CSeparatorVariant& bottom) const
{
    const int endsTolerance = tolerance(top, bottom, R_Doubled);
    // The joint lies at the centre rule's end and spans both rules, so text running across the
    // step is noticed. The margin is 0 because here even text close to the joint counts.
    const auto isJointCrossed = [&](const CSeparatorVariant& outer, int y) {
        return isEdgeCrossedByText((outer.GetRect() | center.GetRect()).HorzInterval(), y, 0);
    };
    return center != top && center != bottom && continuesBeyond(top, SD_Bottom, center, endsTolerance)
        && continuesBeyond(bottom, SD_Top, center, endsTolerance) && !isJointCrossed(top, center.Top())
        && !isJointCrossed(bottom, center.Bottom());
}

// The rule that steps furthest aside; may be null.
CSeparatorVariant CSeparatorsFramesBuilder::findCenterSeparatorForZigzagFrame(
    const CSeparatorVariant& top, const CSeparatorVariant& bottom) const
{
    CSeparators candidates = Filtered(vertSeparators,
        [&](const CSeparatorVariant& center) { return isPossibleCenterSeparatorForZigzagFrame(center, top, bottom); });
    if (candidates.empty())
        return {};
    // The summed distance grows towards either side, so only the leftmost and the rightmost
    // candidate are compared. With outer centres at 500 and 504, a centre at 460 scores 84 and one
    // at 530 scores 56, so 460 wins. A tie goes to the left.
    SortByLeft(candidates);
    const auto offset = [&](const CSeparatorVariant& center) {
        return std::abs(center.XCenter() - top.XCenter()) + std::abs(center.XCenter() - bottom.XCenter());
    };
    return offset(candidates.back()) > offset(candidates.front()) ? candidates.back() : candidates.front();
}

CArray<CZigzagSeparatorsFrame> CSeparatorsFramesBuilder::createZigzagFrames() const
{
    const auto tryPair = [&](const auto& top, const auto& bottom) -> std::optional<CZigzagSeparatorsFrame> {
        if (!isPossibleSeparatorsForZigzagFrame(top, bottom))
            return std::nullopt;
        const CSeparatorVariant center = findCenterSeparatorForZigzagFrame(top, bottom);
        if (center.IsNull())
            return std::nullopt;
        // No text test follows, because each candidate for the centre was already tested at its
        // two joints.
        return CZigzagSeparatorsFrame(top, center, bottom);
    };
    return filterCompoundFrames(
        pairSeparators<CZigzagSeparatorsFrame>(outerSeparators(SD_Top), outerSeparators(SD_Bottom), tryPair),
        regionRect);
}

} // namespace Paginax
