// A page that a host scanned turned, mirrored, askew or shifted, set upright itself and extracted: the layout comes
// back in the scan's coordinates, and is the upright page's layout moved onto the scan. A table keeps its grid: its
// lines rise and lie within its region, its rows and columns change places under a quarter turn, and each cell lies
// where the upright cell went. Each text block, and the text of each cell, tells how its text lies on the scan,
// whatever turn the host states. Each rule is the upright rule moved, and so is the frame of a box of rules.
#include "support/Analysis.h"
#include "support/HostObjects.h"
#include "support/MovedSeparators.h"
#include "support/TestPage.h"

#include <paginax/platform/extraction/PageExtractor.h>
#include <paginax/platform/language/Recognizer.h>
#include <paginax/platform/language/RecognizerParams.h>
#include <paginax/platform/layout/PageServices.h>

namespace Paginax {
namespace {

using namespace Folimar;
using namespace testing;

constexpr CSize pageSize(1700, 2200);
constexpr CSRect tableRect(200, 900, 1500, 1650);
constexpr CTableStyle tableStyle{ .rows = 5, .columns = 3 };
// Through the middle of the third row, away from every line.
constexpr CRect tableClip(0, 0, 1700, 1275);

// A moved pixel may land one beside where a moved edge does.
constexpr int exactTolerance = 2;
// Askew by less than a degree, a table's bounding rectangle grows by a sixtieth of its width, its lines' ends part from
// their middles by half as much, and the ink is sampled twice.
constexpr int turnedTolerance = 30;

CPtr<const Image::IImage> drawnPage()
{
    CTestPage page({ .width = pageSize.Width(), .height = pageSize.Height() });
    page.Line({ 200, 200, 1100, 276 });
    page.Paragraph({ 200, 350, 1500, 800 });
    page.RuledTable(tableRect, tableStyle);
    page.Paragraph({ 200, 1750, 1500, 2000 });
    return page.DrawnImage();
}

CPageTransform askew(double degrees, CSize size = pageSize)
{
    return CPageTransform::Shift(-size.Width() / 2, -size.Height() / 2)
        .Then(CPageTransform::Rotation(degrees))
        .Then(CPageTransform::Shift(size.Width() / 2, size.Height() / 2));
}

// How upright text lies on the scan: mirrored, if it is, and then turned.
struct CTextLie {
    TRotationType rotation;
    bool isMirrored;
};

constexpr CTextLie upright{ RT_NoRotation, false };

struct CMotion {
    const char* name;
    // From the upright page to the scan, up to the shift that places the scan on its canvas.
    CPageTransform uprightToScan;
    // What the host states of the objects' turn against the scan.
    TRotationType rotation;
    bool exchangesAxes;
    CTextLie text;
    int tolerance;
};

const CMotion motions[]{
    { "upright", {}, RT_NoRotation, false, upright, exactTolerance },
    { "shifted into a wider scan", CPageTransform::Shift(40, 60), RT_NoRotation, false, upright, exactTolerance },
    { "shifted, stated upside down", CPageTransform::Shift(40, 60), RT_UpsideDown, false, upright, exactTolerance },
    { "turned clockwise", CPageTransform::Turn(RT_Clockwise, pageSize), RT_Counterclockwise, true,
        { RT_Clockwise, false }, exactTolerance },
    { "turned counterclockwise", CPageTransform::Turn(RT_Counterclockwise, pageSize), RT_Clockwise, true,
        { RT_Counterclockwise, false }, exactTolerance },
    { "upside down", CPageTransform::Turn(RT_UpsideDown, pageSize), RT_UpsideDown, false, { RT_UpsideDown, false },
        exactTolerance },
    { "mirrored", CPageTransform::Mirror(pageSize), RT_NoRotation, false, { RT_NoRotation, true }, exactTolerance },
    { "mirrored, then turned clockwise",
        CPageTransform::Mirror(pageSize).Then(CPageTransform::Turn(RT_Clockwise, pageSize)), RT_Counterclockwise, true,
        { RT_Clockwise, true }, exactTolerance },
    { "turned counterclockwise, then shifted",
        CPageTransform::Turn(RT_Counterclockwise, pageSize).Then(CPageTransform::Shift(30, 0)), RT_Clockwise, true,
        { RT_Counterclockwise, false }, exactTolerance },
    { "turned clockwise, stated upside down", CPageTransform::Turn(RT_Clockwise, pageSize), RT_UpsideDown, true,
        { RT_Clockwise, false }, exactTolerance },
    { "upside down and mirrored, stated unturned",
        CPageTransform::Turn(RT_UpsideDown, pageSize).Then(CPageTransform::Mirror(pageSize)), RT_NoRotation, false,
        { RT_UpsideDown, true }, exactTolerance },
    { "askew by half a degree", askew(0.5), RT_NoRotation, false, upright, turnedTolerance },
    { "askew the other way, then turned clockwise", askew(-0.7).Then(CPageTransform::Turn(RT_Clockwise, pageSize)),
        RT_Counterclockwise, true, { RT_Clockwise, false }, turnedTolerance },
    { "turned counterclockwise, then askew",
        CPageTransform::Turn(RT_Counterclockwise, pageSize).Then(askew(0.6, pageSize.Transposed())), RT_Clockwise, true,
        { RT_Counterclockwise, false }, turnedTolerance },
    { "mirrored and askew, stated upside down", CPageTransform::Mirror(pageSize).Then(askew(0.4)), RT_UpsideDown, false,
        { RT_NoRotation, true }, turnedTolerance },
};

const ITableBlock& onlyTableOf(const ILayout& layout)
{
    const auto tables = BlocksOf(layout, BLT_Table);
    VEXO_ASSUME(tables.size() == 1);
    return CheckCast<ITableBlock>(*tables.front());
}

// The cells as they lie, in the order in which the table lists them.
CArray<CRect> cellRectsOf(const ITableBlock& table)
{
    CArray<CRect> rects;
    for (const CTableBlockCell& cell : table.Cells())
        rects.push_back(table.CellRect(cell.Position));
    return rects;
}

std::vector<CNearMatcher> nearMoved(const CArray<CRect>& rects, const CPageTransform& motion, int tolerance)
{
    std::vector<CNearMatcher> matchers;
    for (const CRect& rect : rects)
        matchers.push_back(Near(motion.Apply(rect), tolerance));
    return matchers;
}

// Rising, and within the table's region.
void expectLinesWithinRegion(const ITableBlock& table)
{
    const CRect region = table.Region()->SurroundingRect();
    for (const auto& [lines, extent] : { std::pair{ table.HorizontalLines(), region.VertInterval() },
             std::pair{ table.VerticalLines(), region.HorzInterval() } }) {
        EXPECT_TRUE(std::ranges::is_sorted(lines));
        for (const int line : lines)
            EXPECT_TRUE(extent.start < line && line < extent.end) << line << " beside " << extent;
    }
}

void expectTextLies(const ITextBlock& block, const CTextLie& lie, const CRect& where)
{
    const IOrientation& orientation = block.TextOrientation().Orientation();
    EXPECT_EQ(orientation.Rotation(), lie.rotation) << where;
    EXPECT_EQ(orientation.IsMirrored(), lie.isMirrored) << where;
}

void expectTextLies(const ILayout& layout, const CTextLie& lie)
{
    for (const IBlock* block : BlocksOf(layout, BLT_Text))
        expectTextLies(CheckCast<ITextBlock>(*block), lie, block->Region()->SurroundingRect());
}

// The text of every cell, whether its orientation was detected or given, lies as the scan's text does.
void expectCellTextLies(const ITableBlock& table, const CTextLie& lie)
{
    for (const CTableBlockCell& cell : table.Cells()) {
        ASSERT_NE(cell.TextBlock, nullptr);
        expectTextLies(*cell.TextBlock, lie, table.CellRect(cell.Position));
    }
}

// The grid of the moved table: its sides changed places if the motion exchanges axes, and each cell lies where the
// upright one went, its text lying as the scan's does.
void expectMovedGrid(
    const ITableBlock& upright, const ITableBlock& moved, const CMotion& motion, const CPageTransform& uprightToScan)
{
    expectLinesWithinRegion(moved);
    EXPECT_THAT(moved.Region()->SurroundingRect(),
        Near(uprightToScan.Apply(upright.Region()->SurroundingRect()), motion.tolerance));
    EXPECT_EQ(moved.RowCount(), motion.exchangesAxes ? upright.ColumnCount() : upright.RowCount());
    EXPECT_EQ(moved.ColumnCount(), motion.exchangesAxes ? upright.RowCount() : upright.ColumnCount());
    EXPECT_THAT(cellRectsOf(moved), ElementsAreArray(nearMoved(cellRectsOf(upright), uprightToScan, motion.tolerance)));
    expectCellTextLies(moved, motion.text);
}

CPtr<ITableBlock> analyzedTable(const CTestAnalysis& analysis, const CRect& rect, const CRect& clip)
{
    const auto table = CreateObject<ITableBlock>(L"Folimar.TableBlock");
    table->SetRegion(*Image::MakeRegion(rect));
    table->SetClipRegion(Image::MakeRegion(clip));
    analysis.Session->AnalyzeTable(table, nullptr);
    return table;
}

class MovedPages : public Test {
protected:
    const CPtr<const Image::IImage> image = drawnPage();
    const CPtr<IObjectsExtractionParams> params = CreateObjectsExtractionParams();
    const CTestAnalysis uprightAnalysis{ HostUprightPage(MovedScan(*image, {}), pageSize, RT_NoRotation, *params) };
    const CPtr<ILayout> uprightLayout = uprightAnalysis.AnalyzePage();

    void SetUp() override
    {
        const ITableBlock& table = onlyTableOf(*uprightLayout);
        ASSERT_EQ(table.RowCount(), tableStyle.rows);
        ASSERT_EQ(table.ColumnCount(), tableStyle.columns);
        ASSERT_THAT(RectsOf(*uprightLayout, BLT_Text), SizeIs(3));
        expectTextLies(*uprightLayout, upright);
    }

    CMovedScan scanOf(const CMotion& motion) const { return MovedScan(*image, motion.uprightToScan); }

    void expectUprightLayoutMoved(
        const ILayout& layout, const CMotion& motion, const CPageTransform& uprightToScan) const
    {
        EXPECT_THAT(RectsOf(layout, BLT_Text),
            UnorderedElementsAreArray(nearMoved(RectsOf(*uprightLayout, BLT_Text), uprightToScan, motion.tolerance)));
        expectTextLies(layout, motion.text);
        ASSERT_THAT(BlocksOf(layout, BLT_Table), SizeIs(1));
        expectMovedGrid(onlyTableOf(*uprightLayout), onlyTableOf(layout), motion, uprightToScan);
    }
};

TEST_F(MovedPages, GiveTheUprightLayoutMovedOntoTheScan)
{
    for (const CMotion& motion : motions) {
        SCOPED_TRACE(motion.name);
        const CMovedScan scan = scanOf(motion);
        const auto page = HostUprightPage(scan, pageSize, motion.rotation, *params);
        expectUprightLayoutMoved(*CTestAnalysis(page).AnalyzePage(), motion, scan.uprightToScan);
    }
}

// What the analysis leaves open is detected on the objects, and told as it lies on the scan: the text of a block, and
// that of a table's cells when the host asks for it.
TEST_F(MovedPages, DetectTextAsItLiesOnTheScan)
{
    const auto detectionParams = CreateObject<IOrientationDetectionParams>(L"Paginax.OrientationDetectionParams");
    detectionParams->SetDetectVerticalText(true);
    detectionParams->SetDetectRotation(true);
    for (const CMotion& motion : motions) {
        SCOPED_TRACE(motion.name);
        const CMovedScan scan = scanOf(motion);
        const auto page = HostUprightPage(scan, pageSize, motion.rotation, *params);
        const CTestAnalysis analysis(page);
        analysis.TableParams->SetDetectCellsOrientation(true);
        const auto layout = analysis.AnalyzePage();
        ASSERT_THAT(BlocksOf(*layout, BLT_Table), SizeIs(1));
        expectCellTextLies(onlyTableOf(*layout), motion.text);

        for (const CRect& rect : RectsOf(*layout, BLT_Text)) {
            const auto block = CreateObject<ITextBlock>(L"Folimar.TextBlock");
            block->SetRegion(*Image::MakeRegion(rect));
            CreatePageProcessor()->DetectOrientation(
                *page, *CreateRecognizerParams(), *detectionParams, *CreateRecognizerSession(), *block);
            expectTextLies(*block, motion.text, rect);
            EXPECT_EQ(block->TextOrientation().ReadingType(), TRT_Horizontal) << rect;
        }
    }
}

// The host hands over the scan as it is, and has the library set it upright.
TEST_F(MovedPages, SetUprightByTheLibraryGiveTheUprightLayoutMovedOntoTheScan)
{
    struct CCase {
        CMotion motion;
        CPageTransformation settingUpright;
    };
    // The plain page of a scan states no turn.
    const CCase cases[]{
        { { "turned clockwise", CPageTransform::Turn(RT_Clockwise, pageSize), RT_NoRotation, true,
              { RT_Clockwise, false }, exactTolerance },
            { .Rotation = RT_Counterclockwise } },
        { { "turned counterclockwise", CPageTransform::Turn(RT_Counterclockwise, pageSize), RT_NoRotation, true,
              { RT_Counterclockwise, false }, exactTolerance },
            { .Rotation = RT_Clockwise } },
        { { "upside down", CPageTransform::Turn(RT_UpsideDown, pageSize), RT_NoRotation, false,
              { RT_UpsideDown, false }, exactTolerance },
            { .Rotation = RT_UpsideDown } },
        { { "mirrored", CPageTransform::Mirror(pageSize), RT_NoRotation, false, { RT_NoRotation, true },
              exactTolerance },
            { .Mirror = true } },
        { { "mirrored, then turned clockwise",
              CPageTransform::Mirror(pageSize).Then(CPageTransform::Turn(RT_Clockwise, pageSize)), RT_NoRotation, true,
              { RT_Clockwise, true }, exactTolerance },
            { .Rotation = RT_Counterclockwise, .Mirror = true } },
        { { "askew by half a degree", askew(0.5), RT_NoRotation, false, upright, turnedTolerance },
            { .CorrectSkew = true } },
        { { "askew, then upside down", askew(0.8).Then(CPageTransform::Turn(RT_UpsideDown, pageSize)), RT_NoRotation,
              false, { RT_UpsideDown, false }, turnedTolerance },
            { .CorrectSkew = true, .Rotation = RT_UpsideDown } },
    };
    const auto extractor = CreateObject<IPageExtractor>(PageExtractorName);
    for (const auto& [motion, settingUpright] : cases) {
        SCOPED_TRACE(motion.name);
        const CMovedScan scan = scanOf(motion);
        const auto page = extractor->ExtractPage(*scan.image, *params);
        const auto upright = page->CreateTransformed(*page->RegionInImage(), settingUpright);
        expectUprightLayoutMoved(*CTestAnalysis(upright).AnalyzePage(), motion, scan.uprightToScan);
    }
}

// The host confines the table to the part above the middle of its third row: only the lines and cells of that part
// come back, on the upright page and wherever the scan moved it.
TEST_F(MovedPages, CutATableToItsClipRegion)
{
    const CRect uprightRect = onlyTableOf(*uprightLayout).Region()->SurroundingRect();
    const auto uprightTable = analyzedTable(uprightAnalysis, uprightRect, tableClip);
    expectLinesWithinRegion(*uprightTable);
    EXPECT_EQ(uprightTable->Region()->SurroundingRect(), uprightRect & tableClip);
    EXPECT_EQ(uprightTable->RowCount(), 3);
    EXPECT_EQ(uprightTable->ColumnCount(), tableStyle.columns);
    EXPECT_THAT(uprightTable->Cells(), SizeIs(3 * tableStyle.columns));
    for (const CRect& cell : cellRectsOf(*uprightTable))
        EXPECT_FALSE(cell.IsEmpty()) << cell;

    for (const CMotion& motion : motions) {
        SCOPED_TRACE(motion.name);
        const CMovedScan scan = scanOf(motion);
        const CTestAnalysis analysis(HostUprightPage(scan, pageSize, motion.rotation, *params));
        const auto table =
            analyzedTable(analysis, scan.uprightToScan.Apply(uprightRect), scan.uprightToScan.Apply(tableClip));
        expectMovedGrid(*uprightTable, *table, motion, scan.uprightToScan);
    }
}

// A page of rules: every separator's line goes through the motion as a line, its start moved to the start and its end
// to the end, and a box's frame through it as the frame, in the page's analysis and in that of the whole scan; whether
// the host sets the scan upright or has the library do it.
TEST(MovedPagesWithRules, GiveTheUprightRulesMovedOntoTheScan)
{
    constexpr int tolerance = 1;
    CTestPage drawing({ .width = pageSize.Width(), .height = pageSize.Height() });
    DrawRules(drawing);
    const CPtr<const Image::IImage> image = drawing.DrawnImage();
    const CPtr<IObjectsExtractionParams> params = CreateObjectsExtractionParams();
    const CTestAnalysis uprightAnalysis(HostUprightPage(MovedScan(*image, {}), pageSize, RT_NoRotation, *params));
    const CPtr<ILayout> upright[]{ uprightAnalysis.AnalyzePage(),
        uprightAnalysis.AnalyzeRegion(CRect::FromSize(pageSize)) };
    for (const auto& layout : upright) {
        ASSERT_THAT(BlocksOf(*layout, BLT_SeparatorsBox), SizeIs(1));
        ASSERT_THAT(
            CheckCast<ISeparatorsBoxBlock>(*BlocksOf(*layout, BLT_SeparatorsBox).front()).Separators(), SizeIs(4));
        ASSERT_THAT(BlocksOf(*layout, BLT_Separator), SizeIs(3));
    }

    const auto expectMoved = [&](const IPageObjects& page, const CPageTransform& uprightToScan) {
        const CTestAnalysis analysis(&page);
        const CPtr<ILayout> layouts[]{ analysis.AnalyzePage(), analysis.AnalyzeRegion(page.ImageRect()) };
        for (size_t call = 0; call < std::size(layouts); ++call) {
            SCOPED_TRACE(call == 0 ? "the page" : "the whole scan");
            ExpectUprightSeparatorsMoved(*upright[call], *layouts[call], uprightToScan, tolerance);
        }
    };
    for (const CMotion& motion : motions) {
        if (motion.tolerance != exactTolerance)
            continue;
        SCOPED_TRACE(motion.name);
        const CMovedScan scan = MovedScan(*image, motion.uprightToScan);
        expectMoved(*HostUprightPage(scan, pageSize, motion.rotation, *params), scan.uprightToScan);
    }

    struct CCase {
        const char* name;
        CPageTransform uprightToScan;
        CPageTransformation settingUpright;
    };
    const CCase setUprightByTheLibrary[]{
        { "turned clockwise, set upright by the library", CPageTransform::Turn(RT_Clockwise, pageSize),
            { .Rotation = RT_Counterclockwise } },
        { "upside down, set upright by the library", CPageTransform::Turn(RT_UpsideDown, pageSize),
            { .Rotation = RT_UpsideDown } },
        { "mirrored, then turned counterclockwise, set upright by the library",
            CPageTransform::Mirror(pageSize).Then(CPageTransform::Turn(RT_Counterclockwise, pageSize)),
            { .Rotation = RT_Clockwise, .Mirror = true } },
    };
    const auto extractor = CreateObject<IPageExtractor>(PageExtractorName);
    for (const auto& [name, uprightToScan, settingUpright] : setUprightByTheLibrary) {
        SCOPED_TRACE(name);
        const CMovedScan scan = MovedScan(*image, uprightToScan);
        const auto page = extractor->ExtractPage(*scan.image, *params);
        expectMoved(*page->CreateTransformed(*page->RegionInImage(), settingUpright), scan.uprightToScan);
    }
}

} // namespace
} // namespace Paginax
