/*
 * Draws words, marks, rules and pictures on a synthetic page, runs an extraction session over them
 * and checks the lines, gaps and measures that come back; the last test does the same with real
 * pages. Words and obstacles are first flattened into lists of raw pointers, which the session
 * turns into line fragments. The fixture reads the page afresh at each call, so a test may draw
 * more or change a parameter between two calls. The expected rectangles follow from the
 * coordinates drawn.
 */
#include "support/RealPages.h"
#include "support/TestPage.h"

#include <paginax/platform/objects/ObjectsExtraction.h>

#include <set>

namespace Paginax {
namespace {

using namespace testing;
using CWordList = CArray<const CWordFragment*>;
using CObstacleList = CArray<const CRectangularArea*>;

// Joins both kinds of word fragments in one list, those of WordFragments() first. The pointers are
// borrowed, so the objects must outlive the list.
CWordList wordsOf(const IExtractedObjects& objects)
{
    CWordList words(objects.WordFragments().begin(), objects.WordFragments().end());
    words.insert(words.end(), objects.VerticalWordFragments().begin(), objects.VerticalWordFragments().end());
    return words;
}

// Obstacles are the vertical white separators and the black separators of both directions.
CObstacleList obstaclesOf(const IExtractedObjects& objects)
{
    CObstacleList obstacles(objects.VertWhiteSeparators().begin(), objects.VertWhiteSeparators().end());
    for (const bool isVertical : { false, true })
        obstacles.insert(
            obstacles.end(), objects.BlackSeparators(isVertical).begin(), objects.BlackSeparators(isVertical).end());
    return obstacles;
}

class ObjectsExtraction : public Test {
protected:
    CTestPage page;
    const CPtr<IObjectsExtraction> service = CreateObjectsExtraction();
    const CPtr<ILineFragmentsBuilderingParams> building = service->CreateLineBuildingParams(Folimar::TGT_Latin);
    // Holds the latest result, because lines() hands out raw pointers into it; pointers from an
    // earlier call should not be used after the next one.
    CPtr<CLineFragments> built;

    CPtr<IObjectsExtractionSession> session() const { return service->CreateSession(page.Params()); }
    CWordList words() const { return wordsOf(*page.Objects()); }

    // Builds anew at each call with the current page and the current values in building.
    CArray<const CLineFragment*> lines()
    {
        built = session()->BuildLineFragments(words(), obstaclesOf(*page.Objects()), *page.Objects(), *building);
        return { built->begin(), built->end() };
    }
};

TEST_F(ObjectsExtraction, FindsTheLinesOfNarrowlySetColumns)
{
    page.Columns({ 300, 300, 2200, 1200 }, 3, 45);

    CArray<CNearMatcher> drawn;
    const auto drawnLines = page.LineFragments();
    for (const CLineFragment* line : *drawnLines)
        drawn.push_back(HasRect(line->Rect()));
    EXPECT_THAT(lines(), UnorderedElementsAreArray(drawn));
    EXPECT_THAT(lines(), Each(Property(&CLineFragment::GetKernelHeight, 20)));
}

TEST_F(ObjectsExtraction, HonoursTheWidestGap)
{
    // The gaps are 415 - 400 = 15 and 540 - 500 = 40. The default limit bridges both; 3/4 bridges
    // only the first, so the line ends at 500.
    page.Word({ 300, 300, 400, 338 });
    page.Word({ 415, 300, 500, 338 });
    page.Word({ 540, 300, 640, 338 });

    EXPECT_THAT(lines(), SizeIs(1));
    building->maxWordGap = rational(3, 4);
    EXPECT_THAT(lines(), ElementsAre(HasRect({ 300, 300, 500, 338 }), HasRect({ 540, 300, 640, 338 })));
}

TEST_F(ObjectsExtraction, StopsAtARuleButNotAtAnUnderline)
{
    page.Word({ 300, 300, 400, 338 });
    page.Word({ 420, 300, 500, 338 });
    page.Word({ 520, 300, 640, 338 });
    // This rule lies in the gap from 400 to 420 but covers only rows 332 to 335 of the words' 300
    // to 338, so it does not part them. The next one, in the gap from 500 to 520, crosses all
    // their rows and does.
    page.Rule({ 402, 332, 418, 335 });
    page.Rule({ 508, 200, 511, 400 });

    EXPECT_THAT(lines(), ElementsAre(HasRect({ 300, 300, 500, 338 }), HasRect({ 520, 300, 640, 338 })));
}

TEST_F(ObjectsExtraction, FollowsSlantingLines)
{
    for (int line = 0; line < 3; ++line) {
        for (int word = 0; word < 15; ++word)
            page.Word(CSRect(300, 300, 400, 338).Shifted(115 * word, 50 * line + 4 * word));
    }
    // Each word is 4 lower than the one before, so the fifteenth is 56 lower and a line is 38 + 56
    // = 94 high. Lines start only 50 apart, so the end of one (rows 356 to 394) shares rows with
    // the start of the next (350 to 388): rows alone cannot tell them apart.
    EXPECT_THAT(lines(), AllOf(SizeIs(3), Each(Property(&CLineFragment::Height, 38 + 4 * 14))));
}

TEST_F(ObjectsExtraction, JoinsMarksAndIndexesButNotPicturesOrOtherPrint)
{
    page.Mark({ 285, 300, 292, 312 });
    page.Word({ 300, 300, 400, 338 });
    page.Mark({ 440, 318, 480, 321 });
    page.Word({ 520, 300, 640, 338 });
    page.Word({ 644, 294, 654, 306 }, 294, 306);
    const CSRect photo = page.Photo({ 670, 295, 720, 345 });
    const CSRect initial = page.Word({ 300, 600, 380, 730 }, 600, 730).Rect();
    const CSRect beside = page.Line({ 395, 600, 900, 638 });
    page.InvertedZone({ 910, 590, 1300, 650 });
    const CSRect inverted = page.Line({ 920, 600, 1280, 638 });

    // The first line runs from the left mark at 285 to the small raised word ending at 654, whose
    // top, 294, becomes the line's. The photo, the tall initial and the inverted print stay apart
    // although each is at most 20 from its neighbour.
    EXPECT_THAT(lines(),
        UnorderedElementsAre(HasRect({ 285, 294, 654, 338 }), HasRect(photo), HasRect(initial), HasRect(beside),
            AllOf(HasRect(inverted), Property(&CLineFragment::IsInverted, true))));
}

TEST_F(ObjectsExtraction, KeepsTheBetterDirectionOfTheSameInk)
{
    page.Params().SetTextGraphicsType(Folimar::TGT_Chinese);
    for (int column = 0; column < 6; ++column)
        page.VerticalLine(CSRect(300, 300, 340, 1000).Shifted(65 * column, 0));
    const CSRect heading = page.Line({ 300, 1200, 1200, 1238 });
    // A vertical word over the first 30 columns of the heading, so both directions claim the same
    // ink. It is not part of the page, hence the list extended by hand below.
    const auto falseWord = MakeObject<CWordFragment>(CSRect(300, 1200, 330, 1238), BestQuality, WorstQuality);
    falseWord->SetVertical(true);
    CWordList all = words();
    all.push_back(falseWord);

    built = session()->BuildLineFragments(all, {}, page.Resolution(), *building);
    // Six columns and the heading: an eighth line would mean that the false word had survived.
    ASSERT_EQ(built->Count(), 7);
    for (const CLineFragment* line : *built)
        EXPECT_EQ(line->IsVertical(), line->Rect() != heading) << line->Rect();
}

TEST_F(ObjectsExtraction, MeasuresText)
{
    page.Photo({ 300, 1000, 1500, 1800 });
    // A photo alone gives no line height, and a single line of text has no neighbour to measure a
    // distance to; both are reported as -1.
    EXPECT_EQ(session()->EstimateLineHeight(words(), {}, 300), -1);
    page.Line({ 300, 100, 1200, 176 });
    EXPECT_EQ(session()->EstimateInterlineDistance(words(), {}, 300, -1), -1);

    page.Paragraph({ 300, 300, 2100, 900 });
    EXPECT_EQ(session()->EstimateLineHeight(words(), {}, 300), 20);
    EXPECT_EQ(session()->EstimateInterlineDistance(words(), {}, 300, 20), 30);
    EXPECT_THAT(session()->EstimateWordSpacing(words(), {}, 300, 20), AllOf(Ge(10), Le(25)));
    const auto found = lines();
    EXPECT_EQ(session()->EstimateLineHeight(found, true, 300), 20);
    EXPECT_EQ(session()->EstimateInterlineDistance(found, true, 300, 20), 30);
    EXPECT_EQ(session()->EstimateLineHeight(found, false, 300), -1);
}

// Measures are positive, or -1 when unknown: in text set solid, with no gap between its lines or its words, a gap is
// only taken to a line or a word beyond the touching ones.
TEST(ObjectsExtractionMeasures, NeverGiveZero)
{
    const CPtr<IObjectsExtraction> service = CreateObjectsExtraction();
    // With two rows or columns nothing lies beyond the touching neighbour, hence -1. With three
    // rows, the first ends at 120 and the third starts at 140, giving 20; with four columns, a
    // word ending at 340 and the next but one starting at 380 give 40.
    for (const auto& [rows, columns, interline, spacing] : { std::tuple(2, 2, -1, -1), { 3, 4, 20, 40 } }) {
        CTestPage page;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const CSRect rect(300 + 40 * column, 100 + 20 * row, 340 + 40 * column, 120 + 20 * row);
                page.Word(rect, rect.top, rect.bottom);
            }
        }
        const auto session = service->CreateSession(page.Params());
        const CWordList words = wordsOf(*page.Objects());
        EXPECT_EQ(session->EstimateLineHeight(words, {}, 300), 20);
        EXPECT_EQ(session->EstimateInterlineDistance(words, {}, 300, 20), interline) << rows;
        EXPECT_EQ(session->EstimateWordSpacing(words, {}, 300, 20), spacing) << columns;
    }
}

TEST_F(ObjectsExtraction, GradesPunctuationAgainstAKernel)
{
    // These references are used after more pieces are drawn, so the page must keep its fragments
    // in place as it grows.
    const CWordFragment& comma = page.Mark({ 410, 325, 416, 337 });
    const CWordFragment& dash = page.Mark({ 440, 318, 480, 321 });
    const CWordFragment& stray = page.Mark({ 500, 360, 505, 365 });
    const CWordFragment& word = page.Word({ 300, 300, 400, 338 });

    const auto qualities =
        session()->EstimatePunctuationQualities(CArray<IObjectsExtractionSession::CEstimatePunctuationQualityRequest>{
            { &comma, 310, 330 }, { &dash, 310, 330 }, { &stray, 310, 330 }, { &word, 310, 330 } });
    // Results come in the order of the requests. Against the kernel from 310 to 330, the comma
    // overlaps its foot and the dash lies inside; the stray mark starts 30 below it, and the full
    // word is no punctuation.
    EXPECT_THAT(qualities, ElementsAre(Gt(CQuality(896)), Gt(CQuality(896)), WorstQuality, WorstQuality));
}

TEST_F(ObjectsExtraction, FindsTheGapsBetweenTheColumnsOfATable)
{
    page.UnruledTable({ 300, 300, 1500, 720 }, { .rows = 6, .columns = 3 });
    const auto found = lines();
    const auto params = service->CreateWhiteSeparatorsParams();

    // Three columns leave two gaps between them; the outer margins do not count.
    EXPECT_EQ(session()->BuildWhiteSeparators(found, {}, 300, *params)->Count(), 2);
    params->minLength = 30;
    EXPECT_EQ(session()->BuildWhiteSeparators(found, {}, 300, *params)->Count(), 0);
}

TEST_F(ObjectsExtraction, PutsEveryWordOfARealPageIntoOneLine)
{
    for (const CRealPage& real : RealPages()) {
        SCOPED_TRACE(real.Name());
        const auto pageObjects = real.PageObjects();
        const IExtractedObjects& objects = *pageObjects->ExtractedObjects();
        const CWordList given = wordsOf(objects);
        built = service->CreateSession(*pageObjects->ExtractionParams())
                    ->BuildLineFragments(
                        given, obstaclesOf(objects), objects, *service->CreateLineBuildingParams(real.Script()));

        std::set<const CWordFragment*> used;
        for (const CLineFragment* line : *built) {
            EXPECT_GT(line->GetKernelHeight(), 0);
            for (const CWordFragment* word : line->WordFragments()) {
                // The insertion fails for a word already met, so this also proves that no two
                // lines share a word.
                EXPECT_TRUE(used.insert(word).second && word->IsInsideRect(line->Rect()));
                EXPECT_TRUE(word->IsInverted() == line->IsInverted() && word->IsVertical() == line->IsVertical());
            }
        }
        // Where vertical words exist, the same ink may be given in both directions and the worse
        // reading dropped, so the counts need not agree.
        if (objects.VerticalWordFragments().Count() == 0) {
            EXPECT_EQ(used.size(), given.size());
        }
    }
}

} // namespace
} // namespace Paginax
