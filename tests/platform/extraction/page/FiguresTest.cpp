/*
 * Draws pages of frames, rules, marks and text, runs the extraction over them and checks which
 * places come out as pictures. A picture shows up here as a word fragment of kind WFK_Picture, so
 * picturesOf gathers the rectangles of those fragments for comparison with what was drawn. Several
 * tests pair two pages, or two states of one page, that differ in a single detail, which shows
 * what tips the decision.
 */
#include "platform/extraction/page/Extraction.h"

#include "support/TestPage.h"

namespace Paginax {
namespace {

using namespace testing;

CArray<CSRect> picturesOf(const CTestPage& page)
{
    const auto pageObjects = page.ExtractedPageObjects();
    CArray<CSRect> rects;
    for (const CWordFragment* word : pageObjects->ExtractedObjects()->WordFragments()) {
        if (word->HasKind(WFK_Picture))
            rects.push_back(word->Rect());
    }
    return rects;
}

TEST(Figures, TakesAFrameWithTicksAndItsLabelsButNotTheCaption)
{
    CTestPage page;
    const CSRect frame = page.Frame({ 600, 400, 1600, 1100 });
    page.Word({ 480, 700, 580, 738 });
    page.Word({ 1000, 1115, 1200, 1153 });
    page.Paragraph({ 300, 1175, 2100, 1400 });
    ASSERT_THAT(picturesOf(page), IsEmpty());

    // Nine ticks, at x from 700 to 1500, are all that is added between the two checks. The
    // expected rectangle takes its left, 480, and its bottom, 1153, from the labels, and its top
    // and right from the frame; the caption starts at 1175, outside it.
    for (int x = 700; x < 1600; x += 100)
        page.Speck({ x, 1085, x + 2, 1097 });

    EXPECT_THAT(picturesOf(page), ElementsAre(Near({ 480, 400, 1600, 1153 }, 2)));
    EXPECT_EQ(page.ExtractedPageObjects()->ExtractedObjects()->HorzBlackSeparators().GetRectObjects(frame).size(), 2U);
}

TEST(Figures, TellsLinkedBoxesFromCellsThatShareARule)
{
    const auto boxesLinkedAt = [](int x) {
        CTestPage page;
        for (int top = 400; top <= 1000; top += 200) {
            page.Frame({ 600, top, 1000, top + 120 });
            page.Word({ 700, top + 40, 900, top + 78 });
            if (top < 1000)
                page.Rule({ x, top + 120, x + 3, top + 200 });
        }
        return picturesOf(page);
    };

    // At 800 the links meet the boxes in mid-side; at 600 they carry on the left sides, so the
    // boxes read as cells along one rule.
    EXPECT_THAT(boxesLinkedAt(800), ElementsAre(Near({ 600, 400, 1000, 1120 }, 2)));
    EXPECT_THAT(boxesLinkedAt(600), IsEmpty());
}

TEST(Figures, TakesCurvesInAGridAndLeavesTheTableBelow)
{
    CTestPage page;
    page.Frame({ 600, 400, 1600, 900 });
    page.Rule({ 1100, 403, 1103, 897 });
    page.Drawing({ 650, 450, 1050, 850 });
    page.RuledTable({ 700, 925, 1500, 1105 }, { .rows = 3, .columns = 3 });

    EXPECT_THAT(picturesOf(page), ElementsAre(Near({ 600, 400, 1600, 900 }, 2)));
}

TEST(Figures, LeavesOutTheArtworkOfABandAlongThePagesEdge)
{
    // The two bands differ only in their right end; the drawing lies within both.
    const auto picturesOnBand = [](int bandRight) {
        CTestPage page;
        page.Paragraph({ 300, 400, 2100, 900 });
        page.Tint({ 0, 3000, bandRight, 3300 });
        page.Drawing({ 200, 3030, 600, 3270 });
        return picturesOf(page);
    };

    EXPECT_THAT(picturesOnBand(2550), IsEmpty());
    EXPECT_THAT(picturesOnBand(1200), SizeIs(1));
}

TEST(Figures, ABandAlongThePagesEdgeSeedsNoPicture)
{
    CTestPage page;
    page.Paragraph({ 300, 400, 2100, 900 });
    const CSRect band = page.Tint({ 0, 3000, 2550, 3300 });

    const auto pageObjects = page.ExtractedPageObjects();

    EXPECT_THAT(pageObjects->ExtractedObjects()->GradientComponents().GetRectObjects(band), IsEmpty());
}

TEST(Figures, ARaggedDashIsStillAMark)
{
    CTestPage page;
    page.Paragraph({ 300, 400, 2100, 900 }, { .kernelHeight = 30 });
    page.Speck({ 300, 204, 345, 213 });
    // Five teeth, four pixels high, stand on the bar at 204 and join it into one shape 45 wide and
    // 13 high.
    for (int x = 300; x < 345; x += 9)
        page.Speck({ x, 200, x + 5, 204 });

    const auto pageObjects = page.ExtractedPageObjects();

    EXPECT_EQ(pageObjects->ExtractedObjects()->WordFragments().Object(0)->Kind(), WFK_PunctuationMark);
}

} // namespace
} // namespace Paginax
