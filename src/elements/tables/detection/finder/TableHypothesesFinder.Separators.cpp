// The sources that look at rules: frames, crossings and parallels. Their line height is 0 when there is no text.
#include "elements/tables/detection/finder/TableHypothesesFinder.h"
#include "elements/separators/SeparatorsConglomerate.h"
#include "elements/tables/detection/finder/RectCorrection.h"
#include "toolset/geometry/Rects.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Paginax {
namespace {

// A side of a frame meets two others; a plain box has so many rules in each direction.
constexpr int frameRulesCount = 2;
// Rules that meet within this share of their lengths from their ends make a corner, not a crossing.
constexpr rational cornerShare{ 1, 8 };
// Two parallel rules may as well enclose a heading.
constexpr int minParallelRulesCount = 3;
// The space between close rules. In line heights.
constexpr int maxCloseRulesGap = 6;
// A rule so long that cuts through parallel ones makes a grid of them. In line heights.
constexpr int minCuttingHorzRuleLength = 4;
constexpr int minCuttingVertRuleLength = 3;
// The margins that a hypothesis may take around its rules. In line heights.
constexpr rational crossingRulesMargin{ 1, 3 };
constexpr rational parallelRulesMargin{ 1, 2 };

// Empty both for a rule that is not dotted and for a dotted one whose period comes back as -1, so
// callers fall back on a length taken from the line height in either case.
std::optional<int> dotPeriodOf(const CSeparatorVariant& rule)
{
    const int period = rule.IsDottedSeparator() ? rule.GetDottedSeparator()->CalculateDotPeriod() : -1;
    return period == -1 ? std::nullopt : std::optional(period);
}

// How far a rule may fall short of one that it crosses, and how far its pieces may stand out of line.
int crossingReach(int lineHeight)
{
    // With a line height of 48 this gives 12, and collinearTolerance gives 3. Without text both
    // are 0.
    return RoundDivHalfUp(lineHeight, 4);
}

int collinearTolerance(int lineHeight)
{
    return RoundDivHalfUp(lineHeight, 16);
}

// The corners of frames are often broken, so their rules reach twice as far.
void addFrameRule(const CSeparatorVariant& rule, int lineHeight, CSeparatorsConglomerate& conglomerate)
{
    // With a line height of 48 a solid rule reaches 24 and its pieces may be 6 out of line,
    // against 12 and 3 for crossings. A dotted rule with a period of 10 reaches 5, whatever the
    // line height.
    conglomerate.AddSeparator(
        rule, RoundDivHalfUp(dotPeriodOf(rule).value_or(lineHeight), 2), RoundDivHalfUp(lineHeight, 8));
}

// The pieces of a parallel rule are joined across the gaps between a table's columns.
void addParallelRule(const CSeparatorVariant& rule, int lineHeight, CSeparatorsConglomerate& conglomerate)
{
    // With a line height of 48 a solid rule reaches 96, and a dotted one with a period of 10
    // reaches 20. Only the reach is this generous: pieces must be as well in line as for
    // crossings.
    conglomerate.AddSeparator(rule, 2 * dotPeriodOf(rule).value_or(lineHeight), collinearTolerance(lineHeight));
}

CArray<CSRect> rectsOfRules(const CSeparatorsConglomerate& conglomerate, TAxis axis, const auto& indexes)
{
    CArray<CSRect> rects;
    for (const int index : indexes)
        rects.push_back(conglomerate.GetSeparator(axis, index)->Rect());
    return rects;
}

// The rectangle at place i belongs to separator i of that direction. CParallelRules depends on
// this when it uses one index for both its own rectangles and the conglomerate.
CArray<CSRect> rectsOfRules(const CSeparatorsConglomerate& conglomerate, TAxis axis)
{
    return rectsOfRules(conglomerate, axis, std::views::iota(0, conglomerate.GetSeparatorsCount(axis)));
}

CSRect calculateSeparatorsRect(const CSeparatorsConglomerate& conglomerate, TAxis axis)
{
    return GetBoundingRect(rectsOfRules(conglomerate, axis));
}

// Both corrections start from the same rectangle and their results are united, so neither
// direction works on what the other has changed, and the larger result wins on each side.
CSRect correctRectByGroup(const CSRect& rect, const CSeparatorsConglomerate& group)
{
    return correctRectBySeparators(rect, rectsOfRules(group, AX_Horizontal), AX_Horizontal)
        | correctRectBySeparators(rect, rectsOfRules(group, AX_Vertical), AX_Vertical);
}

// The widest frame that has the two horizontal rules among its rungs. Its rungs are added to the used ones.
CSRect takeFrame(const CSeparatorsConglomerate& group, int upper, int lower, CDynamicBitSet& used)
{
    // If vertical rules 0, 2 and 5 cross both horizontal ones, the sides are 0 and 5. The rungs
    // are then all horizontal rules that cross those two sides, so the frame may reach above the
    // upper rule or below the lower one that it was asked for.
    const CDynamicBitSet sides = group.FindCommonIntersectedVertSeparators(upper, lower);
    // An empty result from either check leaves the used set as it was, so these rules can still be
    // tried in other pairs.
    if (sides.ElementsCount() < frameRulesCount)
        return {};
    const int left = sides.FindFirstElement();
    const int right = sides.FindLastElement();
    const CDynamicBitSet rungs = group.FindCommonIntersectedHorzSeparators(left, right);
    if (rungs.ElementsCount() < frameRulesCount)
        return {};
    // Marked here, before the caller clips the frame to its region: the rungs are spent even if
    // nothing of the frame is left there.
    used |= rungs;
    // The first and last indexes stand for the outermost rules, which needs separators to be
    // numbered from the left and from the top. The outer edges of the rules are taken, so their
    // thickness belongs to the frame.
    return { group.GetVertSeparator(left)->Left(), group.GetHorzSeparator(rungs.FindFirstElement())->Top(),
        group.GetVertSeparator(right)->Right(), group.GetHorzSeparator(rungs.FindLastElement())->Bottom() };
}

// For a rule from 0 to 80 an eighth is 10, so a crossing centred at 40 counts, while one centred
// at 5 is a corner.
bool isCrossedAwayFromEnds(const CSRect& rule, TAxis axis, const CSRect& crossing)
{
    return rule.Interval(axis).Inflated(-cornerShare.TruncOf(rule.Length(axis))).Contains(crossing.Center(axis));
}

// It is enough that one of the two rules is met away from its ends, so a T junction counts. A
// plain box, whose rules meet only at their ends, has no true crossing.
bool hasTrueCrossing(const CSeparatorsConglomerate& group)
{
    for (int i = 0; i < group.GetHorzSeparatorsCount(); ++i) {
        const CSRect& horizontal = group.GetHorzSeparator(i)->Rect();
        for (const CConglomerateSeparator* vertical : group.GetHorzSeparatorIntersections(i)) {
            if (isCrossedAwayFromEnds(horizontal, AX_Horizontal, vertical->Rect())
                || isCrossedAwayFromEnds(vertical->Rect(), AX_Vertical, horizontal))
                return true;
        }
    }
    return false;
}

// The shifts of both ends are added up: 30 at one end and 20 at the other make 50, and so does a
// shift of the whole rule by 25.
int endsDifference(const CSRect& first, const CSRect& second, TAxis axis)
{
    return std::abs(first.Start(axis) - second.Start(axis)) + std::abs(first.End(axis) - second.End(axis));
}

// Gathers the rules of one direction into families with the same two ends.
class CParallelRules {
public:
    // Rules need to agree less closely where there are no white separators: with a line height of
    // 48 their ends may differ by 97 in sum instead of 48. The added 1 leaves some tolerance even
    // when the line height is 0. The conglomerate must be updated before this, since the
    // rectangles are copied here.
    CParallelRules(const CSeparatorsConglomerate& conglomerate, TAxis axis, int lineHeight)
        : conglomerate(conglomerate)
        , axis(axis)
        , lineHeight(lineHeight)
        , endsTolerance(conglomerate.HasNoWhiteSeparators() ? 2 * lineHeight + 1 : lineHeight)
        , rules(rectsOfRules(conglomerate, axis))
    {
    }

    // A strict family has only close rules.
    CDynamicBitSet findCorrelatedParallelSeparators(bool isStrict, int seed) const
    {
        // The family grows in rounds from the seed. Those that join are gathered apart and added
        // only at the end of a round, so every rule in it is tested against the same family and
        // the order of the indexes does not matter.
        CDynamicBitSet family{ seed };
        CSRect familyRect = rules[seed];
        while (true) {
            CDynamicBitSet joining;
            for (int i = 0; i < SizeOf(rules); ++i) {
                if (!family.Has(i) && isCorrelatedSeparator(isStrict, rules[i], familyRect, family))
                    joining.Set(i);
            }
            const CSRect joiningRect = GetBoundingRect(rectsOfRules(conglomerate, axis, joining));
            // The only way out of the loop: when no rule joins, the bounding rectangle of none has
            // to be empty.
            if (joiningRect.IsEmpty())
                return family;
            family |= joining;
            familyRect |= joiningRect;
        }
    }

    // A long rule runs through one of the family, and a line height beyond it.
    bool hasSeparatorsIntersection(const CDynamicBitSet& family) const
    {
        const int minLength = (axis == AX_Vertical ? minCuttingHorzRuleLength : minCuttingVertRuleLength) * lineHeight;
        for (const int member : family) {
            // A thin rule shrunk by a line height turns inside out across its run, so only a
            // crossing that extends beyond both its faces overlaps it. With a line height of 40, a
            // horizontal rule from 100 to 102 down the page becomes 140 to 62: a vertical rule
            // must begin above 62 and end below 140. Along the run, the last line height at each
            // end does not count.
            const CSRect core = rules[member].Inflated(-lineHeight);
            for (const CConglomerateSeparator* crossing : conglomerate.GetIntersections(axis, member)) {
                if (crossing->Rect().Length(CrossAxis(axis)) >= minLength && crossing->Overlaps(core))
                    return true;
            }
        }
        return false;
    }

private:
    // Borrowed, and read by index after construction: it must outlive this object and stay
    // unchanged, or its indexes would no longer fit the copied rectangles.
    const CSeparatorsConglomerate& conglomerate;
    const TAxis axis;
    const int lineHeight;
    const int endsTolerance;
    const CArray<CSRect> rules;

    bool isCorrelatedSeparator(
        bool isStrict, const CSRect& rule, const CSRect& familyRect, const CDynamicBitSet& family) const
    {
        const TAxis across = CrossAxis(axis);
        const int maxGap = maxCloseRulesGap * lineHeight;
        // A test against the whole family before its members are gone through. A distant family
        // asks here only that the rules share some stretch of their direction, however far apart
        // they are.
        const bool isInReach = isStrict
            ? rule.InflatedAlong(axis, endsTolerance).InflatedAlong(across, maxGap).Intersects(familyRect)
            : rule.Interval(axis).Intersects(familyRect.Interval(axis));
        // One and the same member must be both near enough and equal in its ends. As any member
        // will do, the ends may drift from rule to rule, and the last may differ from the seed by
        // more than the tolerance.
        return isInReach && std::any_of(family.begin(), family.end(), [&](int member) {
            return (!isStrict || Gap(rule, rules[member], across) <= maxGap)
                && endsDifference(rule, rules[member], axis) <= endsTolerance;
        });
    }
};

bool haveCommonKind(const CConglomerateSeparator& first, const CConglomerateSeparator& second)
{
    // Joined separators may consist of pieces of several types; one type found in both is enough.
    const auto kindOf = &CSeparatorVariant::GetSeparatorType;
    return std::ranges::find_first_of(first.Separators, second.Separators, {}, kindOf, kindOf)
        != first.Separators.end();
}

// The only horizontal rule at the end of a gutter that is no part of a grid.
std::optional<int> findNearHorzSeparatorIndex(CPoint end, const CSeparatorsConglomerate& conglomerate, int lineHeight)
{
    std::optional<int> found;
    for (int i = 0; i < conglomerate.GetHorzSeparatorsCount(); ++i) {
        const CConglomerateSeparator& rule = *conglomerate.GetHorzSeparator(i);
        const auto isOfItsGrid = [&](const CConglomerateSeparator* crossing) {
            return haveCommonKind(rule, *crossing);
        };
        // With a line height of 40, a rule from 100 to 500 across and 200 to 202 down accepts ends
        // between about 140 and 460 across and 160 and 242 down. Rules crossed by one of their own
        // kind are passed over before the count, so they do not make the choice ambiguous.
        if (!rule.Rect().Inflated(-lineHeight, lineHeight).Contains(end)
            || std::ranges::any_of(conglomerate.GetHorzSeparatorIntersections(i), isOfItsGrid))
            continue;
        // With two candidates it is unclear where the gutter ends, so neither is taken.
        if (found)
            return std::nullopt;
        found = i;
    }
    return found;
}

} // namespace

// The sources add to one list, and each asks canCreateTableHypothesis before it proposes anything.
// Once that refuses, the sources later in this order get no turn, so a change of order can change
// which tables are found.
void CTableHypothesesFinder::createTableHypothesesBySeparators(
    const CSeparators& rules, const CSeparators& white, int lineHeight, CTableHypotheses& found) const
{
    createTableHypothesesByFrameSeparators(rules, lineHeight, found);
    // A dotted or gradient line that meets a frame may be no part of it.
    if (!std::ranges::all_of(rules, &CSeparatorVariant::IsBlackSeparator))
        createTableHypothesesByFrameSeparators(
            Filtered(rules, &CSeparatorVariant::IsBlackSeparator), lineHeight, found);
    createTableHypothesesByOrtogonalSeparators(rules, lineHeight, found);
    createTableHypothesesByParallelSeparators(rules, white, lineHeight, found);
}

void CTableHypothesesFinder::createTableHypothesesByFrameSeparators(
    const CSeparators& rules, int lineHeight, CTableHypotheses& found) const
{
    CSeparatorsConglomerate conglomerate;
    for (const CSeparatorVariant& rule : rules)
        addFrameRule(rule, lineHeight, conglomerate);
    conglomerate.Update();
    conglomerate.Filter(frameRulesCount);
    // Each connected group is searched by itself, so the rules of two tables that do not touch are
    // not paired into one frame.
    for (const auto& group : conglomerate.DecomposeIntoConnected()) {
        PollAnalysisCancellation();
        doCreateTableHypothesesByFrameSeparators(*group, found);
    }
}

// The outermost pair of horizontal rules is tried first, and spends all those between.
void CTableHypothesesFinder::doCreateTableHypothesesByFrameSeparators(
    const CSeparatorsConglomerate& group, CTableHypotheses& found) const
{
    const int count = group.GetHorzSeparatorsCount();
    // When only explicit tables are wanted, a box with two rules each way is not enough, but a
    // third rule in either direction is.
    if (onlyExplicitTables && count <= frameRulesCount && group.GetVertSeparatorsCount() <= frameRulesCount)
        return;

    CDynamicBitSet used;
    for (int upper = 0; upper < count; ++upper) {
        if (used.Has(upper))
            continue;
        PollAnalysisCancellation();
        // With five rules, 0 is paired with 4, 3, 2 and 1. If 0 and 4 make a frame with rungs 0, 2
        // and 4, then 2 is skipped, but 0 is still tried with 3 and 1, because the upper rule is
        // checked only before this loop. Rule 1 gets its own turn as the upper one only if it is
        // still unused.
        for (int lower = count - 1; lower > upper && canCreateTableHypothesis(); --lower) {
            if (used.Has(lower))
                continue;
            const CSRect frame = takeFrame(group, upper, lower, used) & regionRect;
            if (!frame.IsEmpty())
                createTableHypothesis(correctRectByGroup(frame, group), THT_FrameSeparators, found);
        }
    }
}

void CTableHypothesesFinder::createTableHypothesesByOrtogonalSeparators(
    const CSeparators& rules, int lineHeight, CTableHypotheses& found) const
{
    CSeparatorsConglomerate conglomerate;
    for (const CSeparatorVariant& rule : rules) {
        // A dotted rule may fall short by its own period, a solid one by a quarter of a line
        // height.
        conglomerate.AddSeparator(
            rule, dotPeriodOf(rule).value_or(crossingReach(lineHeight)), collinearTolerance(lineHeight));
    }
    conglomerate.Update();
    for (const auto& group : conglomerate.DecomposeIntoConnected()) {
        PollAnalysisCancellation();
        doCreateTableHypothesesByOrtogonalSeparators(*group, lineHeight, found);
    }
}

// A connected group gives at most one hypothesis, around all its rules in both directions. It is
// clipped to the region before it is fitted to the rules and then, with a margin of a third of a
// line height, to the words.
void CTableHypothesesFinder::doCreateTableHypothesesByOrtogonalSeparators(
    const CSeparatorsConglomerate& group, int lineHeight, CTableHypotheses& found) const
{
    if (!canCreateTableHypothesis() || !hasTrueCrossing(group))
        return;
    const CSRect bounds = calculateSeparatorsRect(group, AX_Horizontal) | calculateSeparatorsRect(group, AX_Vertical);
    const CSRect ruled = correctRectByGroup(bounds & regionRect, group);
    createTableHypothesis(
        correctRectByWords(ruled, crossingRulesMargin.TruncOf(lineHeight)), THT_OrtogonalSeparators, found);
}

void CTableHypothesesFinder::createTableHypothesesByParallelSeparators(
    const CSeparators& rules, const CSeparators& white, int lineHeight, CTableHypotheses& found) const
{
    for (const TAxis axis : AllAxes)
        doCreateTableHypothesesByParallelSeparators(rules, lineHeight, axis, found);
    // This overload takes the white separators first and the rules second. Both have the same
    // type, so the compiler would not notice a swap.
    if (!onlyExplicitTables)
        doCreateTableHypothesesByParallelSeparators(white, rules, lineHeight, found);
}

void CTableHypothesesFinder::doCreateTableHypothesesByParallelSeparators(
    const CSeparators& rules, int lineHeight, TAxis axis, CTableHypotheses& found) const
{
    CSeparatorsConglomerate conglomerate;
    for (const CSeparatorVariant& rule : rules) {
        // Rules across the axis are kept as well, with the tighter reach, because
        // hasSeparatorsIntersection needs them to recognise a grid. Dotted rules are joined by
        // their period in either direction.
        if (rule.Axis() == axis || dotPeriodOf(rule))
            addParallelRule(rule, lineHeight, conglomerate);
        else
            conglomerate.AddSeparator(rule, crossingReach(lineHeight), collinearTolerance(lineHeight));
    }
    conglomerate.Update();

    const CParallelRules parallels(conglomerate, axis, lineHeight);
    // Shared by both passes: a rule spent in a close family does not start a distant one, though
    // it can still be drawn into one that starts from another rule.
    CDynamicBitSet used;
    const auto proposeFamilies = [&](TTableHypothesisType type) {
        for (int i = 0; i < conglomerate.GetSeparatorsCount(axis) && canCreateTableHypothesis(); ++i) {
            if (used.Has(i))
                continue;
            PollAnalysisCancellation();
            const auto family = parallels.findCorrelatedParallelSeparators(type == THT_CloseParallelSeparators, i);
            // A family that is too small is not marked as used, so its rules can still start a
            // distant family in the second pass.
            if (family.ElementsCount() < minParallelRulesCount)
                continue;
            // Marked before the test for crossings, so that a family rejected as a grid is not
            // built again from its other members.
            used |= family;
            if (parallels.hasSeparatorsIntersection(family))
                continue;
            const CArray<CSRect> members = rectsOfRules(conglomerate, axis, family);
            const CSRect ruled = correctRectBySeparators(GetBoundingRect(members) & regionRect, members, axis);
            createTableHypothesis(correctRectByWords(ruled, parallelRulesMargin.TruncOf(lineHeight)), type, found);
        }
    };
    proposeFamilies(THT_CloseParallelSeparators);
    // Close families come first so that they claim their rules before the looser test sees them.
    // Where there are white separators, rules far apart need the evidence of a gutter, which the
    // other overload looks for.
    if (conglomerate.HasNoWhiteSeparators())
        proposeFamilies(THT_DistantParallelSeparators);
}

// Two rules are enough where a gutter runs from one to the other.
void CTableHypothesesFinder::doCreateTableHypothesesByParallelSeparators(
    const CSeparators& white, const CSeparators& rules, int lineHeight, CTableHypotheses& found) const
{
    CSeparatorsConglomerate conglomerate;
    // Vertical rules are added too: findNearHorzSeparatorIndex needs the crossings to leave out
    // rules that belong to a grid.
    for (const CSeparatorVariant& rule : rules)
        addParallelRule(rule, lineHeight, conglomerate);
    conglomerate.Update();

    for (const CSeparatorVariant& gutter : white) {
        if (!canCreateTableHypothesis() || !gutter.IsVertical())
            continue;
        PollAnalysisCancellation();
        const auto upper = findNearHorzSeparatorIndex({ gutter.XCenter(), gutter.Top() }, conglomerate, lineHeight);
        const auto lower = findNearHorzSeparatorIndex({ gutter.XCenter(), gutter.Bottom() }, conglomerate, lineHeight);
        if (!upper || !lower)
            continue;
        const CSRect& top = conglomerate.GetHorzSeparator(*upper)->Rect();
        const CSRect& bottom = conglomerate.GetHorzSeparator(*lower)->Rect();
        // With a line height of 40, ends that differ by 15 on the left and 20 on the right pass
        // with 35, while 25 and 20 fail with 45. The table spans both rules, including their
        // thickness.
        if (endsDifference(top, bottom, AX_Horizontal) <= lineHeight)
            createTableHypothesis(top | bottom, THT_DistantParallelSeparators, found);
    }
}

} // namespace Paginax
