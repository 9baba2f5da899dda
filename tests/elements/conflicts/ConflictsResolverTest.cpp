#include "../grid/TestGrid.h"
#include "../paragraphs/TestLines.h"

#include "elements/charts/BarChart.h"
#include "elements/charts/ChartDocumentModelObject.h"
#include "elements/charts/FlowChart.h"
#include "elements/charts/GraphicChart.h"
#include "elements/conflicts/DocumentObjectsConflictsResolver.h"
#include "elements/contents/TableOfContentsDocumentModelObject.h"
#include "elements/pictures/PictureDocumentModelObject.h"
#include "elements/tables/structure/TableDocumentModelObject.h"
#include "support/ScriptedRecognizer.h"
#include "support/TestPage.h"

namespace Paginax {
namespace {

using namespace testing;
using CResolver = CDocumentObjectsConflictsResolver;
using CObjectPtr = CPtr<CDocumentModelObject>;

constexpr CSRect tableRect(300, 1000, 1500, 1400);
constexpr int rowHeight = 100;

// Four rows, with a line in each cell; with a ruled bottom border on request.
CPtr<CTableDocumentModelObject> makeTable(
    int quality, const CArray<int>& columnSplits, unsigned cause, bool hasBottomBorder = false)
{
    CTestGrid grid{ .rect = tableRect };
    for (const int x : columnSplits)
        grid.columns.push_back(Vert(x, cause, tableRect.top, tableRect.bottom));
    for (int y = tableRect.top; y < tableRect.bottom; y += rowHeight) {
        if (y > tableRect.top)
            grid.rows.push_back(Horz(y, cause, tableRect.left, tableRect.right));
        grid.text.emplace_back(tableRect.left + 20, y + 30, tableRect.left + 80, y + 68);
        for (const int x : columnSplits)
            grid.text.emplace_back(x + 20, y + 30, x + 80, y + 68);
    }
    auto structure = grid.Cut();
    if (hasBottomBorder) {
        auto border = TableTools::CreateTableSplitPoint(
            MakeObject<CSplitPoint>(false, tableRect.InnerStrip(SD_Bottom, 4), SC_BlackSeparator));
        structure = MakeObject<CTableStructure>(tableRect, TestLineHeight, grid.model, LinesOf(grid.text),
            CArray<CStrip>(), CArray<CStrip>(), nullptr, nullptr, nullptr, border.get(), 300);
        structure->InitializeAndSplitTableStructure(nullptr, nullptr, nullptr, std::move(border),
            TableTools::CreateTableSplitPoints(grid.rows), TableTools::CreateTableSplitPoints(grid.columns));
    }
    structure->InitializeTableSplitPointsCellsInfo();
    for (CTableCell* cell : structure->GetCellsStructureRW().Cells())
        cell->SetObjectsRect(cell->GetLineFragmentsRect());
    const auto table = CTableDocumentModelObject::CreateObject(structure, CQuality(quality));
    table->Update();
    return table;
}

CPtr<CTableDocumentModelObject> makeRuledTable(int quality)
{
    return makeTable(quality, { 600, 900, 1200 }, SC_BlackSeparator);
}

CPtr<CPictureDocumentModelObject> makePicture(const CSRect& rect, int quality)
{
    const auto picture = CPictureDocumentModelObject::CreateObject(Image::MakeRegion(rect));
    picture->SetForTextPenalty(CQuality(quality));
    picture->Update();
    return picture;
}

CObjectPtr makeChart(const CSRect& rect, int quality, const CPtr<CChart>& chart = MakeObject<CGraphicChart>())
{
    chart->SetRect(rect);
    chart->SetChartQuality(CQuality(quality));
    const auto object = CChartDocumentModelObject::CreateObject(chart);
    object->Update();
    return object;
}

class ConflictsResolver : public Test {
protected:
    CTestPage page;
    const CPtr<const Image::IRegion> region = Image::MakeRegion(CRect(300, 0, 1500, 3000));
    const CPtr<CScriptedRecognizer> recognizer = MakeObject<CScriptedRecognizer>();
    CResolver::CParagraphs paragraphs{ MakeParagraph(MakeLines({ { 300, 1500 } }, 100), A_Left) };
    CResolver::CWords looseWords;
    bool textColumnMode = false;

    CResolver::CObjects survivorsOf(CResolver::CObjects objects)
    {
        const auto recognized = recognizer->RecognizedObjects(*page.PageObjects());
        CResolver resolver(region, page.PageObjects(), recognized);
        resolver.textColumnMode = textColumnMode;
        resolver.ResolveConflicts(paragraphs, looseWords, objects);
        return objects;
    }

    bool beats(const CObjectPtr& first, const CObjectPtr& second)
    {
        const auto survivors = survivorsOf({ first, second });
        EXPECT_THAT(survivors, SizeIs(1));
        return survivors.at(0) == first;
    }

    CObjectPtr makeContents(int quality, const CDottedSeparator* leader = nullptr) const
    {
        const auto contents = CTableOfContentsDocumentModelObject::CreateObject();
        for (int y = tableRect.top + 30; y < tableRect.bottom; y += rowHeight) {
            contents->AddLine(
                { MakeLine({ 320, 800 }, y), MakeLine({ 1420, 1480 }, y), leader ? leader : CSeparatorVariant() });
        }
        contents->Update(region);
        contents->SetQuality(CQuality(quality));
        return contents;
    }
};

TEST_F(ConflictsResolver, RestoresAnObjectWhoseVictorFell)
{
    const CObjectPtr first = makePicture({ 300, 500, 900, 900 }, 300);
    const CObjectPtr second = makeChart({ 300, 800, 900, 1100 }, 500);
    const CObjectPtr third = makeRuledTable(1000);
    EXPECT_THAT(survivorsOf({ third, first, second }), ElementsAre(first, third));

    const CObjectPtr sameType = makePicture({ 400, 600, 900, 900 }, 1000);
    EXPECT_THAT(survivorsOf({ first, sameType }), ElementsAre(first, sameType));
}

// The table meets the picture most, and only across its ruled bottom border: that ends its turn, and its lesser
// conflict with the chart is never judged. The chart's turn looks only at what comes after it.
TEST_F(ConflictsResolver, AnObjectsTurnEndsAtTheOverlapItCanLiveWith)
{
    const CObjectPtr table = makeTable(1000, { 600, 900, 1200 }, SC_BlackSeparator, true);
    const CObjectPtr picture = makePicture({ 900, 1398, 1500, 1700 }, 1000);
    const CObjectPtr chart = makeChart({ 300, 1395, 500, 1500 }, 500);
    EXPECT_THAT(survivorsOf({ table, picture, chart }), ElementsAre(table, chart, picture));

    EXPECT_THAT(survivorsOf({ table, chart }), SizeIs(1));
    EXPECT_THAT(survivorsOf({ makeRuledTable(1000), picture }), SizeIs(1)) << "no border, no compatibility";
}

TEST_F(ConflictsResolver, JudgesATableAgainstAPicture)
{
    const CSRect across(300, 900, 1500, 1300);
    EXPECT_TRUE(beats(makeRuledTable(300), makePicture(tableRect.Inflated(37, 12), 1000)));
    EXPECT_FALSE(beats(makeRuledTable(300), makePicture(tableRect.Inflated(38, 12), 1000)));
    EXPECT_FALSE(beats(makeRuledTable(1000), makePicture(tableRect.Inflated(300), 300)));
    EXPECT_TRUE(beats(makeRuledTable(900), makePicture(across, 1000)));
    EXPECT_FALSE(beats(makeTable(900, { 700, 1100 }, SC_WhiteGap), makePicture(across, 1000)));
}

TEST_F(ConflictsResolver, JudgesATableAgainstContentsByLeadersAndPageNumbers)
{
    const CDottedSeparator& leader = page.Leader({ 850, 1050, 1350, 1054 });
    EXPECT_FALSE(beats(makeTable(1000, { 1400 }, SC_WhiteGap), makeContents(300, &leader)));
    EXPECT_TRUE(beats(makeTable(750, { 600, 900, 1200 }, SC_WhiteGap), makeContents(800)));
    EXPECT_TRUE(beats(makeTable(850, { 1400 }, SC_WhiteGap), makeContents(800)));

    for (int y = tableRect.top; y < tableRect.bottom; y += rowHeight)
        recognizer->Line({ 1420, y + 30, 1480, y + 68 }, L"17");
    EXPECT_FALSE(beats(makeTable(850, { 1400 }, SC_WhiteGap), makeContents(800)));
}

TEST_F(ConflictsResolver, ATableExplainsBarsThatAreItsRows)
{
    const auto barsEndingAt = [](int right) {
        const auto chart = MakeObject<CBarChart>(true, true, tableRect.left);
        chart->SetBars({ { 300, 1000, 1500, 1100 }, { 300, 1200, right, 1300 } });
        return makeChart(tableRect, 1000, chart);
    };
    EXPECT_TRUE(beats(makeTable(400, { 900 }, SC_WhiteGap), barsEndingAt(1495)));
    EXPECT_FALSE(beats(makeTable(400, { 900 }, SC_WhiteGap), barsEndingAt(1494)));
    EXPECT_TRUE(beats(makeRuledTable(400), barsEndingAt(1494))) << "rules run across the bars";
}

TEST_F(ConflictsResolver, ATableExplainsBoxesThatLieInItsRows)
{
    const auto tableBeatsBox = [&](const CSRect& box) {
        const auto zone = MakeObject<CInvertedZone>(box);
        const auto chart = MakeObject<CFlowChart>();
        chart->AddSeparatorBox(zone.Ptr());
        return beats(makeRuledTable(400), makeChart(tableRect, 1000, chart));
    };
    EXPECT_TRUE(tableBeatsBox({ 300, 1096, 1500, 1204 }));
    EXPECT_FALSE(tableBeatsBox({ 300, 1096, 1500, 1205 }));
}

TEST_F(ConflictsResolver, ACurveAcrossAGridMakesItAGraph)
{
    EXPECT_TRUE(beats(makeRuledTable(900), makeChart(tableRect, 1000)));

    page.Drawing(tableRect);
    const auto chart = MakeObject<CGraphicChart>();
    chart->AddGraphicsObject(page.Objects()->WordFragments().Object(0));
    EXPECT_FALSE(beats(makeRuledTable(900), makeChart(tableRect, 1000, chart)));
}

TEST_F(ConflictsResolver, APictureBeatsAChartOnlyWithLongRuns)
{
    const CSRect solid = page.Speck({ 300, 500, 900, 900 });
    const CSRect thin = page.Drawing({ 300, 1500, 900, 1900 });
    EXPECT_TRUE(beats(makePicture(solid, 800), makeChart(solid, 800)));
    EXPECT_FALSE(beats(makePicture(solid, 799), makeChart(solid, 800)));
    EXPECT_FALSE(beats(makePicture(thin, 1000), makeChart(thin, 800)));
}

TEST_F(ConflictsResolver, DropsListsInATextColumn)
{
    const auto isKept = [&](const CArray<int>& splits, unsigned cause) {
        return !survivorsOf({ makeTable(900, splits, cause) }).empty();
    };
    EXPECT_TRUE(isKept({ 400 }, SC_WhiteGap));

    textColumnMode = true;
    EXPECT_FALSE(isKept({}, SC_WhiteGap));
    EXPECT_FALSE(isKept({ 400 }, SC_WhiteGap));
    EXPECT_TRUE(isKept({ 400 }, SC_BlackSeparator));
    EXPECT_TRUE(isKept({ 601 }, SC_WhiteGap));

    paragraphs.push_back(MakeParagraph(MakeLines({ { 500, 1400 }, { 600, 1300 } }, 1030), A_Center));
    EXPECT_TRUE(isKept({ 400 }, SC_WhiteGap));
}

TEST_F(ConflictsResolver, AttachesCaptionsAndBreaksUpTextThatRunsIntoAnObject)
{
    const auto picture = makePicture({ 300, 1000, 1500, 1400 }, 1000);
    const CTestLines lines = MakeLines({ { 300, 1500 }, { 300, 1500 }, { 300, 1500 } }, 890);
    const auto intruder = MakeParagraph(lines, A_LeftAndRight);
    const auto initial = MakeWord({ 200, 890, 290, 980 });
    intruder->InsertDropCap(MakeDropCap(initial));
    intruder->Update();
    const auto caption = MakeParagraph(MakeLines({ { 500, 1300 } }, 1420), A_Center);
    const auto untouched = paragraphs.front();
    paragraphs = { untouched, intruder, caption };

    survivorsOf({ picture });
    EXPECT_THAT(picture->GetFooter(), ElementsAre(HasRect(caption->Rect())));
    EXPECT_EQ(picture->Rect(), picture->GetStructure().Rect | caption->Rect());
    EXPECT_THAT(paragraphs, ElementsAre(untouched, HasRect(lines[0]->Rect()), HasRect(lines[1]->Rect())));
    EXPECT_THAT(looseWords, ElementsAre(initial));
}

} // namespace
} // namespace Paginax
