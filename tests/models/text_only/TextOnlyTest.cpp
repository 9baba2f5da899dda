/*
 * Checks the blocks of an analysis in text extraction mode: text comes out as separate blocks, a
 * loose line gets a margin of 6, and pictures are reported unless prohibited. Settings go through
 * PageParams before each analysis, and the same analysis object can be run again after a change.
 */
#include "support/Analysis.h"
#include "support/TestPage.h"

namespace Paginax {
namespace {

using namespace Folimar;
using namespace testing;

TEST(TextOnly, GivesFreeTextWithAMarginAndThePicturesBetween)
{
    CTestPage page;
    const auto columns = page.Columns({ 300, 300, 2250, 1200 }, 2, 150);
    const CSRect photo = page.Photo({ 500, 1500, 2000, 2400 });
    const CSRect label = page.Line({ 300, 2800, 900, 2838 });
    const CTestAnalysis analysis(page.PageObjects());
    analysis.PageParams->EnableTextExtractionMode(true);

    const auto layout = analysis.AnalyzePage();
    EXPECT_THAT(
        RectsOf(*layout, BLT_Text), ElementsAre(Near(columns[0]), Near(columns[1]), HasRect(label.Inflated(6))));
    EXPECT_THAT(RectsOf(*layout, BLT_RasterPicture), ElementsAre(Near(photo)));

    analysis.PageParams->ProhibitPictureDetection(true);
    EXPECT_THAT(RectsOf(*analysis.AnalyzePage(), BLT_RasterPicture), IsEmpty());
}

TEST(TextOnly, BlocksStayInTheRegionAndSpecksAreNoText)
{
    CTestPage page;
    const CSRect label = page.Line({ 300, 300, 900, 338 });
    // A mark of 3 by 3 inside the analysed region, which must yield no block.
    page.Word({ 1500, 1500, 1503, 1503 }).SetPunctuationQuality(CQuality(101));
    const CTestAnalysis analysis(page.PageObjects());
    analysis.PageParams->EnableTextExtractionMode(true);

    // The region begins 2 left of and above the label, so the margin of 6 is cut to 2 there, while
    // right and bottom keep the full 6.
    EXPECT_THAT(RectsOf(*analysis.AnalyzeRegion({ 298, 298, 2000, 2000 }), BLT_Text),
        ElementsAre(HasRect({ 298, 298, label.right + 6, label.bottom + 6 })));
}

} // namespace
} // namespace Paginax
