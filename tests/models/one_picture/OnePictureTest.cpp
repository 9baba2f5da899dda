#include "models/one_picture/OnePictureDocumentModel.h"
#include "support/Analysis.h"
#include "support/ModelRun.h"
#include "support/TestPage.h"

namespace Paginax {
namespace {

using namespace Folimar;
using namespace testing;

TEST(OnePicture, WinsOnALonePhotoUnlessPicturesAreProhibited)
{
    CTestPage page;
    const CSRect photo = page.Photo({ 400, 500, 2100, 2400 });
    CTestAnalysis analysis(page.PageObjects());
    analysis.AllowOnly({ L"OnePicture", L"SingleColumn" });

    EXPECT_THAT(RectsOf(*analysis.AnalyzePage(), BLT_RasterPicture), ElementsAre(Near(photo)));
    analysis.PageParams->ProhibitPictureDetection(true);
    EXPECT_THAT(RectsOf(*analysis.AnalyzePage(), BLT_RasterPicture), IsEmpty());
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
