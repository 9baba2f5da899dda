/*
 * Links like marks into chains at even distances and takes each chain that is long enough as a
 * rule. One finder passes over the same members once for each axis: it picks the marks that may be
 * dots, links each to its neighbour, then follows the links in order of position. Dots that went
 * into a rule are flagged, which keeps them out of later chains and of a later pass. What stays
 * unflagged goes back to the caller.
 */
#include "platform/extraction/page/DottedRules.h"

#include "platform/extraction/page/Glyphs.h"
#include "platform/extraction/page/ink/RectGrid.h"

namespace Paginax::Extraction {
namespace {

// An ellipsis and a full stop are four dots.
constexpr int minDotCount = 5;
constexpr CPoints minLength = 14_pt;
constexpr CPoints maxHorizontalGap = 12_pt;
constexpr CPoints maxVerticalGap = 14_pt;
// A mark longer than it is thick counts as a dash only within these sizes, and only if ink fills
// at least 0.6 of its box.
constexpr CPoints maxDashThickness = 2_pt;
constexpr CPoints maxDashLength = 16_pt;
constexpr double minDashFill = 0.6;
// Sizes and gaps of one rule agree to within this share, or two pixels.
constexpr double tolerance = 0.3;
constexpr int pixelTolerance = 2;
// The dots of a column stand clear of any letter, unlike decimal points under one another. In text heights.
constexpr double columnClearance = 0.5;

constexpr int none = -1;

// The two pixels decide for small sizes, the share for larger ones: 2 and 4 are alike, 4 and 7 are
// not (3 against 2.1), 10 and 13 are (3 against 3.9).
bool areAlike(int first, int second)
{
    return std::abs(first - second) <= std::max<double>(pixelTolerance, std::max(first, second) * tolerance);
}

// A "place" is a position in members; rects, isTaken and the links go by it. Only a finished rule
// holds blob numbers.
class CDottedRulesFinder {
public:
    CDottedRulesFinder(std::span<const CBlob> blobs, std::span<const int> members, const CPrintScale& scale);

    void Find(TAxis axis, std::vector<CDottedRule>& rules);
    bool IsTaken(int place) const { return isTaken[place]; }

private:
    const std::span<const CBlob> blobs;
    const std::span<const int> members;
    const CPrintScale scale;
    // Must stay declared after blobs and members, which memberRects() reads while this is being
    // built.
    const CRectGrid rects;
    std::vector<bool> isTaken;

    std::vector<CRect> memberRects() const;
    bool isDot(int place, TAxis axis) const;
    int nextDot(int place, TAxis axis) const;
};

CDottedRulesFinder::CDottedRulesFinder(
    std::span<const CBlob> blobs, std::span<const int> members, const CPrintScale& scale)
    : blobs(blobs)
    , members(members)
    , scale(scale)
    , rects(memberRects(), 2 * scale.textHeight)
    , isTaken(members.size())
{
}

void CDottedRulesFinder::Find(TAxis axis, std::vector<CDottedRule>& rules)
{
    std::vector<int> dots;
    std::vector<int> next(members.size(), none);
    for (int place = 0; place < std::ssize(members); ++place) {
        if (isDot(place, axis)) {
            dots.push_back(place);
            next[place] = nextDot(place, axis);
        }
    }
    std::ranges::stable_sort(dots, {}, [&](int place) { return rects[place].Start(axis); });

    const auto gapAfter = [&](int place) { return Gap(rects[place], rects[next[place]], axis); };
    for (const int first : dots) {
        std::vector<int> chain{ first };
        for (int last = first; !isTaken[last] && next[last] != none && !isTaken[next[last]]; last = next[last]) {
            // Each gap is held against the first one, not the one before, or the gaps could creep
            // wider along the chain.
            if (!areAlike(gapAfter(last), gapAfter(first)))
                break;
            chain.push_back(next[last]);
        }
        const CRect rect = UnionOfRects(chain, [&](int place) { return rects[place]; });
        // A chain that fails here leaves its dots free, so a later dot can still start a chain
        // with another gap.
        if (std::ssize(chain) < minDotCount || rect.Length(axis) < scale(minLength))
            continue;
        // Turns places into blob numbers; the flag has to be set before the place is overwritten.
        for (int& place : chain) {
            isTaken[place] = true;
            place = members[place];
        }
        rules.push_back({ rect, axis, std::move(chain) });
    }
}

std::vector<CRect> CDottedRulesFinder::memberRects() const
{
    std::vector<CRect> result;
    for (const int number : members)
        result.push_back(blobs[number].rect);
    return result;
}

bool CDottedRulesFinder::isDot(int place, TAxis axis) const
{
    const CBlob& blob = blobs[members[place]];
    const int length = blob.rect.Length(axis);
    const int thickness = blob.rect.Length(CrossAxis(axis));
    const bool isDash = length > thickness && thickness <= scale(maxDashThickness) && length <= scale(maxDashLength)
        && blob.Fill() >= minDashFill;
    if (isTaken[place] || !(isDash || (areAlike(length, thickness) && IsMark(blob, scale))))
        return false;
    if (axis == AX_Horizontal)
        return true;
    // A column of ones is no dashed rule.
    if (isDash && length > scale.textHeight / 2 && thickness * 6 > length)
        return false;
    bool isClear = true;
    // The box grows only sideways, as the dots above and below are wanted. Neighbours already in a
    // rule do not block.
    rects.ForEach(blob.rect.Inflated(static_cast<int>(scale.textHeight * columnClearance), 0),
        [&](int other) { isClear &= other == place || isTaken[other]; });
    return isClear;
}

// The next blob in the dot's way, if that is a dot like it.
int CDottedRulesFinder::nextDot(int place, TAxis axis) const
{
    const CRect& rect = rects[place];
    const TAxis across = CrossAxis(axis);
    int nearest = none;
    rects.ForEach(rect.OuterStrip(EndSide(axis), scale(axis == AX_Horizontal ? maxHorizontalGap : maxVerticalGap)),
        [&](int other) {
            // A frame or a drawing may lie all around.
            if (rects[other].Start(axis) >= rect.End(axis) && !isTaken[other]
                && (nearest == none || rects[other].Start(axis) < rects[nearest].Start(axis)))
                nearest = other;
        });
    // A nearest blob that is no dot ends the chain; the search does not skip over it to a dot
    // beyond.
    if (nearest == none || !isDot(nearest, axis))
        return none;
    const CRect& next = rects[nearest];
    const bool isLike =
        areAlike(next.Length(axis), rect.Length(axis)) && areAlike(next.Length(across), rect.Length(across));
    // The next dot must also share at least half of this one's breadth, which keeps the chain in
    // line.
    return isLike && 2 * Overlap(rect, next, across) >= rect.Length(across) ? nearest : none;
}

} // namespace

std::vector<CDottedRule> TakeDottedRules(
    std::span<const CBlob> blobs, std::vector<int>& members, const CPrintScale& scale)
{
    std::vector<CDottedRule> rules;
    CDottedRulesFinder finder(blobs, members, scale);
    for (const TAxis axis : AllAxes)
        finder.Find(axis, rules);

    // The finder still views members, so the rest is gathered apart and put in place after the
    // last flag is read.
    std::vector<int> rest;
    for (int place = 0; place < std::ssize(members); ++place) {
        if (!finder.IsTaken(place))
            rest.push_back(members[place]);
    }
    members = std::move(rest);
    return rules;
}

} // namespace Paginax::Extraction
