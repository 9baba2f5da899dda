/*
 * Checks when a page is taken for one picture. The first test runs the whole analysis against the
 * single column model; the others ask the generator directly through CModelRun and count its
 * instances.
 */
#include "models/one_picture/OnePictureDocumentModel.h"
#include "support/Analysis.h"
#include "support/ModelRun.h"
#include "support/TestPage.h"

namespace Paginax {
namespace {

using namespace Folimar;
using namespace testing;

TEST(OnePicture, WinsOnAPhotoWithAPoorWordUnlessPicturesAreProhibited)
{
    CTestPage page;
    const CSRect photo = page.Photo({ 400, 500, 2100, 2400 });
    page.Word({ 500, 600, 640, 638 }, CQuality(300));
    CTestAnalysis analysis(page.PageObjects());
    analysis.AllowOnly({ L"OnePicture", L"SingleColumn" });

    EXPECT_THAT(RectsOf(*analysis.AnalyzePage(), BLT_RasterPicture), ElementsAre(Near(photo)));
    // Page and session stay the same and only this parameter changes, so the second result can
    // differ for no other reason.
    analysis.PageParams->ProhibitPictureDetection(true);
    EXPECT_THAT(RectsOf(*analysis.AnalyzePage(), BLT_RasterPicture), IsEmpty());
}

// The model judges a region by the words that may be text, if poor; a halftone alone gives none.
TEST(OnePicture, NeedsAWordThatMayBeText)
{
    CTestPage page;
    page.Photo({ 400, 500, 2100, 2400 });
    EXPECT_THAT(CModelRun(page.PageObjects()).InstancesOf<COnePictureDocumentModelGenerator>(true), IsEmpty());
    // The word lies inside the photo and its quality is low. It is the only change between the two
    // runs, so it alone brings the instance about.
    page.Word({ 500, 600, 640, 638 }, CQuality(300));
    EXPECT_THAT(CModelRun(page.PageObjects()).InstancesOf<COnePictureDocumentModelGenerator>(true), SizeIs(1));
}

TEST(OnePicture, YieldsNothingOnTextOrOnBlankPaper)
{
    CTestPage page;
    EXPECT_THAT(CModelRun(page.PageObjects()).InstancesOf<COnePictureDocumentModelGenerator>(true), IsEmpty());
    page.Column({ 300, 300, 2250, 2500 });
    EXPECT_THAT(CModelRun(page.PageObjects()).InstancesOf<COnePictureDocumentModelGenerator>(true), IsEmpty());
}

} // namespace
} // namespace Paginax
