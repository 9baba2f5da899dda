#include "platform/extraction/page/Rules.h"

#include "platform/extraction/page/ink/RectGrid.h"
#include "platform/objects/blobs/DisjointSets.h"

#include <ranges>

namespace Paginax::Extraction {
namespace {

// Rules are pieced together from runs at least this long, which the strokes of body text are not.
constexpr CPoints minRuleRun = 7_pt;
constexpr double minSpanningRunShare = 0.9;
constexpr double minOwnRunShare = 0.33;
constexpr CPoints maxHairlineWander = 2.5_pt;
constexpr CPoints maxRuleThickness = 4_pt;
// A rule that stands alone is longer than a dash or a letter's stem, in points and in text heights.
constexpr CPoints minHorizontalLength = 16_pt;
constexpr CPoints minVerticalLength = 22_pt;
constexpr double minLengthInTextHeights = 2.5;
constexpr double minElongation = 14;
constexpr int joinedScriptFactor = 3;
// One that hangs on another need only be longer than a letter.
constexpr double minBranchInTextHeights = 2.3;
constexpr double minBranchElongation = 4;
// One pixel across for so many along, beyond which a line is part of a curve.
constexpr double maxSlope = 28;
// Other ink clings to a rule on no more than this share of its length: letters joined by their serifs and the grain
// of a halftone have more. A long rule is a rule even with a line of text sitting on it.
constexpr double maxClutter = 0.22;
constexpr double maxLongRuleClutter = 0.6;
constexpr CPoints longRuleLength = 72_pt;
constexpr CPoints clutterReach = 0.8_pt;
// Breaks of a badly printed rule.
constexpr CPoints maxBreak = 3_pt;
constexpr CPoints maxRaggedStretch = 10_pt;
// Rules meet when they come this close.
constexpr CPoints jointReach = 1_pt;
// A rule lies level when its rectangle is no thicker than this many times its ink, besides the joint reach; a piece
// of one may be thicker by what its slope adds.
constexpr double maxLevelSpread = 1.5;
constexpr CPoints residueReach = 1_pt;
// A letter that touches the end of its underline is fuller than a corner and has more strokes than an arrowhead.
constexpr double maxCornerFill = 0.25;
constexpr double maxArrowheadStrokes = 1.15;

// A bar is a plain rectangle, without holes: a dark field with stars or light letters in it is a picture or a ground.
// Unless it stands on an axis, it is too long to be a letter's stem or a dash.
constexpr double minBarFill = 0.93;
constexpr CPoints minFreeBarWidth = 40_pt;
constexpr CPoints minFreeBarHeight = 100_pt;

// Straight strokes in a drawing that is mostly something else belong to the drawing, unless they are long.
constexpr double minRulesShareOfDrawing = 0.2;
constexpr CPoints minDrawingSize = 30_pt;

// The frame of a link is no higher than a line, and lies close around its text.
constexpr CPoints maxLinkHeight = 15_pt;
constexpr CPoints maxLinkWidth = 150_pt;
constexpr CPoints maxLinkPadding = 2.5_pt;

// A piece of a rule, and the blob it was found as.
struct CCandidate : CRule {
    int blob = 0;
    bool isBar = false;
    bool isAccepted = false;
};

CRunImage longRunsOf(const CRunImage& image, const CPrintScale& scale)
{
    return image.Filtered([minRun = scale(minRuleRun)](CRleStroke run) { return run.Length() >= minRun; });
}

// Where one run spans a whole piece, its much shorter runs are the feet of letters or the ends of curves.
CRunImage straightRunsOf(const CRunImage& image, const CPrintScale& scale)
{
    const CBlobs pieces(longRunsOf(image, scale));
    return pieces.Runs().Filtered([&](const CRleStroke& run) {
        const CBlob& piece = pieces[pieces.IndexOf(run)];
        const int longest = piece.statistics.longestHorizontalRun;
        return longest < piece.Width() * minSpanningRunShare || run.Length() >= longest * minOwnRunShare;
    });
}

// A scanned hairline wanders by a pixel, and has no long runs of its own.
CRunImage wanderingRunsOf(const CRunImage& image, const CPrintScale& scale)
{
    const CBlobs lines(image & longRunsOf(image.DilatedVertically(1), scale));
    return lines.Select([&](int index) {
        return lines[index].Width() >= scale(minRuleRun) && lines[index].Height() <= scale(maxHairlineWander);
    });
}

class CRulesFinder {
public:
    CRulesFinder(const CRunImage& graphics, const CPrintScale& scale, bool isScriptJoined);

    CRules Find();

private:
    const CRunImage& graphics;
    const CPrintScale scale;
    const bool isScriptJoined;
    CBlobs solids;
    CBlobs horizontalPieces;
    // Of the transposed image.
    CBlobs verticalPieces;
    std::vector<CCandidate> candidates;

    void addPieces(const CRunImage& rest, const CBlobs& pieces, TAxis axis);
    void addBars();
    CRectGrid gridOfCandidates() const;
    bool areContinuous(const CRule& first, const CRule& second) const;
    bool standsAlone(const CCandidate& candidate) const;
    bool hangsOnAccepted(const CCandidate& candidate, const CRectGrid& grid) const;
    void rejectPartsOfDrawings();
    bool isRoundedBox(std::span<const int> members) const;
    std::vector<CRule> joinAccepted(const CRectGrid& grid) const;
    void absorbStreaks(std::vector<CRule>& rules) const;
    CRunImage acceptedPixels() const;
};

CRulesFinder::CRulesFinder(const CRunImage& graphics, const CPrintScale& scale, bool isScriptJoined)
    : graphics(graphics)
    , scale(scale)
    , isScriptJoined(isScriptJoined)
    , solids(SolidParts(graphics, scale))
{
}

CRules CRulesFinder::Find()
{
    // The margin takes the ragged rim of a solid along.
    const CRunImage thin = graphics - solids.Runs().Dilated(1);
    const CRunImage horizontal = straightRunsOf(thin, scale);
    const CRunImage vertical = straightRunsOf(thin.Transposed(), scale);
    const CRunImage rest = thin - horizontal - vertical.Transposed();
    const CRunImage transposedRest = rest.Transposed();
    horizontalPieces = CBlobs(horizontal | wanderingRunsOf(rest, scale));
    verticalPieces = CBlobs(vertical | wanderingRunsOf(transposedRest, scale));
    addPieces(rest, horizontalPieces, AX_Horizontal);
    addPieces(transposedRest, verticalPieces, AX_Vertical);
    addBars();

    const CRectGrid grid = gridOfCandidates();
    for (CCandidate& candidate : candidates)
        candidate.isAccepted = standsAlone(candidate);
    for (bool hasGrown = true; std::exchange(hasGrown, false);) {
        for (CCandidate& candidate : candidates) {
            if (!candidate.isAccepted && hangsOnAccepted(candidate, grid))
                hasGrown = candidate.isAccepted = true;
        }
    }
    rejectPartsOfDrawings();
    std::vector<CRule> rules = joinAccepted(grid);
    absorbStreaks(rules);
    return { std::move(rules), acceptedPixels() };
}

// The pieces run horizontally in their image, and along the axis on the page. `rest` is the ink that is not straight.
void CRulesFinder::addPieces(const CRunImage& rest, const CBlobs& pieces, TAxis axis)
{
    const int reach = scale(clutterReach);
    for (int index = 0; index < pieces.Count(); ++index) {
        const CBlob& piece = pieces[index];
        const CRule rule{ axis == AX_Horizontal ? piece : piece.Transposed(), axis };
        if (piece.Height() > rule.Thickness() * maxLevelSpread + scale(jointReach) + rule.Length() / maxSlope)
            continue;
        // The first pixel beside a rule is its own ragged edge.
        const CRect edges = piece.rect.Inflated(0, 1);
        const auto clinging = static_cast<double>(
            rest.BlackIn(edges.OuterStrip(SD_Top, reach)) + rest.BlackIn(edges.OuterStrip(SD_Bottom, reach)));
        const double clutter = clinging / (reach * rule.Length());
        if (clutter <= (rule.Length() >= scale(longRuleLength) ? maxLongRuleClutter : maxClutter))
            candidates.push_back({ rule, index });
    }
}

// What touches the page's edge is a border of the scan.
void CRulesFinder::addBars()
{
    for (int index = 0; index < solids.Count(); ++index) {
        const CBlob& solid = solids[index];
        const CRule bar{ solid, solid.Width() >= solid.Height() ? AX_Horizontal : AX_Vertical };
        const bool isSlantedRule = bar.Thickness() <= 2 * scale(maxRuleThickness)
            && solid.rect.MinDimension() <= bar.Thickness() + bar.Length() / maxSlope;
        const bool isPlain = solid.Fill() >= minBarFill && solid.statistics.holes == 0;
        if ((isPlain || isSlantedRule) && graphics.Rect().Inflated(-1).Contains(solid.rect))
            candidates.push_back({ bar, index, true });
    }
}

CRectGrid CRulesFinder::gridOfCandidates() const
{
    std::vector<CRect> rects;
    for (const CCandidate& candidate : candidates)
        rects.push_back(candidate.rect);
    return { std::move(rects), scale(minDrawingSize) };
}

// They lie in line, with a short break between them, or with ink too ragged to be a piece itself.
bool CRulesFinder::areContinuous(const CRule& first, const CRule& second) const
{
    const TAxis axis = first.axis;
    const TAxis across = CrossAxis(axis);
    const double thicker = std::max(first.Thickness(), second.Thickness());
    if (second.axis != axis || SignedOverlap(first.rect, second.rect, across) < 0
        || Overlap(first.rect, second.rect, axis) > scale(minRuleRun)
        || std::abs(first.Thickness() - second.Thickness()) > std::max<double>(scale(jointReach), thicker / 2))
        return false;
    const int gap = Gap(first.rect, second.rect, axis);
    const int gapStart = std::min(first.rect.End(axis), second.rect.End(axis));
    const CRect between = (first.rect | second.rect).WithInterval(axis, { gapStart, gapStart + gap });
    return gap <= scale(maxBreak) || (gap <= scale(maxRaggedStretch) && graphics.BlackIn(between) >= gap);
}

bool CRulesFinder::standsAlone(const CCandidate& candidate) const
{
    const bool isHorizontal = candidate.axis == AX_Horizontal;
    if (candidate.isBar) {
        // With much ink around it, it is a piece of a picture.
        const CRect around = candidate.rect.Inflated(scale(maxRuleThickness));
        const int64_t inkAround = graphics.BlackIn(around) - candidate.Pixels();
        return candidate.Length() >= scale(isHorizontal ? minFreeBarWidth : minFreeBarHeight)
            && static_cast<double>(inkAround) <= static_cast<double>(around.Area() - candidate.Pixels()) * maxClutter;
    }
    const int factor = isHorizontal && isScriptJoined ? joinedScriptFactor : 1;
    return candidate.Length() >= factor * scale(isHorizontal ? minHorizontalLength : minVerticalLength)
        && candidate.Length() >= scale.textHeight * minLengthInTextHeights
        && candidate.Length() >= candidate.Thickness() * minElongation;
}

// A bar may stand on any rule. A thin piece continues one, links two, or branches off one.
bool CRulesFinder::hangsOnAccepted(const CCandidate& candidate, const CRectGrid& grid) const
{
    const auto meetsCrossRule = [&](TSide end) {
        bool isMet = false;
        grid.ForEach(candidate.rect.InnerStrip(end, scale(maxRuleThickness)).Inflated(scale(jointReach)),
            [&](int index) { isMet |= candidates[index].isAccepted && candidates[index].axis != candidate.axis; });
        return isMet;
    };
    bool isAttached = false;
    grid.ForEach(candidate.rect.Inflated(scale(maxRaggedStretch)), [&](int index) {
        const CCandidate& other = candidates[index];
        if (!other.isAccepted || other.isBar)
            return;
        isAttached |= candidate.isBar ? candidate.rect.Inflated(scale(jointReach)).Intersects(other.rect)
                                      : areContinuous(candidate, other);
    });
    if (isAttached || candidate.isBar)
        return isAttached;

    const int heldEnds = meetsCrossRule(StartSide(candidate.axis)) + meetsCrossRule(EndSide(candidate.axis));
    return candidate.Length() >= candidate.Thickness() * minBranchElongation
        && (heldEnds == 2 || (heldEnds == 1 && candidate.Length() >= scale.textHeight * minBranchInTextHeights));
}

void CRulesFinder::rejectPartsOfDrawings()
{
    const CBlobs drawings(graphics);
    std::vector<std::vector<int>> members(drawings.Count());
    for (int index = 0; index < std::ssize(candidates); ++index) {
        const CCandidate& candidate = candidates[index];
        const CBlobs& pieces = candidate.isBar ? solids
            : candidate.axis == AX_Horizontal  ? horizontalPieces
                                               : verticalPieces;
        const CRect& rect = pieces[candidate.blob].rect;
        const auto firstRow = pieces.Runs().Row(rect.top, rect.HorzInterval());
        const auto run = std::ranges::find(firstRow, candidate.blob, [&](auto& each) { return pieces.IndexOf(each); });
        const CPoint pixel = CPoint::FromAxis(candidate.isBar ? AX_Horizontal : candidate.axis, run->Start, rect.top);
        if (candidate.isAccepted)
            members[drawings.IndexOf(drawings.Runs().Row(pixel.y, { pixel.x, pixel.x + 1 }).front())].push_back(index);
    }

    for (int drawing = 0; drawing < drawings.Count(); ++drawing) {
        int rulePixels = 0;
        for (const int index : members[drawing])
            rulePixels += candidates[index].Pixels();
        const bool isMostlyDrawn = drawings[drawing].rect.MinDimension() >= scale(minDrawingSize)
            && rulePixels < drawings[drawing].Pixels() * minRulesShareOfDrawing;
        const bool isBox = isRoundedBox(members[drawing]);
        for (const int index : members[drawing]) {
            if (isBox || (isMostlyDrawn && candidates[index].Length() < scale(longRuleLength)))
                candidates[index].isAccepted = false;
        }
    }
}

// Four sides of one outline, no two of which meet.
bool CRulesFinder::isRoundedBox(std::span<const int> members) const
{
    const auto isHorizontal = [&](int index) { return candidates[index].axis == AX_Horizontal; };
    if (members.size() != AllSides.size() || std::ranges::count_if(members, isHorizontal) != 2)
        return false;
    return std::ranges::none_of(members, [&](int first) {
        return std::ranges::any_of(members, [&](int second) {
            return first < second
                && candidates[first].rect.Inflated(scale(maxBreak)).Intersects(candidates[second].rect);
        });
    });
}

std::vector<CRule> CRulesFinder::joinAccepted(const CRectGrid& grid) const
{
    const auto isThinRule = [&](int index) { return candidates[index].isAccepted && !candidates[index].isBar; };
    CDisjointSets chains(static_cast<int>(candidates.size()));
    for (int index = 0; index < std::ssize(candidates); ++index) {
        grid.ForEach(candidates[index].rect.Inflated(scale(maxRaggedStretch)), [&](int other) {
            if (isThinRule(index) && isThinRule(other) && areContinuous(candidates[index], candidates[other]))
                chains.Unite(index, other);
        });
    }

    std::vector<CRule> rules;
    for (const std::vector<int>& chain : chains.Sets()) {
        if (!candidates[chain.front()].isAccepted)
            continue;
        CRule& rule = rules.emplace_back(candidates[chain.front()]);
        for (const int index : chain | std::views::drop(1)) {
            rule.rect |= candidates[index].rect;
            rule.statistics += candidates[index].statistics;
        }
    }
    return rules;
}

// A streak within the thickness of a level rule, parted from it by a paler row, is a piece of that rule.
void CRulesFinder::absorbStreaks(std::vector<CRule>& rules) const
{
    const auto isLevel = [&](const CRule& rule) {
        return rule.rect.Length(CrossAxis(rule.axis)) <= rule.Thickness() * maxLevelSpread + scale(jointReach);
    };
    std::vector<bool> isAbsorbed(rules.size());
    for (size_t outer = 0; outer < rules.size(); ++outer) {
        if (isAbsorbed[outer] || !isLevel(rules[outer]))
            continue;
        for (size_t inner = 0; inner < rules.size(); ++inner) {
            if (inner == outer || isAbsorbed[inner] || rules[inner].axis != rules[outer].axis
                || !rules[outer].rect.Contains(rules[inner].rect))
                continue;
            rules[outer].statistics += rules[inner].statistics;
            isAbsorbed[inner] = true;
        }
    }
    for (size_t index = rules.size(); index-- > 0;) {
        if (isAbsorbed[index])
            rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

CRunImage CRulesFinder::acceptedPixels() const
{
    const auto select = [&](const CBlobs& pieces, auto isOfKind) {
        std::vector<bool> isAccepted(pieces.Count());
        for (const CCandidate& candidate : candidates) {
            if (isOfKind(candidate))
                isAccepted[candidate.blob] = candidate.isAccepted;
        }
        return pieces.Select([&](int index) { return isAccepted[index]; });
    };
    return select(horizontalPieces, [](auto& piece) { return !piece.isBar && piece.axis == AX_Horizontal; })
        | select(verticalPieces, [](auto& piece) { return !piece.isBar && piece.axis == AX_Vertical; }).Transposed()
        | select(solids, [](auto& piece) { return piece.isBar; }).Dilated(1);
}

} // namespace

CRules FindRules(const CRunImage& graphics, const CPrintScale& scale, bool isScriptJoined)
{
    return graphics.IsBlank() ? CRules{ {}, graphics } : CRulesFinder(graphics, scale, isScriptJoined).Find();
}

void DropLinkFrames(CRules& rules, const CRunImage& ink, const CPrintScale& scale)
{
    const CBlobs networks(rules.pixels);
    for (const CBlob& frame : networks.All()) {
        const CRect& rect = frame.rect;
        if (frame.statistics.holes == 0 || rect.Height() > scale(maxLinkHeight) || rect.Width() > scale(maxLinkWidth))
            continue;
        const auto printIn = [&](const CRect& area) {
            return ink.BlackIn(area & ink.Rect()) - rules.pixels.BlackIn(area & ink.Rect());
        };
        const CRect inside = rect.Inflated(-scale(jointReach));
        const bool isTight = !inside.IsEmpty() && printIn(inside.InnerStrip(SD_Left, scale(maxLinkPadding))) > 0
            && printIn(inside.InnerStrip(SD_Right, scale(maxLinkPadding))) > 0;
        const bool standsInLine = printIn(rect.Inflated(scale.textHeight, 0)) > printIn(rect);
        if (isTight && standsInLine)
            std::erase_if(rules.items, [&](const CRule& rule) { return rect.Contains(rule.rect); });
    }
}

CRunImage SolidParts(const CRunImage& image, const CPrintScale& scale)
{
    return image.Opened(scale(maxRuleThickness) / 2);
}

bool IsRuleResidue(const CBlob& blob, const CRule& rule, const CPrintScale& scale)
{
    const CRect margin = rule.rect.Inflated(scale(residueReach)).InflatedAlong(rule.axis, scale(minRuleRun));
    const bool isSliver = blob.rect.Length(CrossAxis(rule.axis)) <= rule.Thickness() + scale(residueReach);
    const bool isStub = rule.rect.Inflated(1).Intersects(blob.rect) && blob.rect.MaxDimension() < scale.textHeight / 2;
    return isStub || (isSliver && margin.Contains(blob.rect));
}

bool IsRuleEnding(const CBlob& blob, const CRule& rule, const CPrintScale& scale)
{
    const CRect reach = rule.rect.InflatedAlong(rule.axis, 1);
    if (!reach.Intersects(blob.rect) || rule.rect.Interval(rule.axis).Contains(blob.rect.Center(rule.axis)))
        return false;
    const bool isArrowhead = blob.statistics.holes == 0 && blob.StrokesPerRow() < maxArrowheadStrokes
        && 2 * blob.rect.MinDimension() > scale.textHeight;
    return isArrowhead || blob.Fill() < maxCornerFill;
}

} // namespace Paginax::Extraction
