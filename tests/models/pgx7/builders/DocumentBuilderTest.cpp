/*
 * Draws pages with CTestPage, analyses them with Pgx7StyleBlocks as the one allowed name, and
 * compares the blocks of the layout, type by type, with the rectangles that the drawing calls
 * returned. Comparisons allow a small tolerance, as drawn and found edges need not agree to the
 * pixel.
 */
#include "support/Analysis.h"
#include "support/TestPage.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

using testing::Contains;
using testing::ElementsAre;

CPtr<Folimar::ILayout> analyze(const Folimar::IPageObjects* page)
{
    CTestAnalysis analysis(page);
    analysis.AllowOnly({ L"Pgx7StyleBlocks" });
    return analysis.AnalyzePage();
}

TEST(OlderDocumentBuilder, FindsTextATableAndAPhotoInPagePixels)
{
    CTestPage page;
    const CSRect above = page.Paragraph({ 300, 300, 2100, 700 });
    const CSRect table = page.RuledTable({ 300, 850, 2100, 1450 }, { .rows = 6, .columns = 4 });
    const CSRect below = page.Paragraph({ 300, 1600, 2100, 2000 });
    const CSRect photo = page.Photo({ 300, 2150, 1200, 2750 });
    // A photo of 75 by 75 pixels that must not be reported: the ElementsAre for pictures below
    // admits the large photo alone.
    page.Photo({ 1900, 2500, 1975, 2575 });

    const auto layout = analyze(page.PageObjects());

    EXPECT_THAT(RectsOf(*layout, Folimar::BLT_Table), ElementsAre(Near(table)));
    EXPECT_THAT(RectsOf(*layout, Folimar::BLT_RasterPicture), ElementsAre(Near(photo)));
    EXPECT_THAT(RectsOf(*layout, Folimar::BLT_Text), testing::IsSupersetOf({ Near(above), Near(below) }));
}

// The engine works at half the page's resolution: the paragraph lies, in working pixels, where the chart lies in
// page pixels.
TEST(OlderDocumentBuilder, AChartBesideAParagraphKeepsItsAxesAndScalesAtAFinerResolution)
{
    CTestPage page;
    // Halved, this is 575 to 1075 both ways, which covers the chart's 580 to 1065 by 590 to 1003
    // in page pixels. Code that mixed up the two scales would find the chart lying on the text.
    const CSRect text = page.Paragraph({ 1150, 1150, 2150, 2150 });
    const CSRect plot(640, 600, 1060, 940);
    const auto curve = MakeObject<CWordFragment>(plot, WorstQuality, WorstQuality);
    const int length = plot.Width() + plot.Height();
    // The plot is 420 by 340, so length is 760 and the curve has 3040 black pixels, about two in a
    // hundred of the area, with three runs to a row and one to a column: thin strokes and no solid
    // blob.
    curve->SetRasterInfo(MakeObject<CRasterObjectInfo>(CRasterStatistics{
        .blackPixels = 4 * length, .horizontalRuns = 3 * plot.Height(), .verticalRuns = plot.Width() }));
    page.Data().wordFragments.push_back(curve);
    CSRect chart = page.Rule({ 625, 590, 628, 950 }).Rect() | page.Rule({ 630, 952, 1065, 955 }).Rect();
    for (const int step : { 0, 150, 300 }) {
        // The expected rectangle grows with the scales: three labels left of the upright axis, at
        // 600, 750 and 900, and three below the level one, at 650, 800 and 950. A picture cut to
        // the plot alone would fail.
        chart |= page.Word({ 580, 600 + step, 615, 638 + step }).Rect();
        chart |= page.Word({ 650 + step, 965, 700 + step, 1003 }).Rect();
    }

    const auto layout = analyze(page.PageObjects());

    EXPECT_THAT(RectsOf(*layout, Folimar::BLT_RasterPicture), ElementsAre(Near(chart, 5)));
    EXPECT_THAT(RectsOf(*layout, Folimar::BLT_Text), Contains(Near(text)));
}

} // namespace
} // namespace Paginax
