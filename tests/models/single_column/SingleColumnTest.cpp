/*
 * Draws pages with CTestPage and checks when the single-column model claims a region and what it
 * makes of it. Most cases run the generator alone through CModelRun and look at its instances; the
 * incut case runs the page analysis with SingleColumn as the allowed model and looks at the final
 * blocks. Two tests share one drawing of a column with a picture cut into it.
 */
#include "models/single_column/SingleColumnDocumentModelGenerator.h"
#include "models/single_column/SingleColumnDocumentModelInstance.h"
#include "support/Analysis.h"
#include "support/ModelRun.h"
#include "support/TestPage.h"

namespace Paginax {
namespace {

using namespace Folimar;
using namespace testing;

// The photo fills the notch left of the narrow middle paragraph: it ends at x 940, 60 short of the
// text at 1000, and keeps 30 above and 40 below to the full-width paragraphs.
CSRect drawColumnAroundIncut(CTestPage& page)
{
    page.Paragraph({ 300, 300, 2250, 1000 });
    page.Paragraph({ 1000, 1000, 2250, 1600 }, { .hasShortLastLine = false });
    page.Paragraph({ 300, 1600, 2250, 2500 });
    const CSRect photo = page.Photo({ 300, 1030, 940, 1560 });
    // A speck of the halftone that reads as poor text.
    page.Word({ 400, 1100, 540, 1138 }, CQuality(300));
    return photo;
}

TEST(SingleColumn, JustifiedTextIsOneGoodBlock)
{
    CTestPage page;
    const CSRect text = page.Column({ 300, 300, 2250, 2000 });
    const CModelRun run(page.PageObjects());

    const auto instances = run.InstancesOf<CSingleColumnDocumentModelGenerator>();

    ASSERT_EQ(instances.size(), 1u);
    EXPECT_GT(instances.front()->GetEstimatedQuality(), CQuality(768));
    EXPECT_THAT(instances.front()->GetObjectsRegion()->Rect(), Near(text, 0));
    EXPECT_NEAR(instances.front()->GetLineHeight(), 20, 1);
}

TEST(SingleColumn, TextFlowsAroundAPictureIncut)
{
    CTestPage page;
    const CSRect photo = drawColumnAroundIncut(page);
    CTestAnalysis analysis(page.PageObjects());
    analysis.AllowOnly({ L"SingleColumn" });

    const auto layout = analysis.AnalyzePage();

    EXPECT_THAT(RectsOf(*layout, BLT_RasterPicture), ElementsAre(Near(photo)));
    ASSERT_THAT(RectsOf(*layout, BLT_Text), ElementsAre(Near({ 300, 300, 2250, 2490 })));
    // The block's rectangle encloses the photo, so the rectangle alone cannot show that the text
    // leaves it out; the region must have a notch there.
    EXPECT_FALSE(BlocksOf(*layout, BLT_Text).front()->Region()->HasIntersection(photo));
}

TEST(SingleColumn, SearchesNoIncutsWhenToldNotTo)
{
    CTestPage page;
    drawColumnAroundIncut(page);
    CModelRun run(page.PageObjects());
    const auto incutsCount = [&] {
        size_t count = 0;
        for (const auto& instance : run.InstancesOf<CSingleColumnDocumentModelGenerator>())
            count += CheckCast<CSingleColumnDocumentModelInstance>(instance)->GetIncutInstances().size();
        return count;
    };

    EXPECT_EQ(incutsCount(), 1u);
    // The lambda holds the run by reference, so its second call generates again under the changed
    // attribute.
    run.Context.GetAttributesRW().Set(DMCA_DontSearchIncuts);
    EXPECT_EQ(incutsCount(), 0u);
}

TEST(SingleColumn, YieldsNothingForColumnsBarePicturesOrSplitRegions)
{
    CTestPage columns;
    columns.Columns({ 300, 300, 2250, 2500 }, 2);
    EXPECT_THAT(CModelRun(columns.PageObjects()).InstancesOf<CSingleColumnDocumentModelGenerator>(), IsEmpty());

    CTestPage picture;
    picture.Photo({ 300, 300, 2250, 2500 });
    EXPECT_THAT(CModelRun(picture.PageObjects()).InstancesOf<CSingleColumnDocumentModelGenerator>(), IsEmpty());

    CTestPage text;
    text.Column({ 300, 300, 2250, 2500 });
    CModelRun run(text.PageObjects());
    // A strip 10 wide, taller than the column, cuts the region into a left and a right part.
    run.Context.SetRegion(text.Region()->Subtracted(CRect(1200, 0, 1210, 3300)));
    EXPECT_THAT(run.InstancesOf<CSingleColumnDocumentModelGenerator>(), IsEmpty());
}

} // namespace
} // namespace Paginax
