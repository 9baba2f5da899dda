/*
 * Checks the building blocks of page layout against small hand-worked cases: step regions,
 * histograms, image objects and their lists, paragraphs, the document tree, graph links and
 * separators. Expected regions and histograms are spelled out through the small helpers at the
 * top. Two tests work on random input instead and compare a bulk operation with the same work done
 * one item at a time, from fixed seeds so that a failure can be repeated. The run parameters are
 * shared global state, so tests that need a working resolution hold a CQXGlobalParams guard for
 * their whole body.
 */
#include "models/pgx7/objects/DocumentObject.h"
#include "models/pgx7/objects/Histogram.h"
#include "models/pgx7/objects/ImageObjectLists.h"
#include "models/pgx7/objects/ImageParagraph.h"
#include "models/pgx7/objects/QXGlobal.h"
#include "models/pgx7/objects/TransparentSeparatorClassifier.h"
#include "support/Matchers.h"
#include "toolset/geometry/Rects.h"

#include <random>

namespace Pgx7 {
namespace {

using Paginax::RectsOf;
using testing::ElementsAre;
using testing::IsEmpty;

CRegion regionOf(std::initializer_list<CRect> steps)
{
    return CRegion(CArray<CRect>(steps));
}

// Cells are numbered from 0 and the upper bound is inclusive, hence the - 1. The list must not be
// empty: that would ask for the range 0 to -1, whose end lies below its start.
CHistogram histogramOf(std::initializer_list<int> cells)
{
    CHistogram histogram(0, SizeOf(cells) - 1);
    for (int position = 0; const int count : cells)
        histogram.Cell(position++) = count;
    return histogram;
}

CArray<int> cellsOf(const CHistogram& histogram)
{
    // Highest() is itself a cell while the end of iota is exclusive, so the + 1 keeps the last
    // cell.
    return Paginax::Mapped(
        std::views::iota(histogram.Lowest(), histogram.Highest() + 1), [&](int at) { return histogram[at]; });
}

TEST(Pgx7RunParams, GuardsNest)
{
    const auto chinese = Paginax::CreateObjectsExtractionParams(Folimar::TGT_Chinese);
    {
        const CQXGlobalParams outer(150, chinese, false);
        {
            // The inner guard differs from the outer one in all three values, so the checks after
            // its scope show that each of them is put back, not just the resolution.
            const CQXGlobalParams inner(200, nullptr, true);
            EXPECT_FALSE(IsHieroglific());
        }
        EXPECT_TRUE(IsHieroglific());
        EXPECT_EQ(WorkingResolution(), 150);
        EXPECT_FALSE(IsTextExtractionMode());
    }
    // Once the outermost guard is gone, no parameters are in force at all, rather than the last
    // ones used.
    EXPECT_FALSE(CQXGlobal::Params.IsSet);
}

TEST(Pgx7StepRegion, UnitesRowByRowAndClips)
{
    CRegion region(CRect(0, 0, 10, 5));
    region |= CRect(20, 2, 30, 8);
    // A step holds a single run per row. In rows 2 to 5 both rectangles are present, so the step
    // runs from 0 to 30 and takes in the space between 10 and 20.
    EXPECT_EQ(region, regionOf({ { 0, 0, 10, 2 }, { 0, 2, 30, 5 }, { 20, 5, 30, 8 } }));
    region &= CRect(0, 1, 10, 7);
    // Rows 5 to 7 held only 20 to 30, which the clip to 0 to 10 empties, so the region now ends at
    // row 5.
    EXPECT_EQ(region, regionOf({ { 0, 1, 10, 5 } }));
    // This region starts at x = 10, just where the other one ends. Right edges are exclusive, so
    // touching is not overlapping.
    region &= regionOf({ { 10, 0, 20, 9 } });
    EXPECT_TRUE(region.IsEmpty());
}

TEST(Pgx7StepRegion, AGapBreaksContainmentUntilItIsFilled)
{
    // Row 5 belongs to neither step. Until it is filled, a range of rows across it has no common
    // run, and MinRight reports that with INT_MIN.
    CRegion region = regionOf({ { 0, 0, 10, 5 }, { 2, 6, 12, 9 } });
    EXPECT_FALSE(region.RectInRegion({ 3, 1, 8, 8 }));
    EXPECT_EQ(region.MinRight(1, 8), INT_MIN);
    EXPECT_FALSE(region.HasIntersectionWith(CRect(0, 5, 20, 6)));
    region.FillSpaces();
    EXPECT_TRUE(region.RegionInRegion(regionOf({ { 0, 0, 4, 2 }, { 3, 2, 8, 8 } })));
    EXPECT_EQ(region.MinRight(1, 8), 10);
    EXPECT_EQ(region.MaxLeft(1, 8), 2);
    // Row 9 lies below the region, whose bottom is 9, so the range is not fully covered and
    // MaxLeft answers INT_MAX, the opposite extreme to that of MinRight.
    EXPECT_EQ(region.MaxLeft(1, 10), INT_MAX);

    CRegion apart = regionOf({ { 0, 0, 10, 1 }, { 10, 2, 20, 3 }, { 30, 4, 40, 5 } });
    apart.FillSpaces();
    // The steps around row 1 meet at x = 10 without sharing a column, so the filler is one pixel
    // wide, 9 to 10. Around row 3 the runs 10 to 20 and 30 to 40 lie apart, and the filler bridges
    // the space from 20 to 30.
    EXPECT_EQ(apart.Steps[1], CRect(9, 1, 10, 2));
    EXPECT_EQ(apart.Steps[3], CRect(20, 3, 30, 4));
}

TEST(Pgx7StepRegion, FiltersSmoothTheBorders)
{
    const CRegion ragged = regionOf({ { 10, 0, 50, 10 }, { 0, 10, 40, 15 }, { 10, 15, 50, 30 } });
    CRegion filled = ragged;
    // The middle step is 5 rows high: a filter size of 4 leaves it alone and a size of 5 reaches
    // it.
    filled.MedianConcaveFilter(4);
    EXPECT_EQ(filled, ragged);
    filled.MedianConcaveFilter(5);
    // The concave filter only fills: the right edge moves out from 40 to 50, while the bulge on
    // the left stays at 0. The convex filter then cuts that bulge back to 10, which leaves three
    // equal runs for Simplify to join.
    EXPECT_EQ(filled.Steps[1], CRect(0, 10, 50, 15));
    filled.MedianConvexFilter(5);
    filled.Simplify();
    EXPECT_EQ(filled, regionOf({ { 10, 0, 50, 30 } }));

    CRegion ends = regionOf({ { 0, 0, 5, 3 }, { 0, 3, 50, 20 }, { 0, 20, 5, 40 } });
    ends.TopBottomFilter(5, 10);
    // Both end steps are 5 wide. The upper one, 3 rows high, is dropped, and the lower one, 20
    // rows high, stays.
    EXPECT_EQ(ends.BoundingRect(), CRect(0, 3, 50, 40));
}

TEST(Pgx7StepRegion, GrowsScalesAndShears)
{
    CRegion region;
    region.InflateRegion(2, 3);
    // An empty region grows as if it were a point at the origin.
    EXPECT_EQ(region, regionOf({ { -2, -3, 2, 3 } }));

    region = regionOf({ { 0, 4, 8, 5 }, { 0, 8, 4, 10 } });
    region /= 2;
    // Bottoms are rounded up: 5 / 2 becomes 3. Rounded down, the first step would run from 2 to 2
    // and vanish.
    EXPECT_EQ(region, regionOf({ { 0, 2, 4, 3 }, { 0, 4, 2, 5 } }));

    region = CRect(0, 0, 5, 12);
    region.SkewHorizontally({ 1, 4 });
    // A slope of 1 in 4 moves the rows one more pixel to the right after every 4 rows, so 12 rows
    // give shifts of 0, 1 and 2.
    EXPECT_EQ(region, regionOf({ { 0, 0, 5, 4 }, { 1, 4, 6, 8 }, { 2, 8, 7, 12 } }));

    region = CRect(0, 10, 8, 14);
    region.SkewVertically({ 1, 4 });
    // Columns 4 to 8 move up by one and cover rows 9 to 13, while columns 0 to 4 keep rows 10 to
    // 14. Cut into rows, that makes three steps.
    EXPECT_EQ(region, regionOf({ { 4, 9, 8, 10 }, { 0, 10, 8, 13 }, { 0, 13, 4, 14 } }));
}

TEST(Pgx7Histogram, FindsExtremaAndScans)
{
    const CHistogram pits = histogramOf({ 3, 1, 1, 4, 1, 1 });
    // The range runs past the last cell, 5, and the positions beyond it do not count as minima:
    // RightMin is 5, not 9.
    EXPECT_THAT((std::array{ pits.LeftMin(0, 9), pits.RightMin(0, 9), pits.FastMin(0, 9), pits.LeftMax(0, 9) }),
        ElementsAre(1, 5, 2, 3));
    // The minimum 1 also stands at position 0, but the answer is 3, the middle of the run from 2
    // to 4. FastMax likewise gives the middle of the run from 1 to 3.
    EXPECT_EQ(histogramOf({ 1, 4, 1, 1, 1 }).FastMin(0, 4), 3);
    EXPECT_EQ(histogramOf({ 2, 5, 5, 5, 1, 5 }).FastMax(0, 5), 2);

    int left = 0;
    int right = 0;
    // A histogram that rises up to its end has no local maximum, as nothing falls off after the 3.
    // In the next one the plateau of sixes at 4 to 5 is reported by its first and last position.
    EXPECT_FALSE(histogramOf({ 1, 2, 3 }).LocalMax(left, right, 0, 2));
    ASSERT_TRUE(histogramOf({ 4, 3, 3, 5, 6, 6, 2 }).LocalMax(left, right, 0, 6));
    EXPECT_EQ(std::pair(left, right), std::pair(4, 5));

    // With no cell to stop at, the scan ends one past its range, at 10. The reverse scan also
    // returns the first position that fails its test: going down from 4, cell 1 is the first below
    // 1.
    EXPECT_EQ(CHistogram(0, 4).Scan(0, 9, 0), 10);
    EXPECT_EQ(histogramOf({ 0, 0, 3, 3, 3 }).ReverseScanGE(0, 4, 1), 1);
    // The steps -1 and 0 are accepted and the rise from 4 to 6 is not, so the answer is 2, the
    // last position before the rise.
    EXPECT_EQ(histogramOf({ 5, 4, 4, 6, 1 }).ScanSlopeLE(0, 4, 0), 2);
}

TEST(Pgx7Histogram, MeasuresAndFilters)
{
    EXPECT_THROW(CHistogram(5, 4), CInternalError);
    // With no counts in the range, the mean is the middle of the range: -1.5, rounded away from
    // zero to -2.
    EXPECT_EQ(CHistogram(0, 9).Mean(-3, 0), -2);
    EXPECT_EQ(histogramOf({ 1, 1 }).Mean(0, 1), 1);
    // The dispersion is taken around the exact mean 0.5, not around the rounded 1 that Mean
    // returns.
    EXPECT_DOUBLE_EQ(histogramOf({ 1, 1 }).DoubleDisp(0, 1), 0.25);
    // Two equal shares give 2 * 0.5 * log2(0.5) = -1, so the sign is that of the plain sum, not
    // the usual positive entropy.
    EXPECT_DOUBLE_EQ(histogramOf({ 7, 7 }).Entropy(), -1);

    CHistogram histogram = histogramOf({ 4, 0, 0, 4 });
    histogram.CosinusFilter();
    // The inner cells fit weights of 1, 2 and 1 over 4, taken from the old values: (4 + 0 + 0) / 4
    // = 1. The last cell is expected to keep its 4.
    EXPECT_THAT(cellsOf(histogram), ElementsAre(3, 1, 1, 4));
    histogram = histogramOf({ 1, 9, 1, 1, 1 });
    histogram.MedianFilter();
    // The median has levelled the 9 to 1, so the running sum over cells 1 to 3 is 1, 2, 3, and the
    // cells outside that range keep their 1.
    histogram.Integrate(1, 3);
    EXPECT_THAT(cellsOf(histogram), ElementsAre(1, 1, 2, 3, 1));
    histogram = histogramOf({ 1, 2, 3, -1, -3 });
    histogram.Scale({ 1, 2 });
    // Halves are rounded up, for negative values too: 0.5 gives 1, 1.5 gives 2, -0.5 gives 0 and
    // -1.5 gives -1.
    EXPECT_THAT(cellsOf(histogram), ElementsAre(1, 1, 2, 0, -1));
}

TEST(Pgx7ImageObject, ScalesMergesAndCopies)
{
    CImageObjectList list;
    CImageObject& object = *list.EmplaceLast(CSRect(-3, 1, 4, 5), IOT_LETTER);
    object.PixelCount = 10;
    object *= { 1, 2 };
    // Coordinates round halves up as well: -1.5 to -1, 0.5 to 1 and 2.5 to 3. The pixel count
    // scales with the area, so 10 / 4 = 2.5 becomes 3, the first term of the sum checked below.
    EXPECT_EQ(object.Rect(), CSRect(-1, 1, 2, 3));

    CImageObject* other = list.EmplaceLast(CSRect(0, 0, 9, 2), IOT_INVERTED);
    other->Statistics() = CImageStatistics::Solid(other->Rect());
    other->Children.EmplaceLast(CSRect(0, 0, 4, 2));
    // Merging takes the other object out of the list and passes on its type bits, ink and
    // children, so its pointer is not used after this.
    object.Merge(other);
    EXPECT_EQ(list.Size(), 1);
    EXPECT_EQ(object.PixelCount, 3 + 18);

    const auto copy = object.MakeCopy(true);
    EXPECT_EQ(copy->Type, IOT_LETTER | IOT_INVERTED);
    // The argument true swaps the axes: the merged rectangle (-1, 0, 9, 3) comes out as (0, -1, 3,
    // 9). The 9 vertical runs of the solid 9 by 2 block become horizontal ones, and the child is
    // turned as well.
    EXPECT_EQ(copy->Rect(), CSRect(0, -1, 3, 9));
    EXPECT_EQ(copy->HorzRunCount, 9);
    EXPECT_THAT(RectsOf(copy->Children), ElementsAre(CSRect(0, 0, 2, 4)));
}

TEST(Pgx7ImageObject, ShapesItsRegionByItsChildren)
{
    const CQXGlobalParams run(150, nullptr, false);
    CImageObject object;
    object.Children.EmplaceLast(CSRect(0, 0, 40, 38));
    object.Children.EmplaceLast(CSRect(10, 40, 30, 50));
    object.Children.EmplaceLast(CSRect(0, 50, 40, 87));
    object.SetRegion();
    // The child 38 high is expected as two steps and the one 37 high as a single step. Rows 38 to
    // 40, between two children, take the run common to both, 10 to 30.
    EXPECT_EQ(object.Region,
        regionOf({ { 0, 0, 40, 13 }, { 0, 13, 40, 38 }, { 10, 38, 30, 40 }, { 10, 40, 30, 50 }, { 0, 50, 40, 87 } }));
    EXPECT_EQ(RegionIntersectionArea(&object, CSRect(0, 40, 40, 50)), 200);
    // The waist of 10 to 30 in rows 38 to 50 is widened to the full 0 to 40, after which all steps
    // are equal and join into one.
    object.ConvexifyRegion();
    object.Region.Simplify();
    EXPECT_EQ(object.Region, regionOf({ { 0, 0, 40, 87 } }));
}

TEST(Pgx7ImageObjectList, ResortingIsStableHoweverDisordered)
{
    for (const int count : { 4, 300 }) {
        CImageObjectList list;
        // Tops fall as i grows, so the list starts in reverse order, and neighbours share a top:
        // for a count of 4 the tops are 2, 1, 1, 0. The right edge records the order of insertion,
        // so sorting by top and right holds only if ties kept that order.
        for (int i = 0; i < count; ++i)
            list.EmplaceLast(CSRect(0, (count - i) / 2, i, 500));
        ResortList(list);
        EXPECT_TRUE(std::ranges::is_sorted(
            list, {}, [](const CImageObject& object) { return std::pair(object.Top(), object.Right()); }));
    }
}

TEST(Pgx7ImageParagraph, KeepsItsMeansAndItsPlace)
{
    CImageObjectList list;
    CImageObject* heading = list.EmplaceLast(CSRect(0, -22, 50, -14));
    list.EmplaceLast(CSRect(100, -10, 150, 0));
    auto* paragraph = list.AddLast(std::make_unique<CImageParagraph>(
        std::make_unique<CImageObject>(CSRect(0, 20, 50, 32)), std::make_unique<CImageObject>(CSRect(0, 0, 50, 10))));
    const auto means = [&] {
        return std::array{ paragraph->MeanLineHeight, paragraph->MeanInterline, paragraph->LineCount };
    };
    // The lines are 12 and 10 high, 11 on average. Their tops are 20 apart and their bottoms 22,
    // which gives the interline of 21. They are passed lower line first.
    EXPECT_THAT(means(), ElementsAre(11, 21, 2));

    // This piece stands beside the lower line, so it extends that line: neither the count nor the
    // means change, though the bottom moves to 36.
    paragraph->AddNextLine(std::make_unique<CImageObject>(CSRect(50, 22, 70, 36)));
    EXPECT_THAT(means(), ElementsAre(11, 21, 2));
    paragraph->AddLine(heading, 25);
    // The height is (12 + 10 + 8) / 3 = 10, and the 25 passed in counts as a second interline, (21
    // + 25) / 2 = 23. The new top of -22 also moves the paragraph ahead of the object at -10.
    EXPECT_THAT(means(), ElementsAre(10, 23, 3));
    EXPECT_EQ(list.First(), paragraph);

    CImageObject* lower = list.EmplaceLast(CSRect(100, 4, 150, 24));
    paragraph->AddParagraph(CImageParagraph::CreateInPlace(lower->Prev(), lower, 17));
    // Three lines averaging 10 and two averaging 15 give (30 + 30) / 5 = 12.
    EXPECT_THAT(means(), ElementsAre(12, 21, 5));
    EXPECT_THAT(RectsOf(list), ElementsAre(CSRect(0, -22, 150, 36)));
}

TEST(Pgx7DocumentObject, SplitsWhereItsRegionFallsApart)
{
    CDocumentObject root(DOT_Container);
    CImageParagraph source;
    source.AddFragment(std::make_unique<CImageObject>(CSRect(0, 0, 100, 10)));
    CDocumentObject* node = root.AddComponent(std::make_unique<CDocumentObject>(&source));
    EXPECT_EQ(root.LineHeight, 4);

    node->AddChild(std::make_unique<CDocumentObject>(source.Children.First()));
    // The first two steps meet only at the corner x = 10, which does not connect them. The second
    // and third share columns 15 to 20 and stay together, and the missing row 30 cuts off the
    // last.
    node->Region = regionOf({ { 0, 0, 10, 10 }, { 10, 10, 20, 20 }, { 15, 20, 30, 30 }, { 15, 31, 30, 40 } });
    node->SplitIfNotConnected();
    EXPECT_THAT(
        RectsOf(root.Children()), ElementsAre(CSRect(0, 0, 10, 10), CSRect(10, 10, 30, 30), CSRect(15, 31, 30, 40)));
    // The child, lying in rows 0 to 10, goes with the first piece.
    EXPECT_EQ(root.FirstChild()->ChildCount(), 1);
}

// A small random subtree: text, pictures and containers with children of their own.
std::unique_ptr<CDocumentObject> randomNode(std::mt19937& random, int depth)
{
    constexpr DocumentObjectType kinds[]{ DOT_Container, DOT_Paragraph, DOT_Line, DOT_Picture, DOT_Other };
    // At depth 0 the container, first in the array, is left out of the draw. Only containers get
    // children, so this is what ends the recursion.
    std::uniform_int_distribution<int> kind(depth == 0 ? 1 : 0, static_cast<int>(std::size(kinds)) - 1);
    std::uniform_int_distribution<int> coordinate(0, 300);
    std::uniform_int_distribution<int> measure(-2, 40);
    auto node = std::make_unique<CDocumentObject>(kinds[kind(random)]);
    const int left = coordinate(random);
    const int top = coordinate(random);
    // Draws within braces are made from left to right, so a seed gives the same tree on each run.
    // Width and height may come out as 0.
    node->SetRect({ left, top, left + coordinate(random), top + coordinate(random) / 4 });
    node->LineHeight = measure(random);
    node->Interline = measure(random);
    if (node->Kind == DOT_Container) {
        for (int i = std::uniform_int_distribution<int>(0, 3)(random); i > 0; --i)
            node->AddChild(randomNode(random, depth - 1));
    }
    return node;
}

// Adding a node hands over its ownership, so the two ways under comparison each need a tree and
// components of their own.
std::unique_ptr<CDocumentObject> copyOf(const CDocumentObject& node)
{
    auto copy = std::make_unique<CDocumentObject>(node);
    for (const CDocumentObject& child : node.Children())
        copy->AddChild(copyOf(child));
    return copy;
}

// The measures of a node and of every node below it, in tree order.
CArray<std::tuple<CSRect, int, int>> measuresOf(const CDocumentObject& node)
{
    CArray<std::tuple<CSRect, int, int>> measures{ { node.Rect(), node.LineHeight, node.Interline } };
    for (const CDocumentObject& child : node.Children()) {
        const auto below = measuresOf(child);
        measures.insert(measures.end(), below.begin(), below.end());
    }
    return measures;
}

// Appending through the appender gives every node the measures that AddComponent gives, one component at a time, on
// nodes that hold children already and on empty ones, containers or not.
TEST(Pgx7DocumentObject, ComponentsAppendedInARunTakeTheMeasuresOfOneByOne)
{
    for (int seed = 0; seed < 300; ++seed) {
        std::mt19937 random(seed);
        const auto node = randomNode(random, 3);
        CArray<std::unique_ptr<CDocumentObject>> components;
        for (int i = std::uniform_int_distribution<int>(0, 12)(random); i > 0; --i)
            components.push_back(randomNode(random, 2));

        const auto oneByOne = copyOf(*node);
        for (const auto& component : components)
            oneByOne->AddComponent(copyOf(*component));
        const auto inARun = copyOf(*node);
        CComponentsAppender appender(*inARun);
        for (const auto& component : components)
            appender.Add(copyOf(*component));

        // The appender is still alive here, so the measures have to be right without waiting for
        // its destructor.
        ASSERT_EQ(measuresOf(*inARun), measuresOf(*oneByOne)) << "seed " << seed;
    }
}

TEST(Pgx7Graph, LinksFollowAMergeAndDieWithANode)
{
    CGraphNode kept;
    CGraphNode absorbed;
    auto below = std::make_unique<CGraphNode>();
    CGraphLink::Create(&kept, &absorbed, LD_East);
    CGraphLink* link = CGraphLink::Create(&absorbed, below.get(), LD_South);
    // The link joins absorbed and below, and asking for its direction from a node that is not one
    // of its ends is an error.
    EXPECT_THROW(link->Direction(&kept), CInternalError);

    absorbed.MoveAllLinksTo(&kept);
    EXPECT_THAT(absorbed.Links(), IsEmpty());
    // The link between the two merged nodes would now join kept to itself, so it is gone and only
    // the one to below remains.
    EXPECT_THAT(kept.Links(), ElementsAre(link));
    EXPECT_EQ(link->Direction(&kept), LD_South);
    EXPECT_EQ(link->Direction(below.get()), LD_North);
    // Destroying a node also removes its links from the node at the other end. The link pointer
    // must not be used from here on.
    below.reset();
    EXPECT_FALSE(kept.HasLinks());
}

TEST(Pgx7TransparentSeparators, OnlyThePieceThatTextCrossesStopsSeparating)
{
    const CQXGlobalParams run(150, nullptr, true);
    CImageObjectList words;
    // This word ends at 97, just short of the line at 100 to 102. The second word runs from 60 to
    // 140 and crosses it in rows 250 to 270.
    words.EmplaceLast(CSRect(20, 50, 97, 70), IOT_LINE_FRAGMENT);
    words.EmplaceLast(CSRect(60, 250, 140, 270), IOT_LINE_FRAGMENT);
    CImageObjectList separators;
    separators.EmplaceLast(CSRect(100, 0, 102, 400), IOT_BLACK_VERT_SEPARATOR)->Statistics() =
        CImageStatistics::Solid({ 0, 0, 2, 400 });
    for (const int y : { 10, 100 })
        separators.EmplaceLast(CSRect(0, y, 300, y + 2), IOT_BLACK_HOR_SEPARATOR);

    CTransparentSeparatorClassifier(words).Classify(separators);
    // Two pieces, not three: the rule at 100 cuts the vertical line, and the one at 10, close to
    // its end, does not.
    EXPECT_EQ(CalcChildsCount(separators, IOT_BLACK_VERT_SEPARATOR), 2);
    EXPECT_EQ(CalcChildsRect(separators, IOT_DOESNT_SEPARATE), CSRect(100, 100, 102, 400));
    // The upper piece covers 100 of 400 rows and so has 200 of the 800 pixels.
    EXPECT_EQ(separators.First()->PixelCount, 200);
}

// Rectangles on a coarse lattice, so that runs tie, touch, nest and leave gaps, some empty, in any order and top-down
// as children are: united at once they make the steps that adding them one by one made.
TEST(Pgx7StepRegion, UnitesManyRectsAsAddingThemOneByOne)
{
    std::mt19937 random(58);
    const auto between = [&](int min, int max) { return std::uniform_int_distribution(min, max)(random); };
    int stepCount = 0;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        CArray<CRect> rects;
        const int spread = between(1, 30);
        for (int count = between(0, 120); count > 0; --count) {
            const int left = 3 * between(0, spread);
            const int top = 3 * between(0, spread);
            rects.emplace_back(left, top, left + 3 * between(0, 5), top + 3 * between(0, 4));
        }
        // Even rounds arrive sorted by top and odd ones in random order, so both kinds of input
        // are covered.
        if (round % 2 == 0)
            std::ranges::stable_sort(rects, {}, &CRect::top);
        CRegion expected;
        for (const CRect& rect : rects)
            expected |= rect;
        EXPECT_EQ(CRegion::OfRects(rects), expected);
        stepCount += expected.StepCount();
    }
    // Guards against a test that passes on next to nothing: the 400 rounds must average more than
    // 10 steps.
    EXPECT_GT(stepCount, 4000);
}

} // namespace
} // namespace Pgx7
