// The passes that rate the cuts, and join sections across those that do not hold.
#include "models/legacy_compound/sections/SectionsCreator.h"

#include "models/legacy_compound/quality/SplitMeasures.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/base/Sort.h>

namespace Paginax::Legacy {
namespace {

// A thin section stands on its own the more, the better it reads as a column of text.
constexpr CFuzzyThreshold titleQuality{ CQuality{ 409 }, CQuality{ 819 } };
constexpr CQuality minTitlePenalty{ 614 };

// The blocks that are seen from below, or from above.
CBlocks filterVerticallyCoveredBlocks(CBlocks blocks, bool fromBelow)
{
    SortBy(blocks, [&](const CRxycBlock* block) { return fromBelow ? -block->Bottom() : block->Top(); });
    CBlocks facing;
    for (const CRxycBlock* block : blocks) {
        const auto hides = [&](const CRxycBlock* nearer) {
            return isVerticallyCovered(nearer->Rect(), block->Rect(), fromBelow);
        };
        if (std::ranges::none_of(facing, hides))
            facing.push_back(block);
    }
    return facing;
}

CPartOutline outlineOf(const CSectionWithRxycBlocks& section, int lineHeight)
{
    return { ObjectsRectsOf(section.Blocks), section.Rows(), lineHeight };
}

// Whether an object covers all the rows of the bridge and some of its columns.
bool spans(const CSRect& object, const CSRect& bridge)
{
    return !bridge.IsEmpty() && object.VertInterval().Contains(bridge.VertInterval())
        && object.HorzInterval().Intersects(bridge.HorzInterval());
}

} // namespace

void CSectionsCreator::mergeAt(int cut)
{
    CDraft& upper = At(sections, cut - 1);
    upper.Bottom = At(sections, cut).Bottom;
    AppendArray(sections[cut].Blocks, upper.Blocks);
    sections.erase(sections.begin() + cut);
}

void CSectionsCreator::mergeFromBottom(const std::function<bool(const CDraft&, const CDraft&)>& shouldMerge)
{
    for (int cut = SizeOf(sections) - 1; cut > 0; --cut) {
        if (shouldMerge(sections[cut - 1], sections[cut]))
            mergeAt(cut);
    }
}

void CSectionsCreator::mergeSectionsBySplitQuality(CQuality minSplitQuality)
{
    // A section that has grown is held against its upper neighbour again.
    for (int cut = 1; cut < SizeOf(sections);)
        cut = tryToMergeSectionsBySplitQuality(cut, minSplitQuality) ? std::max(1, cut - 1) : cut + 1;
}

bool CSectionsCreator::tryToMergeSectionsBySplitQuality(int cut, CQuality minSplitQuality)
{
    sections[cut].TopSplitQuality = calculateSectionSplitQuality(sections[cut - 1], sections[cut]);
    if (sections[cut].TopSplitQuality >= minSplitQuality)
        return false;
    mergeAt(cut);
    return true;
}

CQuality CSectionsCreator::calculateSectionSplitQuality(const CDraft& upper, const CDraft& lower) const
{
    const auto facingOutline = [&](const CDraft& section, bool fromBelow) {
        return outlineOf(
            section, getLineHeight(filterVerticallyCoveredBlocks(section.Blocks, fromBelow), text.LineHeight));
    };
    return Legacy::calculateSectionSplitQuality(context, facingOutline(upper, true), facingOutline(lower, false),
        calculateSectionsDistancePenaltyEmergency(upper, lower));
}

CQuality CSectionsCreator::calculateSectionsDistancePenaltyEmergency(const CDraft& upper, const CDraft& lower) const
{
    const auto upperRows = calculateSectionUnsureBounds(upper);
    const auto lowerRows = calculateSectionUnsureBounds(lower);
    if (!upperRows || !lowerRows)
        return BestQuality;
    return calculateSectionsDistancePenalty(
        lowerRows->start - upperRows->end, getTextMetrics(upper.Blocks, text), getTextMetrics(lower.Blocks, text));
}

// The rows of the section without its boxes; none when it is all boxes.
std::optional<CSInterval> CSectionsCreator::calculateSectionUnsureBounds(const CDraft& section) const
{
    const auto region = context.GetRegion()->Intersected(context.GetRect().WithInterval(AX_Vertical, section.Rows()));
    const auto [boxes, others] = filterSeparatorsBoxesBlocks(section.Blocks, region);
    if (boxes.empty())
        return section.Rows();
    if (others.empty())
        return std::nullopt;
    const CSRect unboxed = GetBoundingRect(others);
    return CSInterval(std::max(unboxed.Top(), section.Top), std::min(unboxed.Bottom(), section.Bottom));
}

void CSectionsCreator::mergeTitleSections(CQuality minSplitQuality)
{
    const auto penalties =
        Mapped(sections, [&](const CDraft& section) { return calculateTitleSectionPenalty(section); });
    for (int cut = SizeOf(sections) - 1; cut > 0; --cut) {
        const auto breaksCut = [&](CQuality penalty) {
            return penalty.IsDefined() && sections[cut].TopSplitQuality * penalty < minSplitQuality;
        };
        if (breaksCut(penalties[cut - 1]) || breaksCut(penalties[cut]))
            mergeAt(cut);
    }
    if (sections.size() < 2)
        return;
    if (calculateTitleSectionPenalty(sections.front()).IsDefined())
        sections[1].TopSplitQuality *= cutTopOrBottomTitlePenalty;
    if (calculateTitleSectionPenalty(sections.back()).IsDefined())
        sections.back().TopSplitQuality *= cutTopOrBottomTitlePenalty;
}

// Undefined for a section too tall to be a title.
CQuality CSectionsCreator::calculateTitleSectionPenalty(const CDraft& section) const
{
    if (!isPossibleTitle(section.Rows().Length(), getLineHeight(section.Blocks, text.LineHeight)))
        return UndefinedQuality;
    const auto region = area.GetRegion()->Intersected(rect.WithInterval(AX_Vertical, createSection(section)));
    const auto column = holder.generateInstance(region, { DM_SingleColumn }, WorstQuality);
    return titleQuality.Above(column != nullptr ? column->GetEstimatedQuality() : WorstQuality)
        .Softened(minTitlePenalty);
}

void CSectionsCreator::mergeSectionsByGarbageBlocks()
{
    const auto columnsOf = [](const CDraft& section) {
        return GetBoundingRect(ObjectsRectsOf(section.Blocks)).HorzInterval();
    };
    const auto isNear = [&](const CRxycBlock* garbage, const CDraft& section) {
        return AnyOverlaps(section.Blocks, garbage->Rect().Inflated(getLineHeight(section.Blocks, text.LineHeight)));
    };
    mergeFromBottom([&](const CDraft& upper, const CDraft& lower) {
        const CSRect gap = CSRect::FromIntervals(columnsOf(upper) & columnsOf(lower), { upper.Bottom, lower.Top });
        return std::ranges::any_of(area.GetGarbageRxycBlocks(), [&](const CRxycBlock* garbage) {
            return spans(garbage->Rect(), gap) && isNear(garbage, upper) && isNear(garbage, lower);
        });
    });
}

void CSectionsCreator::mergeSectionsByGradient()
{
    mergeFromBottom([&](const CDraft& upperSection, const CDraft& lowerSection) {
        const CPartOutline upper = outlineOf(upperSection, getLineHeight(upperSection.Blocks, text.LineHeight));
        const CPartOutline lower = outlineOf(lowerSection, getLineHeight(lowerSection.Blocks, text.LineHeight));
        const CSRect bridge(std::min(upper.Min(SD_Left), lower.Min(SD_Left)), upper.Rows.end - upper.LineHeight,
            std::max(upper.Max(SD_Right), lower.Max(SD_Right)), lower.Rows.start + lower.LineHeight);
        return std::ranges::any_of(objects.GradientComponents().GetRectObjects(bridge),
            [&](const CRasterComponent* component) { return spans(component->Rect(), bridge); });
    });
}

void CSectionsCreator::mergeSectionsByIntersection()
{
    mergeFromBottom([](const CDraft& upper, const CDraft& lower) { return upper.Bottom >= lower.Top; });
}

} // namespace Paginax::Legacy
