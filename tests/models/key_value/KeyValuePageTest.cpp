#include "elements/tables/structure/TableDocumentModelObject.h"
#include "models/key_value/KeyValuePageGenerator.h"
#include "support/Analysis.h"
#include "support/ModelRun.h"
#include "support/RealPages.h"
#include "support/TestPage.h"

namespace Paginax {
namespace {

using namespace testing;

constexpr int rowPitch = 150;

// Every other value has two lines. Returns the top of the row that would follow.
int drawRows(CTestPage& page, int top, int count)
{
    for (int row = 0; row < count; ++row, top += rowPitch) {
        page.Line({ 300, top, 650, top + 38 });
        page.Line({ 850, top, 2250, top + 38 });
        if (row % 2 == 0)
            page.Line({ 850, top + 50, 1900, top + 88 });
    }
    return top;
}

CPtr<CKeyValuePageInstance> formOn(const CTestPage& page)
{
    const auto instances = CModelRun(page.PageObjects()).InstancesOf<CKeyValuePageGenerator>();
    return instances.empty() ? nullptr : CheckCast<CKeyValuePageInstance>(instances.front());
}

// "text", or rows x columns, for each object from the top.
std::vector<std::string> outlineOf(const CTestPage& page)
{
    std::vector<std::string> outline;
    const auto form = formOn(page);
    for (const auto& object : form->GetObjects()) {
        if (const auto table = DynamicCast<CTableDocumentModelObject>(object)) {
            const CTableStructure& structure = *table->GetStructure().TableStructure;
            outline.push_back(
                std::to_string(structure.GetRowsCount()) + "x" + std::to_string(structure.GetColumnsCount()));
        } else {
            outline.emplace_back("text");
        }
    }
    return outline;
}

TEST(KeyValuePage, WinsWithATitleAndATableOfOneRowAKey)
{
    CTestPage page;
    const CSRect title = page.Line({ 300, 300, 1800, 338 });
    drawRows(page, 500, 12);

    EXPECT_THAT(outlineOf(page), ElementsAre("text", "12x2"));
    EXPECT_TRUE(formOn(page)->AreKeysOnLeft());

    CTestAnalysis analysis(page.PageObjects());
    analysis.AllowOnly({ L"KeyValue", L"SingleColumn" });
    const auto layout = analysis.AnalyzePage();
    EXPECT_THAT(RectsOf(*layout, Folimar::BLT_Text), ElementsAre(Near(title)));
    EXPECT_THAT(RectsOf(*layout, Folimar::BLT_Table), ElementsAre(Near({ 300, 500, 2250, 2188 })));
}

TEST(KeyValuePage, StopsAtOnceWithoutAWell)
{
    CTestPage page;
    page.Column({ 300, 300, 2250, 2500 });
    const CModelRun run(page.PageObjects());
    const auto generator = MakeObject<CKeyValuePageGenerator>();
    generator->Initialize(run.Context);
    EXPECT_EQ(generator->GetMaxPossibleQuality(), WorstQuality);
}

TEST(KeyValuePage, ALonelyKeyIsAHeadingAndCostsNoWords)
{
    CTestPage page;
    const int heading = drawRows(page, 500, 6);
    CTestPage plain = page;
    page.Line({ 300, heading, 650, heading + 38 });
    drawRows(page, heading + rowPitch, 6);
    drawRows(plain, heading, 6);

    EXPECT_THAT(outlineOf(page), ElementsAre("6x2", "text", "6x2"));
    EXPECT_GT(formOn(page)->GetEstimatedQuality(), formOn(plain)->GetEstimatedQuality() * CQuality{ 896 });
}

// Under the rows, right-aligned lines lead without a blank row down to a line across the well, and an inverted zone
// starts one row below that line's top: the heading found there is empty. The form is given up, and the page is still
// analysed.
TEST(KeyValuePage, AnEmptyHeadingEndsTheFormQuietly)
{
    CTestPage page;
    int top = drawRows(page, 500, 8) - rowPitch + 38;
    for (int i = 0; i < 3; ++i, top += 38)
        page.Line({ 2000, top, 2250, top + 38 });
    page.Line({ 300, top, 2250, top + 38 });
    page.InvertedZone({ 290, top + 1, 2260, top + 100 });

    CPtr<CKeyValuePageInstance> form;
    EXPECT_NO_THROW(form = formOn(page));
    EXPECT_EQ(form, nullptr);
    CTestAnalysis analysis(page.PageObjects());
    analysis.AllowOnly({ L"KeyValue", L"SingleColumn" });
    EXPECT_NO_THROW(analysis.AnalyzePage());
}

// Between two headings a rule in the well makes a strip of eight rows a table region, too low to yield a table. A word
// in it stands in no object of the form, so it counts as lost.
TEST(KeyValuePage, AWordOfARegionThatYieldsNoTableIsLost)
{
    CTestPage page;
    int top = 300;
    for (int row = 0; row < 20; ++row, top += 40) {
        page.Line({ 300, top, 650, top + 14 });
        page.Line({ 850, top, 2250, top + 14 });
    }
    page.Line({ 300, top, 2250, top + 14 });
    const CSRect strip = page.Rule({ 748, top + 74, 751, top + 82 }).Rect();
    page.Line({ 300, strip.bottom + 60, 2250, strip.bottom + 74 });
    CTestPage withWord = page;
    const CSRect word = withWord.Word({ 300, strip.top + 1, 340, strip.bottom - 1 }).Rect();

    const auto form = formOn(withWord);
    ASSERT_NE(form, nullptr);
    EXPECT_THAT(form->GetObjects(), Each(Truly([&](const auto& object) { return !object->Rect().Intersects(word); })));
    EXPECT_EQ(form->GetEstimatedQuality(), formOn(page)->GetEstimatedQuality() * CQuality{ 512 });
}

// Under a heading, a key above a full-width rule and a key below it, with no value beside either: rules in the well
// hold the two together as one table region, which the full-width rule cannot cut, since nothing is left of the
// pieces. The keys stay in that table and do not become headings as well.
TEST(KeyValuePage, KeysOfATableThatARuleCannotCutStayOnlyInTheTable)
{
    CTestPage page;
    const int end = drawRows(page, 300, 8);
    page.Line({ 300, end, 2250, end + 38 });
    const CSRect upperKey = page.Line({ 300, end + 200, 650, end + 238 });
    page.Rule({ 748, upperKey.top, 751, upperKey.top + 158 });
    page.Rule({ 300, upperKey.top + 200, 2250, upperKey.top + 203 });
    const CSRect lowerKey = page.Line({ 300, upperKey.top + 240, 650, upperKey.top + 278 });
    page.Rule({ 748, lowerKey.top, 751, lowerKey.top + 158 });

    EXPECT_THAT(outlineOf(page), ElementsAre("8x2", "text", "2x2"));
    const auto form = formOn(page);
    const auto& objects = form->GetObjects();
    for (int i = 1; i < SizeOf(objects); ++i)
        EXPECT_FALSE(objects[i]->Overlaps(*objects[i - 1])) << i;
}

TEST(KeyValuePage, ATallGapPartsTablesAlsoBetweenRules)
{
    CTestPage page;
    const int gap = drawRows(page, 300, 6);
    drawRows(page, gap + 600, 6);
    EXPECT_THAT(outlineOf(page), ElementsAre("6x2", "6x2"));

    page.Rule({ 300, gap, 2250, gap + 3 });
    page.Rule({ 300, gap + 500, 2250, gap + 503 });
    EXPECT_THAT(outlineOf(page), ElementsAre("6x2", "6x2"));
}

TEST(KeyValuePage, ABlankBandBetweenRuledHeadersIsNoTable)
{
    CTestPage page;
    page.Line({ 300, 200, 1800, 238 });
    page.Rule({ 300, 260, 2250, 263 });
    page.Rule({ 300, 700, 2250, 703 });
    page.Line({ 300, 730, 1800, 768 });
    drawRows(page, 900, 8);
    EXPECT_THAT(outlineOf(page), ElementsAre("text", "text", "8x2"));
}

TEST(KeyValuePage, ABlankBandBetweenRulesUnderAnInvertedHeaderIsNoTable)
{
    CTestPage page;
    page.InvertedZone({ 290, 280, 2260, 360 });
    page.Line({ 320, 300, 1800, 338 });
    page.Rule({ 300, 400, 2250, 403 });
    page.Rule({ 300, 700, 2250, 703 });
    page.Line({ 300, 730, 1800, 768 });
    drawRows(page, 900, 8);
    EXPECT_THAT(outlineOf(page), ElementsAre("text", "text", "8x2"));
}

TEST(KeyValuePage, AFormOfASingleKeyIsATableOfOneRow)
{
    CTestPage page;
    page.Line({ 300, 300, 1800, 338 });
    page.Line({ 300, 500, 650, 538 });
    for (int top = 500; top < 700; top += 50)
        page.Line({ 850, top, 2250, top + 38 });
    EXPECT_THAT(outlineOf(page), ElementsAre("text", "1x2"));
}

TEST(KeyValuePage, KeepsTheTextOfAnInvertedHeaderThatIsTheOnlyOne)
{
    CTestPage page;
    page.InvertedZone({ 290, 280, 2260, 360 });
    page.Line({ 320, 300, 1800, 338 });
    drawRows(page, 500, 8);
    EXPECT_THAT(outlineOf(page), ElementsAre("text", "8x2"));
}

TEST(KeyValuePage, TextMayTouchTheEdgesOfTheRegion)
{
    CTestPage page;
    page.Line({ 300, 300, 1800, 338 });
    const int end = drawRows(page, 345, 8);
    page.Line({ 300, end - 107, 1800, end - 69 });
    page.Line({ 850, end - 66, 1800, end - 40 });

    CModelRun run(page.PageObjects());
    const CRect region(300, 300, 2250, end - 40);
    run.Context.SetRegion(Image::MakeRegion(region));
    const auto forms = run.InstancesOf<CKeyValuePageGenerator>();
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_THAT(forms.front()->GetObjectsRegion(), Near(region, 0));
}

// The heading's top is sought upward, up to where the region begins.
TEST(KeyValuePage, ARowAtTheTopOfTheRegionJoinsTheHeadingUnderIt)
{
    CTestPage page;
    page.Line({ 300, 300, 650, 338 });
    page.Line({ 850, 300, 2250, 338 });
    page.Line({ 300, 360, 1800, 398 });
    const int end = drawRows(page, 500, 8);

    CModelRun run(page.PageObjects());
    run.Context.SetRegion(Image::MakeRegion(CRect(300, 300, 2250, end)));
    const auto forms = run.InstancesOf<CKeyValuePageGenerator>();
    ASSERT_EQ(forms.size(), 1u);
    const auto& objects = CheckCast<CKeyValuePageInstance>(*forms.front()).GetObjects();
    ASSERT_FALSE(objects.empty());
    EXPECT_THAT(objects.front()->Rect(), Near({ 300, 300, 2250, 398 }));
}

// The gap above the last key is sought from below its first line, which here lies beyond the region.
TEST(KeyValuePage, AKeyInTheLastRowsOfTheRegionHasARowOfItsOwn)
{
    CTestPage page;
    const int end = drawRows(page, 300, 8);
    page.Line({ 300, end, 500, end + 15 });
    page.Line({ 850, end, 2250, end + 15 });

    CModelRun run(page.PageObjects());
    run.Context.SetRegion(Image::MakeRegion(CRect(300, 300, 2250, end + 15)));
    const auto forms = run.InstancesOf<CKeyValuePageGenerator>();
    ASSERT_EQ(forms.size(), 1u);
    const auto& objects = CheckCast<CKeyValuePageInstance>(*forms.front()).GetObjects();
    ASSERT_EQ(objects.size(), 1u);
    const auto& table = *CheckCast<CTableDocumentModelObject>(*objects.front()).GetStructure().TableStructure;
    EXPECT_EQ(table.GetRowsCount(), 9);
}

TEST(KeyValuePage, WhatItProposesForRealPagesHasALayout)
{
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        for (const auto& instance : CModelRun(page.PageObjects()).InstancesOf<CKeyValuePageGenerator>()) {
            if (instance->GetEstimatedQuality() > WorstQuality) {
                EXPECT_THAT(instance->GetLayout()->Leaves(), Not(IsEmpty()));
            }
        }
    }
}

} // namespace
} // namespace Paginax
