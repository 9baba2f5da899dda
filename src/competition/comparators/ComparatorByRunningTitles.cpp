/*
 * Judges the top and bottom running titles of the own reading by what the other reading does with
 * the same places. The general compare picks a test by the model that the other reading holds, and
 * goes down into the parts of a compound page and the header and footer of a multi-column one. A
 * second sum values the titles that lie outside the other's text, by their quality and their
 * distance from the body. Most penalties here count against the other reading and are therefore
 * added; the distance penalty counts against the title and is subtracted. A reading without
 * running titles gets 0.
 */
#include "competition/comparators/ComparatorTools.h"
#include "competition/comparators/Comparators.h"
#include "competition/comparators/RunningTitlesInColumn.h"
#include "models/compound/CompoundPageDocumentModelInstance.h"
#include "models/margin_text/MarginTextDocumentModelInstance.h"
#include "models/multi_column/MultyColumnDocumentModelInstance.h"
#include "models/running_titles/RunningTitlesDocumentModelInstance.h"
#include "models/single_column/SingleColumnDocumentModelInstance.h"
#include "models/transformed/cjk/CjkDocumentModelInstance.h"
#include "toolset/geometry/Rects.h"

namespace Paginax {
namespace {

using CColumn = CTextColumnDocumentModelObject;
using CTitle = CRunningTitleDocumentModelObject;
using CTitled = CRunningTitlesDocumentModelInstance;

// Side titles take no part.
constexpr TSide judgedSides[]{ SD_Top, SD_Bottom };

// Points for every four widths of a strip in the body's width, and for every four of its heights in its depth.
constexpr int stripSizesPerStep = 4;
constexpr int widthStepPoints = 4;
constexpr int depthStepPoints = 8;
constexpr int pointsPerSwallowingColumn = 2;
constexpr int titleInMarginPoints = 10;

// A title that the other reading leaves out
constexpr CInterval recognizedTitlePoints{ -2, 6 };
constexpr CInterval unrecognizedTitlePoints{ -6, 6 };
constexpr int farTitlePenalty = -2;
constexpr int touchingTitlePenalty = 10;

// Chooses the blocks that make up an instance's rectangle. With CB_TextAndTables, a picture or
// another kind of block cannot stretch it.
enum TCountedBlocks { CB_TextAndTables, CB_All };

CSRect calculateInstanceRect(const CDocumentModelInstance& instance, TCountedBlocks counted)
{
    const auto blocks = Filtered(instance.GetLayout()->Leaves(), [&](const auto& block) {
        return counted == CB_All || block->GetFoundBlockType() == FBT_Text || block->GetFoundBlockType() == FBT_Table;
    });
    return UnionOfRects(blocks, &CFoundBlock::GetSurroundingRect);
}

// The other reading has a strip of its own where the titles of that side are. One at the top counts when it reaches
// into the body's rows, one at the bottom when it stays below them.
int calculateInstanceGeometryPenalty(const CTitled& titled, TSide side, const CSRect& strip, const CSRect& body)
{
    const int depth = side == SD_Top ? strip.bottom - body.top : strip.top - body.bottom;
    // This test also comes before the divisions by the strip's width and height, so a strip that
    // meets no title of this side does not reach them.
    if (depth < 0 || !AnyOverlaps(titled.GetRunningTitles(side), strip))
        return 0;
    // For a body 800 wide and a strip 100 wide, 800 / 400 gives 2 steps and 8 points. A depth of
    // 40 with a strip 10 high adds 40 / 40, 1 step and 8 points, 16 in all. The narrower and
    // flatter the strip, the more it yields.
    return widthStepPoints * RoundDivHalfUp(body.Width(), stripSizesPerStep * strip.Width())
        + depthStepPoints * RoundDivHalfUp(depth, stripSizesPerStep * strip.Height());
}

int compareWithColumn(const CTitled& titled, const CColumn& column, const IExtractedObjects& objects)
{
    return SumOf(judgedSides,
        [&](TSide side) { return CompareRunningTitlesWithColumn(titled.GetRunningTitles(side), column, objects); });
}

// Some columns take in the titles of that side, and the rest start level with each other without them.
int calculateUnevenColumnsPenalty(const CTitled& titled, TSide side, const CArray<const CColumn*>& columns)
{
    const auto free = Filtered(
        columns, [&](const CColumn* column) { return !AnyOverlaps(titled.GetRunningTitles(side), column->Rect()); });
    const CSRect bounds = GetBoundingRect(free);
    const int levelCount = CountIf(free, [&](const CColumn* column) {
        const int interline = column->GetInterlineDistance();
        // The distance from one line to the next. Without a known interline distance (-1) the line
        // height stands in for it: a height of 20 gives a step of 40, and with an interline
        // distance of 6 a step of 26.
        const int step = column->GetLineHeight() + (interline != -1 ? interline : column->GetLineHeight());
        return Inset(bounds, side, column->Rect()) < step;
    });
    // Of three columns, one takes in a title and the other two start level: 2 * 2 * 1 = 4 points.
    // The product is 0 when no column takes in a title, and also when all do, since then no free
    // column is left to count.
    return levelCount * pointsPerSwallowingColumn * (SizeOf(columns) - SizeOf(free));
}

int compareRunningTitlesWithColumns(
    const CTitled& titled, const CArray<const CColumn*>& columns, const IExtractedObjects& objects)
{
    return SumOf(columns, [&](const CColumn* column) { return compareWithColumn(titled, *column, objects); })
        + SumOf(judgedSides, [&](TSide side) { return calculateUnevenColumnsPenalty(titled, side, columns); });
}

// Declared ahead because the multi-column and compound overloads call it for their strips and
// parts, which may themselves be of any class handled below.
int compare(const CTitled& titled, const CDocumentModelInstance& other, const IExtractedObjects& objects);

int compare(const CTitled& titled, const CMultyColumnDocumentModelInstance& multi, const IExtractedObjects& objects)
{
    int points = compareRunningTitlesWithColumns(titled, PointersOf(multi.GetColumns()), objects);
    for (const TSide side : judgedSides) {
        // A missing header or footer is a null pointer and adds nothing. One that exists is judged
        // twice, as a reading of its own and by its shape against the bounds of the columns.
        if (const CDocumentModelInstance* strip = side == SD_Top ? multi.GetHeader() : multi.GetFooter())
            points += compare(titled, *strip, objects)
                + calculateInstanceGeometryPenalty(
                    titled, side, calculateInstanceRect(*strip, CB_TextAndTables), GetBoundingRect(multi.GetColumns()));
    }
    return points;
}

int compare(const CTitled& titled, const CCompoundPageDocumentModelInstance& compound, const IExtractedObjects& objects)
{
    int points = SumOf(compound.GetInstances(), [&](const auto& part) { return compare(titled, *part, objects); });
    auto body = Mapped(compound.GetInstances(), [](const auto& part) { return calculateInstanceRect(*part, CB_All); });
    // Parts that overlap a title leave body and become strips, so the bounds taken next cover just
    // the remaining parts. Taking the bounds first would count the strips as body and spoil the
    // depth.
    const auto strips = ExtractIf(body, [&](const CSRect& rect) {
        return AnyOverlaps(titled.GetTopRunningTitles(), rect) || AnyOverlaps(titled.GetBottomRunningTitles(), rect);
    });
    const CSRect bodyRect = GetBoundingRect(body);
    // Every part met a title, so there is no body to measure the strips against.
    if (bodyRect.IsEmpty())
        return points;
    for (const CSRect& strip : strips)
        points += SumOf(
            judgedSides, [&](TSide side) { return calculateInstanceGeometryPenalty(titled, side, strip, bodyRect); });
    return points;
}

bool isSureRunningTitles(const CTitled::CRunningTitles& titles)
{
    // More than one line in any title makes the whole side unsure. An empty list passes here, but
    // the any_of that follows in the caller then finds no title.
    return std::ranges::all_of(titles, [](const auto& title) { return title->GetLines().size() <= 1; });
}

int compare(const CTitled& titled, const CMarginTextDocumentModelInstance& margins)
{
    const auto liesInMargin = [&](const auto& title) {
        return std::ranges::any_of(MarginColumnsOf(margins),
            [&](const CColumn* margin) { return !ItemsInside(LinesOfColumn(*margin), title->Rect()).empty(); });
    };
    const bool hasTitleInMargin = std::ranges::any_of(judgedSides, [&](TSide side) {
        const auto& titles = titled.GetRunningTitles(side);
        return isSureRunningTitles(titles) && std::ranges::any_of(titles, liesInMargin);
    });
    // A flat award: several titles in the margins, or titles on both sides, still give 10 points.
    return hasTitleInMargin ? titleInMarginPoints : 0;
}

// Also looks into a CJK page that is one horizontal area.
const CMarginTextDocumentModelInstance* findMarginTextInstance(const CDocumentModelInstance& instance)
{
    const auto* cjk = FindInstance<CCjkDocumentModelInstance>(instance);
    if (cjk == nullptr)
        return FindInstance<CMarginTextDocumentModelInstance>(instance);
    // With several horizontal areas, or any vertical one, no margin text is reported and the
    // comparison gives 0.
    if (cjk->GetHorzInstances().size() != 1 || !cjk->GetVertInstances().empty())
        return nullptr;
    return FindInstance<CMarginTextDocumentModelInstance>(*cjk->GetHorzInstances().front());
}

int compare(const CTitled& titled, const CDocumentModelInstance& other, const IExtractedObjects& objects)
{
    // The first model found decides and the later ones are not asked. A reading that holds none of
    // them gives 0.
    if (const auto* single = FindInstance<CSingleColumnDocumentModelInstance>(other))
        return compareWithColumn(titled, *single->GetColumn(), objects);
    if (const auto* multi = FindInstance<CMultyColumnDocumentModelInstance>(other))
        return compare(titled, *multi, objects);
    if (const auto* compound = FindInstance<CCompoundPageDocumentModelInstance>(other))
        return compare(titled, *compound, objects);
    const auto* margins = findMarginTextInstance(other);
    return margins != nullptr ? compare(titled, *margins) : 0;
}

int calculateDistancePenalty(const CTitle& title, int distance)
{
    // A title 20 high costs 10 points at a distance of 1 or less, about 4 at a distance of 11, and
    // -2 from 21 on. As the caller subtracts the result, a title far from the body gains 2 points.
    return FallingRamp(distance, 1, title.Height() + 1).ConvertToInt(farTitlePenalty, touchingTitlePenalty);
}

int valueOf(const CTitle& title)
{
    // Recognition quality is preferred where it is defined, and its range bottoms out at -2. A
    // title judged by its general quality alone can lose up to 6.
    if (title.GetRecognitionQuality().IsDefined())
        return title.GetRecognitionQuality().ConvertToInt(recognizedTitlePoints.start, recognizedTitlePoints.end);
    return title.GetQuality().ConvertToInt(unrecognizedTitlePoints.start, unrecognizedTitlePoints.end);
}

int calculateMissingRunningTitlePenalty(const CTitled& titled, const CDocumentModelInstance& other)
{
    const CSRect body = calculateInstanceRect(*titled.GetPage(), CB_All);
    const CSRect otherText = calculateInstanceRect(other, CB_TextAndTables);
    return SumOf(judgedSides, [&](TSide side) {
        const auto& titles = titled.GetRunningTitles(side);
        const int points = SumOf(titles, [&](const auto& title) {
            const bool isLeftOut = GapBeyond(otherText, side, title->Rect()) >= 0;
            // The distance is taken from the own page's body, while being left out is decided by
            // the other's text. The result runs from -16, for a poor unrecognized title that
            // touches the body, to 8, for a good one far from it.
            return isLeftOut ? valueOf(*title) - calculateDistancePenalty(*title, GapBeyond(body, side, title->Rect()))
                             : 0;
        });
        // The mean is over all titles of the side, including those that count 0 because the
        // other's text reaches them: one title worth 8 beside one worth 0 gives 4. The check for
        // an empty side keeps the divisor above zero.
        return titles.empty() ? 0 : RoundDivHalfAway(points, SizeOf(titles));
    });
}

} // namespace

int CDocumentModelInstancesComparatorByRunningTitles::pointsOf(
    const CDocumentModelInstance& own, const CDocumentModelInstance& other) const
{
    const CTitled* titled = FindInstance<CTitled>(own);
    if (titled == nullptr)
        return 0;
    // When the other reading has running titles too, its text is measured on the instance found,
    // not on the reading as passed in. The first sum still gets the reading as passed in.
    const CTitled* rival = FindInstance<CTitled>(other);
    return compare(*titled, other, objects)
        + calculateMissingRunningTitlePenalty(*titled, rival != nullptr ? *rival : other);
}

} // namespace Paginax
