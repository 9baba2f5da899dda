// The passes that let a section take in whole what belongs to it.
#include "models/legacy_compound/sections/SectionsCreator.h"

#include "models/legacy_compound/areas/AreaSeparators.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/Rects.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax::Legacy {
namespace {

// A rule this far beside the area still holds a section together.
constexpr int sideRuleReachInPuncts = 64;

CSInterval calculateSectionVertPossibleIntervalByBlocks(const CSectionWithRxycBlocks& section, const CBlocks& blocks)
{
    return section.Rows() | GetBoundingRect(blocks).VertInterval();
}

// For every row, the number of the components that cover it and do not stick out at the sides.
CArray<int> makeVertHistogram(const CSRect& rect, const CRasterComponents& components)
{
    if (rect.Height() <= 0)
        return {};
    CProfileBuilder builder(rect.VertInterval());
    for (const CRasterComponent* component : components.GetRectObjects(rect)) {
        if (rect.HorzInterval().Contains(component->Rect().HorzInterval()))
            builder.Add(component->Rect().VertInterval());
    }
    return builder.Build();
}

// Moves each border of the section to the longest blank stretch that reaches into its half of the space beside it.
void tryToExpandSectionByGradient(
    CSectionWithRxycBlocks& section, const CSRect& room, const CRasterComponents& components)
{
    const CArray<int> above = makeVertHistogram(room.WithSide(SD_Bottom, section.Top), components);
    CSInterval blank = findMaxZeroesInterval(above, 0, SizeOf(above), false);
    while (!blank.IsEmpty() && blank.end <= SizeOf(above) / 2 + 1)
        blank = findMaxZeroesInterval(above, blank.end + 1, SizeOf(above), false);
    if (!blank.IsEmpty())
        section.Top = room.top + blank.end;

    const CArray<int> below = makeVertHistogram(room.WithSide(SD_Top, section.Bottom), components);
    blank = findMaxZeroesInterval(below, 0, SizeOf(below), true);
    while (!blank.IsEmpty() && blank.start >= SizeOf(below) / 2 - 1)
        blank = findMaxZeroesInterval(below, 0, blank.start - 1, true);
    if (!blank.IsEmpty())
        section.Bottom += blank.start;
}

// How far the section must reach through the top or the bottom for the rules there that pair with one on its border.
int calculateSplittedSeparatorsReach(
    const CDocumentModelContext& context, const CSRect& section, TSide side, int limit, int lineHeight)
{
    const CSRect band = section.OuterStrip(side, 0).WithSide(side, limit);
    const auto bandRegion = context.GetRegion()->Intersected(band);
    const auto sectionRegion = context.GetRegion()->Intersected(section);
    const CSeparators rules = collectSeparators(context.ExtractedObjects(), band, { .horizontal = true });
    CSRect reached = section;
    for (const CSeparatorVariant& rule : rules) {
        const auto isPartner = [&](const CSeparatorVariant& other) {
            return AreRulesOfOneTable(rule, other, lineHeight) && hasIntersection(other, sectionRegion, section);
        };
        if (Inset(band, side, rule.Rect()) >= 0 && Inset(reached, side, rule.Rect()) < 0
            && hasIntersection(rule, bandRegion, band) && std::ranges::any_of(rules, isPartner))
            reached.SetSide(side, rule.Rect().Side(side));
    }
    return reached.Side(side);
}

} // namespace

CSInterval findMaxZeroesInterval(const CArray<int>& profile, int from, int to, bool keepFirst)
{
    CSInterval best;
    if (from >= to)
        return best;
    const auto isZero = [](int count) { return count == 0; };
    for (const CSInterval run : FindRuns(std::span(profile).subspan(from, to - from), from, isZero)) {
        if (run.Length() > best.Length() || (run.Length() == best.Length() && !keepFirst))
            best = run;
    }
    return best;
}

// Where the wishes of two neighbours collide, neither moves.
void CSectionsCreator::expandSections(const CArray<CSInterval>& possibleIntervals)
{
    VEXO_ASSUME(possibleIntervals.size() == sections.size());
    for (int i = 0; i < SizeOf(sections); ++i) {
        const CSInterval wanted = possibleIntervals[i];
        if (wanted.start >= (i == 0 ? rect.top : possibleIntervals[i - 1].end))
            sections[i].Top = wanted.start;
        if (wanted.end <= (i + 1 == SizeOf(sections) ? rect.bottom : possibleIntervals[i + 1].start))
            sections[i].Bottom = wanted.end;
    }
}

CSInterval CSectionsCreator::roomOf(int index, const CSRect& limits) const
{
    return { index == 0 ? limits.Top() : sections[index - 1].Bottom,
        index + 1 == SizeOf(sections) ? limits.Bottom() : sections[index + 1].Top };
}

void CSectionsCreator::expandSectionsByBlocks()
{
    expandSections(Mapped(sections,
        [](const CDraft& section) { return calculateSectionVertPossibleIntervalByBlocks(section, section.Blocks); }));
}

void CSectionsCreator::expandSectionsByIntersectedGarbageBlocks()
{
    expandSections(Mapped(sections, [&](const CDraft& section) {
        return calculateSectionVertPossibleIntervalByBlocks(
            section, fillIntersectedBlocks(area.GetGarbageRxycBlocks(), section.Rows(), area.GetRegion()));
    }));
}

void CSectionsCreator::expandSectionsByStandaloneBlocks()
{
    for (int cut = 1; cut < SizeOf(sections); ++cut)
        tryToExpandSectionsByBlocksBetween(sections[cut - 1], sections[cut]);
}

// What lies wholly in the gap goes to the nearer section.
void CSectionsCreator::tryToExpandSectionsByBlocksBetween(CDraft& upper, CDraft& lower) const
{
    const CSRect gap = rect.WithInterval(AX_Vertical, { upper.Bottom, lower.Top });
    if (gap.IsEmpty())
        return;
    CBlocks blocks = area.Blocks();
    AppendArray(area.GetGarbageRxycBlocks(), blocks);
    const CSRect between =
        GetBoundingRect(ItemsInside(fillIntersectedBlocks(blocks, gap.VertInterval(), area.GetRegion()), gap));
    if (between.IsEmpty())
        return;
    const int fromUpper = Inset(gap, SD_Top, between);
    const int toLower = Inset(gap, SD_Bottom, between);
    VEXO_ASSUME(fromUpper >= 0 && toLower >= 0);
    if (fromUpper < toLower)
        upper.Bottom = between.bottom;
    else
        lower.Top = between.top;
}

void CSectionsCreator::expandSectionsByGradient()
{
    const CSRect& page = context.GetRect();
    for (int i = 0; i < SizeOf(sections); ++i)
        tryToExpandSectionByGradient(
            sections[i], page.WithInterval(AX_Vertical, roomOf(i, page)), objects.GradientComponents());
}

void CSectionsCreator::expandSectionsBySplittedSeparators()
{
    expandSections(Mapped(std::views::iota(0, SizeOf(sections)), [&](int index) {
        return calculateSectionVertPossibleIntervalBySplittedSeparators(sections[index], roomOf(index, rect));
    }));
}

CSInterval CSectionsCreator::calculateSectionVertPossibleIntervalBySplittedSeparators(
    const CDraft& section, CSInterval room) const
{
    const CSRect strip = context.GetRect().WithInterval(AX_Vertical, section.Rows());
    return { calculateSplittedSeparatorsReach(context, strip, SD_Top, room.start, pageLineHeight),
        calculateSplittedSeparatorsReach(context, strip, SD_Bottom, room.end, pageLineHeight) };
}

void CSectionsCreator::expandSectionsByIntersectedSeparators()
{
    expandSections(Mapped(sections,
        [&](const CDraft& section) { return calculateSectionVertPossibleIntervalByIntersectedSeparators(section); }));
}

CSInterval CSectionsCreator::calculateSectionVertPossibleIntervalByIntersectedSeparators(const CDraft& section) const
{
    const int reach = FromPunctsToPixels(sideRuleReachInPuncts, objects.Resolution()) + 1;
    const CSRect strip =
        CSRect::FromIntervals(rect.HorzInterval().Inflated(reach) & context.GetRect().HorzInterval(), section.Rows());
    const auto region = context.GetRegion()->Intersected(strip);
    CInterval rows = section.Rows();
    for (const CSeparatorVariant& rule : collectSeparators(objects, strip, { .horizontal = true, .vertical = true })) {
        if (!hasIntersection(rule, region, strip))
            continue;
        if (rule.Top() >= rect.top)
            rows.start = std::min(rows.start, rule.Top());
        if (rule.Bottom() <= rect.bottom)
            rows.end = std::max(rows.end, rule.Bottom());
    }
    return CSInterval(rows);
}

} // namespace Paginax::Legacy
