/*
 * Runs the steps that turn recognised objects into a tree of blocks, on small layouts given in
 * pixels. The tests fill the lists of objects, separators and removed objects; Link makes a flat
 * tree of linked blocks from them, and the later steps change that tree in place. A step therefore
 * needs its tree linked, and often its columns built, before it runs. The last tests check
 * neighbour and overlap links against plain searches over all pairs, the order of the links
 * included. Others count the questions put to the host and check that a refusal stops the work.
 */
#include "BuilderTestObjects.h"
#include "models/pgx7/builders/assembly/AfterAllTextMerger.h"
#include "models/pgx7/builders/assembly/BlockRegionFormer.h"
#include "models/pgx7/builders/assembly/ColumnBuilder.h"
#include "models/pgx7/builders/assembly/DocumentCorrectorByXObjects.h"
#include "models/pgx7/builders/assembly/DocumentObjectNumerator.h"
#include "models/pgx7/builders/assembly/NeighborhoodRelationConstructor.h"
#include "models/pgx7/builders/assembly/NeighbouringObjectsMerger.h"
#include "models/pgx7/builders/assembly/NodeTools.h"
#include "models/pgx7/builders/assembly/NumberingObjectsDestoyer.h"
#include "models/pgx7/builders/assembly/SeparatedByDotsMerger.h"

namespace Pgx7 {
namespace {

// Linking widens text, so rects of linked blocks are compared with a tolerance of 8. HasRect is
// used where the rect must be exact.
auto At(const CSRect& rect)
{
    return Paginax::Near(rect, 8);
}

class OlderAssembly : public CBuilderTest {
protected:
    std::unique_ptr<CDocumentObject> root;

    // Makes a new tree, so references to blocks of an earlier one end here. The page rect is set
    // afterwards because later steps read the size of the image from the root.
    void Link(const CSRect& page = { 0, 0, 1275, 1650 })
    {
        CNeighborhoodRelationConstructorParams params;
        root = CNeighborhoodRelationConstructor(params).Construct(objects, separators);
        root->SetRect(page);
    }

    // Building puts pages, sections and columns between the root and the blocks, so the first
    // section is two levels down. The reference holds until the next Link.
    CDocumentObject& BuildFirstSection()
    {
        Link();
        CColumnBuilder(root.get()).Build();
        return *root->FirstChild()->FirstChild();
    }

    void FormRegions() { CBlockRegionFormer(root.get(), removed, CImageObjectList()).FormRegions(); }
};

TEST_F(OlderAssembly, ABlockIsLinkedOnlyToThoseThatItSees)
{
    // The paragraphs made here have rows 25 apart and 19 high, so four lines from 100 end at 100 +
    // 3 * 25 + 19 = 194.
    for (const int left : { 100, 400, 700 })
        AddParagraph(objects, left, 100, 200, 4);
    AddParagraph(objects, 100, 300, 200, 4);
    AddSolid(objects, { 100, 600, 300, 700 }, IOT_BARCODE);
    Link();

    EXPECT_EQ(root->ChildCount(), 4);
    // The block at 700 is on the same rows but is hidden behind the one at 400, so it is no
    // neighbour of the first.
    EXPECT_THAT(NeighboursOf(*root->FirstChild(), LD_East), ElementsAre(At({ 400, 100, 600, 194 })));
    EXPECT_THAT(NeighboursOf(*root->FirstChild(), LD_South), ElementsAre(root->LastChild()));
}

TEST_F(OlderAssembly, ColumnsUnderAHeadingAreReadOneAfterTheOther)
{
    AddText(objects, { 100, 100, 1100, 130 });
    // The columns run from 100 to 575 and from 625 to 1100, and the heading spans both.
    for (const int left : { 100, 625 }) {
        AddParagraph(objects, left, 200, 475, 4);
        AddParagraph(objects, left, 305, 475, 4);
    }
    Link();
    CColumnBuilder columns(root.get());
    columns.Build();
    EXPECT_EQ(root->FirstChild()->ChildCount(), 2);
    // The blocks are numbered while the columns still exist, and Unbuild then flattens the tree in
    // that order. This is why the left block at 305 comes before the right one at 200.
    CDocumentObjectNumerator(separators).Numerate(root.get());
    columns.Unbuild();

    EXPECT_THAT(RectsOf(root->Children()),
        ElementsAre(At({ 100, 100, 1100, 130 }), At({ 100, 200, 575, 294 }), At({ 100, 305, 575, 399 }),
            At({ 625, 200, 1100, 294 }), At({ 625, 305, 1100, 399 })));
}

// Text is widened when it is linked, so text that touches the right edge of the image takes its page beyond it.
TEST_F(OlderAssembly, ASpreadHasTwoPagesOfWhichOneBeyondTheImageKeepsItsBlocks)
{
    // The image is 1650 wide. Right-hand text that ends at 1600 stays inside it when widened; text
    // that ends at 1650 does not.
    for (const int right : { 1600, 1650 }) {
        objects.DeleteAll();
        AddParagraph(objects, 0, 100, 700, 20);
        AddParagraph(objects, right - 700, 100, 700, 10);
        AddParagraph(objects, right - 700, 355, 700, 10);
        Link({ 0, 0, 1650, 1275 });
        CColumnBuilder(root.get()).Build();

        ASSERT_EQ(root->ChildCount(), 2);
        const CDocumentObject& rightPage = *root->LastChild();
        // Inside the image the right page has one section with one column. Beyond it, the two
        // paragraphs remain direct children of the page.
        ASSERT_EQ(rightPage.ChildCount(), right < 1650 ? 1 : 2) << right;
        EXPECT_EQ(rightPage.FirstChild()->Kind, right < 1650 ? DOT_Container : DOT_Paragraph) << right;
        if (right < 1650) {
            ASSERT_EQ(rightPage.FirstChild()->ChildCount(), 1);
            EXPECT_EQ(rightPage.FirstChild()->FirstChild()->Kind, DOT_Container);
        }
    }
}

TEST_F(OlderAssembly, AGutterPutsALowerLeftBlockBeforeAHigherRightOne)
{
    AddParagraph(objects, 625, 100, 475, 8);
    AddParagraph(objects, 100, 400, 475, 8);
    // Without a gutter the block at 100 comes before the one at 400, although it is on the right.
    // The limit of 600 tells the two apart even after the text is widened.
    Link({ 100, 100, 1100, 600 });
    CDocumentObjectNumerator(separators).Numerate(root.get());
    EXPECT_GT(root->FirstChild()->Left(), 600);

    // The separator is added after linking, so the blocks are the same as before and only the
    // numerator sees the change.
    AddSolid(separators, { 590, 100, 610, 600 }, IOT_WHITE_VERT_SEPARATOR);
    CDocumentObjectNumerator(separators).Numerate(root.get());
    EXPECT_LT(root->FirstChild()->Left(), 600);
}

TEST_F(OlderAssembly, CloseParagraphsOfAColumnMergeWithTheirHeightsWeightedByArea)
{
    // The paragraphs have equal areas, so their heights weigh the same: (16 + 23) / 2 = 19.5, of
    // which 19 is kept. The second starts 11 pixels below the end of the first, at 194.
    AddParagraph(objects, 100, 100, 500, 4).MeanLineHeight = 16;
    AddParagraph(objects, 100, 205, 500, 4).MeanLineHeight = 23;
    // The merger changes the children of the column and leaves the column itself, so this
    // reference is still good after it.
    const CDocumentObject& column = *BuildFirstSection().FirstChild();

    CAfterAllTextMerger(root.get(), removed).Merge();

    ASSERT_THAT(RectsOf(column.Children()), ElementsAre(At({ 100, 100, 600, 299 })));
    EXPECT_EQ(column.FirstChild()->ChildCount(), 8);
    EXPECT_EQ(column.FirstChild()->LineHeight, 19);
}

TEST_F(OlderAssembly, OnlyNumbersLevelWithTheLinesJoinTheText)
{
    // Rows are 25 apart, so a shift of 12 puts each number about halfway between two lines of the
    // text.
    for (const int shift : { 0, 12 }) {
        objects.DeleteAll();
        AddParagraph(objects, 100, 100 + shift, 20, 6);
        AddParagraph(objects, 142, 100, 500, 6);
        CDocumentObject& section = BuildFirstSection();

        CNumberingObjectsDestoyer(root->Rect()).Destroy(&section);

        EXPECT_EQ(section.ChildCount(), shift == 0 ? 1 : 2);
    }
}

TEST_F(OlderAssembly, ColonsAndValuesJoinTheirTitles)
{
    AddParagraph(objects, 100, 100, 300, 3);
    AddParagraph(objects, 450, 100, 200, 3);
    CImageObject& dots = AddSolid(separators, { 420, 104, 423, 165 }, IOT_BLACK_VERT_SEPARATOR | IOT_DOTTED_SEPARATOR);
    // Each row of text has two dots, 4 and 12 pixels below its top: 104 and 112 for the row at
    // 100. The last dot ends at 162 + 3 = 165, where the separator ends too.
    for (const int top : { 104, 112, 129, 137, 154, 162 })
        AddSolid(dots.Children, { 420, top, 423, top + 3 }, 0);
    Link();

    CSeparatedByDotsMerger::Merge(root.get());

    // Title, dots and values become one block, from the title's left edge to the right edge of the
    // values.
    EXPECT_THAT(RectsOf(root->Children()), ElementsAre(At({ 100, 100, 650, 169 })));
}

// Titles on the rows 100, 125 and 150, each with two leader dots; the numbers stand on the given rows.
TEST_F(OlderAssembly, LeadersFoldOnlyWhenTheNumbersStandOnTheRowsOfTheTitles)
{
    // The number at 112 ends at 131, so it shares 7 of its 19 pixels with the title on 100 to 119
    // and 6 with the one from 125.
    const struct {
        CArray<int> numberRows;
        bool isFolded;
    } cases[] = {
        { { 100, 125, 150 }, true },
        // A title may have no number.
        { { 100, 150 }, true },
        // A number above the first title is passed over.
        { { 75, 100, 125, 150 }, true },
        // One between two rows of titles is not.
        { { 100, 110, 150 }, false },
        // Nor one that shares a third of a title's row.
        { { 112, 125, 150 }, false },
    };
    for (const auto& [numberRows, isFolded] : cases) {
        objects.DeleteAll();
        // The separators must go as well, or the dots of the case before would take part in this
        // one.
        separators.DeleteAll();
        AddParagraph(objects, 100, 100, 300, 3);
        CImageObject* first = &AddText(objects, { 450, numberRows[0], 650, numberRows[0] + 19 });
        CImageParagraph* numbers = nullptr;
        for (size_t i = 1; i < numberRows.size(); ++i) {
            CImageObject* line = &AddText(objects, { 450, numberRows[i], 650, numberRows[i] + 19 });
            // The first two numbers make the paragraph and later ones are added to it, each with
            // its distance from the row above. Every case has at least two rows, so the paragraph
            // is made each time.
            if (numbers == nullptr)
                numbers = CImageParagraph::CreateInPlace(first, line, numberRows[i] - numberRows[0]);
            else
                numbers->AddLine(line, numberRows[i] - numberRows[i - 1]);
        }
        CImageObject& dots =
            AddSolid(separators, { 420, 104, 423, 165 }, IOT_BLACK_VERT_SEPARATOR | IOT_DOTTED_SEPARATOR);
        for (const int top : { 104, 112, 129, 137, 154, 162 })
            AddSolid(dots.Children, { 420, top, 423, top + 3 }, 0);
        Link();

        CSeparatedByDotsMerger::Merge(root.get());

        // When nothing is folded, the title, the dots and the numbers remain as three blocks.
        EXPECT_EQ(root->ChildCount(), isFolded ? 1 : 3) << numberRows[1];
    }
}

// A title of one line is a line of the tree, which has no lines to take the numbers in.
TEST_F(OlderAssembly, LeadersAfterALoneLineStay)
{
    AddText(objects, { 100, 100, 400, 119 });
    AddText(objects, { 450, 100, 650, 119 });
    CImageObject& dots = AddSolid(separators, { 420, 104, 423, 115 }, IOT_BLACK_VERT_SEPARATOR | IOT_DOTTED_SEPARATOR);
    for (const int top : { 104, 112 })
        AddSolid(dots.Children, { 420, top, 423, top + 3 }, 0);
    Link();
    // This shows that the dots and both lines were there before the merge, so that the same count
    // after it means they were left alone.
    ASSERT_EQ(root->ChildCount(), 3);

    CSeparatedByDotsMerger::Merge(root.get());

    EXPECT_EQ(root->ChildCount(), 3);
}

// Each line goes to the line or the paragraph of the column on its rows, and one on no row of the column becomes a
// member of its own. The column takes the block's other links.
TEST_F(OlderAssembly, ABlockDismantledIntoAColumnGivesEachLineToTheTextOnItsRows)
{
    // Only the kind decides the bits: a line gets those of a line, and any other node those of a
    // paragraph, the column and the picture included.
    const auto node = [](DocumentObjectType kind, const CSRect& rect) {
        auto made = std::make_unique<CDocumentObject>(kind);
        made->SetRect(rect);
        made->Type = kind == DOT_Line ? LineBits : IOT_PARAGRAPH;
        return made;
    };
    CDocumentObject page(DOT_Container);
    CDocumentObject& column = *page.AddComponent(node(DOT_Container, { 100, 100, 300, 219 }));
    const CDocumentObject& line = *column.AddComponent(node(DOT_Line, { 100, 100, 300, 119 }));
    CDocumentObject& paragraph = *column.AddComponent(node(DOT_Paragraph, { 100, 150, 300, 219 }));
    for (const int top : { 150, 175, 200 })
        paragraph.AddComponent(node(DOT_Line, { 100, top, 300, top + 19 }));
    CDocumentObject& numbers = *page.AddComponent(node(DOT_Paragraph, { 320, 100, 360, 319 }));
    // The row at 100 is that of the lone line, 160 falls within the paragraph's 150 to 219, and
    // 300 is below the column's end.
    for (const int top : { 100, 160, 300 })
        numbers.AddComponent(node(DOT_Line, { 320, top, 360, top + 19 }));
    CDocumentObject& picture = *page.AddComponent(node(DOT_Picture, { 400, 100, 600, 300 }));
    // The block to be dismantled stands between the column and the picture, so its link to the
    // picture is the one that the column has to take over.
    CGraphLink::Create(&column, &numbers, LD_East);
    CGraphLink::Create(&numbers, &picture, LD_East);

    // The block is gone after this call, and its reference must not be used again.
    CNeighbouringObjectsMerger::DismantleObject(numbers, column);

    EXPECT_EQ(page.ChildCount(), 2);
    EXPECT_EQ(column.Rect(), CSRect(100, 100, 360, 319));
    // The line and the paragraph are widened to 360 by what they take in. The number at 300 stands
    // alone with its own rect, and the column grows around it down to 319.
    EXPECT_THAT(RectsOf(column.Children()),
        ElementsAre(HasRect({ 100, 100, 360, 119 }), HasRect({ 100, 150, 360, 219 }), HasRect({ 320, 300, 360, 319 })));
    // The lone line grows but does not take the number as a child.
    EXPECT_FALSE(line.HasChildren());
    // A paragraph of the column takes the line as its last.
    EXPECT_THAT(paragraph.LastChild(), HasRect({ 320, 160, 360, 179 }));
    EXPECT_EQ(paragraph.ChildCount(), 4);
    // The link between the column and the dismantled block must be gone, which leaves the one to
    // the picture. Seen from the picture, the column lies to the west.
    ASSERT_EQ(column.Links().size(), 1U);
    EXPECT_EQ(column.Neighbour(column.FirstLink()), &picture);
    EXPECT_EQ(column.FirstLink()->Direction(&picture), LD_West);
}

TEST_F(OlderAssembly, AParagraphKeepsClearOfAPictureAndSwallowsAScrap)
{
    // The two pieces form one paragraph in the shape of an L: 300 wide down to 319, then 600 wide
    // from 325 to 444. Its bounding rect covers the first picture, so only its region can show
    // that it keeps clear.
    AddParagraph(objects, 100, 100, 300, 9).AddParagraph(&AddParagraph(objects, 100, 325, 600, 5));
    AddSolid(objects, { 450, 100, 700, 300 }, IOT_PICTURE);
    // This picture of 40 by 40 lies within the wide part of the text. It is the scrap that gives
    // up its place, which leaves two blocks.
    AddSolid(objects, { 200, 350, 240, 390 }, IOT_PICTURE);
    Link();
    FormRegions();

    ASSERT_EQ(root->ChildCount(), 2);
    const CRegion& text = root->FirstChild()->Region;
    EXPECT_FALSE(text.HasIntersectionWith(CRect(450, 100, 700, 300)));
    // The rect spans the place of the scrap, so the text's region must have no hole there.
    EXPECT_TRUE(text.RectInRegion({ 100, 325, 700, 444 }));
    EXPECT_EQ(root->LastChild()->Region.BoundingRect(), CRect(450, 100, 700, 300));
}

TEST_F(OlderAssembly, OfTwoParagraphsThatCoverEachOtherOneStays)
{
    AddParagraph(objects, 100, 100, 500, 6);
    AddParagraph(objects, 105, 102, 500, 6);
    Link();
    FormRegions();
    EXPECT_EQ(root->ChildCount(), 1);
}

// The region former asks the host for each text block and for each block whose overlaps it settles.
TEST_F(OlderAssembly, TheRegionFormerAsksTheHostForEachBlock)
{
    AddParagraph(objects, 100, 100, 500, 6);
    AddParagraph(objects, 105, 102, 500, 6);
    Link();
    // The block ends the scope before the next part. Linking asks the host as well, so it is kept
    // outside the scopes, where its questions are not counted.
    CPatientCallback patient(100);
    {
        const Paginax::CAnalysisCancellationScope scope(&patient);
        FormRegions();
    }
    EXPECT_EQ(root->ChildCount(), 1);
    // Two text blocks, and the one block left.
    EXPECT_EQ(patient.Questions, 3);
    // The first run has already dropped a block, so the tree is made anew.
    Link();
    // One question is let through and the second is refused, before the three that a full run
    // asks.
    CPatientCallback refusing(1);
    const Paginax::CAnalysisCancellationScope scope(&refusing);
    EXPECT_THROW(FormRegions(), Paginax::CAnalysisCancelException);
}

TEST_F(OlderAssembly, SourceObjectsThatNoBlockCoversComeBack)
{
    AddParagraph(objects, 100, 100, 500, 4);
    AddSolid(objects, { 100, 600, 300, 800 }, IOT_PICTURE);
    Link();
    // This text lies inside the paragraph, which runs from 100 to 194, and so does not come back.
    // The next one, at 400, meets no block and becomes one.
    AddText(removed, { 120, 125, 200, 144 }, LineBits | IOT_XTEXT_OBJECT);
    AddText(removed, { 100, 400, 300, 419 }, LineBits | IOT_XTEXT_OBJECT);
    // This picture shares the strip from 250 to 300 with the one in the tree, which grows to 500
    // to take it in. The next one stands free and becomes a block of its own.
    AddSolid(removed, { 250, 600, 500, 800 }, IOT_PICTURE | IOT_XTEXT_OBJECT);
    AddSolid(removed, { 100, 1000, 300, 1200 }, IOT_PICTURE | IOT_XTEXT_OBJECT);

    CDocumentCorrectorByXObjects(removed).Correct(root.get());

    // Blocks of the tree keep their places, and those that come back follow them in the order of
    // the removed list.
    EXPECT_THAT(RectsOf(root->Children()),
        ElementsAre(At({ 100, 100, 600, 194 }), HasRect({ 100, 600, 500, 800 }), HasRect({ 100, 400, 300, 419 }),
            HasRect({ 100, 1000, 300, 1200 })));
}

// Two pieces of picture that are made whole each come to lie beside each other in rows, and so make one shape that is
// no single run in every row. The picture that meets it takes it all the same.
TEST_F(OlderAssembly, APictureTakesTheShapeOfTheSourcePicturesThatItMeets)
{
    AddSolid(objects, { 100, 100, 400, 150 }, IOT_PICTURE);
    Link();
    // The last three pieces meet. On rows 200 to 225 they leave two runs, 160 to 180 and 380 to
    // 420, and on rows 225 to 235 a single one from 160 to 420.
    for (const CSRect& piece : { CSRect{ 100, 150, 150, 350 }, CSRect{ 250, 150, 300, 220 },
             CSRect{ 160, 200, 180, 225 }, CSRect{ 380, 200, 420, 225 }, CSRect{ 160, 225, 420, 235 } })
        AddSolid(removed, piece, IOT_PICTURE | IOT_XTEXT_OBJECT);

    CDocumentCorrectorByXObjects(removed).Correct(root.get());

    ASSERT_THAT(RectsOf(root->Children()), ElementsAre(HasRect({ 100, 100, 420, 350 })));
    EXPECT_EQ(root->FirstChild()->Region.BoundingRect(), CRect(100, 100, 420, 350));
    // Forming the regions afterwards must not split or drop the picture with its uneven shape.
    FormRegions();
    EXPECT_EQ(root->ChildCount(), 1);
}

// Text far from all else is widened sideways by the most; a node widened alone afterwards gets the same.
TEST_F(OlderAssembly, ANodeWidenedAloneTakesTheSidesOfTheTextWidenedLast)
{
    AddParagraph(objects, 400, 400, 300, 3);
    CNeighborhoodRelationConstructorParams params;
    // The same constructor must do both steps, as the node widened alone takes the sides that the
    // text had.
    const CNeighborhoodRelationConstructor constructor(params);
    root = constructor.Construct(objects, separators);
    const int side = 4 * params.MinSideExpansion;
    const int vertical = params.VerticalExpansion;
    // With a side of zero, the checks below would hold even if nothing were widened.
    ASSERT_GT(side, 0);
    ASSERT_EQ(root->ChildCount(), 1);
    EXPECT_EQ(root->FirstChild()->Left(), 400 - side);
    EXPECT_EQ(root->FirstChild()->Right(), 700 + side);

    CDocumentObject node(DOT_Picture);
    node.SetRect({ 500, 500, 600, 600 });
    // The result is the vertical growth, while the rect itself also grows sideways.
    EXPECT_EQ(constructor.expandImageObject(node), vertical);
    EXPECT_EQ(node.Rect(), CSRect(500 - side, 500 - vertical, 600 + side, 600 + vertical));
}

// A block of the flat tree, as the tests below make them.
struct CPlannedBlock {
    DocumentObjectType Kind;
    CImageObjectType Type;
    CSRect Rect;
    int LineHeight;
};

std::unique_ptr<CDocumentObject> makeBlock(const CPlannedBlock& planned)
{
    auto block = std::make_unique<CDocumentObject>(planned.Kind);
    block->Type = planned.Type;
    block->SetRect(planned.Rect);
    block->LineHeight = planned.LineHeight;
    return block;
}

// The neighbour links of every child: for each child, in child order, its links in their order, each as the index of
// the other child and the direction at this end.
using CLinksOfChildren = CArray<CArray<std::pair<int, LinkDirection>>>;

// A neighbour is given as its place in the array, so the array must follow the order of the plans
// for the results to be comparable. One that is not in it would appear as the size of the array.
CLinksOfChildren linksOf(const CArray<const CDocumentObject*>& children)
{
    CLinksOfChildren links(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        for (const CGraphLink* link : children[i]->Links()) {
            const auto other = std::ranges::find(children, children[i]->Neighbour(link)) - children.begin();
            links[i].emplace_back(static_cast<int>(other), link->Direction(children[i]));
        }
    }
    return links;
}

// The links as the search over all the siblings of each child made them.
CLinksOfChildren linkByEverySibling(
    const CArray<CPlannedBlock>& plans, const CNeighborhoodRelationConstructorParams& params)
{
    // The nodes belong to no tree, since only their rects, kinds and bits matter here, and links
    // are noted as indices.
    CArray<std::unique_ptr<CDocumentObject>> nodes;
    for (const CPlannedBlock& planned : plans)
        nodes.push_back(makeBlock(planned));
    // Order is judged by keys, not by edges. Containers and paragraphs use their sides moved
    // inwards by three quarters of a line height: 300 to 500 with a height of 20 gives 315 and
    // 485. For any other node both keys are the centre.
    const auto key = [&](int i, TSide side) {
        const CDocumentObject& node = *nodes[i];
        if (node.Kind != DOT_Container && node.Kind != DOT_Paragraph)
            return node.Rect().CenterX();
        return node.Rect().Side(side) - OutwardSign(side) * (3 * node.LineHeight / 4);
    };
    const auto leftKey = [&](int i) { return key(i, SD_Left); };
    const auto rightKey = [&](int i) { return key(i, SD_Right); };
    // Flatness is judged on the rect as it stands at the time. While the rects are transposed, an
    // upright rule is the flat one, so it is left out of the links downwards and a level rule out
    // of those sideways.
    const auto isFlatSeparator = [&](int i) {
        return nodes[i]->HasAny(IOT_SEPARATOR) && nodes[i]->Width() > nodes[i]->Height();
    };
    const int count = SizeOf(nodes);
    CLinksOfChildren links(count);
    // Looks to the right only. The margin is negated, so it is a depth by which two blocks must
    // share rows.
    const auto pass = [&](int margin, LinkDirection forward, LinkDirection backward) {
        for (int n = 0; n < count; ++n) {
            if (isFlatSeparator(n))
                continue;
            CArray<int> candidates;
            // Both keys must be strictly greater, which keeps a block from being its own candidate
            // and leaves blocks with equal keys unlinked.
            for (int c = 0; c < count; ++c) {
                if (nodes[n]->OverlapsVertically(nodes[c]->Rect(), -margin) && leftKey(n) < leftKey(c)
                    && rightKey(n) < rightKey(c) && !isFlatSeparator(c))
                    candidates.push_back(c);
            }
            // Equal keys stay in child order. This matters because the links are compared in their
            // order too.
            std::ranges::stable_sort(candidates, [&](int a, int b) { return leftKey(a) < leftKey(b); });
            // Going from the far end, each candidate is tested against all the nearer ones before
            // any of those is removed. A block that is itself hidden can thus still hide another,
            // and the nearest is kept.
            for (int i = SizeOf(candidates) - 1; i > 0; --i) {
                const int far = candidates[i];
                // The near block must share enough rows with the far one and stand clear between
                // the two. For boxes at 0 to 100, 150 to 250 and 300 to 400 on the same rows the
                // centres are 50, 200 and 350, so the middle one hides the last from the first.
                // Two boxes with the same centre do not hide each other.
                const auto hides = [&](int near) {
                    const int hidingMargin =
                        std::min(params.MaxHidingMargin, std::min(nodes[near]->Height(), nodes[far]->Height()) / 2);
                    return nodes[near]->OverlapsVertically(nodes[far]->Rect(), -std::max(margin, hidingMargin))
                        && rightKey(near) < std::min(leftKey(far), rightKey(far)) && rightKey(n) < leftKey(near);
                };
                if (std::any_of(candidates.begin(), candidates.begin() + i, hides))
                    candidates.erase(candidates.begin() + i);
            }
            // Both ends are noted at once, so a block's list may begin with links made while
            // earlier blocks were the ones looking.
            for (const int c : candidates) {
                links[n].emplace_back(c, forward);
                links[c].emplace_back(n, backward);
            }
        }
    };
    // Transposing turns downwards into rightwards, so one search serves both directions. The
    // second turn restores the rects. The downward pass must run first, as the lists hold its
    // links before those to the east.
    for (auto& node : nodes)
        node->SetRect(node->Rect().Transposed());
    pass(params.LowerOverlapMargin, LD_South, LD_North);
    for (auto& node : nodes)
        node->SetRect(node->Rect().Transposed());
    pass(params.RightOverlapMargin, LD_East, LD_West);
    return links;
}

CLinksOfChildren linkByConstructor(const CArray<CPlannedBlock>& plans, CNeighborhoodRelationConstructorParams& params)
{
    CDocumentObject root(DOT_Container);
    // Pointers are kept as the blocks are added, so the indices follow the plans. The tree ends
    // with this function, and the result holds indices only.
    CArray<const CDocumentObject*> children;
    for (const CPlannedBlock& planned : plans)
        children.push_back(root.AddChild(makeBlock(planned)));
    CNeighborhoodRelationConstructor(params).Construct(&root);
    return linksOf(children);
}

// Blocks of every kind on a coarse lattice, so that equal keys, touching and equal rects are common; a few are empty
// or reversed, and some are moved by a pixel off the lattice.
CArray<CPlannedBlock> latticeBlocks(std::mt19937& random, int count)
{
    constexpr std::pair<DocumentObjectType, CImageObjectType> kinds[]{ { DOT_Paragraph, IOT_PARAGRAPH },
        { DOT_Line, IOT_LINE_FRAGMENT }, { DOT_Container, 0 }, { DOT_Picture, IOT_PICTURE },
        { DOT_Other, IOT_BLACK_HOR_SEPARATOR }, { DOT_Other, IOT_BLACK_VERT_SEPARATOR }, { DOT_Other, 0 } };
    std::uniform_int_distribution<int> kind(0, static_cast<int>(std::size(kinds)) - 1);
    // Left and top are multiples of 10 up to 150 and the sizes run from 5 to 65, so even 50 blocks
    // crowd into a small square.
    std::uniform_int_distribution<int> cell(0, 15);
    std::uniform_int_distribution<int> size(0, 6);
    std::uniform_int_distribution<int> oddity(0, 30);
    std::uniform_int_distribution<int> lineHeight(0, 30);
    CArray<CPlannedBlock> blocks;
    for (int i = 0; i < count; ++i) {
        const auto [blockKind, type] = kinds[kind(random)];
        const int left = 10 * cell(random);
        const int top = 10 * cell(random);
        CSRect rect(left, top, left + 10 * size(random) + 5, top + 10 * size(random) + 5);
        // Of the 31 values, 0 swaps opposite corners, 1 takes away the height, and 2 to 7 shift
        // the rect: 5 moves it 3 to the right and 2 down. The rest leave it on the lattice.
        if (const int odd = oddity(random); odd == 0)
            rect = CSRect(rect.right, rect.bottom, rect.left, rect.top);
        else if (odd == 1)
            rect.bottom = rect.top;
        else if (odd < 8)
            rect = rect.Shifted(odd - 2, odd % 3);
        blocks.push_back({ blockKind, type, rect, lineHeight(random) });
    }
    return blocks;
}

TEST_F(OlderAssembly, BlocksAreLinkedAsTheSearchOverAllSiblingsLinkedThem)
{
    // The first case has no blocks at all and must give no links.
    const CArray<CArray<CPlannedBlock>> fixed{
        {},
        // Three boxes in a row, one equal to the middle one, one inside it, and one that touches the last at a corner.
        { { DOT_Picture, IOT_PICTURE, { 0, 0, 100, 50 }, 50 }, { DOT_Picture, IOT_PICTURE, { 150, 0, 250, 50 }, 50 },
            { DOT_Picture, IOT_PICTURE, { 300, 0, 400, 50 }, 50 },
            { DOT_Picture, IOT_PICTURE, { 150, 0, 250, 50 }, 50 },
            { DOT_Picture, IOT_PICTURE, { 400, 50, 500, 100 }, 50 },
            { DOT_Picture, IOT_PICTURE, { 160, 10, 240, 40 }, 30 } },
        // Text with equal keys, a rule across the row and one down beside it, and a container.
        { { DOT_Paragraph, IOT_PARAGRAPH, { 0, 0, 200, 100 }, 20 },
            { DOT_Line, IOT_LINE_FRAGMENT, { 15, 0, 200, 20 }, 20 },
            { DOT_Other, IOT_BLACK_HOR_SEPARATOR, { 0, 110, 600, 112 }, 2 },
            { DOT_Other, IOT_BLACK_VERT_SEPARATOR, { 250, 0, 252, 300 }, 300 },
            { DOT_Container, 0, { 300, 0, 500, 100 }, 20 },
            { DOT_Paragraph, IOT_PARAGRAPH, { 300, 0, 500, 100 }, 20 } },
        // Empty and reversed rects.
        { { DOT_Picture, IOT_PICTURE, { 100, 100, 100, 100 }, 0 },
            { DOT_Picture, IOT_PICTURE, { 200, 150, 100, 50 }, -100 },
            { DOT_Picture, IOT_PICTURE, { 0, 50, 300, 150 }, 100 },
            { DOT_Paragraph, IOT_PARAGRAPH, { 300, 60, 400, 60 }, 10 } },
    };
    // With 3 the margins are 3 and 6. As they differ, a constructor that mixed up the two
    // directions would be noticed.
    for (const int margin : { 0, 3 }) {
        CNeighborhoodRelationConstructorParams params;
        params.RightOverlapMargin = margin;
        params.LowerOverlapMargin = 2 * margin;
        for (size_t i = 0; i < fixed.size(); ++i)
            EXPECT_EQ(linkByConstructor(fixed[i], params), linkByEverySibling(fixed[i], params)) << "fixed case " << i;
        for (int seed = 0; seed < 200; ++seed) {
            std::mt19937 random(seed);
            // The blocks are drawn once and given to both searches, in numbers from 1 to 50.
            const CArray<CPlannedBlock> blocks = latticeBlocks(random, 1 + seed % 50);
            ASSERT_EQ(linkByConstructor(blocks, params), linkByEverySibling(blocks, params))
                << "seed " << seed << ", margin " << margin;
        }
    }
}

// Unbuilding a flat tree links every block with each later one that it overlaps, as the walk over all later blocks
// linked them.
TEST_F(OlderAssembly, OverlappingBlocksAreLinkedAsTheWalkOverAllLaterBlocksLinkedThem)
{
    for (int seed = 0; seed < 200; ++seed) {
        std::mt19937 random(seed);
        CArray<CPlannedBlock> blocks = latticeBlocks(random, 1 + seed % 60);
        // Containers are taken out so that the tree is flat and the indices of the blocks stay
        // those of the root's children.
        std::erase_if(blocks, [](const CPlannedBlock& block) { return block.Kind == DOT_Container; });
        CLinksOfChildren expected(blocks.size());
        for (size_t i = 0; i < blocks.size(); ++i) {
            for (size_t j = i + 1; j < blocks.size(); ++j) {
                // Both ends get the same direction, as an overlap has none. Partners from earlier
                // rounds are already in a block's list, so each list rises by index, and the links
                // must come in that order.
                if (Paginax::CRectangularArea(blocks[i].Rect).Overlaps(blocks[j].Rect)) {
                    expected[i].emplace_back(static_cast<int>(j), LD_Intersecting);
                    expected[j].emplace_back(static_cast<int>(i), LD_Intersecting);
                }
            }
        }
        root = std::make_unique<CDocumentObject>(DOT_Container);
        CArray<const CDocumentObject*> children;
        for (const CPlannedBlock& block : blocks)
            children.push_back(root->AddChild(makeBlock(block)));
        // The tree was never built into columns; here Unbuild serves for the overlap links that it
        // makes.
        CColumnBuilder(root.get()).Unbuild();
        ASSERT_EQ(linksOf(children), expected) << "seed " << seed;
    }
}

// The neighbour search asks the host once for each block of each pass; a refusal ends it.
TEST_F(OlderAssembly, TheNeighbourSearchAsksTheHostForEachBlock)
{
    std::mt19937 random(3);
    const CArray<CPlannedBlock> blocks = latticeBlocks(random, 30);
    CNeighborhoodRelationConstructorParams params;
    CPatientCallback patient(1000);
    {
        const Paginax::CAnalysisCancellationScope scope(&patient);
        // The plain search does not ask the host, so every question counted comes from the
        // constructor.
        EXPECT_EQ(linkByConstructor(blocks, params), linkByEverySibling(blocks, params));
    }
    // There are 30 blocks and two passes.
    EXPECT_EQ(patient.Questions, 60);
    // The first 40 questions are let through and the next is refused. That falls in the second
    // pass, which starts with question 31, so the refusal must end the search there too.
    CPatientCallback refusing(40);
    const Paginax::CAnalysisCancellationScope scope(&refusing);
    EXPECT_THROW(linkByConstructor(blocks, params), Paginax::CAnalysisCancelException);
    EXPECT_EQ(refusing.Questions, 41);
}

} // namespace
} // namespace Pgx7
