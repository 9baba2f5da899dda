/*
 * Checks how a page is divided into columns, from the graph of lines between words to the paths
 * cut through it. CTwoColumns lays out words with one known gutter and builds their graph with
 * penalties, and the tests then find the gutter, cut word groups along it or ask which edges lie
 * on either hand. CLadder instead sets nodes, edges and penalties by hand, so that the expected
 * path can be worked out from the numbers. The index tests compare lookups with plain walks over
 * random data, order included. Words stay in deques, because graphs and word lists point at them
 * and a deque never moves its elements as it grows at the end.
 */
#include "elements/division/graph/AdjacencyPenalties.h"
#include "elements/division/graph/DivisionGraphCreator.h"
#include "elements/division/graph/WordAdjacencyGraph.h"
#include "elements/division/paths/IncutPathCreator.h"
#include "elements/division/paths/IntercolumnPathesFinder.h"
#include "elements/division/paths/PartialIncutsPathFinder.h"
#include "elements/division/structure/ColumnSideEdges.h"
#include "elements/division/structure/ColumnStructure.h"
#include "elements/division/structure/StructureAreas.h"
#include "support/CountingMemoryManager.h"
#include "support/TestPage.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/Selection.h"

#include <deque>
#include <random>

namespace Paginax {
namespace {

using namespace DivisionGraphTools;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;
using testing::UnorderedElementsAreArray;

// The spaces in the penalty cases are to be read against these two: 20 is one kernel, 30 is one
// interline distance.
constexpr int kernelHeight = 20;
constexpr int interlineDistance = 30;

// All kernel unless it is given one.
CDivisionWord textWord(const CSRect& rect, int textQuality = 1000, int punctuationQuality = 0)
{
    CDivisionWord word(rect, CDivisionWord::WS_Text);
    // By default a word has quality 1000 as text and 0 as punctuation; the comma among the penalty
    // cases turns this round with 100 and 700.
    word.SetTextQuality(CQuality(textQuality));
    word.SetPunctuationQuality(CQuality(punctuationQuality));
    return word;
}

CDivisionWord picture(const CSRect& rect)
{
    return { rect, CDivisionWord::WS_Object };
}

// Two columns of lines with a gutter from x = 500 to 560.
class CTwoColumns {
public:
    // Both lists run from the top line down, so that Left[i] and Right[i] stand on the same line.
    TDivisionWords Left;
    TDivisionWords Right;
    std::unique_ptr<CDivisionGraph> Graph;

    explicit CTwoColumns(int lineCount)
    {
        // Lines are 21 high and start 50 apart, which leaves 29 between them: the second runs from
        // 50 to 71 and the third starts at 100.
        for (int top = 0; top < 50 * lineCount; top += 50) {
            Left.push_back(&words.emplace_back(textWord({ 0, top, 500, top + kernelHeight + 1 })));
            Right.push_back(&words.emplace_back(textWord({ 560, top, 1060, top + kernelHeight + 1 })));
        }
        Graph =
            CDivisionGraphCreator(Mapped(words, [](const CDivisionWord& word) { return &word; }), kernelHeight, nullptr)
                .CreateGraph();
        // Nothing is drawn on this page, so the penalties depend on the words alone.
        const CTestPage blank;
        CAdjacencyPenalties(*blank.Objects(), kernelHeight, interlineDistance).SetPenalties(*Graph);
    }

private:
    std::deque<CDivisionWord> words;
};

TEST(DivisionGraph, HasOnlyJunctionsAndPartsColumnsAlongTheGutter)
{
    const CTwoColumns page(10);
    EXPECT_TRUE(IsNormalGraph(*page.Graph));
    // Edges run both ways here, so a node with exactly two outgoing edges would be a mere point
    // along a line, where nothing branches.
    for (const CDivisionGraphNode* node : page.Graph->Nodes())
        EXPECT_NE(node->OutcomingEdges().size(), 2U);

    // The window from 480 to 580 takes in the whole gutter with 20 to spare on either side.
    const TDivisionPathes pieces = CIntercolumnPathesFinder(*page.Graph, { 480, 580 }, kernelHeight).FindPathes();
    ASSERT_THAT(pieces, SizeIs(1));
    // The middle of the gutter is (500 + 560) / 2 = 530. It falls within 0 to 1000 but outside 0
    // to 500, and there no median is given.
    EXPECT_NEAR(FindXMedian(pieces, { 0, 1000 }).value(), 530, 1);
    EXPECT_EQ(FindXMedian(pieces, { 0, 500 }), std::nullopt);

    const auto adjacency = CreateWordAdjacencyGraph(*page.Graph);
    // The cut is made in a copy, so that the uncut adjacency can still be compared with it below.
    const auto cut = CopyAdjacencyGraph(*adjacency);
    // The same path is given twice on purpose: links that are already gone must not upset the
    // removal.
    RemovePathesFromAdjacencyGraph(*cut, { pieces[0], pieces[0] });
    // Words facing each other across the gutter are linked, so without a cut both columns make up
    // a single group.
    EXPECT_THAT(adjacency->FindWordGroups(), SizeIs(1));
    EXPECT_THAT(cut->FindWordGroups(),
        testing::UnorderedElementsAre(UnorderedElementsAreArray(page.Left), UnorderedElementsAreArray(page.Right)));

    // Walking past the fences gives what removal gives, in the same order, and leaves the graph whole.
    const TDivisionPath* const fences[]{ &pieces[0], &pieces[0] };
    EXPECT_EQ(adjacency->FindWordGroupsApart(fences), cut->FindWordGroups());
    const TDivisionPath* const oncePassed[]{ &pieces[0] };
    // A fence over only the first half of the gutter's edges has to agree with removing just that
    // half, whatever links remain beyond its end.
    TDivisionPath half(pieces[0].begin(), pieces[0].begin() + SizeOf(pieces[0]) / 2);
    const auto halfCut = CopyAdjacencyGraph(*adjacency);
    RemovePathFromAdjacencyGraph(*halfCut, half);
    const TDivisionPath* const halfFence[]{ &half };
    EXPECT_EQ(adjacency->FindWordGroupsApart(halfFence), halfCut->FindWordGroups());
    EXPECT_EQ(adjacency->FindWordGroupsApart(oncePassed), cut->FindWordGroups());
    EXPECT_THAT(adjacency->FindWordGroups(), SizeIs(1));
}

// Nodes by their points, each with its edges' targets and words, in the order of the graph.
std::string describeGraph(const CDivisionGraph& graph, const std::deque<CDivisionWord>& words)
{
    // Words are told apart by address, not by content, and written as their index in the deque.
    // Two graphs can therefore be compared as text if both were built on these same words; a word
    // from elsewhere would get the index one past the last.
    const auto indexOf = [&](const CDivisionWord* word) {
        return std::to_string(
            std::ranges::find_if(words, [&](const auto& each) { return &each == word; }) - words.begin());
    };
    std::string text;
    for (const CDivisionGraphNode* node : graph.Nodes()) {
        // A node at 5,5 without edges gives the line "5,5:"; an edge from it to 7,9 between words
        // 0 and 3 adds " 7,9/0/3".
        text += std::to_string(node->X()) + "," + std::to_string(node->Y()) + ":";
        for (const CDivisionGraphEdge* edge : node->OutcomingEdges()) {
            text += " " + std::to_string(edge->Target()->X()) + "," + std::to_string(edge->Target()->Y()) + "/"
                + indexOf(edge->FirstWord()) + "/" + indexOf(edge->SecondWord());
        }
        text += "\n";
    }
    return text;
}

// The graph is built in the creator's own memory and copied into the result's manager: none of it comes from the
// manager current meanwhile, and it is the graph that the default manager would hold.
TEST(DivisionGraphCreator, PutsTheGraphWhollyInTheResultManager)
{
    // The seed is fixed, so every run lays out the same words.
    std::mt19937 random(20261229);
    const auto between = [&](int min, int max) { return std::uniform_int_distribution<int>(min, max)(random); };
    std::deque<CDivisionWord> words;
    // Twenty rows, 30 apart and 21 high. Every third row (top 0, 90, 180 and so on) may have gaps
    // of up to 120, the others of 8 to 30, so the spaces in neighbouring rows seldom line up.
    for (int top = 0; top < 600; top += 30) {
        for (int left = between(0, 20); left < 900;) {
            const int width = between(15, 120);
            words.push_back(textWord({ left, top, left + width, top + kernelHeight + 1 }));
            left += width + between(8, top % 90 == 0 ? 120 : 30);
        }
    }
    // The picture lies over words of several rows, so the graph is also built where words overlap.
    words.push_back(picture({ 300, 150, 420, 260 }));
    const TDivisionWords pointers = Mapped(words, [](const CDivisionWord& word) { return &word; });

    const auto expected = CDivisionGraphCreator(pointers, kernelHeight, nullptr).CreateGraph();
    auto memory = std::make_unique<CStackManager>(65536);
    CCountingMemoryManager current;
    // Declared after the memory, so that the graph is destroyed before the manager that holds it
    // if an exception ends the test early.
    std::unique_ptr<CDivisionGraph> graph;
    {
        // From here to the end of the block the counting manager is the current one, and any block
        // taken from it would show in its count.
        const CMemoryManagerSwitcher switcher(&current);
        graph = CDivisionGraphCreator(pointers, kernelHeight, memory.get()).CreateGraph();
        // Adding to the graph keeps to its manager too.
        graph->CreateAndAddNode({ 5, 5 });
    }
    EXPECT_EQ(current.BlockCount, 0);
    EXPECT_TRUE(memory->HasLiveBlocks());
    // The node added by hand comes last and has no edges, which accounts for the extra line
    // "5,5:"; everything before it must match node by node and edge by edge.
    EXPECT_EQ(describeGraph(*graph, words), describeGraph(*expected, words) + "5,5:\n");
    // Guards the comparison above against passing on two nearly empty graphs.
    EXPECT_GT(expected->Nodes().size(), 100U);

    // Given back in one step, unwalked.
    const CDivisionGraphInMemory held(std::move(graph), std::move(memory));
}

TEST(IntercolumnPathesFinder, NeedsAGutterThatIsTallAndInItsWindow)
{
    const auto piecesOf = [](int lineCount, CSInterval window) {
        // The page is a temporary that lives until the end of the whole expression, so its graph
        // and words are still there while the paths are sought and counted.
        return CIntercolumnPathesFinder(*CTwoColumns(lineCount).Graph, window, kernelHeight).FindPathes().size();
    };
    // Three lines reach down to 121 and are enough for a gutter, while two lines reach only 71 and
    // are not. In the last case the gutter is tall, but it ends at 560, left of a window that
    // starts at 570.
    EXPECT_EQ(piecesOf(3, { 480, 580 }), 1U);
    EXPECT_EQ(piecesOf(2, { 480, 580 }), 0U);
    EXPECT_EQ(piecesOf(10, { 570, 670 }), 0U);
}

// The walk over every forward edge that the index stands in for.
TDivisionEdges edgesReachingIntoOneByOne(const CDivisionGraph& graph, TSide side, CInterval strip)
{
    // Both ends of the strip belong to it, and a strip that ends before it starts holds nothing.
    // The edges keep their order in the graph, which the index has to reproduce.
    return Filtered(graph.ForwardEdges(), [&](const CDivisionGraphEdge* edge) {
        const int reach = CColumnSideEdges::ReachOf(*edge, side);
        return strip.start <= reach && reach <= strip.end;
    });
}

TEST(ColumnSideEdges, FindsTheEdgesReachingIntoAStripAsAWalkOverAllOfThem)
{
    for (unsigned seed = 0; seed < 200; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto between = [&](int min, int max) { return std::uniform_int_distribution<int>(min, max)(random); };
        // Few distinct sides, so that reaches tie and strips end on them.
        std::deque<CDivisionWord> words;
        // Sides and tops are multiples of 10 up to 120, so a dozen words are bound to share many
        // of them.
        for (int count = between(1, 12); count > 0; --count) {
            const int left = 10 * between(0, 8);
            const int top = 10 * between(0, 8);
            words.emplace_back(CSRect(left, top, left + 10 * between(1, 4), top + 10), CDivisionWord::WS_Text);
        }
        CDivisionGraph graph;
        CArray<CDivisionGraphNode*> created;
        for (int count = between(0, 14); count > 0; --count)
            created.push_back(graph.CreateAndAddNode({ between(0, 100), between(0, 100) }));
        // Without nodes there is nothing to draw from: between(0, -1) would break the
        // distribution's precondition that min is not above max.
        for (int count = created.empty() ? 0 : between(0, 40); count > 0; --count) {
            // The two ends may be the same node, and the same pair may come up again, so loops and
            // repeated edges are tried too.
            CDivisionGraphNode* from = created[between(0, SizeOf(created) - 1)];
            CDivisionGraphNode* to = created[between(0, SizeOf(created) - 1)];
            const CDivisionWord* first = &words[between(0, SizeOf(words) - 1)];
            const CDivisionWord* second = &words[between(0, SizeOf(words) - 1)];
            graph.CreateAndAddEdge(from, to, first, second);
            // Each edge gets a partner in the opposite direction with the words in the same order,
            // so both directions are there for the index to choose from.
            graph.CreateAndAddEdge(to, from, first, second);
        }
        const CColumnSideEdges index(graph);
        for (int trial = 0; trial < 10; ++trial) {
            // A shift of -1, 0 or 1 from a multiple of 10 puts the strip's ends just before, on
            // and just after the reaches, where a wrong comparison would show.
            const int start = 10 * between(-1, 12) + between(-1, 1);
            // The length runs from -11 to 61, so some strips end before they start and must give
            // nothing.
            const CInterval strip(start, start + 10 * between(-1, 6) + between(-1, 1));
            for (const TSide side : { SD_Left, SD_Right })
                EXPECT_EQ(index.Within(side, strip), edgesReachingIntoOneByOne(graph, side, strip)) << strip;
        }
    }
}

TEST(AreasIndex, FindsTheAreasThatMayOwnWhatLiesAboutARectangleAsAWalkOverAllOfThem)
{
    for (unsigned seed = 0; seed < 200; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto between = [&](int min, int max) { return std::uniform_int_distribution<int>(min, max)(random); };
        std::deque<CDivisionWord> words;
        TStructureAreas areas;
        // Many, so that the index lays out its grid.
        for (int count = between(0, 1) == 0 ? between(0, 15) : between(50, 200); count > 0; --count) {
            TDivisionWords areaWords;
            // Empty words too, and areas of none.
            for (int parts = between(0, 3); parts > 0; --parts) {
                const int left = 10 * between(0, 10);
                const int top = 10 * between(0, 10);
                areaWords.push_back(&words.emplace_back(
                    CSRect(left, top, left + 10 * between(0, 3), top + 10 * between(0, 2)), CDivisionWord::WS_Text));
            }
            areas.emplace_back(areaWords);
        }
        // Built once all areas are in place, since the candidates are compared by the addresses of
        // the areas.
        const CAreasIndex index(areas);
        for (int trial = 0; trial < 20; ++trial) {
            const int left = 10 * between(-1, 11) + between(-1, 1);
            const int top = 10 * between(-1, 11) + between(-1, 1);
            // The width may come out as -1 and the height as 0, so degenerate rectangles are asked
            // about as well.
            const CSRect rect(left, top, left + 10 * between(0, 4) + between(-1, 1), top + 10 * between(0, 4));
            CArray<CStructureArea*> candidates;
            for (CStructureArea& area : areas) {
                // An area with an empty rectangle intersects nothing, yet it counts as a candidate
                // for every rectangle, so the index may not drop it.
                if (area.Rect.Intersects(rect) || area.Rect.IsEmpty())
                    candidates.push_back(&area);
            }
            EXPECT_EQ(index.Candidates(rect), candidates) << rect;
        }
    }
}

TEST(DivisionGraphTools, TellsTheHandsOfAPath)
{
    const CTwoColumns page(6);
    TDivisionPath gutter = CIntercolumnPathesFinder(*page.Graph, { 480, 580 }, kernelHeight).FindPathes().at(0);
    // The gutter ends at 560 and the right column at 1060, so a target beyond 1000 means an edge
    // that runs under a line of the right column to its far end.
    const auto leadsRight = [](const CDivisionGraphEdge* edge) { return edge->Target()->X() > 1000; };
    // Six lines have five spaces between them, and each sends one such edge to the right of the
    // gutter, none to the left.
    EXPECT_EQ(CountIf(GetAdjointEdges(gutter, true), leadsRight), 5);
    EXPECT_EQ(CountIf(GetAdjointEdges(gutter, false), leadsRight), 0);

    const CDivisionGraphEdge* betweenLines = FirstThat(GetAdjointEdges(gutter, true), leadsRight);
    CGraphCopy copy;
    // Only one direction of the pair gets into the copy. The rightward edge itself cannot be
    // converted and throws, while its inverse can and keeps the penalty.
    copy.CopyEdgeWithInverseEdge(betweenLines, { .Rightward = true });
    EXPECT_FALSE(IsNormalGraph(copy.Graph()));
    EXPECT_THROW(ConvertPath({ betweenLines }, copy.Mapping()), CInternalError);
    EXPECT_EQ(ConvertPath({ GetInverseEdge(betweenLines) }, copy.Mapping())[0]->GetAbsolutePenalty(),
        betweenLines->GetAbsolutePenalty());

    // Walked the other way, the path has the right column on its other hand, so the five edges
    // move from true to false.
    InvertPath(gutter);
    EXPECT_EQ(CountIf(GetAdjointEdges(gutter, false), leadsRight), 5);
}

TEST(AdjacencyPenalties, GrowWithHowCloselyWordsBelongTogether)
{
    struct CCase {
        const char* What;
        CDivisionWord Other;
        int Horz;
        int Vert;
    };
    const CDivisionWord line = textWord({ 100, 100, 500, 120 });
    // The bounding rectangle of this shape encloses the line, but the shape itself stays clear of
    // it: 530 - 500 = 30 to its right and 210 - 120 = 90 below. Its small penalties must come from
    // the shape and not from the rectangle.
    const auto hook = ImageWrapper::CreateRegion({ { 530, 0, 600, 300 }, { 0, 210, 600, 300 } });
    // With spaces of 0, 20, 40 and 200 the horizontal penalty falls from 300 to 100, 50 and 10.
    // The word behind the rule is also 40 away, but gets 14 in place of 50. Below the line, a
    // space of 30 gives 220, or 132 if the lower line is short, and a space of 40 only 18. The
    // diagonal neighbour has penalties too, both of them 0.
    const CCase cases[]{
        { "touching word", textWord({ 500, 100, 600, 120 }), 300, 0 },
        { "word a kernel away", textWord({ 520, 100, 600, 120 }), 100, 0 },
        { "word two kernels away", textWord({ 540, 100, 600, 120 }), 50, 0 },
        { "far word", textWord({ 700, 100, 800, 120 }), 10, 0 },
        { "word behind a rule", textWord({ 0, 100, 60, 120 }), 14, 0 },
        { "comma", textWord({ 500, 112, 505, 120 }, 100, 700), 625, 0 },
        { "next line", textWord({ 100, 150, 500, 170 }), 0, 220 },
        { "short last line", textWord({ 100, 150, 150, 170 }), 0, 132 },
        { "next paragraph", textWord({ 100, 160, 500, 180 }), 0, 18 },
        { "picture below", picture({ 100, 135, 500, 400 }), 0, 20 },
        { "shape around", CDivisionWord(hook, CDivisionWord::WS_Object), 15, 10 },
        { "diagonal neighbour", textWord({ 510, 130, 600, 150 }), 0, 0 },
    };
    CTestPage page;
    // The rule runs from 78 to 82, in the space between the word that ends at 60 and the line that
    // starts at 100.
    page.Rule({ 78, 50, 82, 200 });
    const CAdjacencyPenalties penalties(*page.Objects(), kernelHeight, interlineDistance);
    for (const CCase& test : cases) {
        // The pair is asked about in both orders, as the penalties may not depend on which word
        // comes first.
        for (const auto& found :
            { penalties.CalcAdjacencyPenalties(line, test.Other), penalties.CalcAdjacencyPenalties(test.Other, line) })
            EXPECT_EQ(std::pair(found.value().Horz, found.value().Vert), std::pair(test.Horz, test.Vert)) << test.What;
    }
    // This picture overlaps the end of the line by 10 each way, and for overlapping words there
    // are no penalties at all, which differs from penalties of 0.
    EXPECT_FALSE(penalties.CalcAdjacencyPenalties(line, picture({ 490, 110, 600, 300 })));
}

// A hand-made graph in which every edge has text on its left and a picture on its right.
class CLadder : public testing::Test {
protected:
    CDivisionGraph graph;
    const CDivisionWord text = textWord({ 0, 0, 300, kernelHeight });
    const CDivisionWord incut = picture({ 340, 0, 600, 300 });

    // Nodes stand at x = 320, midway between the text's end at 300 and the picture's start at 340.
    // The node count serves as y, so each new node lies one below the last. The graph owns them.
    CDivisionGraphNode* Node() { return graph.CreateAndAddNode({ 320, SizeOf(graph.NodeList()) }); }

    const CDivisionGraphEdge* Edge(CDivisionGraphNode* from, CDivisionGraphNode* to, int penalty = 10)
    {
        // Only this direction is added, without an inverse edge, so a path can go back only where
        // a test adds an edge for it.
        CDivisionGraphEdge* edge = graph.CreateAndAddEdge(from, to, &text, &incut);
        edge->SetHorzVertRelativePenalties(penalty, 0);
        return edge;
    }

    // Builds one chain from the upper piece through an edge for each penalty to the lower piece,
    // so there is a single way that the finder can accept or refuse. Every call uses new nodes,
    // joined by no edge to the chains of earlier calls.
    bool AcceptsDetour(const CArray<int>& penalties)
    {
        CDivisionGraphNode* start = Node();
        CDivisionGraphNode* node = Node();
        const TDivisionPath upperPiece{ Edge(start, node) };
        for (const int penalty : penalties) {
            CDivisionGraphNode* next = Node();
            // The edge leaves the node reached so far, and the same step moves that position on to
            // the new node.
            Edge(std::exchange(node, next), next, penalty);
        }
        const TDivisionPath lowerPiece{ Edge(node, Node()) };
        const CTestPage blank;
        return CPartialIncutsPathFinder(graph, *CreateWordAdjacencyGraph(graph), true, kernelHeight, *blank.Objects())
            .FindMiddleIncutPath(upperPiece, lowerPiece)
            .has_value();
    }
};

TEST_F(CLadder, ADetourMayCutFewCloseLinks)
{
    // The sum does not decide: 120 + 121 + 200 = 441 is accepted and 3 * 121 = 363 is not. Two
    // links above 120 still pass and a third does not, while a single link above 200 is enough to
    // refuse.
    EXPECT_TRUE(AcceptsDetour({ 120, 121, 200 }));
    EXPECT_FALSE(AcceptsDetour({ 121, 121, 121 }));
    EXPECT_FALSE(AcceptsDetour({ 201 }));
}

TEST_F(CLadder, PathsAreTrimmedToThePiecesAndForcedThroughEdges)
{
    std::array<CDivisionGraphNode*, 6> nodes;
    std::ranges::generate(nodes, [&] { return Node(); });
    const auto [top, exit, near, far, entry, bottom] = nodes;
    const TDivisionPath upperPiece{ Edge(top, exit) };
    const TDivisionPath lowerPiece{ Edge(entry, bottom) };
    // From top to bottom the near way costs 10 + 10 + 10 + 10 = 40 and the far way 90 + 10 + 10 =
    // 110, so the search takes the near one unless it is forced.
    const TDivisionPath nearWay{ Edge(exit, near), Edge(near, entry) };
    const TDivisionPath farWay{ Edge(top, far, 90), Edge(far, entry) };
    const CDivisionGraphEdge* across = Edge(near, far, 90);
    const CDivisionGraphEdge* back = Edge(far, near, 90);

    const CIncutPathCreator creator(upperPiece, lowerPiece);
    // The search runs from top to bottom, but the edges that belong to the pieces themselves are
    // cut off the result, which leaves exit to entry.
    EXPECT_EQ(creator.FindPath(), nearWay);
    // This edge starts at the very node where the search does.
    EXPECT_EQ(creator.FindPathWithRequiredEdges({}, {}, farWay[0]), farWay);
    // The edge already required, exit to near, is kept, and only what follows it is rerouted:
    // across to far and on to entry.
    const TDivisionPath zigzag = creator.FindPathWithRequiredEdges({ nearWay[0] }, nearWay, across);
    EXPECT_THAT(zigzag, ElementsAre(nearWay[0], across, farWay[1]));
    // Going back from far to near would pass one of the two nodes twice, whether it comes before
    // or after the required edge across, so there is no path.
    EXPECT_THAT(creator.FindPathWithRequiredEdges({ across }, zigzag, back), IsEmpty());

    const CDivisionGraphNode* edgeless = Node();
    // Of several upper nodes one that leads on is enough; a node without edges is passed over, and
    // if it is the only one the result is empty.
    EXPECT_EQ(CIncutPathCreator(graph, { edgeless, exit }, lowerPiece).FindPath(), nearWay);
    EXPECT_THAT(CIncutPathCreator(graph, { edgeless }, lowerPiece).FindPath(), IsEmpty());
    EXPECT_THAT(CIncutPathCreator(upperPiece, TDivisionNodes()).FindPath(), IsEmpty());
}

TEST_F(CLadder, AWrappingAlternatesPiecesWithBreaks)
{
    std::array<CDivisionGraphNode*, 3> nodes;
    std::ranges::generate(nodes, [&] { return Node(); });
    const TDivisionPath piece{ Edge(nodes[0], nodes[1]), Edge(nodes[1], nodes[2]) };

    CColumnWrapping wrapping;
    wrapping.AddBreak(nullptr, nodes[0]);
    // Straight after the opening break the wrapping refuses a partial incut path, and also an
    // intercolumn path that starts at nodes[1] where the break ended at nodes[0]. Neither refusal
    // spoils it for the correct call that follows.
    EXPECT_THROW(wrapping.AddPartialIncutPath(piece), CInternalError);
    EXPECT_THROW(wrapping.AddIntercolumnPath({ piece[1] }), CInternalError);
    wrapping.AddIntercolumnPath(piece);
    // Taking the first edge off the path also moves the end of the break before it from nodes[0]
    // to nodes[1], so the two segments still meet.
    wrapping.TrimIntercolumnPathFromStart(1, 1);
    EXPECT_EQ(wrapping.Segment(0).EndNode, nodes[1]);
    EXPECT_THAT(wrapping.Segment(1).Edges, ElementsAre(piece[1]));
}

} // namespace
} // namespace Paginax
