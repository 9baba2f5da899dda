/*
 * Draws a body of text with dark borders, facing pages, rules or pictures around it, and checks
 * which rectangle the shadow expert leaves as the page's own. detect() builds an expert, runs one
 * kind of detection and returns its rectangle; description() reads the marks on single objects and
 * needs an expert built before it. Further tests go through the host's entry point, refuse at each
 * of the host's questions, and run the three kinds in turn on real pages. The drawn pages measure
 * 2550 by 3300.
 */
#include "models/shadow/expert/ShadowExpert.h"

#include "support/Analysis.h"
#include "support/PatientCallback.h"
#include "support/RealPages.h"
#include "support/TestPage.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Paginax {
namespace {

constexpr int lineHeight = 40;

class ShadowExpert : public testing::Test {
protected:
    CTestPage page;
    // Replaced by each detect(), so objects added to the page in between are seen and no earlier
    // result is carried over.
    std::optional<CShadowExpert> expert;

    CSRect addBody() { return page.Paragraph({ 500, 600, 2100, 2600 }); }

    // The ends of the facing page's lines.
    CWordFragment& addFacingText(int left, int right)
    {
        for (int top = 700; top < 2400; top += 50)
            page.Word({ left, top, right, top + 38 });
        return page.Word({ left, 2400, right, 2438 });
    }

    CSRect detect(TShadowType type, rational skewAngle = 0)
    {
        expert.emplace(page.Region(), page.Objects(), &page.Params(), false, lineHeight, skewAngle);
        expert->DetectShadow(type);
        return description().GetNonShadowRect(type);
    }

    const CShadowDescription& description() const { return expert->GetShadowDescription(); }
};

TEST_F(ShadowExpert, LeavesMarginsAroundTheTextOfACleanPage)
{
    // The margins in whole numbers are 8 * 40 / 3 = 106 at the sides and 4 * 40 / 3 = 53 above and
    // below, with 22 allowed either way.
    const CSRect body = addBody();
    EXPECT_THAT(
        detect(ST_ByTextKernel), Near(body.Inflated(8 * lineHeight / 3, 4 * lineHeight / 3), lineHeight / 2 + 2));
    EXPECT_THAT(expert->GetTextKernelRect(), Near(body));
    EXPECT_EQ(description().GetNonShadowRect(ST_Sure), page.Rect());

    // ST_Sure may still be asked for after ST_ByTextKernel, but a second ST_ByTextKernel on the
    // same expert throws.
    EXPECT_NO_THROW(expert->DetectShadow(ST_Sure));
    EXPECT_ANY_THROW(expert->DetectShadow(ST_ByTextKernel));
}

TEST_F(ShadowExpert, FindsNothingOnABlankPageOrOutsideTheSkewedOne)
{
    EXPECT_EQ(detect(ST_Noise), CSRect());
    EXPECT_EQ(detect(ST_ByTextKernel), CSRect());
    // The skew margin is limited to a quarter of the width. At 45 degrees the height alone would
    // give 3300 a side, so 2550 / 4 = 637 is cut, which leaves 1913 at the right.
    EXPECT_EQ(detect(ST_Sure, 45), CSRect(637, 0, 1913, 3300));

    // This region ends at x = 300, wholly inside the margin of 637, so no kind of detection may
    // leave any of it.
    CShadowExpert inMargin(Image::MakeRegion(CRect(0, 0, 300, 300)), page.Objects(), &page.Params(), false, -1, 45);
    for (const TShadowType type : { ST_Sure, ST_Noise, ST_ByTextKernel }) {
        inMargin.DetectShadow(type);
        EXPECT_EQ(inMargin.GetShadowDescription().GetNonShadowRect(type), CSRect());
    }
}

TEST_F(ShadowExpert, CutsDarkBordersAndKeepsHeaderAndNotes)
{
    const CSRect content =
        addBody() | page.Line({ 900, 300, 1700, 338 }) | page.Word({ 2160, 1000, 2300, 1038 }).Rect();
    const CSRect side = page.Photo({ 0, 0, 120, 3300 });
    const CSRect bottom = page.Photo({ 200, 3180, 2550, 3300 });

    const CSRect unshaded = detect(ST_Noise);
    EXPECT_TRUE(unshaded.Contains(content)) << unshaded;
    EXPECT_FALSE(unshaded.Intersects(side) || unshaded.Intersects(bottom)) << unshaded;
    // The dark strip is found among the word fragments. The types are compared as a whole set, so
    // OST_NoiseShadow must be the only one.
    const CWordFragment* border = page.Objects()->WordFragments().GetRectObjects(side).front();
    EXPECT_EQ(description().GetObjectShadowProperty(border).ShadowTypes, CObjectShadowTypes{ OST_NoiseShadow });
    EXPECT_TRUE(description().GetObjectShadowProperty(border).LeftShadow);
}

TEST_F(ShadowExpert, FollowsADarkBorderInFromTheSkewMargin)
{
    addBody();
    page.Photo({ 0, 0, 100, 3300 });
    page.Photo({ 100, 1000, 180, 2000 });
    page.Photo({ 260, 1000, 340, 2000 });
    // The margin is 3300 * tan(1 degree), about 58, as the right side shows. At the left it falls
    // inside the first strip, so the cut moves on to 100 and through the adjoining strip to 180;
    // the gap of 80 before the third strip stops it.
    EXPECT_EQ(detect(ST_Sure, 1), CSRect(180, 0, 2550 - 58, 3300));
}

TEST_F(ShadowExpert, CutsTheFacingPageOnlyBeyondAFold)
{
    addBody();
    const CWordFragment& facingWord = addFacingText(0, 200);
    EXPECT_EQ(detect(ST_Sure), page.Rect());

    // Words at the page edge alone cut nothing. The rule supplies the fold, yet the cut falls at
    // 200, where the facing words end, and not at the rule.
    page.Rule({ 340, 200, 346, 3100 });
    EXPECT_THAT(detect(ST_Sure), Near({ 200, 0, 2550, 3300 }));
    EXPECT_TRUE(description().IsDefinitelyShadow(&facingWord, ST_Sure));
}

TEST_F(ShadowExpert, CutsAFacingPageAtTheRight)
{
    addBody();
    addFacingText(2350, 2550);
    page.GradientSeparator({ 2240, 200, 2244, 3100 });
    EXPECT_THAT(detect(ST_Sure), Near({ 0, 0, 2350, 3300 }));
}

TEST_F(ShadowExpert, CutsAtTheBrokenEdgeOfThePaper)
{
    addBody();
    // The two pieces, 6 pixels apart sideways and 20 in height, act as one edge, and the cut lies
    // at the far side of the inner one, 214.
    page.GradientSeparator({ 200, 500, 204, 1500 });
    page.GradientSeparator({ 210, 1520, 214, 2700 });
    page.GradientSeparator({ 400, 3000, 2200, 3004 });
    const CSRect unshaded = detect(ST_Noise);
    EXPECT_EQ(unshaded.left, 214);
    EXPECT_EQ(unshaded.bottom, 3004);
}

TEST_F(ShadowExpert, KeepsFramesAndPicturesThatStandFree)
{
    addBody();
    const CSRect frame = page.Frame({ 200, 2750, 2300, 3100 });
    EXPECT_TRUE(detect(ST_ByTextKernel).Contains(frame));

    const CSRect picture = page.InvertedZone({ 500, 150, 2100, 450 });
    EXPECT_TRUE(detect(ST_Noise).Contains(frame | picture));
    EXPECT_THAT(description().GetPicturelikeObjects(), testing::ElementsAre(picture));
}

TEST_F(ShadowExpert, TakesAPrintedRuleBesideTheTextButNotAThickOne)
{
    addBody();
    // The plain margin would end at 600 - 53 = 547, so holding a rule that starts at 400 means the
    // rectangle grew to take it in.
    const CSRect rule = page.Rule({ 430, 400, 434, 2900 }).Rect();
    EXPECT_TRUE(detect(ST_ByTextKernel).Contains(rule));

    // This one is nearer to the text, 40 pixels against 66, but 30 thick against 4, and is not
    // taken whole.
    const CSRect thick = page.Rule({ 2140, 200, 2170, 2900 }).Rect();
    EXPECT_FALSE(detect(ST_ByTextKernel).Contains(thick));
}

// On a photographed page the rows above the text are judged together, out to the edge. Ten lines of small type over a
// dark blot are much text in the same columns as the noise; the squares of their column weights pass 32 bits.
TEST_F(ShadowExpert, KeepsSmallTypeAboveABlotOfAPhotographedPage)
{
    page.Paragraph({ 500, 1200, 2100, 2800 });
    CSRect smallType;
    for (int top = 200; top < 700; top += 50)
        smallType |= page.Word({ 600, top, 1600, top + 12 }, CQuality(400)).Rect();
    page.Photo({ 500, 750, 2100, 1100 });

    // Built by hand because detect() passes false for a photographed page.
    CShadowExpert photographed(page.Region(), page.Objects(), &page.Params(), true, lineHeight, 0);
    photographed.DetectShadow(ST_Noise);
    EXPECT_TRUE(photographed.GetShadowDescription().GetNonShadowRect(ST_Noise).Contains(smallType))
        << photographed.GetShadowDescription().GetNonShadowRect(ST_Noise);
}

TEST_F(ShadowExpert, AnswersTheHost)
{
    // On a blank page the expert's own ST_Noise rectangle is empty, yet the host is given the
    // whole page.
    EXPECT_EQ(CTestAnalysis(page.PageObjects()).DetectShadow(false)->Rect(), page.Rect());

    const CSRect body = addBody();
    const CSRect border = page.Photo({ 0, 0, 120, 3300 });
    CTestAnalysis analysis(page.PageObjects());
    for (const bool isPlain : { false, true }) {
        analysis.PageParams->ProhibitModelAnalysis(isPlain);
        for (const bool byTextKernel : { false, true }) {
            const auto region = analysis.DetectShadow(byTextKernel);
            EXPECT_TRUE(region->Contains(CRect(body)));
            EXPECT_FALSE(region->HasIntersection(CRect(border))) << region->Rect();
        }
    }
}

// A picture that stands free above the text is spared by the noise shadow, not by the shadow of the text kernel.
TEST_F(ShadowExpert, GivesTheHostTheShadowOfTheKindAskedFor)
{
    const CSRect body = addBody();
    const CSRect picture = page.InvertedZone({ 500, 150, 2100, 450 });
    CTestAnalysis analysis(page.PageObjects());
    for (const bool isPlain : { false, true }) {
        analysis.PageParams->ProhibitModelAnalysis(isPlain);
        EXPECT_TRUE(analysis.DetectShadow(false)->Contains(CRect(body | picture))) << isPlain;
        const auto byTextKernel = analysis.DetectShadow(true);
        EXPECT_TRUE(byTextKernel->Contains(CRect(body))) << isPlain;
        // The picture ends 150 pixels above the body, farther than the kernel's margin of 4/3 line
        // heights reaches.
        EXPECT_FALSE(byTextKernel->HasIntersection(CRect(picture))) << isPlain << byTextKernel->Rect();
    }
}

// Specks along the edges, a column of vertical words and thin rules over the text: the noise detection asks the host at
// every pass, at every piece of noise that it weighs, at every word that may stop its growth into the margins and at
// every rule that it holds against the others, and a refusal at any question ends it.
TEST_F(ShadowExpert, AsksTheHostAllAlongTheNoiseDetectionAndStopsAtItsFirstRefusal)
{
    addBody();
    constexpr int speckCount = 60;
    // Two specks a row make 120 in all, stepped sideways: index 5 puts them at 40 + 2 * 30 = 100
    // and 2420 + 1 * 25 = 2445.
    for (int index = 0; index < speckCount; ++index) {
        const int top = 200 + index * 48;
        page.Word({ 40 + index % 3 * 30, top, 60 + index % 3 * 30, top + 20 }, CQuality(80));
        page.Word({ 2420 + index % 4 * 25, top + 10, 2436 + index % 4 * 25, top + 26 }, CQuality(80));
    }
    page.VerticalLine({ 260, 800, 300, 2200 });
    for (const int offset : { 0, 400, 800 }) {
        page.Rule({ 700 + offset, 700, 703 + offset, 2500 });
        page.Rule({ 600, 1000 + offset, 2000, 1003 + offset });
    }

    const auto detect = [&](Folimar::IProcessingCallback* callback) {
        CShadowExpert noisy(page.Region(), page.Objects(), &page.Params(), false, lineHeight, 0);
        // ST_Sure runs before the scope opens, so its questions are not counted and a refusal can
        // only strike during ST_Noise.
        noisy.DetectShadow(ST_Sure);
        const CAnalysisCancellationScope scope(callback);
        noisy.DetectShadow(ST_Noise);
        return noisy.GetShadowDescription().GetNonShadowRect(ST_Noise);
    };
    const CSRect plain = detect(nullptr);
    ASSERT_FALSE(plain.IsEmpty());

    // This callback serves to count the questions; being asked must not change the result.
    CPatientCallback accepting(INT_MAX);
    EXPECT_EQ(detect(&accepting), plain);
    EXPECT_GT(accepting.Questions, 2 * speckCount);
    // Refuses at each position in turn. After that many consents the next question is refused, and
    // a count of patience + 1 shows that nothing was asked afterwards.
    for (int patience = 0; patience < accepting.Questions; ++patience) {
        CPatientCallback refusing(patience);
        EXPECT_THROW(detect(&refusing), CAnalysisCancelException) << patience;
        EXPECT_EQ(refusing.Questions, patience + 1);
    }
}

TEST(ShadowOnRealPages, NeverTakesTheTextKernel)
{
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        const auto pageObjects = page.PageObjects();
        const IExtractedObjects* objects = pageObjects->ExtractedObjects();
        const auto region = Image::MakeRegion(CRect(objects->PageRect()));
        CShadowExpert expert(region, objects, pageObjects->ExtractionParams(), pageObjects->IsPhotographed(), -1,
            pageObjects->SkewAngle());
        // One expert runs all three kinds, so none may spoil the result of those after it.
        for (const TShadowType type : { ST_Sure, ST_ByTextKernel, ST_Noise }) {
            expert.DetectShadow(type);
            const CShadowDescription& description = expert.GetShadowDescription();
            const CSRect unshaded = description.GetNonShadowRect(type);
            EXPECT_EQ(unshaded & expert.GetTextKernelRect(), expert.GetTextKernelRect()) << type;
            const auto formed =
                description.CreateShadowRegion(region, objects, 20, pageObjects->ExtractionParams(), type);
            // Only a page without a text kernel may end with an empty region.
            EXPECT_TRUE(expert.GetTextKernelRect().IsEmpty() || !formed->IsEmpty()) << type;
        }
    }
}

} // namespace
} // namespace Paginax
