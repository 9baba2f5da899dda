/*
 * Runs the stages that find boxes, pictures and rules, and the last cleaning stages, on small
 * hand-made lists, and checks what stays in them and what moves to the removed list. Where a stage
 * works through a map or a graph, a plain loop states the expected answer, and the two must agree
 * on random input from fixed seeds. The stages change the lists in place, so the order of filling,
 * running and reading matters. Tests of cancellation install a callback through a scope, count its
 * questions, and then have it refuse.
 */
#include "BuilderTestObjects.h"
#include "models/pgx7/builders/DocumentBuilder.h"
#include "models/pgx7/builders/FinalShadowCleaner.h"
#include "models/pgx7/builders/LayoutObjectsFilter.h"
#include "models/pgx7/builders/pictures/BoxesFromSeparatorsBuilder.h"
#include "models/pgx7/builders/pictures/PictureBorderCleaner.h"
#include "models/pgx7/builders/pictures/PictureBuilder.h"
#include "models/pgx7/builders/pictures/RectangleGraph.h"
#include "models/pgx7/builders/pictures/SeparatorBuilder.h"
#include "models/pgx7/objects/ImageSourceObjects.h"
#include "models/pgx7/splitter/RxycBlock.h"
#include "support/TestPage.h"

#include <random>
#include <set>

namespace Pgx7 {
namespace {

// Gives the picture tests a page with nothing drawn on it. The image is built from the page's
// objects, so blankPage has to stay declared before it.
class OlderPictures : public CBuilderTest {
protected:
    const Paginax::CTestPage blankPage;
    const CImageSource image{ blankPage.Objects(), 0 };

    // Runs the whole picture builder on the fixture's lists; a test fills objects and separators
    // first and reads them and removed afterwards.
    void BuildPictures()
    {
        CImageSourceObjects source;
        source.ImageSource = &image;
        CPictureBuilder(source, objects, separators, removed, {}).Build();
    }
};

TEST_F(OlderPictures, FramesAreToldFromTheCellsOfAGridAndFromOpenShapes)
{
    // One frame cut by an upright rule gives two cells, and the next, cut both ways, gives four.
    AddFrame({ 100, 100, 400, 300 });
    AddRule({ 249, 100, 251, 300 });
    AddFrame({ 500, 500, 900, 700 });
    AddRule({ 699, 500, 701, 700 });
    AddRule({ 500, 599, 900, 601 });
    // The top, left and bottom sides of a rectangle whose right side is missing, so it must add no
    // box to either result.
    for (const CSRect& side : { CSRect(120, 899, 420, 901), CSRect(119, 900, 121, 1100), CSRect(120, 1099, 420, 1101) })
        AddRule(side);
    // The arrays point at the objects in separators, so no rule may be added or deleted until the
    // boxes are built.
    CArray<const CImageObject*> horizontal;
    CArray<const CImageObject*> vertical;
    for (const CImageObject& rule : separators)
        (rule.HasAny(IOT_HOR_SEPARATOR) ? horizontal : vertical).push_back(&rule);

    CArray<CSRect> small;
    CArray<CSRect> large;
    CBoxesFromSeparatorsBuilder(horizontal, vertical).Build(small, large);

    // Boxes run between the centres of the rules: the rule from 249 to 251 gives the shared edge
    // at 250. Two adjoining cells form a small group, while the four cells of the second frame
    // form a large one.
    EXPECT_THAT(small, ElementsAre(HasRect({ 100, 100, 250, 300 }), HasRect({ 250, 100, 400, 300 })));
    EXPECT_EQ(large.size(), 4U);
}

// The box search asks the host once for each row of its starts, and the graph once for each box; a refusal ends it.
TEST_F(OlderPictures, TheBoxSearchAsksTheHostForEachRowOfStarts)
{
    AddFrame({ 100, 100, 400, 300 });
    AddRule({ 249, 100, 251, 300 });
    CArray<const CImageObject*> horizontal;
    CArray<const CImageObject*> vertical;
    for (const CImageObject& rule : separators)
        (rule.HasAny(IOT_HOR_SEPARATOR) ? horizontal : vertical).push_back(&rule);
    const auto search = [&] {
        CArray<CSRect> small;
        CArray<CSRect> large;
        CBoxesFromSeparatorsBuilder(horizontal, vertical).Build(small, large);
        return small.size() + large.size();
    };
    // The argument is how many questions are answered with consent before a refusal, so 100 is
    // more than the search needs and 0 refuses the first.
    CPatientCallback patient(100);
    {
        // The inner block ends this scope, so the patient callback is no longer installed when the
        // refusing one takes its place.
        const Paginax::CAnalysisCancellationScope scope(&patient);
        EXPECT_EQ(search(), 2U);
    }
    // Two rows of lines, three columns, two boxes.
    EXPECT_EQ(patient.Questions, 2 + 2);
    CPatientCallback refusing(0);
    const Paginax::CAnalysisCancellationScope scope(&refusing);
    EXPECT_THROW(search(), Paginax::CAnalysisCancelException);
}

// Groups of up to three adjoining boxes are small, larger groups are large, and a box that adjoins none stays small as
// often as it was given.
TEST(OlderRectangleGraph, GroupsBoxesThatShareEdgesOrNearlyMeetAlongThem)
{
    // Groups are expected whole, so smallCount is enough: the sum checked below gives the number
    // of large ones.
    const struct {
        const char* name;
        CArray<CSRect> rects;
        size_t smallCount;
    } cases[] = {
        { "three side by side", { { 0, 0, 10, 10 }, { 10, 0, 20, 10 }, { 20, 0, 30, 10 } }, 3 },
        { "four side by side", { { 0, 0, 10, 10 }, { 10, 0, 20, 10 }, { 20, 0, 30, 10 }, { 30, 0, 40, 10 } }, 0 },
        { "four stacked", { { 0, 0, 10, 10 }, { 0, 10, 10, 20 }, { 0, 20, 10, 30 }, { 0, 30, 10, 40 } }, 0 },
        { "aligned, with gaps under ten",
            { { 0, 0, 10, 10 }, { 0, 19, 10, 29 }, { 19, 19, 30, 29 }, { 39, 19, 50, 29 } }, 0 },
        { "aligned, with a gap of ten", { { 0, 0, 10, 10 }, { 0, 20, 10, 30 }, { 0, 30, 10, 40 }, { 0, 40, 10, 50 } },
            4 },
        // Touching at a corner is no edge, and a box inside another does not adjoin it.
        { "corners and insides",
            { { 0, 0, 10, 10 }, { 10, 10, 20, 20 }, { 20, 20, 30, 30 }, { 30, 30, 40, 40 }, { 2, 2, 8, 8 } }, 5 },
        { "twice the same box", { { 0, 0, 10, 10 }, { 0, 0, 10, 10 } }, 2 },
        { "nothing", {}, 0 },
    };
    // With a gap of ten, the first box ends at 10 and the next starts at 20, so it stays alone,
    // and the other three form a group of three: four small boxes. With gaps of nine, all four of
    // the case before join into a large group.
    for (const auto& [name, rects, smallCount] : cases) {
        CGraph graph;
        graph.Initialize(rects);
        graph.FindConnectedComponents();
        CArray<CSRect> small;
        CArray<CSRect> large;
        graph.SplitRects(small, large);
        EXPECT_EQ(small.size(), smallCount) << name;
        // Holds for these cases because no box that adjoins another is given twice; such copies
        // would come out as one.
        EXPECT_EQ(small.size() + large.size(), rects.size()) << name;
    }
}

// The grouping as the loop over every pair of rectangles made it, with the Part's four tests written out.
std::pair<CArray<CSRect>, CArray<CSRect>> groupByEveryPair(const CArray<CSRect>& rects)
{
    // A rectangle that lies inside the other, or equals it, is turned down before the edges are
    // compared. Without this, a cell and a smaller one sharing an edge with it would count as
    // neighbours.
    const auto adjoin = [](const CSRect& a, const CSRect& b) {
        const CSRect common = a & b;
        if (common == a || common == b)
            return false;
        // The strict comparisons on the other axis demand a shared stretch of edge. Boxes that
        // meet at a corner, such as 0 to 10 and 10 to 20 on both axes, fail them.
        return ((a.right == b.left || a.left == b.right) && a.top < b.bottom && a.bottom > b.top)
            || ((a.top == b.bottom || a.bottom == b.top) && a.left < b.right && a.right > b.left)
            || ((a.left == b.left || a.right == b.right)
                && CSInterval(a.top - 10, a.bottom + 10).Intersects(b.VertInterval()))
            || ((a.top == b.top || a.bottom == b.bottom)
                && CSInterval(a.left - 10, a.right + 10).Intersects(b.HorzInterval()));
    };
    // Pairs are gathered in input order, and that order later fixes the order of the edges and so
    // of the results.
    CArray<std::pair<CSRect, CSRect>> pairs;
    CArray<CSRect> objects;
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j) {
            if (adjoin(rects[i], rects[j])) {
                pairs.emplace_back(rects[i], rects[j]);
                objects.insert(objects.end(), { rects[i], rects[j] });
            }
        }
    }
    // Equal rectangles become one node here, so a box given twice that adjoins another comes out
    // once.
    CArray<CSRect> distinct;
    for (const CSRect& object : objects) {
        if (!Paginax::HasItem(distinct, object))
            distinct.push_back(object);
    }
    // Nodes are numbered from the top down and then from the left. Two that share both keep the
    // order in which they were found, which the stable sort guarantees.
    std::ranges::stable_sort(
        distinct, [](const CSRect& a, const CSRect& b) { return std::pair(a.top, a.left) < std::pair(b.top, b.left); });
    // Finds the number of a rectangle by a linear search. It is called with rectangles taken from
    // pairs, and those are all in distinct.
    const auto nodeOf = [&](const CSRect& rect) { return std::ranges::find(distinct, rect) - distinct.begin(); };
    CArray<CArray<int>> edges(distinct.size());
    for (const auto& [first, second] : pairs) {
        const auto addEdge = [&](const CSRect& from, const CSRect& to) {
            CArray<int>& list = edges[nodeOf(from)];
            // Copies of a rectangle in the input yield the same pair again, so an edge already
            // listed is skipped.
            if (!Paginax::HasItem(list, static_cast<int>(nodeOf(to))))
                list.push_back(static_cast<int>(nodeOf(to)));
        };
        addEdge(first, second);
        addEdge(second, first);
    }
    std::pair<CArray<CSRect>, CArray<CSRect>> split;
    // Rectangles that adjoin none go first and are taken from the input, not from distinct, so
    // their copies are all kept.
    for (const CSRect& rect : rects) {
        if (!Paginax::HasItem(distinct, rect))
            split.first.push_back(rect);
    }
    CArray<bool> reached(distinct.size());
    for (size_t start = 0; start < distinct.size(); ++start) {
        if (reached[start])
            continue;
        // The component serves as its own queue: it grows while the loop below walks it, which is
        // why the loop goes by index and reads the size anew each time.
        CArray<int> component{ static_cast<int>(start) };
        reached[start] = true;
        for (size_t next = 0; next < component.size(); ++next) {
            for (const int neighbour : edges[component[next]]) {
                if (!reached[neighbour]) {
                    // Marked when queued and not when visited, so a node reached from two
                    // neighbours enters the component once.
                    reached[neighbour] = true;
                    component.push_back(neighbour);
                }
            }
        }
        // The whole component goes to one side, three nodes or fewer to the small boxes, in the
        // order the search reached them.
        for (const int node : component)
            (component.size() < 4 ? split.first : split.second).push_back(distinct[node]);
    }
    return split;
}

// The components must be found before the split reads them. The result has small boxes first and
// large ones second, as in groupByEveryPair, so the two can be compared directly.
std::pair<CArray<CSRect>, CArray<CSRect>> groupByGraph(const CArray<CSRect>& rects)
{
    CGraph graph;
    graph.Initialize(rects);
    graph.FindConnectedComponents();
    std::pair<CArray<CSRect>, CArray<CSRect>> split;
    graph.SplitRects(split.first, split.second);
    return split;
}

// Rectangles on a coarse lattice, so that equal, touching, aligned and nested ones are common; some are empty,
// reversed or at the ends of 16 bits.
CArray<CSRect> latticeRects(std::mt19937& random, int count)
{
    // Corners fall on multiples of 5 from 0 to 60 and sides measure 5 to 25. Of the 41 equally
    // likely oddities four change the rectangle, so about one in ten is unusual.
    std::uniform_int_distribution<int> cell(0, 12);
    std::uniform_int_distribution<int> size(0, 4);
    std::uniform_int_distribution<int> oddity(0, 40);
    CArray<CSRect> rects;
    for (int i = 0; i < count; ++i) {
        const int left = 5 * cell(random);
        const int top = 5 * cell(random);
        CSRect rect(left, top, left + 5 * size(random) + 5, top + 5 * size(random) + 5);
        switch (oddity(random)) {
        case 0:
            // Left and right change places, which makes the width negative.
            rect = CSRect(rect.right, rect.top, rect.left, rect.bottom);
            break;
        case 1:
            rect.bottom = rect.top;
            break;
        case 2:
            // Ends at 32767, so stretching the right end by ten, as the test for aligned edges
            // does, leaves the 16-bit range.
            rect = CSRect(INT16_MAX - 20, rect.top, INT16_MAX, rect.bottom);
            break;
        case 3:
            // The same at the other end: ten above a top of -32768 is out of range too.
            rect = CSRect(rect.left, INT16_MIN, rect.right, INT16_MIN + 5);
            break;
        default:
            break;
        }
        rects.push_back(rect);
    }
    return rects;
}

TEST(OlderRectangleGraph, GroupsAsTheLoopOverEveryPairDid)
{
    // The third list has two boxes given twice each that share an edge, so both methods must
    // return two boxes and not four.
    const CArray<CArray<CSRect>> fixed{
        {},
        { { 0, 0, 10, 10 } },
        { { 0, 0, 10, 10 }, { 0, 0, 10, 10 }, { 10, 0, 20, 10 }, { 10, 0, 20, 10 } },
        // Gaps of nine and of ten along aligned edges, on both axes, and corners that only touch.
        { { 0, 0, 10, 10 }, { 0, 19, 10, 29 }, { 0, 39, 10, 49 }, { 19, 0, 29, 10 }, { 39, 0, 49, 10 },
            { 49, 10, 59, 20 } },
        // A ruled grid of 3 x 3 cells, and a cell with a smaller one inside it.
        { { 0, 0, 10, 10 }, { 10, 0, 20, 10 }, { 20, 0, 30, 10 }, { 0, 10, 10, 20 }, { 10, 10, 20, 20 },
            { 20, 10, 30, 20 }, { 0, 20, 10, 30 }, { 10, 20, 20, 30 }, { 20, 20, 30, 30 }, { 12, 12, 18, 18 } },
        // Empty, reversed and 16-bit-edge rectangles beside ordinary ones.
        { { 10, 0, 10, 10 }, { 20, 0, 10, 10 }, { 0, 0, 10, 10 }, { 20, 10, 30, 5 },
            { INT16_MAX - 10, 0, INT16_MAX, 10 }, { INT16_MAX - 20, 0, INT16_MAX - 10, 10 },
            { INT16_MIN, 0, INT16_MIN + 10, 10 }, { INT16_MIN + 10, 5, INT16_MIN + 20, 10 } },
    };
    for (size_t i = 0; i < fixed.size(); ++i)
        EXPECT_EQ(groupByGraph(fixed[i]), groupByEveryPair(fixed[i])) << "fixed case " << i;
    for (int seed = 0; seed < 300; ++seed) {
        std::mt19937 random(seed);
        // Between 1 and 60 rectangles, each count coming up five times over the 300 seeds.
        const CArray<CSRect> rects = latticeRects(random, 1 + seed % 60);
        // Compares the order of the boxes too, so the graph must visit nodes and neighbours in the
        // same order as the loop.
        ASSERT_EQ(groupByGraph(rects), groupByEveryPair(rects)) << "seed " << seed;
    }
}

TEST_F(OlderPictures, AFrameOfBlobsIsAPictureAndAFrameOfTextIsNot)
{
    AddFrame({ 100, 100, 500, 300 });
    // Two blobs far apart inside the first frame: it is the frame that makes them one picture.
    AddSolid(objects, { 150, 150, 200, 200 }, IOT_PICTURE);
    AddSolid(objects, { 380, 200, 430, 250 }, IOT_PICTURE);
    AddFrame({ 120, 600, 700, 700 });
    // Three lines from 615, the last ending at 615 + 50 + 19 = 684, all inside the second frame.
    AddParagraph(objects, 140, 615, 500, 3);

    BuildPictures();
    // A side of the frame that was tried as a part of its picture is left behind as a sliver.
    CLayoutObjectsFilter(removed).Filter(objects);

    // The picture takes the extent of its frame, give or take a pixel for the thickness of the
    // rules, while the paragraph keeps its own rectangle and gains none from the frame around it.
    ASSERT_THAT(
        RectsOf(objects), ElementsAre(Paginax::Near({ 100, 100, 500, 300 }, 1), HasRect({ 140, 615, 640, 684 })));
    EXPECT_TRUE(objects.First()->HasAny(IOT_PICTURE));
    EXPECT_TRUE(objects.Last()->HasAny(IOT_PARAGRAPH));
}

// The picture builder asks the host before its box search, before each merge pass and before its filters.
TEST_F(OlderPictures, AsksTheHostBeforeEachPass)
{
    // The two pictures are 20 pixels apart, near enough to be joined by the second merge pass but
    // not by the first.
    AddSolid(objects, { 100, 100, 300, 300 }, IOT_PICTURE);
    AddSolid(objects, { 320, 100, 520, 300 }, IOT_PICTURE);
    CPatientCallback patient(100);
    {
        const Paginax::CAnalysisCancellationScope scope(&patient);
        BuildPictures();
    }
    // One question before the box search, two for the merge passes and one before the filters.
    EXPECT_EQ(patient.Questions, 4);
    EXPECT_EQ(objects.Size(), 1);
    // Consents to the box search and the first merge pass, so the refusal meets the second pass.
    CPatientCallback refusing(2);
    const Paginax::CAnalysisCancellationScope scope(&refusing);
    AddSolid(objects, { 100, 500, 300, 700 }, IOT_PICTURE);
    AddSolid(objects, { 320, 500, 520, 700 }, IOT_PICTURE);
    EXPECT_THROW(BuildPictures(), Paginax::CAnalysisCancelException);
    // The second pass, which joins pictures this far apart, was refused.
    EXPECT_EQ(objects.Size(), 3);
}

// The merge pass asks a map of the block's rectangles for the text under a picture, filing out the two objects of
// each merge before they change and the grown one after; it must find what the walk of the whole list found.
TEST(OlderPictureText, TheMapOfAGrowingListFindsWhatTheWalkOfTheListFound)
{
    std::mt19937 random(5858);
    const auto among = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
    // Text, picture, rule, and an object that is both text and picture, so that the test on the
    // content bits meets different mixtures.
    const CImageObjectType kinds[] = { LineBits, IOT_PICTURE, IOT_BLACK_HOR_SEPARATOR, LineBits | IOT_PICTURE };
    const auto randomRect = [&] {
        const int left = among(0, 400);
        const int top = among(0, 400);
        return CSRect(left, top, left + among(0, 120), top + among(0, 120));
    };
    // As the merge pass walked it before.
    const auto walkedText = [](const CImageObjectList& list, const CImageObject& picture) {
        std::set<const CImageObject*> found;
        for (const CImageObject& text : list) {
            if (&text == &picture || !text.HasAny(IOT_CONTENT) || !text.Overlaps(picture))
                continue;
            found.insert(&text);
        }
        return found;
    };
    // Applies the same conditions to what the map offers, so the map may offer too much but must
    // leave nothing out.
    const auto mappedText = [](const Paginax::CRectangularObjectsMap<const CImageObject>& map,
                                const CImageObject& picture) {
        std::set<const CImageObject*> found;
        for (const CImageObject* text : map.GetRectObjects(picture.Rect())) {
            if (text == &picture || !text->HasAny(IOT_CONTENT) || !text->Overlaps(picture))
                continue;
            // The insertion fails if the map hands out an object twice for one query.
            EXPECT_TRUE(found.insert(text).second);
        }
        return found;
    };

    int compared = 0;
    for (int round = 0; round < 60; ++round) {
        CImageObjectList list;
        for (int i = among(2, 40); i > 0; --i)
            list.EmplaceLast(randomRect(), kinds[among(0, 3)]);
        Paginax::CRectangularObjectsMap<const CImageObject> map;
        for (const CImageObject& object : list)
            map.AddObject(&object);
        // Each merge leaves one object fewer, and a round ends when a single one is left.
        while (list.Size() > 1) {
            for (const CImageObject& picture : list) {
                // Compares the map with the list for all objects left, before every attempt at a
                // merge, so an entry left behind by the last merge shows at once.
                ASSERT_EQ(mappedText(map, picture), walkedText(list, picture));
                ++compared;
            }
            // A picture that is in neither the list nor the map, so nothing is left out for being
            // the picture itself.
            const CImageObject free(randomRect(), IOT_PICTURE);
            ASSERT_EQ(mappedText(map, free), walkedText(list, free));
            const auto pick = [&] { return &*std::next(list.begin(), among(0, list.Size() - 1)); };
            CImageObject* current = pick();
            CImageObject* other = pick();
            // Both picks may fall on the same object; nothing has changed yet, so the loop simply
            // tries again.
            if (current == other)
                continue;
            // Both leave the map while they still have the rectangles they were filed under.
            map.DeleteObject(current);
            map.DeleteObject(other);
            // These refer into the two objects, so grown has to be worked out before either is
            // changed or deleted.
            const CSRect& a = current->Rect();
            const CSRect& b = other->Rect();
            const CSRect grown(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom));
            // Half of the merges put a new object in the place of the old, and half enlarge the
            // old one. The map thus meets both a new address and a known address with a new
            // rectangle.
            if (among(0, 1) == 0) {
                CImageObject* merged = list.InsertBefore(current, std::make_unique<CImageObject>(grown, current->Type));
                current->Delete();
                current = merged;
            } else {
                current->SetRect(grown);
            }
            other->Delete();
            map.AddObject(current);
        }
    }
    EXPECT_GT(compared, 1000);
}

TEST_F(OlderPictures, NearPicturesMergeUnlessARuleRunsBetweenThem)
{
    // Two equal pairs with gaps of 20, one at 100 and one at 800.
    for (const int top : { 100, 800 }) {
        AddSolid(objects, { 100, top, 300, top + 200 }, IOT_PICTURE);
        AddSolid(objects, { 320, top, 520, top + 200 }, IOT_PICTURE);
    }
    // Stands in the gap between 300 and 320 but starts at 400, so it parts the lower pair and
    // leaves the upper one, which ends at 300, free to merge.
    AddRule({ 309, 400, 311, 1600 });

    BuildPictures();

    EXPECT_THAT(RectsOf(objects),
        ElementsAre(
            HasRect({ 100, 100, 520, 300 }), HasRect({ 100, 800, 300, 1000 }), HasRect({ 320, 800, 520, 1000 })));
}

TEST_F(OlderPictures, TheGroundOfInvertedTextIsNoPicture)
{
    AddSolid(objects, { 100, 100, 700, 200 }, IOT_PICTURE);
    // The bit is set on the finished paragraph, which lies wholly inside the picture at 120 to 620
    // by 115 to 184.
    AddParagraph(objects, 120, 115, 500, 3).Type |= IOT_INVERTED;

    BuildPictures();

    EXPECT_THAT(RectsOf(removed), ElementsAre(HasRect({ 100, 100, 700, 200 })));
    // The paragraph stays; just the ground behind it was moved out.
    EXPECT_EQ(objects.Size(), 1);
}

TEST_F(OlderPictures, ScrapsOnAPictureAreNoiseButLinesOnItAreText)
{
    AddSolid(objects, { 100, 100, 400, 400 }, IOT_PICTURE);
    // A single word of 20 by 19 pixels on the first picture, while the second picture carries two
    // lines of 260 pixels.
    AddText(objects, { 150, 150, 170, 169 }, WordBits);
    AddSolid(objects, { 100, 500, 400, 800 }, IOT_PICTURE);
    AddText(objects, { 120, 550, 380, 569 });
    // The reference is read after the cleaning, which works because the line is marked and stays
    // in the list.
    const CImageObject& line = AddText(objects, { 120, 575, 380, 594 });

    CPictureBorderCleaner(removed).Clean(objects);

    EXPECT_THAT(RectsOf(removed), ElementsAre(HasRect({ 150, 150, 170, 169 })));
    EXPECT_TRUE(line.HasAny(IOT_TEXT_IN_PICTURE));
}

// A picture too low to be cleaned by itself is cleaned together with a larger one that overlaps it enough to join it.
TEST_F(OlderPictures, ABandOverlappingALargePictureLosesItsScrapsWithIt)
{
    const struct {
        bool hasLargePicture;
        CImageObjectType scrap;
        bool isRemoved;
    } cases[] = {
        { true, WordBits, true },
        { false, WordBits, false },
        { true, WordBits | IOT_INVERTED, false },
    };
    for (const auto& [hasLargePicture, scrap, isRemoved] : cases) {
        // The cases share the fixture's lists, so what the last one left must go first.
        objects.DeleteAll();
        removed.DeleteAll();
        AddSolid(objects, { 100, 100, 400, 170 }, IOT_PICTURE);
        // Lies in rows 120 to 139, above the large picture, which starts at 150. It can therefore
        // go only through the band, which overlaps that picture in rows 150 to 170.
        AddText(objects, { 150, 120, 170, 139 }, scrap);
        if (hasLargePicture)
            AddSolid(objects, { 100, 150, 400, 400 }, IOT_PICTURE);

        CPictureBorderCleaner(removed).Clean(objects);

        EXPECT_EQ(removed.Size(), isRemoved ? 1 : 0) << hasLargePicture;
        // What left the objects must be in removed: two or three objects were added, and nothing
        // may vanish or be added on the way.
        EXPECT_EQ(objects.Size(), (hasLargePicture ? 3 : 2) - removed.Size());
    }
}

TEST_F(OlderPictures, AWideGapInARuleIsBridgedOnlyAtACrossing)
{
    // The gaps are 4 and 12 pixels wide. The first is closed without help, and the joined rule
    // covers both parts, rows 100 to 103.
    AddRule({ 100, 100, 400, 102 });
    AddRule({ 404, 101, 500, 103 });
    AddRule({ 512, 100, 600, 102 });
    CSeparatorBuilder({}, nullptr).Build(separators);
    EXPECT_THAT(RectsOf(separators), ElementsAre(HasRect({ 100, 100, 500, 103 }), HasRect({ 512, 100, 600, 102 })));

    // The upright rule from 504 to 508 stands in the gap from 500 to 512. It is placed in objects,
    // which the second builder is given and the first was not.
    AddSolid(objects, { 504, 50, 508, 200 }, IOT_BLACK_VERT_SEPARATOR);
    // Works on the list that the first run left, so two rules become one.
    CSeparatorBuilder({}, &objects).Build(separators);
    EXPECT_EQ(separators.Size(), 1);
}

TEST_F(OlderPictures, DoubtfulTextBeyondTheShadowLeavesThePage)
{
    // The shadow added below covers 1050 to 1100 across. One word lies before it at 930 and one
    // beyond it at 1200, and likewise one rule lies before it and one at 1250 beyond.
    CRXYCBlock root({ 0, 0, image.Width, image.Height });
    AddParagraph(root.Objects, 200, 200, 700, 30);
    AddText(root.Objects, { 930, 400, 960, 419 }, WordBits);
    AddText(root.Objects, { 1200, 400, 1230, 419 }, WordBits);
    AddSolid(root.Separators, { 200, 500, 900, 502 }, IOT_BLACK_HOR_SEPARATOR);
    AddSolid(root.Separators, { 1250, 0, 1252, 900 }, IOT_BLACK_VERT_SEPARATOR);
    AddSolid(removed, { 1050, 0, 1100, image.Height }, IOT_SHADOW);

    CFinalShadowCleaner({}, removed, image).Clean(&root);

    // The paragraph and the word at 930 stay, so being a lone word is not enough to be removed.
    EXPECT_EQ(root.Objects.Size(), 2);
    EXPECT_THAT(removed.Last(), HasRect({ 1200, 400, 1230, 419 }));
    EXPECT_THAT(RectsOf(root.Separators), ElementsAre(HasRect({ 200, 500, 900, 502 })));
}

// The graph asks the host once for each rectangle; a refusal ends it, and a host that goes on changes nothing.
TEST(OlderRectangleGraph, AsksTheHostForEachRectangle)
{
    std::mt19937 random(7);
    const CArray<CSRect> rects = latticeRects(random, 40);
    CPatientCallback patient(1000);
    {
        const Paginax::CAnalysisCancellationScope scope(&patient);
        // The answers are compared under a callback that consents, so asking must not disturb the
        // grouping.
        EXPECT_EQ(groupByGraph(rects), groupByEveryPair(rects));
    }
    EXPECT_EQ(patient.Questions, 40);
    CPatientCallback refusing(10);
    const Paginax::CAnalysisCancellationScope scope(&refusing);
    EXPECT_THROW(groupByGraph(rects), Paginax::CAnalysisCancelException);
    // Ten questions were answered with consent and the eleventh was refused, after which none may
    // follow.
    EXPECT_EQ(refusing.Questions, 11);
}

// The last stages of the document builder alone, on a root block made by the test.
class CFinalStages : public CDocumentBuilder {
public:
    using CDocumentBuilder::CDocumentBuilder;
    using CDocumentBuilder::PostBuild;
};

// Runs the last stages on a root block that each test fills itself; the objects and separators of
// the base fixture are not used, but removed is.
class OlderFinalStages : public OlderPictures {
protected:
    // A page of 8.5 by 11 inches at 150 dpi.
    CRXYCBlock root{ { 0, 0, 1275, 1650 } };

    // Makes a new builder for each run, so the state that carries over from one run to the next is
    // in root and removed.
    void PostBuild()
    {
        CImageSourceObjects source;
        source.ImageSource = &image;
        CFinalStages builder(&root, removed, source, nullptr, nullptr, nullptr, nullptr, false);
        builder.PostBuild();
    }
};

// White gutters whose centres lie inside text go, as a walk of all gutters for each text object took them; gutters
// centred on an edge or in a picture stay.
TEST_F(OlderFinalStages, GuttersGoAsTheWalkOfAllGuttersForEachTextTookThem)
{
    for (int seed = 0; seed < 60; ++seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> position(0, 60);
        std::uniform_int_distribution<int> size(1, 12);
        root.Objects.DeleteAll();
        root.Separators.DeleteAll();
        // Text lines on a grid of 20 by 25 pixels, with every fourth object a picture: 15 texts
        // and 5 pictures, which may overlap.
        for (int i = 0; i < 20; ++i) {
            const int left = 20 * position(random);
            const int top = 25 * position(random);
            const CSRect rect(left, top, left + 20 * size(random), top + 19);
            if (i % 4 == 3)
                AddSolid(root.Objects, rect, IOT_PICTURE);
            else
                AddText(root.Objects, rect);
        }
        // Every fifth gutter is horizontal, 8 of the 40. These must stay even when their centres
        // lie in text.
        for (int i = 0; i < 40; ++i) {
            const int left = 10 * position(random);
            const int top = 20 * position(random);
            AddSolid(root.Separators, { left, top, left + 2 * size(random), top + 10 * size(random) },
                i % 5 == 4 ? IOT_WHITE_HOR_SEPARATOR : IOT_WHITE_VERT_SEPARATOR);
        }
        // Worked out before the run, since PostBuild takes gutters out of the very list read here.
        // Keeping list order lets the comparison below check the order as well.
        CArray<CSRect> kept;
        for (const CImageObject& gutter : root.Separators) {
            const bool inText = gutter.HasAny(IOT_WHITE_VERT_SEPARATOR)
                && std::ranges::any_of(root.Objects, [&](const CImageObject& object) {
                       return object.HasAny(IOT_LINE | IOT_STRUCTURED)
                           && object.Rect().Contains(gutter.Rect().Center());
                   });
            if (!inText)
                kept.push_back(gutter.Rect());
        }

        PostBuild();

        ASSERT_EQ(RectsOf(root.Separators), kept) << "seed " << seed;
    }
}

// Slivers at the lower ends of vertical rules go, as the walk of the rules down to each sliver took them, whether the
// rules are kept top-down or not. In text extraction mode the layout filter leaves scraps of any size.
TEST_F(OlderFinalStages, SliversGoAsTheWalkOfTheRulesDownToEachTookThem)
{
    // Not read below: it is the object's being alive that matters, so it has to last for all the
    // seeds.
    const CQXGlobalParams textExtraction(resolution, nullptr, true);
    for (int seed = 0; seed < 80; ++seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> position(0, 30);
        std::uniform_int_distribution<int> offset(-3, 3);
        std::uniform_int_distribution<int> size(1, 5);
        // Every fourth seed leaves the rules in the order they were drawn, where the walk below
        // may stop early.
        const bool rulesTopDown = seed % 4 != 3;
        CArray<CSRect> rules;
        CArray<CSRect> slivers;
        for (int i = 0; i < 15; ++i) {
            const int left = 40 * position(random);
            const int top = 50 * position(random);
            // Rules of no height too, which alone can start a row below the sliver.
            const CSRect rule(left, top, left + 2, top + size(random) - 1);
            rules.push_back(rule);
            // Four slivers about the lower end of each rule, their tops up to three rows above or
            // below it and their left sides from 5 pixels left of the rule to 1 right, so that the
            // limits below are met from both sides.
            for (int j = 0; j < 4; ++j) {
                const int sliverLeft = left + offset(random) - 2;
                const int sliverTop = rule.bottom + offset(random);
                slivers.emplace_back(sliverLeft, sliverTop, sliverLeft + 2 * size(random), sliverTop + size(random));
            }
        }
        // Builds the same page with or without the rules and returns the objects that the final
        // stages leave.
        const auto build = [&](bool withRules) {
            root.Objects.DeleteAll();
            root.Separators.DeleteAll();
            removed.DeleteAll();
            for (const CSRect& sliver : slivers)
                AddSolid(root.Objects, sliver, 0);
            // The rules are put in directly because AddSolid sorts the list after each insertion,
            // which would undo the unsorted order some seeds need.
            for (const CSRect& rule : withRules ? rules : CArray<CSRect>())
                root.Separators.EmplaceLast(rule, IOT_BLACK_VERT_SEPARATOR);
            if (rulesTopDown)
                ResortList(root.Separators);
            PostBuild();
            return RectsOf(root.Objects);
        };
        // The run without rules shows what the other stages leave, so the loop below has to
        // account just for slivers lost to a rule.
        const CArray<CSRect> left = build(false);
        // The result is not needed: this run leaves its objects and rules in root, where they are
        // read next.
        build(true);
        CArray<CSRect> kept;
        for (const CSRect& object : left) {
            bool isRemnant = false;
            for (const CImageObject& rule : root.Separators) {
                // The walk ends at the first rule that starts more than one row below the object.
                // In an unsorted list, rules further on are then not looked at, and the expected
                // result includes that.
                if (rule.Top() > object.bottom + 1)
                    break;
                // The rule must end near the object's top and start no more than two rows above
                // its bottom, so their heights together are at most 4. A sliver in rows 50 to 52
                // goes with a rule from 50 to 51, given an overlap across and a width of at most
                // three times its height.
                isRemnant |= rule.Bottom() >= object.top - 1 && rule.Bottom() <= object.top + 2
                    && rule.Top() >= object.bottom - 2 && rule.OverlapsHorizontally(object, 1)
                    && std::max(object.Width(), object.Height()) <= 3 * std::min(object.Width(), object.Height());
            }
            if (!isRemnant)
                kept.push_back(object);
        }
        ASSERT_EQ(RectsOf(root.Objects), kept) << "seed " << seed;
    }
}

// The final stages ask the host before each stage; a refusal ends them where it comes.
TEST_F(OlderFinalStages, AskTheHostBeforeEachStage)
{
    AddParagraph(root.Objects, 100, 100, 600, 4);
    // Its centre at 305, 150 lies inside the paragraph, which covers 100 to 700 by 100 to 194, so
    // a full run removes it.
    AddSolid(root.Separators, { 300, 100, 310, 200 }, IOT_WHITE_VERT_SEPARATOR);
    CPatientCallback patient(100);
    {
        const Paginax::CAnalysisCancellationScope scope(&patient);
        PostBuild();
    }
    EXPECT_GE(patient.Questions, 7);
    EXPECT_EQ(root.Separators.Size(), 0);
    // The first run took the gutter away, so it is put back to show whether the refused run
    // reached it.
    AddSolid(root.Separators, { 300, 100, 310, 200 }, IOT_WHITE_VERT_SEPARATOR);
    // Consents once and refuses the second question.
    CPatientCallback refusing(1);
    const Paginax::CAnalysisCancellationScope scope(&refusing);
    EXPECT_THROW(PostBuild(), Paginax::CAnalysisCancelException);
    // The second question, before the gutters, was refused.
    EXPECT_EQ(root.Separators.Size(), 1);
}

} // namespace
} // namespace Pgx7
