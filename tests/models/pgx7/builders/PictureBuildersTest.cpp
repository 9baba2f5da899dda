#include "BuilderTestObjects.h"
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

namespace Pgx7 {
namespace {

class OlderPictures : public CBuilderTest {
protected:
    const Paginax::CTestPage blankPage;
    const CImageSource image{ blankPage.Objects(), 0 };

    void BuildPictures()
    {
        CImageSourceObjects source;
        source.ImageSource = &image;
        CPictureBuilder(source, objects, separators, removed, {}).Build();
    }
};

TEST_F(OlderPictures, FramesAreToldFromTheCellsOfAGridAndFromOpenShapes)
{
    AddFrame({ 100, 100, 400, 300 });
    AddRule({ 249, 100, 251, 300 });
    AddFrame({ 500, 500, 900, 700 });
    AddRule({ 699, 500, 701, 700 });
    AddRule({ 500, 599, 900, 601 });
    for (const CSRect& side : { CSRect(120, 899, 420, 901), CSRect(119, 900, 121, 1100), CSRect(120, 1099, 420, 1101) })
        AddRule(side);
    CArray<const CImageObject*> horizontal;
    CArray<const CImageObject*> vertical;
    for (const CImageObject& rule : separators)
        (rule.HasAny(IOT_HOR_SEPARATOR) ? horizontal : vertical).push_back(&rule);

    CArray<CSRect> small;
    CArray<CSRect> large;
    CBoxesFromSeparatorsBuilder(horizontal, vertical).Build(small, large);

    EXPECT_THAT(small, ElementsAre(HasRect({ 100, 100, 250, 300 }), HasRect({ 250, 100, 400, 300 })));
    EXPECT_EQ(large.size(), 4U);
}

// Groups of up to three adjoining boxes are small, larger groups are large, and a box that adjoins none stays small as
// often as it was given.
TEST(OlderRectangleGraph, GroupsBoxesThatShareEdgesOrNearlyMeetAlongThem)
{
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
    for (const auto& [name, rects, smallCount] : cases) {
        CGraph graph;
        graph.Initialize(rects);
        graph.FindConnectedComponents();
        CArray<CSRect> small;
        CArray<CSRect> large;
        graph.SplitRects(small, large);
        EXPECT_EQ(small.size(), smallCount) << name;
        EXPECT_EQ(small.size() + large.size(), rects.size()) << name;
    }
}

TEST_F(OlderPictures, AFrameOfBlobsIsAPictureAndAFrameOfTextIsNot)
{
    AddFrame({ 100, 100, 500, 300 });
    AddSolid(objects, { 150, 150, 200, 200 }, IOT_PICTURE);
    AddSolid(objects, { 380, 200, 430, 250 }, IOT_PICTURE);
    AddFrame({ 120, 600, 700, 700 });
    AddParagraph(objects, 140, 615, 500, 3);

    BuildPictures();
    // A side of the frame that was tried as a part of its picture is left behind as a sliver.
    CLayoutObjectsFilter(removed).Filter(objects);

    ASSERT_THAT(
        RectsOf(objects), ElementsAre(Paginax::Near({ 100, 100, 500, 300 }, 1), HasRect({ 140, 615, 640, 684 })));
    EXPECT_TRUE(objects.First()->HasAny(IOT_PICTURE));
    EXPECT_TRUE(objects.Last()->HasAny(IOT_PARAGRAPH));
}

TEST_F(OlderPictures, NearPicturesMergeUnlessARuleRunsBetweenThem)
{
    for (const int top : { 100, 800 }) {
        AddSolid(objects, { 100, top, 300, top + 200 }, IOT_PICTURE);
        AddSolid(objects, { 320, top, 520, top + 200 }, IOT_PICTURE);
    }
    AddRule({ 309, 400, 311, 1600 });

    BuildPictures();

    EXPECT_THAT(RectsOf(objects),
        ElementsAre(
            HasRect({ 100, 100, 520, 300 }), HasRect({ 100, 800, 300, 1000 }), HasRect({ 320, 800, 520, 1000 })));
}

TEST_F(OlderPictures, TheGroundOfInvertedTextIsNoPicture)
{
    AddSolid(objects, { 100, 100, 700, 200 }, IOT_PICTURE);
    AddParagraph(objects, 120, 115, 500, 3).Type |= IOT_INVERTED;

    BuildPictures();

    EXPECT_THAT(RectsOf(removed), ElementsAre(HasRect({ 100, 100, 700, 200 })));
    EXPECT_EQ(objects.Size(), 1);
}

TEST_F(OlderPictures, ScrapsOnAPictureAreNoiseButLinesOnItAreText)
{
    AddSolid(objects, { 100, 100, 400, 400 }, IOT_PICTURE);
    AddText(objects, { 150, 150, 170, 169 }, WordBits);
    AddSolid(objects, { 100, 500, 400, 800 }, IOT_PICTURE);
    AddText(objects, { 120, 550, 380, 569 });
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
        objects.DeleteAll();
        removed.DeleteAll();
        AddSolid(objects, { 100, 100, 400, 170 }, IOT_PICTURE);
        AddText(objects, { 150, 120, 170, 139 }, scrap);
        if (hasLargePicture)
            AddSolid(objects, { 100, 150, 400, 400 }, IOT_PICTURE);

        CPictureBorderCleaner(removed).Clean(objects);

        EXPECT_EQ(removed.Size(), isRemoved ? 1 : 0) << hasLargePicture;
        EXPECT_EQ(objects.Size(), (hasLargePicture ? 3 : 2) - removed.Size());
    }
}

TEST_F(OlderPictures, AWideGapInARuleIsBridgedOnlyAtACrossing)
{
    AddRule({ 100, 100, 400, 102 });
    AddRule({ 404, 101, 500, 103 });
    AddRule({ 512, 100, 600, 102 });
    CSeparatorBuilder({}, nullptr).Build(separators);
    EXPECT_THAT(RectsOf(separators), ElementsAre(HasRect({ 100, 100, 500, 103 }), HasRect({ 512, 100, 600, 102 })));

    AddSolid(objects, { 504, 50, 508, 200 }, IOT_BLACK_VERT_SEPARATOR);
    CSeparatorBuilder({}, &objects).Build(separators);
    EXPECT_EQ(separators.Size(), 1);
}

TEST_F(OlderPictures, DoubtfulTextBeyondTheShadowLeavesThePage)
{
    CRXYCBlock root({ 0, 0, image.Width, image.Height });
    AddParagraph(root.Objects, 200, 200, 700, 30);
    AddText(root.Objects, { 930, 400, 960, 419 }, WordBits);
    AddText(root.Objects, { 1200, 400, 1230, 419 }, WordBits);
    AddSolid(root.Separators, { 200, 500, 900, 502 }, IOT_BLACK_HOR_SEPARATOR);
    AddSolid(root.Separators, { 1250, 0, 1252, 900 }, IOT_BLACK_VERT_SEPARATOR);
    AddSolid(removed, { 1050, 0, 1100, image.Height }, IOT_SHADOW);

    CFinalShadowCleaner({}, removed, image).Clean(&root);

    EXPECT_EQ(root.Objects.Size(), 2);
    EXPECT_THAT(removed.Last(), HasRect({ 1200, 400, 1230, 419 }));
    EXPECT_THAT(RectsOf(root.Separators), ElementsAre(HasRect({ 200, 500, 900, 502 })));
}

} // namespace
} // namespace Pgx7
