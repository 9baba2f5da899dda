/*
 * Tests which pages yield a business letter, in what order its parts are written and how its
 * quality falls. Several cases start from two addresses above a body, add or move an element, and
 * ask one helper for the letter, which is null when nothing is proposed. The helper reads the page
 * anew at each call, so a case can go on drawing between two checks. Two cases work below that
 * level: one builds instances by hand to try margin columns at chosen places, the other runs the
 * body builder on two bare lines.
 */
#include "elements/paragraphs/TestLines.h"
#include "models/letter/BusinessLetterBodyBuilder.h"
#include "models/letter/BusinessLetterDocumentModelGenerator.h"
#include "support/Analysis.h"
#include "support/ModelRun.h"
#include "support/RealPages.h"
#include "support/TestPage.h"
#include "toolset/geometry/Rects.h"

namespace Paginax {
namespace {

using namespace testing;

// Large enough for few words a line: longer lines of drawn words fall short of good text.
constexpr CTextStyle bodyText{ .kernelHeight = 32 };
constexpr CTextStyle address{ .kernelHeight = 28, .alignment = TTestAlignment::Left };

// Expects at most one proposal for a page; a second one fails the test but does not stop it, and
// the first is still returned.
CPtr<CBusinessLetterDocumentModelInstance> letterOn(const CTestPage& page)
{
    const auto instances = CModelRun(page.PageObjects()).InstancesOf<CBusinessLetterDocumentModelGenerator>();
    EXPECT_LE(instances.size(), 1u);
    return instances.empty() ? nullptr : CheckCast<CBusinessLetterDocumentModelInstance>(instances.front());
}

// Two addresses side by side above a body.
struct CLetterPage : CTestPage {
    // The initialisers do the drawing, in order of declaration and after the base page exists. The
    // sender starts 30 higher than the recipient but further right, so reading by top edge would
    // give another order than reading from left to right.
    const CSRect recipient = Paragraph({ 800, 330, 1300, 560 }, address);
    const CSRect sender = Paragraph({ 1750, 300, 2250, 530 }, address);
    const CSRect body = Column({ 800, 900, 2250, 2400 }, bodyText);
};

TEST(BusinessLetter, WinsWithItsHeaderFromLeftToRightAndThenItsBody)
{
    const CLetterPage page;
    const auto letter = letterOn(page);
    ASSERT_NE(letter, nullptr);
    EXPECT_THAT(letter->GetMainColumns(), ElementsAre(Near(page.body)));
    EXPECT_EQ(letter->GetAdditionalColumn(), nullptr);
    // Quality counts in 1024ths, so the letter must score above seven eighths.
    EXPECT_GT(letter->GetEstimatedQuality(), CQuality{ 896 });

    CTestAnalysis analysis(page.PageObjects());
    analysis.AllowOnly({ L"BusinessLetter", L"SingleColumn" });
    EXPECT_THAT(RectsOf(*analysis.AnalyzePage(), Folimar::BLT_Text),
        ElementsAre(Near(page.recipient), Near(page.sender), Near(page.body)));
}

TEST(BusinessLetter, TakesAMarginColumnAndALogo)
{
    CLetterPage page;
    const CSRect logo = page.Photo({ 200, 250, 500, 520 });
    const CSRect margin = page.Paragraph({ 200, 900, 620, 2300 }, address);
    page.WhiteSeparator({ 625, 890, 795, 2400 });

    const auto letter = letterOn(page);
    ASSERT_NE(letter, nullptr);
    ASSERT_NE(letter->GetAdditionalColumn(), nullptr);
    EXPECT_THAT(letter->GetPictures(), ElementsAre(Near(logo)));
    // The header row comes first, from left to right with the logo in it, and the margin column
    // follows it directly before the body.
    EXPECT_THAT(Mapped(letter->GetLayout()->Leaves(), &CFoundBlock::GetSurroundingRect),
        ElementsAre(Near(logo), Near(page.recipient), Near(page.sender), Near(margin), Near(page.body)));
}

TEST(BusinessLetter, UnsignedTextNeedsBlocksSideBySide)
{
    CTestPage page;
    page.Column({ 800, 900, 2250, 2400 }, bodyText);
    EXPECT_EQ(letterOn(page), nullptr);
    // One address above the body has no neighbour beside it, so the page is still refused.
    page.Paragraph({ 800, 300, 1300, 650 }, address);
    EXPECT_EQ(letterOn(page), nullptr);
}

// More than eight hundred words of full quality, on the whole page and not only in the analysed part, are no letter
// unless it is signed.
TEST(BusinessLetter, ThePageMayHoldEightHundredWordsAtMost)
{
    const auto hasLetterWith = [](std::int64_t textMass) {
        CLetterPage page;
        // Words already on the page count towards the total, so their quality is deducted and the
        // filler makes up only the rest.
        textMass -= SumOf(page.Objects()->WordFragments(),
            [](const CWordFragment* word) -> std::int64_t { return word->TextQuality().Value(); });
        for (int top = 2700; textMass > 0; top += 45) {
            for (int left = 100; left + 30 < 2450 && textMass > 0; left += 45) {
                // A filler word takes at most the best quality and the last one takes the
                // remainder, so the sum meets the requested total exactly.
                const int quality = static_cast<int>(std::min<std::int64_t>(textMass, BestQuality.Value()));
                page.Word({ left, top, left + 30, top + 30 }, CQuality{ quality });
                textMass -= quality;
            }
        }
        CModelRun run(page.PageObjects());
        // The filler starts at 2700, below the end of the region at 2600, so it counts without
        // being analysed.
        run.Context.SetRegion(Image::MakeRegion(CRect(0, 0, page.Rect().right, 2600)));
        return !run.InstancesOf<CBusinessLetterDocumentModelGenerator>().empty();
    };
    // The limit falls at half a word: 800 words and 511/1024 round to 800 and pass, while 800 and
    // 512/1024 round to 801 and fail.
    EXPECT_TRUE(hasLetterWith(800 * 1024 + 511));
    EXPECT_FALSE(hasLetterWith(800 * 1024 + 512));
}

TEST(BusinessLetter, ASignatureMakesALetterOfABareBody)
{
    CTestPage page;
    page.Column({ 800, 900, 2250, 2400 }, bodyText);
    // The drawing starts 100 below the body. Without it the same body alone yields no letter, as
    // the case on unsigned text shows.
    const CSRect signature = page.Drawing({ 900, 2500, 1400, 2680 });

    const auto letter = letterOn(page);
    ASSERT_NE(letter, nullptr);
    EXPECT_THAT(letter->GetPictures(), ElementsAre(Near(signature)));
}

TEST(BusinessLetter, RejectsABodyInTheLowerHalf)
{
    CTestPage page;
    page.Paragraph({ 800, 330, 1300, 560 }, address);
    page.Paragraph({ 1750, 300, 2250, 530 }, address);
    // The addresses stand where they do on the usual letter page; the body starts at 1950 instead
    // of 900.
    page.Column({ 800, 1950, 2250, 3100 }, bodyText);
    EXPECT_EQ(letterOn(page), nullptr);
}

TEST(BusinessLetter, ThreeLooseParallelRulesCostAQuarter)
{
    CLetterPage page;
    const CQuality plain = letterOn(page)->GetEstimatedQuality();
    page.Rule({ 800, 2700, 1600, 2703 });
    page.Rule({ 800, 2800, 1600, 2803 });
    // Two rules leave the quality exactly as it was; the third multiplies it by 768/1024, which is
    // three quarters.
    EXPECT_EQ(letterOn(page)->GetEstimatedQuality(), plain);
    page.Rule({ 800, 2900, 1600, 2903 });
    EXPECT_EQ(letterOn(page)->GetEstimatedQuality(), plain * CQuality{ 768 });
}

// Below a body of thirty lines a dark area of six million pixels is an illustration, not a part of the letter.
TEST(BusinessLetter, ALargeBlackPictureUnderTheBodyIsNoLetter)
{
    struct CTallLetterPage : CTestPage {
        CTallLetterPage()
            : CTestPage({ .height = 6000 })
        {
            Paragraph({ 800, 330, 1300, 560 }, address);
            Paragraph({ 1750, 300, 2250, 530 }, address);
            Column({ 800, 900, 2250, 2400 }, bodyText);
        }
    };
    CTallLetterPage page;
    // The letter has to exist without the dark zone first, so that its loss afterwards can be put
    // down to the zone alone.
    ASSERT_NE(letterOn(page), nullptr);
    // The zone measures 2350 by 2700, or 6,345,000 pixels, just over six million. Its bottom at
    // 5200 is why the page is made 6000 high.
    page.InvertedZone({ 100, 2500, 2450, 5200 });
    EXPECT_EQ(letterOn(page), nullptr);
}

// The body spans 800 to 2250: a margin column is read before it on the left, after it on the right, and a column
// that reaches into the body's width stands on neither side and is not written.
TEST(BusinessLetter, WritesAMarginColumnOnlyBesideTheBody)
{
    const CLetterPage page;
    const auto letter = letterOn(page);
    ASSERT_NE(letter, nullptr);
    const CModelRun run(page.PageObjects());
    const auto generator = MakeObject<CBusinessLetterDocumentModelGenerator>();
    generator->Initialize(run.Context);

    struct CCase {
        CSInterval span;
        bool isFirst;
        bool isWritten;
    };
    // Touching counts as beside: a span that ends at 800 or starts at 2250 is written. Any overlap
    // refuses the column, even when the span ends flush with the body, as 1750 to 2250 does.
    for (const auto& [span, isFirst, isWritten] :
        { CCase{ { 200, 620 }, true, true }, CCase{ { 380, 800 }, true, true }, CCase{ { 2250, 2500 }, false, true },
            CCase{ { 2300, 2500 }, false, true }, CCase{ { 600, 1000 }, false, false },
            CCase{ { 2000, 2400 }, false, false }, CCase{ { 1750, 2250 }, false, false } }) {
        SCOPED_TRACE(span.start);
        const auto column = CTextColumnDocumentModelObject::CreateObject();
        column->AddObject(MakeParagraph(MakeLines({ span, span, span }, 1000), A_Left));
        column->SetExtractionRegion(page.Region());
        // Update comes after the lines and the region are set, and before the instance and the
        // expectations use the column.
        column->Update();
        const CBusinessLetterDocumentModelInstance instance(
            *generator, letter->GetMainColumns(), column, {}, {}, BestQuality);

        const auto written = Mapped(instance.GetLayout()->Leaves(), &CFoundBlock::GetSurroundingRect);
        if (!isWritten)
            EXPECT_THAT(written, ElementsAre(Near(page.body)));
        else if (isFirst)
            EXPECT_THAT(written, ElementsAre(Near(column->Rect()), Near(page.body)));
        else
            EXPECT_THAT(written, ElementsAre(Near(page.body), Near(column->Rect())));
    }
}

TEST(BusinessLetterBodyBuilder, MergesLikeLinesUnlessASignatureLiesBetween)
{
    const auto piecesOf = [](const CSRect& second, bool isGood, const CArray<CSRect>& signatures) {
        CList<CBusinessLetterBodyObject> objects;
        for (const auto& [rect, good] : { std::pair(CSRect(100, 100, 1100, 138), true), std::pair(second, isGood) }) {
            const auto line = CLineDocumentModelObject::CreateObject();
            line->SetRect(rect);
            // Both lines get a kernel 20 high, so the outcome turns on their edges, the good flag
            // and the signatures.
            line->SetKernel(rect.top + 10, rect.top + 30);
            objects.EmplaceLast(*line, good);
        }
        CBusinessLetterBodyBuilder(objects, signatures).Build();
        // Build merges within the list it was given, so a size of 1 means merged and 2 means kept
        // apart.
        return objects.Size();
    };
    EXPECT_EQ(piecesOf({ 140, 300, 1100, 338 }, true, {}), 1);
    EXPECT_EQ(piecesOf({ 320, 300, 1100, 338 }, true, {}), 2);
    EXPECT_EQ(piecesOf({ 100, 300, 200, 338 }, true, {}), 2);
    EXPECT_EQ(piecesOf({ 100, 300, 1100, 338 }, false, {}), 2);
    // The signature stands far to the right of both lines; lying between them in height, at 200 to
    // 250, is enough to part them.
    EXPECT_EQ(piecesOf({ 100, 300, 1100, 338 }, true, { { 2000, 200, 2200, 250 } }), 2);
}

TEST(BusinessLetter, WhatItProposesForRealPagesHasALayout)
{
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        for (const auto& instance :
            CModelRun(page.PageObjects()).InstancesOf<CBusinessLetterDocumentModelGenerator>()) {
            // Instances of the worst quality are exempt, and a page without proposals passes.
            if (instance->GetEstimatedQuality() > WorstQuality) {
                EXPECT_THAT(instance->GetLayout()->Leaves(), Not(IsEmpty()));
            }
        }
    }
}

} // namespace
} // namespace Paginax
