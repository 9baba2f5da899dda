// From model objects to found blocks, from page to page, and into the host's layout.
#include "../elements/grid/TestGrid.h"
#include "../elements/paragraphs/TestLines.h"

#include "elements/charts/ChartDocumentModelObject.h"
#include "elements/charts/GraphicChart.h"
#include "elements/columns/TextColumnDocumentModelObject.h"
#include "elements/contents/TableOfContentsDocumentModelObject.h"
#include "elements/pictures/PictureDocumentModelObject.h"
#include "elements/tables/structure/TableDocumentModelObject.h"
#include "found/FoundTableBlock.h"
#include "output/FoundLayoutConverter.h"
#include "output/FoundLayoutCreator.h"
#include "output/FoundLayoutTranslator.h"
#include "support/TestPage.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/language/FolimarWrapper.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/base/Factory.h>

namespace Paginax {
namespace {

using namespace testing;
using namespace Folimar;
using ImageWrapper::CreateRegion;

// makeTable cuts this at y = 1100 and 1200 into three rows of 100, and at x = 700 into columns of
// 400 and 800.
constexpr CSRect tableRect(300, 1000, 1500, 1300);
// 3/2 points at 300 dpi.
constexpr int margin = 6;

// Both lines span x from 300 to 1500, the width of tableRect, so paragraphs and a table stacked in
// a column share their left and right edges.
CPtr<CParagraphDocumentModelObject> paragraphAt(int top)
{
    return MakeParagraph(MakeLines({ { 300, 1500 }, { 300, 1500 } }, top), A_Left);
}

// The flags enter at the word and travel upwards: they are set before the line is built from it,
// and CopyFlagsOf then passes the line's flags to the paragraph.
CPtr<CParagraphDocumentModelObject> paragraphAt(int top, bool isInverted, bool isVertical)
{
    const auto word = MakeObject<CWordFragment>(CSRect(300, top, 1500, top + 38), BestQuality, WorstQuality);
    word->SetInverted(isInverted);
    word->SetVertical(isVertical);
    const auto line = CLineDocumentModelObject::CreateObject(CLineFragment(word));
    line->Update(CreateObjectsExtractionParams(), false);
    const auto paragraph = CParagraphDocumentModelObject::CreateObject();
    paragraph->CopyFlagsOf(*line);
    paragraph->AddLine(line);
    paragraph->Update();
    return paragraph;
}

// Three rows of two columns; the first row is one cell. Only the given sides have a border, which is a rule.
CPtr<CTableDocumentModelObject> makeTable(std::initializer_list<TSide> ruledSides = {})
{
    // Indexed by side; a side that is not asked for stays null and so has no border.
    std::array<std::unique_ptr<CTableSplitPoint>, AllSides.size()> borders;
    for (const TSide side : ruledSides) {
        // The rule is a strip 4 wide on the inner side of the edge, so the table's outer rectangle
        // remains tableRect.
        borders[side] = TableTools::CreateTableSplitPoint(
            MakeObject<CSplitPoint>(AxisOf(side) == AX_Horizontal, tableRect.InnerStrip(side, 4), SC_BlackSeparator));
    }
    // The first line runs from 320 to 1400, across the column boundary at 700, as the text of the
    // spanning cell; the other four keep to one side of it.
    const auto text = LinesOf({ { 320, 1030, 1400, 1068 }, { 320, 1130, 500, 1168 }, { 720, 1130, 900, 1168 },
        { 320, 1230, 500, 1268 }, { 720, 1230, 900, 1268 } });
    // The constructor gets plain pointers while the array still owns the borders; the next call
    // moves the ownership out. In the reverse order get() would yield null for every side.
    const auto structure =
        MakeObject<CTableStructure>(tableRect, TestLineHeight, TSM_General, text, CArray<CStrip>(), CArray<CStrip>(),
            borders[SD_Left].get(), borders[SD_Top].get(), borders[SD_Right].get(), borders[SD_Bottom].get(), 300);
    structure->InitializeAndSplitTableStructure(std::move(borders[SD_Left]), std::move(borders[SD_Top]),
        std::move(borders[SD_Right]), std::move(borders[SD_Bottom]),
        TableTools::CreateTableSplitPoints({ Horz(1100, SC_WhiteGap, 300, 1500), Horz(1200, SC_WhiteGap, 300, 1500) }),
        TableTools::CreateTableSplitPoints({ Vert(700, SC_WhiteGap, 1000, 1300) }));
    // Joins the two cells of the first row, so that five of six remain. The cell data of the split
    // points is set up after this, on the merged grid.
    structure->GetCellsStructureRW().Merge(structure->GetCellsStructure().GetFirstCell(), SD_Right);
    structure->InitializeTableSplitPointsCellsInfo();

    const auto table = CTableDocumentModelObject::CreateObject(structure, BestQuality);
    table->Update();
    return table;
}

// Objects are added in the given order without sorting, so a caller lists them from top to bottom.
// The update comes once, after the last of them.
CPtr<CTextColumnDocumentModelObject> columnOf(const CArray<CPtr<const CDocumentModelObject>>& objects)
{
    const auto column = CTextColumnDocumentModelObject::CreateObject();
    for (const auto& object : objects)
        column->AddObject(object);
    column->Update();
    return column;
}

// Blocks are shared, not copied: a test may put one block into a layout twice and compare pointers
// afterwards.
CPtr<CFoundLayout> layoutOfBlocks(const CArray<CPtr<CFoundBlock>>& blocks)
{
    const auto layout = MakeObject<CFoundLayout>();
    for (const auto& block : blocks)
        layout->GetBlock()->AddChild(block);
    return layout;
}

// The rotation is the turn that would set the text upright, not the way the text lies.
CPtr<CFoundTextBlock> textBlock(const Image::IRegion* region, TRotationType rotation = RT_NoRotation)
{
    const auto block = MakeObject<CFoundTextBlock>(region);
    block->SetTextOrientation(CreateTextOrientation(rotation));
    block->SetInversionType(IT_Normal);
    block->SetBlockRole(FTBR_Text);
    return block;
}

// Takes the bounding rectangle of each leaf, so a notch in a region does not show here; a test of
// the shape has to ask the region itself.
CArray<CSRect> leafRectsOf(const CFoundLayout& layout)
{
    return Mapped(layout.Leaves(), &CFoundBlock::GetSurroundingRect);
}

// As left column, top row, right column, bottom row.
CArray<CRect> cellPlacesOf(const CFoundTableBlock& table)
{
    // Right and bottom are exclusive: the cell that spans both columns of the first row is { 0, 0,
    // 2, 1 }.
    return Mapped(table.GetCells(), [&](const auto& cell) { return table.GetCellPosition(*cell); });
}

class FoundLayoutOutput : public Test {
protected:
    // The width matters to expected numbers below: mirroring takes an edge at x to 2000 - x.
    CTestPage page{ { .width = 2000, .height = 2400 } };

    // A creator gathers what is added to it, so each layout gets a new one. It takes the page's
    // objects at the time of the call, which lets a test draw a rule between two layouts.
    CFoundLayoutCreator creator() const
    {
        return { page.PageObjects(), CreateObject<ITableAnalysisParams>(TableAnalysisParamsName) };
    }

    CPtr<CFoundLayout> layoutOf(const CDocumentModelObject* object, const CSRect& clip) const
    {
        CFoundLayoutCreator own = creator();
        own.AddObject(object, CreateRegion(clip));
        return own.GetLayoutRW();
    }
    CPtr<CFoundLayout> layoutOf(const CDocumentModelObject* object) const { return layoutOf(object, page.Rect()); }

    // Every layout that passes through here is checked for validity. A failure is recorded and the
    // layout still returned, so the test's own expectations run too.
    CPtr<ILayout> translated(const CFoundLayout* layout) const
    {
        const auto result = CFoundLayoutTranslator(page.PageObjects()).CreateLayout(layout);
        EXPECT_TRUE(FolimarWrapper::IsValidLayout(result));
        return result;
    }

    // The layout as if it had been found on the transformed page, brought back.
    CPtr<CFoundLayout> converted(const CFoundLayout* layout, const CPageTransformation& transformation,
        CFoundLayoutConverterCallback&& callback = CStrictConversionCallback()) const
    {
        // The layout's coordinates are read as lying on this transformed page, wherever they came
        // from. A quarter turn swaps width and height, so the clip region below is taken from the
        // source's own page rectangle.
        const auto source = page.PageObjects()->CreateTransformed(*page.Region(), transformation);
        CFoundLayoutConverter converter(source, page.PageObjects());
        // The converter is told the motion that undoes the page's: the opposite turn, but the same
        // mirror flag, as a mirror undoes itself.
        converter.SetRotation(OppositeRotationType(transformation.Rotation));
        converter.SetVerticalMirror(transformation.Mirror);
        return converter.Convert(CreateRegion(source->ExtractedObjects()->PageRect()), layout, callback);
    }
};

// Leaves out what cannot be converted.
struct CTolerantCallback : CStrictConversionCallback {
    // True means to go on without the block, where the strict callback ends the whole conversion
    // with null.
    bool ReportConversionError(const CFoundBlock*) override { return true; }
};

// The creator

TEST_F(FoundLayoutOutput, GivesAColumnItsBlocksInReadingOrder)
{
    const auto above = paragraphAt(500);
    const auto caption = paragraphAt(850);
    const auto below = paragraphAt(1500);
    const auto table = makeTable();
    // The caption becomes part of the table, so the column is given three objects but yields four
    // leaves. The table is updated again after the change.
    table->SetHeader({ caption });
    table->Update();

    const auto layout = layoutOf(columnOf({ above, table, below }));
    EXPECT_THAT(leafRectsOf(*layout),
        ElementsAre(above->Rect().Inflated(margin), caption->Rect().Inflated(margin), tableRect.Inflated(margin),
            below->Rect().Inflated(margin)));
    EXPECT_THAT(Mapped(layout->LeavesOf<CFoundTextBlock>(), &CFoundTextBlock::GetBlockRole),
        ElementsAre(FTBR_Text, FTBR_Caption, FTBR_Text));

    // The leaves alone would not show the grouping: the table and its caption share a container of
    // their own, between the two texts of the column.
    ASSERT_THAT(layout->GetBlock()->Children(), SizeIs(1));
    const auto column = CheckCast<CFoundContainerBlock>(layout->GetBlock()->Children().front());
    EXPECT_THAT(
        Mapped(column->Children(), &CFoundBlock::GetFoundBlockType), ElementsAre(FBT_Text, FBT_Container, FBT_Text));
}

TEST_F(FoundLayoutOutput, WidensATableOnlyWhereNoRuleBoundsIt)
{
    EXPECT_THAT(leafRectsOf(*layoutOf(makeTable({ SD_Left, SD_Top, SD_Right, SD_Bottom }))), ElementsAre(tableRect));
    // The left side keeps 300 because of its rule, top and bottom move out by 6 to 994 and 1306,
    // and the right side would reach 1506 but is clipped at 1502.
    EXPECT_THAT(leafRectsOf(*layoutOf(makeTable({ SD_Left }), { 0, 0, 1502, 2000 })),
        ElementsAre(CSRect(300, 994, 1502, 1306)));
}

TEST_F(FoundLayoutOutput, PartsParagraphsByInversionDirectionGapsAndRules)
{
    // Neighbouring paragraphs that agree end up in one text block, so the number of values tells
    // how often the run was parted.
    const auto textsOf = [&](const CArray<CPtr<const CDocumentModelObject>>& paragraphs, auto property) {
        return Mapped(layoutOf(columnOf(paragraphs))->LeavesOf<CFoundTextBlock>(), property);
    };
    const auto rotation = [](const CFoundTextBlock* text) {
        return text->GetTextOrientation()->Orientation().Rotation();
    };
    // The third paragraph is normal like the first but does not rejoin it across the inverted one,
    // which keeps the reading order.
    EXPECT_THAT(textsOf({ paragraphAt(500), paragraphAt(600, true, false), paragraphAt(650) },
                    &CFoundTextBlock::GetInversionType),
        ElementsAre(IT_Normal, IT_Inverted, IT_Normal));
    // A vertical paragraph does not tell which way its text was turned, so its rotation is unknown
    // rather than a guess.
    EXPECT_THAT(
        textsOf({ paragraphAt(500), paragraphAt(600, false, true) }, rotation), ElementsAre(RT_NoRotation, RT_Unknown));

    // The interline distance is 30: a gap of four parts them, and of two when it holds a rule.
    EXPECT_THAT(textsOf({ paragraphAt(500), paragraphAt(750) }, rotation), SizeIs(2));
    EXPECT_THAT(textsOf({ paragraphAt(500), paragraphAt(680) }, rotation), SizeIs(1));
    // Drawn only now, so that the same two paragraphs are one block without the rule and two with
    // it.
    page.Rule({ 300, 632, 1500, 635 });
    EXPECT_THAT(textsOf({ paragraphAt(500), paragraphAt(680) }, rotation), SizeIs(2));
}

TEST_F(FoundLayoutOutput, GivesEachSectionOfContentsABlock)
{
    const auto contents = CTableOfContentsDocumentModelObject::CreateObject();
    // Lines are 38 high and start 50 apart; the space from 638 to 1000 begins the second section.
    // The left part at 300 to 800 and the right part at 1440 to 1500 belong to one line, hence
    // blocks from 300 to 1500.
    for (const int top : { 500, 550, 600, 1000, 1050 })
        contents->AddLine({ MakeLine({ 300, 800 }, top), MakeLine({ 1440, 1500 }, top), {} });
    contents->Update(page.Region());

    const auto layout = layoutOf(contents);
    EXPECT_THAT(leafRectsOf(*layout),
        ElementsAre(CSRect(300, 500, 1500, 638).Inflated(margin), CSRect(300, 1000, 1500, 1088).Inflated(margin)));
    EXPECT_THAT(
        Mapped(layout->LeavesOf<CFoundTextBlock>(), &CFoundTextBlock::GetBlockRole), Each(FTBR_TableOfContents));

    // Clipped away, a section has no line left to cover.
    EXPECT_THAT(leafRectsOf(*layoutOf(contents, { 0, 700, 2000, 2400 })),
        ElementsAre(CSRect(300, 1000, 1500, 1088).Inflated(margin)));
}

TEST_F(FoundLayoutOutput, MakesABlockOfEachPieceAndNoneOfWhatIsClippedAway)
{
    const CSRect left(300, 500, 600, 800);
    const CSRect right(700, 500, 900, 800);
    // One picture object in two separate pieces gives two blocks, and unlike text neither is
    // widened by the margin.
    const auto picture = CPictureDocumentModelObject::CreateObject(CreateRegion({ left, right }));
    picture->SetForTextPenalty(BestQuality);
    picture->Update();
    EXPECT_THAT(leafRectsOf(*layoutOf(picture)), ElementsAre(left, right));

    const auto label = MakeObject<CUnconstrainedText>(left, 20, -1, 1, false, false, nullptr);
    const auto graph = MakeObject<CGraphicChart>();
    graph->SetRect(left);
    graph->SetChartQuality(BestQuality);
    const auto chart = CChartDocumentModelObject::CreateObject(graph);
    chart->Update();
    EXPECT_THAT(leafRectsOf(*layoutOf(chart)), ElementsAre(left));
    // Each of these ends above y = 2000 even with its margin, the lowest being the table without
    // rules at 1306. A clip region from 2000 on must leave no block at all, not an empty one.
    const CArray<CPtr<const CDocumentModelObject>> objects{ picture, label, chart, paragraphAt(500), makeTable(),
        makeTable({ SD_Right, SD_Bottom }) };
    for (const auto& object : objects)
        EXPECT_THAT(layoutOf(object, { 0, 2000, 2000, 2400 })->GetBlock()->Children(), IsEmpty());
    // Only the margin left of a ruled side is in the region: the rule takes it back, and nothing is left.
    EXPECT_THAT(layoutOf(makeTable({ SD_Left }), { 0, 0, 299, 2400 })->GetBlock()->Children(), IsEmpty());
}

TEST_F(FoundLayoutOutput, KeepsAnAbsorbedLayoutTogetherUnlessItIsFlattenedOrSingle)
{
    const auto block = textBlock(CreateRegion(tableRect));
    // The children are returned by value, because the creator is gone when the call ends.
    const auto childrenAfter = [&](const CFoundLayout* other, bool flatten) {
        CFoundLayoutCreator own = creator();
        own.AddLayout(other, flatten);
        return own.GetLayout()->GetBlock()->Children();
    };
    // Without flattening, the other layout's top block itself becomes the child, so the pair stays
    // together. With one child there is nothing to hold together and the block is added bare; with
    // none, nothing is added.
    const auto pair = layoutOfBlocks({ block, block });
    EXPECT_THAT(childrenAfter(pair, true), ElementsAre(block, block));
    EXPECT_THAT(childrenAfter(pair, false), ElementsAre(pair->GetBlock()));
    EXPECT_THAT(childrenAfter(layoutOfBlocks({ block }), false), ElementsAre(block));
    EXPECT_THAT(childrenAfter(layoutOfBlocks({}), false), IsEmpty());
}

// The translator

TEST_F(FoundLayoutOutput, WritesATableWithItsLinesAndSpans)
{
    const auto layout = translated(layoutOf(makeTable()));
    const auto table = CheckCast<ITableBlock>(layout->TopBlock().Children()->at(0));
    // Only inner boundaries count as lines: the outer edges at 994 and 1306 are not among them.
    EXPECT_THAT(CArray<int>(table->HorizontalLines().begin(), table->HorizontalLines().end()), ElementsAre(1100, 1200));
    EXPECT_THAT(CArray<int>(table->VerticalLines().begin(), table->VerticalLines().end()), ElementsAre(700));
    // A position is the first column, the columns spanned, the first row and the rows spanned, so
    // { 0, 2, 0, 1 } is the single cell of the first row. The line at 700 is kept although that
    // cell crosses it.
    EXPECT_EQ(Mapped(table->Cells(), &CTableBlockCell::Position),
        (CArray<CTableCellPosition>{ { 0, 2, 0, 1 }, { 0, 1, 1, 1 }, { 1, 1, 1, 1 }, { 0, 1, 2, 1 }, { 1, 1, 2, 1 } }));
}

// On a copy of the page that the library turned or mirrored, each cell lies in the image where the found cell does,
// and rows and columns change places under a quarter turn.
TEST_F(FoundLayoutOutput, WritesTheGridOfATableOnAMovedPageInImageCoordinates)
{
    const auto layout = layoutOf(makeTable());
    // The same found table is read as lying on each moved page in turn, so it stands for a
    // different place in the image each time.
    const CFoundTableBlock& found = *layout->LeavesOf<CFoundTableBlock>().at(0);
    for (const CPageTransformation& transformation : std::initializer_list<CPageTransformation>{ {},
             { .Rotation = RT_Clockwise }, { .Rotation = RT_Counterclockwise }, { .Rotation = RT_UpsideDown },
             { .Mirror = true }, { .Rotation = RT_Clockwise, .Mirror = true } }) {
        SCOPED_TRACE(testing::Message() << transformation.Rotation << (transformation.Mirror ? ", mirrored" : ""));
        const auto moved = page.PageObjects()->CreateTransformed(*page.Region(), transformation);
        const auto table = CFoundLayoutTranslator(moved).CreateTableBlock(nullptr, &found);

        const bool isQuarterTurn =
            transformation.Rotation == RT_Clockwise || transformation.Rotation == RT_Counterclockwise;
        EXPECT_EQ(table->RowCount(), isQuarterTurn ? 2 : 3);
        EXPECT_EQ(table->ColumnCount(), isQuarterTurn ? 3 : 2);
        // A turn or a mirror can reverse the order of coordinates, yet the lines must come out
        // ascending.
        EXPECT_TRUE(std::ranges::is_sorted(table->HorizontalLines()));
        EXPECT_TRUE(std::ranges::is_sorted(table->VerticalLines()));
        ASSERT_THAT(table->Cells(), SizeIs(found.GetCells().size()));
        for (int index = 0; index < SizeOf(found.GetCells()); ++index) {
            // Cells keep the order of the found ones, so equal indexes mean the same cell even
            // where its row and column changed. A difference of 1 is allowed.
            EXPECT_THAT(table->CellRect(table->Cells()[index].Position),
                Near(moved->ToImage(CRect(found.GetCellRect(*found.GetCells()[index]))), 1));
        }
    }
}

// A table cut by its clip region keeps the lines and cells within it, and a cell across the cut keeps its part.
TEST_F(FoundLayoutOutput, CutsTheGridOfATableToItsClipRegion)
{
    const auto layout = layoutOf(makeTable());
    const CFoundTableBlock& found = *layout->LeavesOf<CFoundTableBlock>().at(0);
    const CFoundLayoutTranslator translator(page.PageObjects());

    // The widened table runs from 294 to 1506 and from 994 to 1306. Of its lines only y = 1100 is
    // inside the clip region: 700 lies left of 750, and 1200 below 1150. Columns are counted anew,
    // so the right cell of the second row moves from column 1 to column 0.
    const auto table = translator.CreateTableBlock(CreateRegion(CRect(750, 0, 2000, 1150)), &found);
    EXPECT_EQ(table->Region()->Rect(), CRect(750, 994, 1506, 1150));
    EXPECT_THAT(CArray<int>(table->HorizontalLines().begin(), table->HorizontalLines().end()), ElementsAre(1100));
    EXPECT_THAT(table->VerticalLines(), IsEmpty());
    EXPECT_EQ(Mapped(table->Cells(), &CTableBlockCell::Position),
        (CArray<CTableCellPosition>{ { 0, 1, 0, 1 }, { 0, 1, 1, 1 } }));

    // Starts at 1400, below the table's end at 1306. The result is a block with an empty region,
    // not null, so a caller has to test the region.
    const auto beside = translator.CreateTableBlock(CreateRegion(CRect(0, 1400, 2000, 2400)), &found);
    EXPECT_TRUE(beside->Region()->IsEmpty());
    EXPECT_THAT(beside->Cells(), IsEmpty());
}

TEST_F(FoundLayoutOutput, WritesPresenceRoleAndTheTurnThatWasDone)
{
    // Clockwise is the turn that would set this text upright, so the text itself was turned
    // counterclockwise, which is what the host is told.
    const auto numbers = textBlock(CreateRegion(CRect(100, 100, 200, 900)), RT_Clockwise);
    numbers->SetBlockRole(FTBR_LineNumbers);
    numbers->SetHidden(true);
    // The chart below shares this region and is written as a raster picture too, so the presence
    // tells the two apart: background here, content there.
    const auto ground = MakeObject<CFoundPictureBlock>(CreateRegion(tableRect));
    ground->SetBackground(true);

    const auto layout =
        translated(layoutOfBlocks({ numbers, ground, MakeObject<CFoundChartBlock>(ground->GetRegion()) }));
    const CBlocks& blocks = *layout->TopBlock().Children();
    EXPECT_EQ(layout->TopBlock().Region()->Rect(), page.Rect());
    EXPECT_THAT(Mapped(blocks, &IBlock::Type), ElementsAre(BLT_Text, BLT_RasterPicture, BLT_RasterPicture));
    EXPECT_THAT(Mapped(blocks, &IBlock::Presence), ElementsAre(IPM_Hidden, IPM_Background, IPM_Content));
    const auto text = CheckCast<ITextBlock>(blocks.at(0));
    EXPECT_EQ(text->TextType(), TT_LineNumbers);
    EXPECT_EQ(text->TextOrientation().Orientation().Rotation(), RT_Counterclockwise);
}

// On a copy of the page that the library turned or mirrored, a text block tells how its text lies in the image: the
// turn that the found block would undo, and then the page's motion back to the image. A mirrored text was mirrored
// before it was turned. Text of unknown orientation stays unknown.
TEST_F(FoundLayoutOutput, WritesTheTurnOfTextAsItLiesInTheImage)
{
    struct CCase {
        CPageTransformation Transformation;
        // The turn that sets the found text upright on the copy.
        TRotationType Found;
        TRotationType Written;
        // Stays false for text of unknown orientation, even on a mirrored page.
        bool IsWrittenMirrored;
    };
    // On a page turned counterclockwise, a found clockwise turn means that the text lies
    // counterclockwise just as the page does, so in the image it is upright. A mirror reverses the
    // sense of a turn: text lying counterclockwise on the mirrored copy lies clockwise in the
    // image.
    for (const auto& [transformation, found, written, isWrittenMirrored] : {
             CCase{ {}, RT_UpsideDown, RT_UpsideDown, false },
             CCase{ { .Rotation = RT_Clockwise }, RT_NoRotation, RT_Counterclockwise, false },
             CCase{ { .Rotation = RT_Counterclockwise }, RT_NoRotation, RT_Clockwise, false },
             CCase{ { .Rotation = RT_Counterclockwise }, RT_Clockwise, RT_NoRotation, false },
             CCase{ { .Rotation = RT_UpsideDown }, RT_NoRotation, RT_UpsideDown, false },
             CCase{ { .Rotation = RT_UpsideDown }, RT_Clockwise, RT_Clockwise, false },
             CCase{ { .Rotation = RT_UpsideDown }, RT_Unknown, RT_Unknown, false },
             CCase{ { .Mirror = true }, RT_NoRotation, RT_NoRotation, true },
             CCase{ { .Mirror = true }, RT_Clockwise, RT_Clockwise, true },
             CCase{ { .Mirror = true }, RT_Unknown, RT_Unknown, false },
             CCase{ { .Rotation = RT_Clockwise, .Mirror = true }, RT_NoRotation, RT_Counterclockwise, true },
             CCase{ { .Rotation = RT_Clockwise, .Mirror = true }, RT_Clockwise, RT_NoRotation, true },
             CCase{ { .Rotation = RT_Counterclockwise, .Mirror = true }, RT_UpsideDown, RT_Counterclockwise, true },
         }) {
        SCOPED_TRACE(testing::Message() << transformation.Rotation << (transformation.Mirror ? ", mirrored" : "")
                                        << ", found " << found);
        const auto moved = page.PageObjects()->CreateTransformed(*page.Region(), transformation);
        const auto layout = CFoundLayoutTranslator(moved).CreateLayout(
            layoutOfBlocks({ textBlock(CreateRegion(CRect(300, 300, 1100, 400)), found) }));
        ASSERT_THAT(*layout->TopBlock().Children(), SizeIs(1));
        const IOrientation& orientation =
            CheckCast<ITextBlock>(layout->TopBlock().Children()->front())->TextOrientation().Orientation();
        EXPECT_EQ(orientation.Rotation(), written);
        EXPECT_EQ(orientation.IsMirrored(), isWrittenMirrored);
    }
}

TEST_F(FoundLayoutOutput, ClipsToTheEffectiveRectAndLeavesOutWhatLiesBeyond)
{
    // Begins at 1200, past the effective right edge of 1000. It is used twice, bare and as the
    // only block of a container, which must vanish with it.
    const auto beyond = textBlock(CreateRegion(CRect(1200, 100, 1500, 200)));
    const auto found = layoutOfBlocks(
        { beyond, textBlock(CreateRegion(CRect(300, 100, 1100, 200))), layoutOfBlocks({ beyond })->GetBlock() });
    found->SetMaxEffectiveRect({ 0, 0, 1000, 2400 });

    const auto layout = translated(found);
    EXPECT_EQ(layout->TopBlock().Region()->Rect(), found->GetMaxEffectiveRect());
    ASSERT_THAT(*layout->TopBlock().Children(), SizeIs(1));
    // This block crosses the edge, so it is cut from 1100 to 1000 rather than left out.
    EXPECT_EQ(layout->TopBlock().Children()->front()->Region()->Rect(), CSRect(300, 100, 1000, 200));
}

// The converter

TEST_F(FoundLayoutOutput, TurnsAndMirrorsTheGridOfATable)
{
    struct CCase {
        CPageTransformation Transformation;
        // Of the spanning cell and of the first one under it.
        CRect Header;
        CRect Next;
    };
    // The cell under the header starts as { 0, 1, 1, 2 }. Mirroring two columns takes columns 0 to
    // 1 to 1 to 2 and leaves the row, giving { 1, 1, 2, 2 }. Undoing a counterclockwise turn makes
    // row r column 2 - r and column c row c, so the same cell, in row 1 and column 0, becomes { 1,
    // 0, 2, 1 }.
    for (const auto& [transformation, header, next] : {
             CCase{ { .Rotation = RT_Counterclockwise }, { 2, 0, 3, 2 }, { 1, 0, 2, 1 } },
             CCase{ { .Rotation = RT_Clockwise }, { 0, 0, 1, 2 }, { 1, 1, 2, 2 } },
             CCase{ { .Rotation = RT_UpsideDown }, { 0, 2, 2, 3 }, { 1, 1, 2, 2 } },
             CCase{ { .Mirror = true }, { 0, 0, 2, 1 }, { 1, 1, 2, 2 } },
         }) {
        const auto layout = converted(layoutOf(makeTable({ SD_Left })), transformation);
        ASSERT_NE(layout, nullptr);
        const CFoundTableBlock& table = *layout->LeavesOf<CFoundTableBlock>().at(0);
        // Cells keep their order in the list wherever they move, so the header comes first even
        // when it ends up in the last row.
        EXPECT_THAT(cellPlacesOf(table), ElementsAre(header, next, _, _, _));
        // The grid and the cells' own rectangles have to move alike; if only one of them were
        // turned, a kernel would fall outside its cell.
        for (const auto& cell : table.GetCells())
            EXPECT_TRUE(table.GetCellRect(*cell).Contains(cell->GetKernelRect()));
    }
}

TEST_F(FoundLayoutOutput, FillsTheHolesOfTextAlongItsLines)
{
    // A notch from above: filled along x, but not along y.
    const auto notched = CreateRegion(CRect(300, 300, 900, 600))->Subtracted(CRect(500, 300, 600, 400));
    // At y = 350 the notch has text area on both sides, 300 to 500 and 600 to 900, so filling
    // along x closes it. At x = 550 nothing lies above it, so filling along y leaves it open. A
    // rectangular result thus shows which way was taken.
    const auto isFilled = [&](TRotationType own, const CPageTransformation& transformation) {
        return converted(layoutOfBlocks({ textBlock(notched, own) }), transformation)
            ->Leaves()
            .at(0)
            ->GetRegion()
            ->IsRectangular();
    };
    EXPECT_TRUE(isFilled(RT_NoRotation, { .Mirror = true }));
    // After this conversion the lines run along y and the notch comes in from a side, so the
    // filling has to follow the text rather than a fixed axis.
    EXPECT_TRUE(isFilled(RT_NoRotation, { .Rotation = RT_Counterclockwise }));
    // With no known direction of lines the notch stays.
    EXPECT_FALSE(isFilled(RT_Unknown, { .Mirror = true }));
}

// A straightened page whose blocks are to be clipped to nothing: each block is one that cannot be converted, and no
// outline is formed in an empty frame.
TEST_F(FoundLayoutOutput, ReportsEveryBlockOfAStraightenedPageWhenNothingIsLeftToClipTo)
{
    // Keeps the reported pointers in order and lets the conversion go on, to show that each block
    // is reported once and in the layout's order.
    struct CRecordingCallback : CTolerantCallback {
        CArray<const CFoundBlock*> Reported;
        bool ReportConversionError(const CFoundBlock* block) override
        {
            Reported.push_back(block);
            return true;
        }
    };
    const auto source = page.PageObjects()->CreateTransformed(*page.Region(), { .Mirror = true });
    CFoundLayoutConverter converter(source, page.PageObjects());
    converter.SetSkewRecalculated(true);
    const auto first = textBlock(CreateRegion(CRect(300, 100, 500, 200)));
    const auto second = textBlock(CreateRegion(CRect(300, 300, 500, 400)));
    const auto found = layoutOfBlocks({ first, second });
    const auto nothing = CreateRegion(CRect());

    // The strict run stops with null, and the same converter then serves the second run, so a
    // stopped conversion must leave nothing behind that affects the next.
    CStrictConversionCallback strict;
    EXPECT_EQ(converter.Convert(nothing, found, strict), nullptr);
    CRecordingCallback recording;
    const auto skipped = converter.Convert(nothing, found, recording);
    // Skipping every block gives an empty layout, which a caller can tell from the null of a
    // stopped conversion.
    ASSERT_NE(skipped, nullptr);
    EXPECT_THAT(skipped->GetBlock()->Children(), IsEmpty());
    EXPECT_THAT(recording.Reported, ElementsAre(first.Ptr(), second.Ptr()));
}

TEST_F(FoundLayoutOutput, StopsAtOrSkipsWhatCannotBeConverted)
{
    // Its only boundary lies outside it.
    const auto broken = MakeObject<CFoundTableBlock>(tableRect);
    broken->SetVertSplitPoints({ Vert(1600, SC_WhiteGap, 1000, 1300) });
    const auto holder = MakeObject<CFoundContainerBlock>();
    holder->AddChild(broken);
    const auto good = textBlock(CreateRegion(CRect(300, 100, 500, 200)));

    // A container whose blocks were all left out is left out as well.
    for (const CPtr<CFoundBlock>& bad : CArray<CPtr<CFoundBlock>>{ broken, holder }) {
        const auto found = layoutOfBlocks({ bad, good });
        // The good block could be converted, but the strict callback gives up the whole layout
        // because of its neighbour.
        EXPECT_EQ(converted(found, { .Mirror = true }), nullptr);
        const auto skipped = converted(found, { .Mirror = true }, CTolerantCallback());
        ASSERT_NE(skipped, nullptr);
        EXPECT_THAT(skipped->GetBlock()->Children(), SizeIs(1));
        // The good block alone is left: on a page 2000 wide, x from 300 to 500 is mirrored to 1500
        // to 1700.
        EXPECT_THAT(leafRectsOf(*skipped), ElementsAre(CSRect(1500, 100, 1700, 200)));
    }
    // The base callback stops the conversion even of a plain table, so a caller has to pass a
    // derived one to get a layout.
    EXPECT_EQ(converted(layoutOf(makeTable()), { .Mirror = true }, CFoundLayoutConverterCallback()), nullptr);

    // A block lies on the page it was found on.
    const auto offThePage = textBlock(CreateRegion(CRect(2100, 100, 2200, 200)));
    // The block begins at 2100 on a page 2000 wide. This breaks a precondition and is not reported
    // as a block to skip, so it throws even with the tolerant callback, and the good block beside
    // it yields no layout either.
    EXPECT_THROW(
        converted(layoutOfBlocks({ offThePage, good }), { .Mirror = true }, CTolerantCallback()), CInternalError);
}

} // namespace
} // namespace Paginax
