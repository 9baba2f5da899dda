#include "support/Analysis.h"
#include "support/TestPage.h"

namespace Paginax {
namespace {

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
    page.Photo({ 1900, 2500, 1975, 2575 });

    const auto layout = analyze(page.PageObjects());

    EXPECT_THAT(RectsOf(*layout, Folimar::BLT_Table), ElementsAre(Near(table)));
    EXPECT_THAT(RectsOf(*layout, Folimar::BLT_RasterPicture), ElementsAre(Near(photo)));
    EXPECT_THAT(RectsOf(*layout, Folimar::BLT_Text), testing::IsSupersetOf({ Near(above), Near(below) }));
}

} // namespace
} // namespace Paginax
