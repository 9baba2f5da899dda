/*
 * Checks how the rules of a page are put together into boxes and into connected grids, mostly on
 * pages drawn rule by rule, at the end on real ones. Small helpers hand the page's separators to a
 * boxes builder or a conglomerate, and the tests compare the rectangles, counts and crossings that
 * come out. Many limits are pinned by two inputs one pixel apart. A conglomerate is filled and
 * updated before it is queried, and decomposing it empties it, so totals are read first. Two tests
 * also count the questions put to the host and refuse at each in turn.
 */
#include "elements/separators/SeparatorsBoxesBuilder.h"
#include "elements/separators/SeparatorsConglomerate.h"
#include "elements/separators/SeparatorsFramesBuilder.h"
#include "support/PatientCallback.h"
#include "support/RealPages.h"
#include "support/TestPage.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <random>

namespace Paginax {
namespace {

using namespace testing;

// White separators are left out, since the builder throws on them. The false also admits
// separators that lie partly outside the region.
CSeparatorsBoxesBuilder builderFor(const IExtractedObjects* objects)
{
    CSeparatorsBoxesBuilder builder(Image::MakeRegion(objects->PageRect()), objects->Resolution());
    builder.AddAllBlackSeparators(false, objects);
    builder.AddAllDottedSeparators(false, objects);
    builder.AddAllGradientSeparators(false, objects);
    return builder;
}

// Horizontal separators come first, vertical ones after them, and white ones are included.
CArray<CSeparatorVariant> allSeparators(const IExtractedObjects* objects)
{
    constexpr CSeparatorKinds allKinds{ true, true, true, true };
    auto separators = FillHorzSeparatorVariants(objects, objects->PageRect(), allKinds);
    std::ranges::copy(
        FillVertSeparatorVariants(objects, objects->PageRect(), allKinds), std::back_inserter(separators));
    return separators;
}

// The tolerance along a separator's direction is the caller's, the one across it is 1. Update then
// does the merging and finds the crossings.
void fill(CSeparatorsConglomerate& conglomerate, const IExtractedObjects* objects, int along)
{
    for (const CSeparatorVariant& separator : allSeparators(objects))
        conglomerate.AddSeparator(separator, along, 1);
    conglomerate.Update();
}

TEST(SeparatorsBoxesBuilder, FindsOnlyTheOuterFrameOfAGrid)
{
    CTestPage page;
    const CSRect grid = page.RuledTable({ 300, 300, 900, 900 }, { .rows = 3, .columns = 3 });

    const auto boxes = builderFor(page.Objects()).Build();
    ASSERT_THAT(boxes, ElementsAre(HasRect(grid)));
    // The borders are equally thick, so the top one tells how far to draw in all four sides.
    EXPECT_EQ(boxes[0].CalculateRectWithoutBorders(), grid.Inflated(-boxes[0].GetTopBorder().Height()));
}

TEST(SeparatorsBoxesBuilder, ClosesGapsUpToTheDistance)
{
    // The top left corner is open by cornerGap on both of its sides, and the bottom side is broken
    // for breakWidth. With 27 and 38 the box is still found; one pixel more in either loses it.
    for (const auto& [cornerGap, breakWidth, count] : { std::tuple(27, 38, 1), { 28, 38, 0 }, { 27, 39, 0 } }) {
        CTestPage page;
        page.Rule({ 102 + cornerGap, 100, 600, 102 });
        page.Rule({ 100, 102 + cornerGap, 102, 500 });
        page.Rule({ 598, 100, 600, 500 });
        page.Rule({ 100, 498, 300, 500 });
        page.Rule({ 300 + breakWidth, 498, 600, 500 });
        EXPECT_THAT(builderFor(page.Objects()).Build(), SizeIs(count)) << cornerGap << " " << breakWidth;
    }
}

// Sides drawn as dashes, among many more rules than are searched at once, each join into one border.
TEST(SeparatorsBoxesBuilder, JoinsDashedSidesAmongManyRules)
{
    CTestPage page;
    // These rules keep clear of the box: the horizontal ones start at y 1500, below it, and the
    // vertical ones stand at x 2000 or more, to its right.
    for (int y = 1500; y < 3000; y += 40) {
        page.Rule({ 200, y, 500, y + 2 });
        page.Rule({ 2000 + y % 200, y - 1300, 2002 + y % 200, y - 1200 });
    }
    const CSRect box{ 300, 300, 1500, 1100 };
    // Dashes of 30 start every 60, so each gap is 30, within the 38 that the builder bridges in a
    // side.
    for (int x = box.left; x < box.right; x += 60) {
        page.Rule({ x, box.top, std::min(x + 30, int{ box.right }), box.top + 2 });
        page.Rule({ x, box.bottom - 2, std::min(x + 30, int{ box.right }), box.bottom });
    }
    for (int y = box.top; y < box.bottom; y += 60) {
        page.Rule({ box.left, y, box.left + 2, std::min(y + 30, int{ box.bottom }) });
        page.Rule({ box.right - 2, y, box.right, std::min(y + 30, int{ box.bottom }) });
    }

    EXPECT_THAT(builderFor(page.Objects()).Build(), ElementsAre(HasRect(box)));
}

TEST(SeparatorsBoxesBuilder, FiltersSmallNestedAdjoiningAndCrossedBoxes)
{
    CTestPage page;
    // 33 by 29 is kept while 32 by 200 is dropped, so length in one direction does not make up for
    // a side that is too short.
    const CSRect smallest = page.Frame({ 100, 100, 133, 129 }, 2);
    const CSRect narrow = page.Frame({ 400, 100, 432, 300 }, 2);
    const CSRect outer = page.Frame({ 100, 500, 900, 1000 });
    const CSRect inner = page.Frame({ 200, 600, 800, 900 });
    const CSRect crossed = page.Frame({ 100, 1200, 900, 1600 });
    // Runs on past the right side of the frame, to 940 where the frame ends at 900. That drops the
    // box until the filter for bad intersections is off.
    page.Rule({ 300, 1400, 940, 1403 });
    // Two boxes of different widths whose sides meet the ends of one rule.
    for (const CSRect& rule : { CSRect(100, 2000, 900, 2003), { 100, 2300, 900, 2303 }, { 110, 2600, 890, 2603 },
             { 100, 2000, 103, 2300 }, { 897, 2000, 900, 2300 }, { 110, 2303, 113, 2603 }, { 887, 2303, 890, 2603 } })
        page.Rule(rule);

    CSeparatorsBoxesBuilder builder = builderFor(page.Objects());
    EXPECT_THAT(
        builder.Build(), UnorderedElementsAre(HasRect(smallest), HasRect(outer), HasRect({ 100, 2000, 900, 2303 })));
    // A filter that is switched off stays off for the later builds, so each step can let in more
    // boxes. Contains allows for others that come in with the expected one.
    builder.ProhibitFilterBySize(true);
    EXPECT_THAT(builder.Build(), Contains(HasRect(narrow)));
    builder.ProhibitFilterByBadSeparatorsIntersection(true);
    EXPECT_THAT(builder.Build(), Contains(HasRect(crossed)));
    builder.ProhibitFilterByIntersection(true);
    EXPECT_THAT(builder.Build(), AllOf(Contains(HasRect(inner)), Contains(HasRect({ 110, 2300, 890, 2603 }))));
}

// Rules crossing in a grid make hypotheses that branch at every side: the host is asked along the whole search.
TEST(SeparatorsBoxesBuilder, AsksTheHostAlongTheSearchAndStopsAtItsFirstRefusal)
{
    CTestPage page;
    page.RuledTable({ 300, 300, 1500, 1100 }, { .rows = 5, .columns = 4 });
    page.Frame({ 300, 1300, 900, 1700 });
    page.Frame({ 400, 1400, 800, 1600 });
    page.Rule({ 200, 1500, 1000, 1503 });
    const CSeparatorsBoxesBuilder builder = builderFor(page.Objects());
    const auto rectsOf = [](const CArray<CSeparatorsBox>& boxes) { return Mapped(boxes, &CSeparatorsBox::Rect); };
    const auto plain = rectsOf(builder.Build());

    // A callback that agrees to everything must not change the result. Its count of questions sets
    // the length of the loop below, and the bound of 40 keeps that loop from passing by hardly
    // running.
    CPatientCallback accepting(INT_MAX);
    {
        const CAnalysisCancellationScope scope(&accepting);
        EXPECT_EQ(rectsOf(builder.Build()), plain);
    }
    EXPECT_GT(accepting.Questions, 40);
    // With patience 3 the fourth question is refused, Build throws and the count stays at 4. A
    // higher count would mean that the search went on after the refusal.
    for (int patience = 0; patience < accepting.Questions; ++patience) {
        CPatientCallback refusing(patience);
        const CAnalysisCancellationScope scope(&refusing);
        EXPECT_THROW(builder.Build(), CAnalysisCancelException) << patience;
        EXPECT_EQ(refusing.Questions, patience + 1);
    }
}

TEST(SeparatorsBoxesBuilder, TakesSeparatorsThatLieHalfInside)
{
    CTestPage page;
    page.Frame({ 100, 100, 500, 500 }, 2);
    // The hole cuts the top side, which is 400 long, from x 200 to holeEnd. A hole to 400 leaves
    // 200, just half, and the box is found; one to 401 leaves 199, so the side is refused and the
    // box is lost. With onlyInside one missing pixel is enough.
    const auto boxesCount = [&](int holeEnd, bool onlyInside) {
        CSeparatorsBoxesBuilder builder(page.Region()->Subtracted(CRect(200, 0, holeEnd, 200)), 300);
        builder.AddAllBlackSeparators(onlyInside, page.Objects());
        return builder.Build().size();
    };
    EXPECT_EQ(boxesCount(400, false), 1);
    EXPECT_EQ(boxesCount(401, false), 0);
    EXPECT_EQ(boxesCount(201, true), 0);
    EXPECT_THROW(builderFor(page.Objects()).AddSeparator(&page.WhiteSeparator({ 600, 0, 650, 500 })), CInternalError);
}

TEST(SeparatorsBoxesBuilder, BuildsFromThreeCornersAndOrdersFromTheWorst)
{
    CTestPage page;
    const CSRect whole = page.Frame({ 100, 100, 500, 500 }, 2);
    // The right side stops at 350 and the bottom one at 1250, so this shape lacks its corner at
    // 1400, 500.
    for (const CSRect& rule :
        { CSRect(1000, 100, 1400, 102), { 1000, 100, 1002, 500 }, { 1398, 100, 1400, 350 }, { 1000, 498, 1250, 500 } })
        page.Rule(rule);

    CSeparatorsBoxesBuilder builder = builderFor(page.Objects());
    EXPECT_THAT(builder.Build(), ElementsAre(HasRect(whole)));
    // The corners builder completes the shape from its other three corners. ElementsAre also
    // checks the order: the incomplete box comes first.
    builder.UseCornersBuilder(true);
    EXPECT_THAT(builder.Build(), ElementsAre(HasRect({ 1000, 100, 1400, 500 }), HasRect(whole)));
}

TEST(SeparatorsBoxesBuilder, GivesASharedSideToTheBetterBoxOfCorners)
{
    CTestPage page;
    const CSRect whole = page.Frame({ 100, 100, 500, 500 }, 2);
    // These rules have no left side of their own. The nearest vertical rule, two pixels away, is
    // the right side of the whole frame, which keeps it.
    for (const CSRect& rule : { CSRect(502, 100, 900, 102), { 898, 100, 900, 350 }, { 502, 498, 750, 500 } })
        page.Rule(rule);

    CSeparatorsBoxesBuilder builder = builderFor(page.Objects());
    builder.UseCornersBuilder(true);
    EXPECT_THAT(builder.Build(), ElementsAre(HasRect(whole)));
}

TEST(SeparatorsConglomerate, FiltersLooseRulesAndFallsIntoGrids)
{
    CTestPage page;
    page.RuledTable({ 300, 300, 900, 900 }, { .rows = 3, .columns = 3 });
    page.Frame({ 300, 1200, 900, 1500 });
    page.Rule({ 100, 1300, 400, 1303 });
    page.WhiteSeparator({ 1500, 300, 1560, 900 });

    CSeparatorsConglomerate all;
    fill(all, page.Objects(), 2);
    EXPECT_FALSE(all.HasNoWhiteSeparators());
    // The one common vertical is the left side of the frame, where the rule at 1300 crosses it.
    // Top and bottom of the frame would share two verticals, and two rules of the table four.
    EXPECT_EQ(all.FindCommonIntersectedVertSeparators(4, 5), CDynamicBitSet({ 1 }));
    all.Filter(2);
    EXPECT_TRUE(all.IsValid());

    // Only the table and the frame are left, so the white separator is gone. So is the rule at
    // 1300: with it the left side of the frame would have three crossings.
    const auto parts = all.DecomposeIntoConnected();
    ASSERT_THAT(parts, SizeIs(2));
    EXPECT_EQ(all.GetHorzSeparatorsCount() + all.GetVertSeparatorsCount(), 0);
    EXPECT_EQ(parts[0]->GetHorzSeparatorsCount() + parts[0]->GetVertSeparatorsCount(), 8);
    EXPECT_EQ(parts[0]->FindCommonIntersectedHorzSeparators(0, 3), CDynamicBitSet({ 0, 1, 2, 3 }));
    EXPECT_EQ(parts[1]->GetVertSeparatorIntersectionsCount(0), 2);
}

// The host is asked once for each rule that looks for partners to merge with, and once more for each horizontal one as
// its crossings are found; a refusal at any question ends the update.
TEST(SeparatorsConglomerate, AsksTheHostForEachRuleAndStopsAtItsFirstRefusal)
{
    CTestPage page;
    page.RuledTable({ 300, 300, 900, 900 }, { .rows = 4, .columns = 3 });
    page.Rule({ 100, 1300, 400, 1303 });
    page.Rule({ 405, 1300, 700, 1303 });
    // The scope is opened before fill, so that the questions asked during Update reach the
    // callback. With nullptr the result is the one without a host.
    const auto update = [&](Folimar::IProcessingCallback* callback) {
        CSeparatorsConglomerate conglomerate;
        const CAnalysisCancellationScope scope(callback);
        fill(conglomerate, page.Objects(), 6);
        int crossings = 0;
        for (int index = 0; index < conglomerate.GetHorzSeparatorsCount(); ++index)
            crossings += conglomerate.GetHorzSeparatorIntersectionsCount(index);
        return std::tuple(conglomerate.GetHorzSeparatorsCount(), conglomerate.GetVertSeparatorsCount(), crossings);
    };
    const auto plain = update(nullptr);
    const auto [horizontal, vertical, crossings] = plain;
    // The table has five horizontal rules, and the two at 1300, 5 apart, join into a sixth under
    // the tolerance of 6.
    ASSERT_EQ(horizontal, 6);
    ASSERT_GT(crossings, 0);

    CPatientCallback accepting(INT_MAX);
    EXPECT_EQ(update(&accepting), plain);
    // With four verticals this is 2 * 6 + 4 = 16. The counts are those after merging, so the
    // absorbed piece adds no question.
    EXPECT_EQ(accepting.Questions, 2 * horizontal + vertical);
    for (int patience = 0; patience < accepting.Questions; ++patience) {
        CPatientCallback refusing(patience);
        EXPECT_THROW(update(&refusing), CAnalysisCancelException) << patience;
        EXPECT_EQ(refusing.Questions, patience + 1);
    }
}

TEST(SeparatorsConglomerate, MergesAndCrossesWithinTheTolerance)
{
    CTestPage page;
    page.Rule({ 100, 300, 400, 302 });
    page.Rule({ 405, 300, 700, 302 });
    page.Rule({ 200, 100, 202, 295 });
    // Both gaps are 5: from 400 to 405 between the horizontal rules, and from 295 to 300 between
    // the vertical one and their top. A gap must be smaller than the tolerance, so 5 changes
    // nothing, while 6 joins the rules and makes the crossing.
    for (const auto& [along, horzCount, crossings] : { std::tuple(5, 2, 0), { 6, 1, 1 } }) {
        CSeparatorsConglomerate conglomerate;
        fill(conglomerate, page.Objects(), along);
        EXPECT_EQ(conglomerate.GetHorzSeparatorsCount(), horzCount);
        EXPECT_THAT(conglomerate.GetVertSeparatorIntersections(0), SizeIs(crossings));
    }
}

// The larger tolerance of a pair decides, also where it is the later separator's, and a merge reaches those that only
// the grown separator meets.
TEST(SeparatorsConglomerate, MergesByTheLargerToleranceOfAPair)
{
    CTestPage page;
    page.Rule({ 100, 300, 700, 302 });
    page.Rule({ 100, 330, 700, 332 });
    page.Rule({ 100, 360, 700, 362 });
    page.Rule({ 100, 900, 700, 902 });
    // The first three rules are 28 apart, as from 302 to 330. At 28 nothing joins; at 29 the
    // second rule brings in the one before and the one after, whose own tolerance is 1, and the
    // rule at 900 stays as the other of the two.
    for (const auto& [acrossOfSecond, horzCount] : { std::tuple(1, 4), { 28, 4 }, { 29, 2 } }) {
        CSeparatorsConglomerate conglomerate;
        const auto separators = FillHorzSeparatorVariants(page.Objects(), page.Objects()->PageRect(), { true });
        ASSERT_THAT(separators, SizeIs(4));
        for (int index = 0; index < 4; ++index)
            conglomerate.AddSeparator(separators[index], 0, index == 1 ? acrossOfSecond : 1);
        conglomerate.Update();
        EXPECT_EQ(conglomerate.GetHorzSeparatorsCount(), horzCount) << acrossOfSecond;
    }
}

// Rules scattered over a page, many more than the crossings search takes at once: the crossings are those of every
// pair, in list order, and each connected part keeps them.
TEST(SeparatorsConglomerate, CrossesAsEveryPairDoesAmongManyRules)
{
    constexpr int along = 6;
    CTestPage page;
    // The seed is fixed, and a remainder is taken because the numbers from a standard distribution
    // depend on the library.
    std::minstd_rand random(7);
    const auto between = [&](int low, int high) { return low + static_cast<int>(random() % (high - low + 1)); };
    for (int index = 0; index < 150; ++index) {
        const int x = between(100, 1900);
        const int y = between(100, 2500);
        const int length = between(10, 400);
        page.Rule(index % 2 == 0 ? CSRect{ x, y, x + length, y + 3 } : CSRect{ x, y, x + 3, y + length });
    }
    // A comb whose teeth all end alike, and rules that just reach them or just miss them at both ends.
    for (int x = 100; x < 1900; x += 25)
        page.Rule({ x, 3000, x + 3, 3200 });
    // Upwards a tooth reaches to 3000 - 6 = 2994, so the rule ending at 2994 is missed and the one
    // ending at 2995 is met. Downwards it reaches to 3206, so the rule starting at 3205 is met and
    // the one at 3206 missed.
    for (const int top : { 3000 - along - 3, 3200 + along - 1 }) {
        page.Rule({ 100, top, 900, top + 3 });
        page.Rule({ 1000, top + 1, 1900, top + 4 });
    }
    // Dashes whose gaps the tolerance bridges, and dashes whose gaps it does not.
    for (int x = 200; x < 1400; x += 15) {
        // The 80 dashes here have gaps of 5 and join into one rule up to 1395. Those of the second
        // row start 16 apart, which makes the gaps 6, equal to the tolerance, and they stay 80.
        page.Rule({ x, 2940, x + 10, 2943 });
        page.Rule({ x + (x - 200) / 15, 2960, x + (x - 200) / 15 + 10, 2963 });
    }
    CSeparatorsConglomerate conglomerate;
    fill(conglomerate, page.Objects(), along);
    CArray<CSRect> horizontals;
    for (int i = 0; i < conglomerate.GetHorzSeparatorsCount(); ++i)
        horizontals.push_back(conglomerate.GetHorzSeparator(i)->Rect());
    EXPECT_THAT(horizontals, Contains(CSRect{ 200, 2940, 1395, 2943 }));
    EXPECT_EQ(std::ranges::count_if(horizontals, [](const CSRect& rect) { return rect.top == 2960; }), 80);

    // States the condition for one pair directly, as the measure for the search: each rule is
    // lengthened by the tolerance at its own two ends, and the rectangles must then overlap by
    // strict comparison.
    const auto cross = [&](const CConglomerateSeparator* horizontal, const CConglomerateSeparator* vertical) {
        const CSRect& h = horizontal->Rect();
        const CSRect& v = vertical->Rect();
        return h.left - along < v.right && v.left < h.right + along && v.top - along < h.bottom
            && h.top < v.bottom + along;
    };
    ASSERT_GT(conglomerate.GetVertSeparatorsCount(), 64);
    int crossingsCount = 0;
    for (int i = 0; i < conglomerate.GetHorzSeparatorsCount(); ++i) {
        CSeparatorsConglomerate::CIntersections expected;
        for (int j = 0; j < conglomerate.GetVertSeparatorsCount(); ++j) {
            if (cross(conglomerate.GetHorzSeparator(i), conglomerate.GetVertSeparator(j)))
                expected.push_back(conglomerate.GetVertSeparator(j));
        }
        // The comparison includes the order, so crossings must be listed as the verticals are
        // numbered.
        EXPECT_EQ(conglomerate.GetHorzSeparatorIntersections(i), expected) << i;
        crossingsCount += SizeOf(expected);
    }
    ASSERT_GT(crossingsCount, 10);

    const int separatorsCount = conglomerate.GetHorzSeparatorsCount() + conglomerate.GetVertSeparatorsCount();
    const auto parts = conglomerate.DecomposeIntoConnected();
    int partsSeparatorsCount = 0;
    int partsCrossingsCount = 0;
    for (const auto& part : parts) {
        EXPECT_TRUE(part->IsValid());
        partsSeparatorsCount += part->GetHorzSeparatorsCount() + part->GetVertSeparatorsCount();
        for (int i = 0; i < part->GetHorzSeparatorsCount(); ++i)
            partsCrossingsCount += part->GetHorzSeparatorIntersectionsCount(i);
    }
    // A rule dropped or held by two parts would change the first sum, a crossing cut between parts
    // the second.
    EXPECT_EQ(partsSeparatorsCount, separatorsCount);
    EXPECT_EQ(partsCrossingsCount, crossingsCount);
    EXPECT_GT(SizeOf(parts), 10);
}

TEST(Separators, AreAssembledOnRealPages)
{
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        // Kept for the whole pass, because objects is a plain pointer obtained from it.
        const auto pageObjects = page.PageObjects();
        const IExtractedObjects* objects = pageObjects->ExtractedObjects();
        // No exact rectangles are expected on real pages, so an area must just be non-empty and
        // lie within the page. An empty list passes too.
        const auto liesOnPage = Truly([&](const auto& area) {
            return !RectOfTested(area).IsEmpty() && CRect(objects->PageRect()).Contains(RectOfTested(area));
        });

        CSeparatorsBoxesBuilder builder = builderFor(objects);
        EXPECT_THAT(builder.Build(), Each(liesOnPage));
        builder.UseCornersBuilder(true);
        EXPECT_THAT(builder.Build(), Each(liesOnPage));

        CSeparatorsConglomerate conglomerate;
        fill(conglomerate, objects, 10);
        for (const auto& part : conglomerate.DecomposeIntoConnected())
            EXPECT_TRUE(part->IsValid());

        // Each type is searched for alone with a fresh builder, so Build returns that type, or -1
        // together with an empty list.
        for (const int type : CSeparatorsFrameTypes::Full()) {
            CSeparatorsFramesBuilder framesBuilder(
                pageObjects->RegionInObjects(), &objects->WordFragments(), objects->Resolution(), 20, { type });
            for (const CSeparatorVariant& separator : allSeparators(objects))
                framesBuilder.AddSeparator(separator);
            CPointerArray<CSeparatorsFrame> frames;
            const int found = framesBuilder.Build(frames);
            EXPECT_EQ(found, frames.empty() ? -1 : type);
            EXPECT_THAT(frames, Each(liesOnPage));
        }
    }
}

} // namespace
} // namespace Paginax
