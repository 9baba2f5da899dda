/*
 * Checks how a page is split into a requested number of columns plus regions set apart from them.
 * Most tests draw a page, run it through divide and compare the result with the rectangles drawn;
 * divide also checks the words, so a successful call tests more than its caller states. Tests that
 * need their own region or expect cancellation build the finder directly. The cache and the
 * cancellation callback are installed by scope objects, which must be alive while the finder runs.
 */
#include "elements/division/MultyColumnStructureFinder.h"

#include "elements/division/bounds/IntercolumnBoundCreator.h"
#include "support/PatientCallback.h"
#include "support/RealPages.h"
#include "support/TestPage.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <climits>

namespace Paginax {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using TRegions = CMultyColumnStructureFinder::TRegions;

constexpr CSInterval textWidth{ 300, 2250 };
constexpr CTextStyle fullLines{ .hasShortLastLine = false };

// Columns run from left to right, which the tests rely on when they index them; Others holds what
// was set apart, such as a spanning heading or a picture.
struct CDivision {
    TRegions Columns;
    TRegions Others;

    TRegions All() const
    {
        TRegions all = Columns;
        all.insert(all.end(), Others.begin(), Others.end());
        return all;
    }
};

// Also checks that every word ends up in exactly one region.
std::optional<CDivision> divide(
    const CTestPage& page, int columnCount, CSInterval vertInterval = {}, const TRegions& undivisible = {})
{
    CDivision division;
    CMultyColumnStructureFinder finder(
        page.Objects(), &page.Params(), page.Region(), textWidth, vertInterval, undivisible);
    if (!finder.Find(columnCount, division.Columns, division.Others))
        return std::nullopt;
    const TRegions regions = division.All();
    for (const CWordFragment* word : page.Objects()->WordFragments()) {
        const CRect rect = word->Rect();
        // Two counts are needed: the first catches a word touched by a second region, the second a
        // word cut by a region's edge. Neither is fatal, so the division is still returned.
        EXPECT_EQ(CountIf(regions, [&](const auto& region) { return region->HasIntersection(rect); }), 1) << rect;
        EXPECT_EQ(CountIf(regions, [&](const auto& region) { return region->Contains(rect); }), 1) << rect;
    }
    return division;
}

// Two columns, thirty lines each from y = 300, that keep 50 pixels clear of a hole.
void drawColumnsAround(CTestPage& page, const CSRect& hole)
{
    // For a hole of 1025 to 1525 by 850 to 1250 the clear area is 975 to 1575 by 830 to 1270, so
    // the lines starting at 800 through 1250 stop at 975 and resume at 1575.
    const CSRect clear = hole.Inflated(50, 20);
    for (int top = 300; top < 1800; top += 50) {
        const bool isBeside = clear.VertInterval().Intersects({ top, top + 38 });
        const CSRect left(300, top, isBeside ? std::min(clear.Left(), 1235) : 1235, top + 38);
        const CSRect right(isBeside ? std::max(clear.Right(), 1315) : 1315, top, 2250, top + 38);
        for (const CSRect& line : { left, right }) {
            // A hole that reaches the text's outer edge leaves no room on that side: with its left
            // at 300, the left line would run from 300 to 250.
            if (!line.IsEmpty())
                page.Line(line);
        }
    }
}

TEST(MultyColumnStructureFinder, FindsOnlyTheTrueNumberOfColumns)
{
    for (const int trueCount : { 1, 2, 3 }) {
        CTestPage page;
        const auto columns = page.Columns({ 300, 300, 2250, 1300 }, trueCount);
        for (const int count : { 2, 3 }) {
            const auto division = divide(page, count);
            ASSERT_EQ(division.has_value(), count == trueCount) << count << " of " << trueCount;
            if (!division)
                continue;
            EXPECT_THAT(division->Others, IsEmpty());
            for (int index = 0; index < count; ++index)
                EXPECT_THAT(division->Columns[index], Near(columns[index]));
        }
    }
}

TEST(MultyColumnStructureFinder, SetsASpanningHeadingApartUnlessItIsInTheInterval)
{
    CTestPage page;
    const CSRect heading = page.Line({ 300, 200, 2250, 276 });
    const auto columns = page.Columns({ 300, 450, 2250, 1500 }, 2);

    // Inside the interval the heading blocks the gutter and the division fails; with the interval
    // starting at 450 it is merely set apart.
    EXPECT_FALSE(divide(page, 2, { 200, 1500 }));
    const auto division = divide(page, 2, { 450, 1500 });
    ASSERT_TRUE(division);
    EXPECT_THAT(division->Columns, ElementsAre(Near(columns[0]), Near(columns[1])));
    EXPECT_THAT(division->Others, ElementsAre(Near(heading)));
}

TEST(MultyColumnStructureFinder, RefusesAShortHeadingAboveTheColumnsInTheInterval)
{
    CTestPage page;
    page.Line({ 800, 200, 1750, 276 });
    page.Columns({ 300, 450, 2250, 1500 }, 2);
    EXPECT_TRUE(divide(page, 2, { 300, 1500 }));
    // The heading ends at 276, so an interval from 250 takes in just its last 26 rows, and that is
    // enough to refuse the division.
    EXPECT_FALSE(divide(page, 2, { 250, 1500 }));
}

TEST(MultyColumnStructureFinder, PartsSpanningBodyTextOnlyAtAWiderGap)
{
    for (const int extraGap : { 0, 5, 40 }) {
        CTestPage page;
        const CSRect lead = page.Paragraph({ 300, 300, 2250, 500 }, fullLines);
        page.Paragraph({ 300, 500 + extraGap, 1235, 1500 }, fullLines);
        page.Paragraph({ 1315, 500 + extraGap, 2250, 1500 }, fullLines);

        const auto division = divide(page, 2);
        // With no extra gap nothing parts the full-width lines from the columns below them; 5 more
        // pixels already suffice.
        ASSERT_EQ(division.has_value(), extraGap > 0) << extraGap;
        if (!division)
            continue;
        EXPECT_THAT(division->Others, ElementsAre(Near(lead)));
    }
}

TEST(MultyColumnStructureFinder, GoesAroundAPictureAcrossTheGutter)
{
    const CSRect photos[]{
        { 1025, 850, 1525, 1250 }, // in the middle
        { 1025, 300, 1525, 700 }, // at the top
        { 1025, 1400, 1525, 1788 }, // at the bottom
        { 300, 850, 1525, 1250 }, // across all of the left column
        { 300, 850, 2250, 1250 }, // across both
    };
    for (const CSRect& photo : photos) {
        SCOPED_TRACE(photo);
        CTestPage page;
        drawColumnsAround(page, page.Photo(photo));
        const auto division = divide(page, 2);
        ASSERT_TRUE(division);
        // The outer rectangles are the same for all five photos, since each column keeps some text
        // at its top, bottom and both sides: a photo at the top still leaves the left column its
        // lines from 300 to 975.
        EXPECT_THAT(division->Columns, ElementsAre(Near({ 300, 300, 1235, 1788 }), Near({ 1315, 300, 2250, 1788 })));
        EXPECT_THAT(division->Others, ElementsAre(Near(photo)));
    }
}

TEST(MultyColumnStructureFinder, EnclosesAllPartsOfAnIncut)
{
    CTestPage page;
    drawColumnsAround(page, { 750, 850, 1525, 1250 });
    const CSRect wide = page.Photo({ 1100, 850, 1525, 1250 });
    // Only the wide photo crosses the gutter; this one lies wholly in the left column, 150 pixels
    // away. Both must still come out as one region from 750 to 1525.
    const CSRect aside = page.Photo({ 750, 850, 950, 1250 });

    const auto division = divide(page, 2);
    ASSERT_TRUE(division);
    EXPECT_THAT(division->Others, ElementsAre(Near(wide | aside)));
}

TEST(MultyColumnStructureFinder, TakesAPictureOverTwoOfThreeColumnsOutOfBoth)
{
    CTestPage page;
    page.Paragraph({ 300, 300, 900, 1800 }, fullLines);
    for (const int left : { 975, 1650 }) {
        page.Paragraph({ left, 300, left + 600, 800 }, fullLines);
        page.Paragraph({ left, 1300, left + 600, 1800 }, fullLines);
    }
    const CSRect photo = page.Photo({ 975, 850, 2250, 1250 });

    const auto division = divide(page, 3);
    ASSERT_TRUE(division);
    EXPECT_THAT(division->Others, ElementsAre(Near(photo)));
    // The photo cuts the middle column in two, so its single region has two connected parts, which
    // may come in either order.
    EXPECT_THAT(division->Columns[1]->GetConnectedRegions(),
        UnorderedElementsAre(Near({ 975, 300, 1575, 788 }), Near({ 975, 1300, 1575, 1788 })));
}

TEST(MultyColumnStructureFinder, KeepsUndivisibleRegionsAndInvertedZonesWhole)
{
    constexpr CSRect box{ 1025, 850, 1525, 1250 };
    for (const bool isInverted : { false, true }) {
        CTestPage page;
        drawColumnsAround(page, box);
        TRegions undivisible;
        if (isInverted) {
            page.InvertedBand(box);
        } else {
            // These paragraphs leave the gutter open right through the box, so it is the
            // undivisible region that keeps the box whole; the inverted band needs no such hint.
            page.Paragraph({ 1025, 850, 1235, 1250 });
            page.Paragraph({ 1315, 850, 1525, 1250 });
            undivisible.push_back(Image::MakeRegion(box));
        }
        const auto division = divide(page, 2, {}, undivisible);
        ASSERT_TRUE(division);
        EXPECT_THAT(division->Others, ElementsAre(Near(box)));
    }
}

TEST(MultyColumnStructureFinder, SharesItsWhiteSpaceOnlyWithFindersGivenTheSameThings)
{
    // Ties the cache to a block, so that it is cleaned up even when a failed ASSERT returns early
    // and does not leak into later tests.
    struct CCacheScope {
        CCacheScope() { CMultyColumnStructureFinder::InitializeCache(); }
        ~CCacheScope() { CMultyColumnStructureFinder::CleanupCache(); }
    };
    constexpr CSRect box{ 1025, 850, 1525, 1250 };
    CTestPage page;
    drawColumnsAround(page, box);
    page.Paragraph({ 1025, 850, 1235, 1250 });
    page.Paragraph({ 1315, 850, 1525, 1250 });
    // This must run before the cache is set up, as it is the reference for the cached results.
    const auto uncached = divide(page, 2);
    ASSERT_TRUE(uncached);

    const CCacheScope scope;
    const auto first = divide(page, 2);
    const auto again = divide(page, 2);
    // Runs last, after two finders without the box have used the cache. Reusing their white space
    // here would let the gutter through the box and leave Others empty.
    const auto withBox = divide(page, 2, {}, { Image::MakeRegion(box) });
    ASSERT_TRUE(first && again && withBox);
    const auto sameRegions = [](const TRegions& one, const TRegions& another) {
        return std::ranges::equal(
            one, another, [](const auto& left, const auto& right) { return left->IsEqualTo(right); });
    };
    for (const auto* division : { &*first, &*again }) {
        EXPECT_TRUE(sameRegions(division->Columns, uncached->Columns));
        EXPECT_TRUE(sameRegions(division->Others, uncached->Others));
    }
    EXPECT_THAT(uncached->Others, IsEmpty());
    EXPECT_THAT(withBox->Others, ElementsAre(Near(box)));
}

TEST(MultyColumnStructureFinder, AsksTheHostAllAlongAndStopsAtItsFirstRefusal)
{
    constexpr CSRect box{ 1025, 850, 1525, 1250 };
    CTestPage page;
    drawColumnsAround(page, box);
    page.Paragraph({ 1025, 850, 1235, 1250 });
    page.Paragraph({ 1315, 850, 1525, 1250 });
    page.Rule({ 300, 1900, 2250, 1904 });
    const auto unasked = divide(page, 2);
    ASSERT_TRUE(unasked);

    // INT_MAX keeps this callback agreeing throughout, so its counter gives the number of
    // questions in a full run, which sets the range of refusals tried below.
    CPatientCallback accepting(INT_MAX);
    std::optional<CDivision> asked;
    {
        const CAnalysisCancellationScope scope(&accepting);
        asked = divide(page, 2);
    }
    ASSERT_TRUE(asked);
    const auto sameRegions = [](const TRegions& one, const TRegions& another) {
        return std::ranges::equal(
            one, another, [](const auto& left, const auto& right) { return left->IsEqualTo(right); });
    };
    EXPECT_TRUE(sameRegions(asked->Columns, unasked->Columns));
    EXPECT_TRUE(sameRegions(asked->Others, unasked->Others));
    // Every stage asks: the words, the sweep, the graph, its penalties, each gutter, wrapping, incut and region.
    ASSERT_GE(accepting.Questions, 20);

    // Samples about 40 stopping points: 400 questions give a stride of 10. With fewer than 40
    // questions the division yields 0, and without max the loop would never advance.
    const int stride = std::max(1, accepting.Questions / 40);
    for (int patience = 0; patience < accepting.Questions; patience += stride) {
        CPatientCallback refusing(patience);
        const CAnalysisCancellationScope scope(&refusing);
        CDivision division;
        // The constructor stands outside EXPECT_THROW, so the first question has to come from
        // Find: with patience 0 it is refused at once.
        CMultyColumnStructureFinder finder(page.Objects(), &page.Params(), page.Region(), textWidth, {}, {});
        EXPECT_THROW(finder.Find(2, division.Columns, division.Others), CAnalysisCancelException) << patience;
        // The extra one is the refused question itself; a higher count would mean that the finder
        // went on asking after the refusal.
        EXPECT_EQ(refusing.Questions, patience + 1);
    }
}

TEST(MultyColumnStructureFinder, GivesAColumnItsOwnRulesButNotTheSharedOnes)
{
    CTestPage page;
    page.Paragraph({ 300, 100, 1235, 1100 });
    page.Paragraph({ 1315, 100, 2250, 1100 });
    const CRect own = page.Rule({ 300, 50, 1235, 54 }).Rect();
    const CRect shared = page.Rule({ 300, 70, 2250, 73 }).Rect();
    const CRect inGutter = page.Rule({ 1273, 100, 1277, 1100 }).Rect();

    const auto division = divide(page, 2);
    ASSERT_TRUE(division);
    EXPECT_THAT(division->Others, IsEmpty());
    // A column can reach beyond its text: this rule lies at 50 to 54, above the paragraph that
    // starts at 100, yet belongs to the left column because it spans just that width. The shared
    // rule crosses the gutter and the third stands in it, and neither becomes a region of its own.
    EXPECT_TRUE(division->Columns[0]->Contains(own));
    EXPECT_FALSE(division->Columns[1]->HasIntersection(shared));
    for (const auto& column : division->Columns)
        EXPECT_FALSE(column->HasIntersection(inGutter));
}

TEST(MultyColumnStructureFinder, SkipsARuleWhoseShapeMissesTheRegion)
{
    CTestPage page;
    page.Columns({ 300, 300, 2250, 1300 }, 2);
    page.Rule({ 100, 2000, 900, 2010 })
        .SetShape(Image::MakeRegion(CArray<CRect>{ { 100, 2000, 500, 2005 }, { 500, 2005, 900, 2010 } }));
    // Cuts the page so that the rule's bounding box still overlaps the region, for instance at 500
    // to 900 by 2000 to 2005, while neither piece of its shape does. The columns above must be
    // found all the same.
    const auto region = page.Region()->Subtracted(CRect(0, 1900, 500, 2005))->Subtracted(CRect(500, 2005, 900, 2100));

    CDivision division;
    CMultyColumnStructureFinder finder(page.Objects(), &page.Params(), region, textWidth, {}, {});
    EXPECT_TRUE(finder.Find(2, division.Columns, division.Others));
}

TEST(MultyColumnStructureFinder, NeedsTextAndAtLeastTwoColumns)
{
    CTestPage page;
    page.Photo({ 300, 300, 1235, 1300 });
    page.Photo({ 1315, 300, 2250, 1300 });
    // Photos placed like two columns give a plain refusal because there are no words, whereas the
    // unusable arguments below throw.
    EXPECT_FALSE(divide(page, 2));
    EXPECT_THROW(divide(page, 1), CInternalError);
    EXPECT_THROW(divide(page, 2, { 0, 5000 }), CInternalError);
}

// Bounds are tried all across the page; whichever is found must be able to cut a column.
void checkBounds(const IExtractedObjects& objects, const CSRect& text)
{
    const int unit = objects.Resolution() / 15;
    for (int x = text.left + unit; x < text.right; x += 3 * unit) {
        // Windows are 6 units wide but advance by 3, so neighbours overlap by half: at 300 pixels
        // per inch a unit is 20, giving windows of 120 at steps of 60. At the text's edges they
        // are clipped.
        const CSRect window = text & text.WithInterval(AX_Horizontal, CInterval(x, x).Inflated(3 * unit));
        auto words = objects.WordFragments().GetRectObjects(window);
        SortByTopLeft(words);
        const auto bound = CIntercolumnBoundCreator(objects.Resolution(), true)
                               .Construct(x, window.InflatedAlong(AX_Vertical, unit), words,
                                   objects.VertWhiteSeparators().GetRectObjects(window),
                                   objects.VertBlackSeparators().GetRectObjects(window), {}, unit, unit, unit);
        // Finding no bound is fine here; the failure looked for is a bound that cannot cut a
        // column over its own height.
        if (bound != nullptr) {
            EXPECT_NO_THROW(
                CIntercolumnsBound::CreateColumnRegion(0, *bound, bound->GetBoundTop(), bound->GetBoundBottom()));
        }
    }
}

TEST(MultyColumnStructureFinder, DividesRealPagesIntoDisjointRegions)
{
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        const auto pageObjects = page.PageObjects();
        const IExtractedObjects* objects = pageObjects->ExtractedObjects();
        const CSRect text = GetBoundingRect(objects->WordFragments());
        checkBounds(*objects, text);

        const auto params = CreateObjectsExtractionParams(page.Script());
        CMultyColumnStructureFinder finder(
            objects, params, Image::MakeRegion(objects->PageRect()), text.HorzInterval(), {}, {});
        // One finder serves all the counts, so a Find call, successful or not, must not spoil the
        // next.
        for (const int count : { 2, 3, 4, 5 }) {
            CDivision division;
            if (!finder.Find(count, division.Columns, division.Others))
                continue;
            for (int index = 1; index < count; ++index) {
                EXPECT_LT(division.Columns[index - 1]->Rect().CenterX(), division.Columns[index]->Rect().CenterX());
                EXPECT_FALSE(division.Columns[index - 1]->HasIntersection(division.Columns[index]));
            }
        }
    }
}

} // namespace
} // namespace Paginax
