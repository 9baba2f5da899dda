/*
 * Tests how legal paper, with numbers in the left margin beside a vertical rule and a text area,
 * is found and laid out. Cases draw a synthetic page, then either run the whole analysis and check
 * the final blocks, or drain the generator alone and check the instances it proposes. One case
 * stops earlier, at the making of the page objects. Expected bounds come from the same rectangles
 * that were drawn, so a change to the number geometry moves both together.
 */
#include "models/legal_paper/LegalPreprintedDocumentModelGenerator.h"
#include "models/legal_paper/LegalPreprintedDocumentModelInstance.h"
#include "models/legal_paper/NumberingColumnFinder.h"
#include "support/Analysis.h"
#include "support/ModelRun.h"
#include "support/ScriptedRecognizer.h"
#include "support/TestPage.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

using namespace Folimar;
using namespace testing;

constexpr int numbersCount = 28;

CSRect numberRect(int index)
{
    // Index 0 spans 300 to 338 vertically and index 27 spans 3000 to 3038, so the numbers fit
    // beside a text area from 300 to 3050.
    return CSRect(200, 300, 250, 338).Shifted(0, 100 * index);
}

// Returns the bounds of the text column alone; callers rebuild those of the numbers by uniting the
// first and last rectangle, which gives 200, 300, 250, 3038.
CSRect drawLegalPaper(CTestPage& page)
{
    for (int i = 0; i < numbersCount; ++i)
        page.Word(numberRect(i));
    page.Rule({ 320, 50, 324, 3250 });
    return page.Column({ 400, 300, 2250, 3050 }, { .linePitch = 100 });
}

TEST(LegalPaper, TheNumbersComeFirstAsABlockOfTheirOwn)
{
    CTestPage page;
    const CSRect text = drawLegalPaper(page);

    const auto layout = CTestAnalysis(page.PageObjects()).AnalyzePage();

    ASSERT_THAT(
        RectsOf(*layout, BLT_Text), ElementsAre(Near(numberRect(0) | numberRect(numbersCount - 1)), Near(text)));
    EXPECT_EQ(CheckCast<ITextBlock>(BlocksOf(*layout, BLT_Text).front())->TextType(), TT_LineNumbers);
}

TEST(LegalPaper, RecognitionDecidesWhetherTheColumnHoldsNumbers)
{
    CTestPage page;
    drawLegalPaper(page);
    // Digits alone pass, up to five of them: 12345 is still a number, while a sixth digit or a
    // letter refuses the column.
    const std::pair<const wchar_t*, bool> cases[]{ { L"17", true }, { L"12345", true }, { L"123456", false },
        { L"1a", false } };
    for (const auto& [reading, isNumber] : cases) {
        const auto recognizer = MakeObject<CScriptedRecognizer>();
        for (int i = 0; i < numbersCount; ++i)
            recognizer->Line(numberRect(i), reading);
        CModelRun run(page.PageObjects());
        run.Context.SetRecognizedObjects(recognizer->RecognizedObjects(*page.PageObjects()));
        // A new generator for each reading, because it is asked about its numbering after draining
        // and no answer may carry over.
        const auto generator = MakeObject<CLegalPreprintedDocumentModelGenerator>();

        EXPECT_EQ(run.Drain(generator).empty(), !isNumber) << reading;
        EXPECT_EQ(generator->HasIdealLineNumbering(), isNumber) << reading;
    }
}

TEST(LegalPaper, AHeadingThatReachesOverTheMarginRuleStaysInTheTextOnAPageWithoutARightMargin)
{
    CTestPage page;
    // The heading begins over the heavy margin rule below it, left of the edge of the text area.
    const CSRect heading = page.Line({ 316, 150, 1500, 188 });
    // Shifted by 200, the numbers start at 500, level with the text, which leaves the heading
    // above both them and the rule.
    for (int i = 0; i < numbersCount; ++i)
        page.Word(numberRect(i).Shifted(0, 200));
    page.Rule({ 300, 450, 330, 3280 });
    page.Column({ 400, 500, 2250, 3250 }, { .linePitch = 100 });

    const auto instances = CModelRun(page.PageObjects()).InstancesOf<CLegalPreprintedDocumentModelGenerator>();

    ASSERT_THAT(instances, Not(IsEmpty()));
    // Each instance needs a leaf that encloses the whole heading, including the part from 316 to
    // 400 that lies left of the text column.
    for (const auto& instance : instances)
        EXPECT_THAT(Mapped(instance->GetLayout()->Leaves(), &CFoundBlock::GetSurroundingRect),
            Contains(Truly([&](const CSRect& rect) { return rect.Contains(heading); })));
}

TEST(LegalPaper, NeedsNumbersInTheLeftMargin)
{
    CTestPage page;
    page.Rule({ 320, 50, 324, 3250 });
    page.Column({ 400, 300, 2250, 3050 });

    EXPECT_THAT(CModelRun(page.PageObjects()).InstancesOf<CLegalPreprintedDocumentModelGenerator>(), IsEmpty());
}

TEST(LegalPaper, ANumberedListLosesNoText)
{
    CTestPage page;
    CArray<CSRect> ink{ page.Line({ 200, 150, 1500, 188 }) };
    for (int i = 0; i < numbersCount; ++i)
        ink.insert(ink.end(),
            { page.Word(numberRect(i)).Rect(), page.Line(numberRect(i).WithInterval(AX_Horizontal, { 340, 2000 })) });

    const auto layout = CTestAnalysis(page.PageObjects()).AnalyzePage();

    // Text and table blocks are pooled, so the case holds whichever model wins, as long as each
    // drawn rectangle is covered.
    const auto covered = Image::MakeRegion();
    for (const TBlockType type : { BLT_Text, BLT_Table }) {
        for (const IBlock* block : BlocksOf(*layout, type))
            covered->Unite(block->Region());
    }
    for (const CSRect& rect : ink)
        EXPECT_TRUE(covered->Contains(CRect(rect))) << rect;
}

TEST(LegalPaper, TheInstanceHoldsOnlyTheNumbersAndTheTextArea)
{
    CTestPage page;
    const CSRect text = drawLegalPaper(page);
    // A note in the margin beside the numbers belongs to neither.
    page.Word({ 20, 1000, 110, 1038 });
    page.Word({ 20, 1100, 90, 1138 });

    const auto instances = CModelRun(page.PageObjects()).InstancesOf<CLegalPreprintedDocumentModelGenerator>();

    ASSERT_THAT(instances, Not(IsEmpty()));
    const auto* legal = CheckCast<CLegalPreprintedDocumentModelInstance>(instances.front().Ptr());
    ASSERT_THAT(legal->GetNumberingColumnParts(), SizeIs(1));
    EXPECT_THAT(legal->GetNumberingColumnParts().front()->SurroundingRect(),
        Near(numberRect(0) | numberRect(numbersCount - 1)));
    EXPECT_THAT(Mapped(legal->GetLayout()->Leaves(), &CFoundBlock::GetSurroundingRect),
        ElementsAre(Near(numberRect(0) | numberRect(numbersCount - 1)), Near(text)));
}

// The finder reads the horizontal words alone, and a vertical one among them does not get past the page's making.
TEST(LegalPaper, AVerticalWordAmongTheNumbersIsRefusedWithThePage)
{
    CTestPage page;
    for (int i = 0; i < numbersCount; ++i)
        page.Word(numberRect(i)).SetVertical(i == numbersCount / 2);

    // The lambda lets the matcher catch the exception: drawing the vertical word succeeds, and the
    // check comes when the objects are made.
    EXPECT_THAT([&] { page.Objects(); }, ThrowsMessage<CInternalError>(HasSubstr("is vertical")));
}

TEST(LegalPaper, ARegionThatMissesTheTextAreaStillHasItsNumbers)
{
    CTestPage page;
    for (int i = 0; i < numbersCount; ++i)
        page.Word(numberRect(i));
    page.Rule({ 320, 50, 324, 3250 });
    page.Rule({ 2300, 50, 2304, 3250 });
    page.Column({ 400, 300, 2250, 3050 }, { .linePitch = 100 });
    CModelRun run(page.PageObjects());
    // The left margin, and a strip beyond the right rule.
    const CRect parts[]{ { 0, 0, 310, 3300 }, { 2390, 0, 2400, 3300 } };
    // The bounding box of the two strips covers the text column at 400 to 2250, but the region
    // itself does not touch it. The numbers at 200 to 250 lie in the first strip and remain as the
    // only leaf.
    run.Context.SetRegion(Image::MakeRegion(parts));

    const auto instances = run.Drain(MakeObject<CLegalPreprintedDocumentModelGenerator>());

    ASSERT_THAT(instances, SizeIs(1));
    EXPECT_THAT(Mapped(instances.front()->GetLayout()->Leaves(), &CFoundBlock::GetSurroundingRect),
        ElementsAre(Near(numberRect(0) | numberRect(numbersCount - 1))));
}

} // namespace
} // namespace Paginax
