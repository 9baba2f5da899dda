/*
 * Tests when notes in small type beside the main text are proposed as margin columns, and that
 * they are read before the body. One helper draws two notes at a chosen left edge, another turns
 * each instance into a string of its margins, such as L or LR. The cases vary what lies in or near
 * the gap between notes and body, where rules, a picture or mere line starts must lead to no
 * proposal.
 */
#include "models/margin_text/MarginTextDocumentModelGenerator.h"
#include "models/margin_text/MarginTextDocumentModelInstance.h"
#include "support/Analysis.h"
#include "support/ModelRun.h"
#include "support/RealPages.h"
#include "support/TestPage.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

using namespace testing;

// Two notes in small type; returns their bounds.
CSRect drawNotes(CTestPage& page, int left)
{
    // With a width of 330, notes drawn at 200 end at 530, which leaves a gap of 170 before a body
    // at 700.
    const CTextStyle style{ .kernelHeight = 16 };
    const CSRect first = page.Paragraph({ left, 500, left + 330, 700 }, style);
    return first | page.Paragraph({ left, 1500, left + 330, 1700 }, style);
}

// Which margins each instance has, in the order of generation.
std::vector<std::string> marginsOn(const CTestPage& page)
{
    return Mapped(
        CModelRun(page.PageObjects()).InstancesOf<CMarginTextDocumentModelGenerator>(), [](const auto& instance) {
            const auto& notes = CheckCast<CMarginTextDocumentModelInstance>(*instance);
            return std::string(notes.GetLeftColumn() ? "L" : "") + (notes.GetRightColumn() ? "R" : "");
        });
}

TEST(MarginText, WinsWithTheNotesBeforeTheBody)
{
    CTestPage page;
    const CSRect notes = drawNotes(page, 200);
    const CSRect body = page.Column({ 700, 300, 2250, 2800 });
    EXPECT_THAT(marginsOn(page), ElementsAre("L"));

    CTestAnalysis analysis(page.PageObjects());
    analysis.AllowOnly({ L"MarginText", L"SingleColumn" });
    const auto blocks = RectsOf(*analysis.AnalyzePage(), Folimar::BLT_Text);
    // Taking all blocks but the last needs at least two, or there would be no notes to compare.
    ASSERT_GE(blocks.size(), 2u);
    // The notes may come as one block or several, so only their union is compared; the body has to
    // be last.
    EXPECT_THAT(UnionOfRects(blocks | std::views::take(blocks.size() - 1)), Near(notes));
    EXPECT_THAT(blocks.back(), Near(body));
}

TEST(MarginText, TriesEachMarginAloneAndBothTogether)
{
    CTestPage page;
    page.Column({ 650, 300, 1900, 2800 });
    drawNotes(page, 2050);
    EXPECT_THAT(marginsOn(page), ElementsAre("R"));
    drawNotes(page, 170);
    // With notes on both sides there are three instances, and their order is left open.
    EXPECT_THAT(marginsOn(page), UnorderedElementsAre("LR", "L", "R"));
}

TEST(MarginText, RejectsAGapThatRulesOrAPictureCross)
{
    const auto marginsWith = [](std::initializer_list<int> rules, bool hasPicture) {
        CTestPage page;
        drawNotes(page, 200);
        page.Column({ 700, 300, 2250, 2400 });
        // The rules run from 200 to 2250 and so cross the gap between notes and body.
        for (const int y : rules)
            page.Rule({ 200, y, 2250, y + 3 });
        if (hasPicture)
            page.Photo({ 450, 2500, 900, 2516 });
        return marginsOn(page);
    };
    // One rule above the text and one below it are accepted. Two below are refused, with or
    // without one above, and so is a picture across the gap, even with no rules.
    EXPECT_THAT(marginsWith({ 200, 2600 }, false), ElementsAre("L"));
    EXPECT_THAT(marginsWith({ 2500, 2600 }, false), IsEmpty());
    EXPECT_THAT(marginsWith({ 200, 2500, 3000 }, false), IsEmpty());
    EXPECT_THAT(marginsWith({}, true), IsEmpty());
}

TEST(MarginText, TheStartsOfLinesAreNoNotes)
{
    CTestPage page;
    // Draws 24 lines, each broken by a gap from 600 to 625, so a narrow white strip runs down the
    // text without parting notes from it.
    for (int top = 300; top < 1500; top += 50) {
        page.Line({ 300, top, 600, top + 38 });
        page.Line({ 625, top, 2250, top + 38 });
    }
    EXPECT_THAT(marginsOn(page), IsEmpty());
    EXPECT_THAT(marginsOn(CTestPage()), IsEmpty());
}

// Beyond the gap only a dark box, with the one line far from it: nothing there to compare with the main text.
TEST(MarginText, AMarginWithoutLinesNearTheGapHoldsNoNotes)
{
    CTestPage page;
    page.Line({ 100, 300, 140, 338 });
    // The box ends at 780, so the gap before the text is 170 wide, while the short line ends 640
    // further left.
    page.InvertedZone({ 140, 1000, 780, 1400 });
    page.Column({ 950, 300, 2500, 2800 });
    EXPECT_THAT(marginsOn(page), IsEmpty());
}

TEST(MarginText, WhatItProposesForRealPagesHasALayout)
{
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        for (const auto& instance : CModelRun(page.PageObjects()).InstancesOf<CMarginTextDocumentModelGenerator>()) {
            // An instance of the worst quality need not have leaves; a better one must have at
            // least one.
            if (instance->GetEstimatedQuality() > WorstQuality) {
                EXPECT_THAT(instance->GetLayout()->Leaves(), Not(IsEmpty()));
            }
        }
    }
}

} // namespace
} // namespace Paginax
