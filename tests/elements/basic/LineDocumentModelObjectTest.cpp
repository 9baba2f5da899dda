/*
 * Checks how lines, drop caps and running titles gather their parts, and how lines are carried
 * from one page's coordinates to another's. The helpers build words and finished lines from plain
 * rectangles, so that each expected number can be worked out by hand. The objects share one order
 * of calls: parts are added first, then Update makes them ready to be read. Several tests hold to
 * that order by expecting an exception when it is broken.
 */
#include "elements/basic/DropCapDocumentModelObject.h"
#include "elements/basic/LineDocumentModelObjectConverter.h"
#include "elements/basic/RunningTitleDocumentModelObject.h"
#include "support/TestPage.h"

#include <paginax/platform/image/Region.h>

namespace Paginax {
namespace {

using testing::ElementsAre;

CPtr<CWordFragment> word(const CSRect& rect)
{
    return MakeObject<CWordFragment>(rect, BestQuality, WorstQuality);
}

// The kernel is the band between the upper line and the base line. It is set before Update, and
// words placed elsewhere need their own values, since the defaults fit only words around 100 to
// 120.
CPtr<CLineDocumentModelObject> line(std::initializer_list<CSRect> words, int upperLine = 100, int baseLine = 120)
{
    const auto result = CLineDocumentModelObject::CreateObject();
    for (const CSRect& rect : words)
        result->AddWordFragment(word(rect));
    result->SetKernel(upperLine, baseLine);
    result->Update(CreateObjectsExtractionParams(), false);
    return result;
}

TEST(Line, OrdersItsWordsAndTakesTheTypicalSpaceFromAroundTheMedian)
{
    // Sorted, the words leave gaps of 5, 10 and 55. The expected 7 is the mean of 5 and 10 rounded
    // down; with the 55 included it would be 23.
    const auto text = line({ { 100, 100, 110, 120 }, { 35, 100, 45, 120 }, { 0, 100, 10, 120 }, { 15, 100, 25, 120 } });
    EXPECT_THAT(text->GetWordFragments().front(), HasRect({ 0, 100, 10, 120 }));
    EXPECT_EQ(text->GetSpaceWidth(), 7);
    EXPECT_EQ(text->GetMaxSpaceWidth(), 55);

    // Touching words give a space of 0, and words that overlap by a pixel give -1, so a space
    // width may be negative.
    EXPECT_EQ(line({ { 0, 100, 40, 120 }, { 40, 100, 80, 120 } })->GetSpaceWidth(), 0);
    EXPECT_EQ(line({ { 0, 100, 41, 120 }, { 40, 100, 80, 120 } })->GetSpaceWidth(), -1);
}

TEST(Line, ClampsItsKernelAndIsDegenerateWithoutOne)
{
    // The word starts at 105, below the upper line at 100, so the kernel is cut to 105 to 120.
    EXPECT_THAT(line({ { 0, 105, 40, 130 } })->GetKernelRect(), HasRect({ 0, 105, 40, 120 }));

    // The word begins right at the base line, which leaves the kernel no height.
    const auto degenerate = line({ { 0, 120, 40, 140 } });
    EXPECT_EQ(degenerate->GetQuality(), WorstQuality);
    EXPECT_EQ(degenerate->GetBaseLine(), -1);

    // A word added after Update makes the words unreadable until the next Update.
    degenerate->AddWordFragment(word({ 50, 120, 90, 140 }));
    EXPECT_THROW(degenerate->GetWordFragments(), CInternalError);
}

TEST(Line, GradesAWordByItsSizeAndPlace)
{
    struct CCase {
        CSRect Rect;
        Folimar::TTextGraphicsType Script;
        bool WidePositions;
        int Quality;
    };
    const auto text = line({ { 0, 100, 40, 120 } });
    // The line's kernel is 100 to 120. The second to fifth words are all 40 high, and the marks
    // differ by place, script and the wide positions flag: ending 2 pixels above the base line
    // gives 614, 10 above gives 0. The word only 5 wide loses a sixth, 1024 * 5 / 6 = 853.
    for (const CCase& test : std::initializer_list<CCase>{
             { { 0, 95, 40, 121 }, Folimar::TGT_Latin, false, 1024 },
             { { 0, 78, 40, 118 }, Folimar::TGT_Latin, false, 614 },
             { { 0, 70, 40, 110 }, Folimar::TGT_Latin, false, 0 },
             { { 0, 70, 40, 110 }, Folimar::TGT_Latin, true, 1024 },
             { { 0, 70, 40, 110 }, Folimar::TGT_Thai, false, 357 },
             { { 0, 100, 5, 120 }, Folimar::TGT_Latin, false, 853 },
             { { 0, 80, 40, 150 }, Folimar::TGT_Arabic, false, 1024 },
         }) {
        const auto params = CreateObjectsExtractionParams(test.Script);
        EXPECT_EQ(text->CalculateWordFragmentQuality(*word(test.Rect), params, true, test.WidePositions).Value(),
            test.Quality)
            << test.Rect;
    }
}

TEST(Line, LosesUpToAThirdOfItsQualityToAWideSpace)
{
    for (const auto& [space, quality] : { std::pair(80, 1024), std::pair(200, 853), std::pair(400, 682) })
        EXPECT_EQ(line({ { 0, 100, 40, 120 }, { 40 + space, 100, 80 + space, 120 } })->GetQuality().Value(), quality);
}

TEST(LineConverter, TurnsALineAndKeepsItsQuality)
{
    CTestPage page({ .width = 600, .height = 400 });
    CTestPage turned({ .width = 400, .height = 600 });
    turned.Content().ImageToObjects = Folimar::CPageTransform::Turn(Folimar::RT_Clockwise, { 600, 400 });
    // The turn is of an image lying on its side; of this upright one, only the square that both share lands on the
    // page.
    turned.Content().Region = Image::MakeRegion(CRect(0, 0, 400, 400));
    const CLineDocumentModelObjectConverter converter(turned.PageObjects(), page.PageObjects());

    // The turn takes x, y to 400 - y, x. The base line at 120 lands on x = 280, to the left of the
    // upper line at 300.
    const auto text = line({ { 10, 90, 50, 120 }, { 60, 100, 100, 120 } });
    // An arbitrary quality shows that the converter carries the value over instead of grading the
    // line again.
    text->SetQuality(CQuality(700));
    const auto vertical = converter.ConvertLine(text, true);
    EXPECT_TRUE(vertical->IsVertical() && vertical->IsInverted());
    EXPECT_THAT(vertical, HasRect({ 280, 10, 310, 100 }));
    EXPECT_THAT(vertical->GetKernelRect(), HasRect({ 280, 10, 300, 100 }));
    EXPECT_EQ(vertical->GetQuality(), CQuality(700));

    // The word turns to x from -30 to 20 and is partly on the page, but its kernel turns to -30 to
    // -10 and is lost, so the line is degenerate.
    const auto offThePage = converter.ConvertLine(line({ { 10, 380, 50, 430 } }, 410, 430), false);
    EXPECT_EQ(offThePage->GetBaseLine(), -1);

    // A word that lies wholly off the page is left out, and leaves no space behind.
    const auto partly = converter.ConvertLine(line({ { 10, 90, 50, 120 }, { 60, 410, 100, 430 } }), false);
    EXPECT_EQ(partly->GetWordFragments().size(), 1U);
    EXPECT_EQ(partly->GetMaxSpaceWidth(), -1);

    // A word whose kernel falls off the page keeps its part on the page, without a kernel.
    const auto cut = word({ 60, 380, 100, 430 });
    cut->SetKernel(410, 430);
    EXPECT_FALSE(converter.ConvertWordFragment(cut, false)->HasKernel());
}

TEST(DropCap, SpansItsWordsAndShowsThemOnceUpdated)
{
    const auto dropCap = CDropCapDocumentModelObject::CreateObject();
    dropCap->AddWordFragment(word({ 10, 10, 30, 50 }));
    dropCap->AddWordFragment(word({ 28, 12, 40, 48 }));
    // The rectangle can be read before Update, while the words cannot.
    EXPECT_THAT(dropCap, HasRect({ 10, 10, 40, 50 }));
    EXPECT_THROW(dropCap->GetWordFragments(), CInternalError);
    dropCap->Update();
    EXPECT_EQ(dropCap->GetWordFragments().size(), 2u);
}

TEST(RunningTitle, OrdersItsLinesAndRefusesThoseOfAnotherDirection)
{
    const auto title = CRunningTitleDocumentModelObject::CreateObject();
    // The lower line is added first, so the order checked below comes from Update.
    title->AddLine(line({ { 0, 150, 90, 170 } }, 150, 170));
    title->AddLine(line({ { 0, 100, 40, 120 } }));
    title->Update();
    EXPECT_THAT(title->GetLines(), ElementsAre(HasRect({ 0, 100, 40, 120 }), HasRect({ 0, 150, 90, 170 })));
    EXPECT_THAT(title, HasRect({ 0, 100, 90, 170 }));

    // The lines are horizontal. Changing the title's direction is accepted, and the mismatch is
    // found at the next Update.
    title->SetVertical(true);
    EXPECT_THROW(title->Update(), CInternalError);
}

} // namespace
} // namespace Paginax
