/*
 * Tests the generator that wraps the older block engine, and the analysis session running that
 * model alone. The fixture sets up the caches and builds generators on a region; its tests check
 * the layouts, the measures, the reuse of cached results and what tells two generators apart. The
 * session test stops a run at many points through its callback and checks that nothing is left
 * behind.
 */
#include "elements/charts/GraphicChart.h"
#include "elements/free_text/UnconstrainedText.h"
#include "models/pgx7/DocumentTreeOutput.h"
#include "models/pgx7/Pgx7StyleBlocksDocumentModelGenerator.h"
#include "models/pgx7/objects/DocumentObject.h"
#include "support/Analysis.h"
#include "support/PatientCallback.h"
#include "support/RealPages.h"
#include "support/TestPage.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/base/Factory.h>

namespace Pgx7 {
namespace {

using namespace Paginax;
using testing::ElementsAre;
using CGenerator = CPgx7StyleBlocksDocumentModelGenerator;

// Holds the two caches for the length of one test. They are set up base class first and cleaned up
// in reverse, and a second set-up while they exist throws, so a test must not initialize them
// again. All generators share one object of table parameters, so those made in one test differ
// only by page, region and attributes.
class Pgx7Generator : public testing::Test {
protected:
    Pgx7Generator()
    {
        CDocumentModelGenerator::InitializeCache();
        CGenerator::InitializeCache();
    }
    ~Pgx7Generator() override
    {
        CGenerator::CleanUpCache();
        CDocumentModelGenerator::CleanUpCache();
    }

    // Tables and charts are left to the builders' tests.
    CPtr<CGenerator> generatorOn(
        const Folimar::IPageObjects* page, const CSRect& rect, CContextAttributes attributes = {}) const
    {
        CDocumentModelContext context;
        context.SetPageObjects(page);
        context.SetRegion(Image::MakeRegion(rect));
        context.SetTableAnalysisParams(tableParams);
        context.SetAttributes(attributes | CContextAttributes{ DMCA_DontExtractTables, DMCA_DontExtractCharts });
        const auto generator = MakeObject<CGenerator>();
        generator->Initialize(context);
        return generator;
    }

    // The generator is gone when this returns; a test that wants to ask it again has to use
    // generatorOn.
    CPtr<CDocumentModelInstance> generate(
        const CTestPage& page, const CSRect& rect, CContextAttributes attributes = {}) const
    {
        return generatorOn(page.PageObjects(), rect, attributes)->GenerateInstance(WorstQuality);
    }

    template<class Block>
    static CArray<CSRect> rectsOf(const CDocumentModelInstance* instance)
    {
        return Mapped(instance->GetLayout()->LeavesOf<Block>(), &Block::GetSurroundingRect);
    }

private:
    const CPtr<const ITableAnalysisParams> tableParams = CreateObject<ITableAnalysisParams>(TableAnalysisParamsName);
};

TEST_F(Pgx7Generator, ProposesOneLayoutInPagePixels)
{
    CTestPage page;
    const CSRect heading = page.Line({ 300, 200, 2250, 276 });
    const CSRect left = page.Paragraph({ 300, 400, 1230, 1500 });
    const CSRect right = page.Paragraph({ 1320, 400, 2250, 1500 });

    const auto generator = generatorOn(page.PageObjects(), page.Rect());
    const auto instance = generator->GenerateInstance(WorstQuality);
    // The heading is given a wider tolerance than the paragraphs, 40 pixels. The order matters
    // too: heading, left column, right column.
    EXPECT_THAT(rectsOf<CFoundTextBlock>(instance), ElementsAre(Near(heading, 40), Near(left), Near(right)));
    EXPECT_EQ(instance->GetEstimatedQuality(), CQuality{ 512 });
    EXPECT_NEAR(instance->GetLineHeight(), 25, 3);
    EXPECT_NEAR(instance->GetInterlineDistance(), 25, 3);
    EXPECT_TRUE(instance->GetObjectsRegion()->Contains(CPoint(700, 700)));
    // There is one layout to a region, so the generator is exhausted after its first instance.
    EXPECT_FALSE(generator->CanGenerate(WorstQuality));
}

// The engine works at half the resolution of a 300 dpi page and at a quarter of a 600 dpi one; the layout that it
// gives back must not depend on that.
TEST_F(Pgx7Generator, FindsTheSameLayoutAtEveryResolution)
{
    for (const int resolution : { 200, 300, 600 }) {
        SCOPED_TRACE(resolution);
        // Turns lengths at 300 dpi into pixels of the tested page, rounding down: 25 becomes 16 at
        // 200 dpi and 50 at 600. Tolerances are scaled as well, so each resolution is held to
        // about the same physical accuracy.
        const auto scaled = [&](int length) { return length * resolution / 300; };
        const auto scaledRect = [&](const CSRect& rect) {
            return CSRect(scaled(rect.left), scaled(rect.top), scaled(rect.right), scaled(rect.bottom));
        };
        CTestPage page({ .width = scaled(2550), .height = scaled(3300), .resolution = resolution });
        const CTextStyle body{ .kernelHeight = scaled(20) };
        const CSRect heading = page.Line(scaledRect({ 300, 200, 2250, 276 }));
        const CSRect left = page.Paragraph(scaledRect({ 300, 400, 1230, 1500 }), body);
        const CSRect right = page.Paragraph(scaledRect({ 1320, 400, 2250, 1500 }), body);

        const auto instance = generate(page, page.Rect());
        EXPECT_THAT(rectsOf<CFoundTextBlock>(instance),
            ElementsAre(Near(heading, scaled(40)), Near(left, scaled(25)), Near(right, scaled(25))));
        EXPECT_EQ(instance->GetEstimatedQuality(), CQuality{ 512 });
        EXPECT_NEAR(instance->GetLineHeight(), scaled(25), scaled(3));
    }
}

TEST_F(Pgx7Generator, FindsInvertedTextAndDropsPicturesOnRequest)
{
    CTestPage page;
    page.InvertedBand({ 300, 200, 2250, 400 });
    page.Paragraph({ 300, 500, 2250, 1000 });
    const CSRect photo = page.Photo({ 600, 1200, 1800, 2000 });

    const auto instance = generate(page, page.Rect());
    EXPECT_THAT(rectsOf<CFoundPictureBlock>(instance), ElementsAre(Near(photo)));
    // The band comes first in the layout, as on the page, and must keep its inversion; the
    // paragraph below it must not pick it up.
    EXPECT_THAT(Mapped(instance->GetLayout()->LeavesOf<CFoundTextBlock>(), &CFoundTextBlock::GetInversionType),
        ElementsAre(Folimar::IT_Inverted, Folimar::IT_Normal));
    EXPECT_THAT(
        rectsOf<CFoundPictureBlock>(generate(page, page.Rect(), { DMCA_DontExtractPictures })), testing::IsEmpty());
}

TEST_F(Pgx7Generator, AnEmptyRegionHasNoBlocksAndNoMeasures)
{
    const CTestPage page;
    // The region is a single pixel wide on a blank page. An instance is still returned, with an
    // empty layout, and a line height of -1 stands for no measure.
    const auto instance = generate(page, { 100, 100, 101, 900 });
    EXPECT_THAT(instance->GetLayout()->Leaves(), testing::IsEmpty());
    EXPECT_EQ(instance->GetLineHeight(), -1);
}

TEST_F(Pgx7Generator, OnlyAttributesThatAffectTheEngineTellGeneratorsApart)
{
    const CTestPage page;
    const auto generator = generatorOn(page.PageObjects(), page.Rect());
    // The incut attribute makes no difference, so the generators are identical. The chart text
    // attribute does make one, and so does another region.
    EXPECT_TRUE(generator->IsIdentical(generatorOn(page.PageObjects(), page.Rect(), { DMCA_Incut })));
    EXPECT_FALSE(generator->IsIdentical(generatorOn(page.PageObjects(), page.Rect(), { DMCA_DontExtractChartText })));
    EXPECT_FALSE(generator->IsIdentical(generatorOn(page.PageObjects(), { 0, 0, 500, 500 })));
    // The fixture has already set this cache up, so a second call is an internal error and not a
    // silent restart.
    EXPECT_THROW(CGenerator::InitializeCache(), CInternalError);
}

TEST_F(Pgx7Generator, ReusesAnEnclosingLayoutUnlessABlockCrossesTheBorder)
{
    CTestPage page;
    const CSRect heading = page.Line({ 300, 200, 1500, 300 });
    page.Paragraph({ 300, 600, 2250, 1500 });
    // This run over the whole page also fills the cache that the calls below draw on. Its line
    // height is that of the body text, since the heading is only one line.
    const int bodyLineHeight = generate(page, page.Rect())->GetLineHeight();

    // A reused instance shows by the measures of the whole page.
    const auto reused = generate(page, { 0, 0, 2550, 450 }, { DMCA_UseCachedPgx7Results });
    EXPECT_THAT(rectsOf<CFoundTextBlock>(reused), ElementsAre(Near(heading, 50)));
    // The region ends at 450, between the heading and the body, so no block crosses its border.
    // Analysed by itself the heading would give a larger line height; the body's value proves the
    // reuse.
    EXPECT_EQ(reused->GetLineHeight(), bodyLineHeight);
    // Here the right border at 1000 cuts the heading, which runs from 300 to 1500. The cached
    // layout does not serve, and a fresh analysis measures the tall heading alone.
    EXPECT_GT(generate(page, { 0, 0, 1000, 450 }, { DMCA_UseCachedPgx7Results })->GetLineHeight(), bodyLineHeight);
}

// A chart that the region leaves out gives no block, where asking the layout creator for its one block would fail
// the analysis.
TEST_F(Pgx7Generator, AChartOutsideTheRegionGivesNoBlock)
{
    CTestPage page;
    page.Paragraph({ 300, 300, 1200, 700 });
    const auto chart = MakeObject<CGraphicChart>();
    chart->SetRect({ 1400, 1800, 2200, 2600 });
    chart->SetChartQuality(CQuality(800));
    // In the engine's coordinates, at half the page's resolution: doubled, this is the chart's
    // rectangle set above. The factor 2 is passed to createLayout below.
    CChartImageObject chartObject(CSRect(700, 900, 1100, 1300), IOT_CHART);
    chartObject.SetChartStructureAndInternalTexts(chart, {});
    CDocumentObject root(DOT_Container);
    root.AddComponent(std::make_unique<CDocumentObject>(&chartObject));

    const auto context = [&](const CSRect& rect) {
        CDocumentModelContext area;
        area.SetPageObjects(page.PageObjects());
        area.SetRegion(Image::MakeRegion(rect));
        area.SetTableAnalysisParams(CreateObject<ITableAnalysisParams>(TableAnalysisParamsName));
        return area;
    };
    EXPECT_THAT(createLayout(root, context(page.Rect()), 2)->Leaves(), testing::SizeIs(1));
    // The region ends at 1300 by 1700, before the chart's corner at 1400, 1800. The object's
    // unscaled rectangle would lie inside, so the case also fails if the scale is left out.
    EXPECT_THAT(createLayout(root, context({ 0, 0, 1300, 1700 }), 2)->Leaves(), testing::IsEmpty());
}

// The older engine alone, through the session: a stop at any question of the whole run ends the call as a
// cancellation does, with the caller's layout as it was and the session ready for the next call.
TEST(Pgx7Analysis, AStopAtAnyQuestionEndsTheCallAndLeavesTheLayoutUntouched)
{
    CTestPage page;
    page.Line({ 300, 200, 2250, 276 });
    page.Paragraph({ 300, 400, 1230, 1300 });
    page.Paragraph({ 1320, 400, 2250, 1300 });
    page.Rule({ 1274, 400, 1278, 1300 });
    page.RuledTable({ 300, 1400, 2250, 2000 }, { .rows = 5, .columns = 4 });
    // Three framed labels, one below another, joined by short rules in the gaps between them, as
    // in a flow chart. With the text, table and photo this sends the run through many kinds of
    // work, and so through many questions.
    for (int top = 2100; top < 3000; top += 400) {
        page.Frame({ 800, top, 1400, top + 200 });
        page.Line({ 1000, top + 80, 1200, top + 118 });
        if (top > 2100)
            page.Rule({ 1100, top - 199, 1103, top - 1 });
    }
    page.Photo({ 1700, 2100, 2250, 2900 });
    CTestAnalysis analysis(page.PageObjects());
    analysis.AllowOnly({ L"Pgx7StyleBlocks" });
    // Reduces a layout to rectangles by block type, text first, so that whole runs can be compared
    // with one equality.
    const auto blocksOf = [](const Folimar::ILayout& layout) {
        CArray<CArray<CRect>> blocks;
        for (const auto type : { Folimar::BLT_Text, Folimar::BLT_Table, Folimar::BLT_RasterPicture })
            blocks.push_back(RectsOf(layout, type));
        return blocks;
    };
    const auto plain = blocksOf(*analysis.AnalyzePage());
    // Comparing two empty layouts would prove nothing, so the plain run must have found text.
    ASSERT_THAT(plain[0], testing::Not(testing::IsEmpty()));

    // The session keeps a reference to the callback.
    const auto accepting = MakeObject<CPatientCallback>(INT_MAX);
    const auto asked = CreateEmptyLayout();
    analysis.Session->AnalyzePage(nullptr, asked, accepting);
    EXPECT_EQ(blocksOf(*asked), plain);
    // With more questions than this, the 60 stops fall on different questions spread over the run.
    ASSERT_GT(accepting->Questions, 200);

    constexpr int stops = 60;
    for (int step = 0; step < stops; ++step) {
        // Spreads the stops evenly from the first question to the last: step 0 gives 0 and step 59
        // gives the number of questions less one. With 1181 questions, for example, the stops are
        // 20 apart. The product is formed in 64 bits.
        const int patience = static_cast<int>(int64_t{ accepting->Questions - 1 } * step / (stops - 1));
        const auto refusing = MakeObject<CPatientCallback>(patience);
        const auto layout = CreateEmptyLayout();
        EXPECT_NO_THROW(analysis.Session->AnalyzePage(nullptr, layout, refusing)) << patience;
        // The callback agrees as often as its patience allows and refuses the next question. One
        // more than the patience means that the refusal was heeded and nothing was asked
        // afterwards.
        EXPECT_EQ(refusing->Questions, patience + 1);
        const Folimar::CBlocks* children = std::as_const(*layout).TopBlock().Children();
        EXPECT_TRUE(children == nullptr || children->empty()) << patience;
    }
    // After 60 broken-off runs the same session must still give the first result, so no stop has
    // left state behind.
    EXPECT_EQ(blocksOf(*analysis.AnalyzePage()), plain);
}

TEST_F(Pgx7Generator, StaysInsideAPartOfARealPage)
{
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        const auto pageObjects = page.PageObjects();
        const CSRect whole = pageObjects->ExtractedObjects()->PageRect();
        // The middle of the page, with a quarter taken off every side. On real pages its border is
        // likely to pass through text and pictures, and still no block may reach over it.
        const CSRect part = whole.Inflated(-whole.Width() / 4, -whole.Height() / 4);
        for (const CContextAttributes attributes :
            { CContextAttributes{}, CContextAttributes{ DMCA_TextExtractionMode, DMCA_DontExtractPictures } }) {
            const auto instance = generatorOn(pageObjects, part, attributes)->GenerateInstance(WorstQuality);
            for (const CFoundBlock* block : instance->GetLayout()->Leaves())
                EXPECT_TRUE(part.Contains(block->GetSurroundingRect()));
        }
    }
}

} // namespace
} // namespace Pgx7
