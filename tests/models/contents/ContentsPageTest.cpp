/*
 * Runs the table of contents generator on a drawn page of ten entries, alone and in competition
 * with the single column model, and on pages where it must stay silent. CModelRun gives direct
 * access to the instances and to the context, which some tests change between runs, while
 * CTestAnalysis takes the same objects through the whole page analysis. The last test only asks of
 * real pages that a proposed instance can be laid out.
 */
#include "framework/Competition.h"
#include "models/contents/TableOfContentsDocumentModelGenerator.h"
#include "models/contents/TableOfContentsDocumentModelInstance.h"
#include "support/Analysis.h"
#include "support/ModelRun.h"
#include "support/RealPages.h"
#include "support/TestPage.h"

namespace Paginax {
namespace {

using namespace testing;
using CGenerator = CTableOfContentsDocumentModelGenerator;

// Ten entries with leaders.
struct CContentsPage : CTestPage {
    CContentsPage()
    {
        for (int entry = 0; entry < 10; ++entry) {
            const int top = 500 + 70 * entry;
            // The ends of the texts cycle through 900, 1030, 1160 and 1290, so they share no right
            // edge; each leader starts 30 pixels after its text. The numbers do line up, at 2190
            // to 2250.
            const int textEnd = 900 + 130 * (entry % 4);
            Line({ 300, top, textEnd, top + 38 });
            Leader({ textEnd + 30, top + 25, 2150, top + 29 });
            Word({ 2190, top, 2250, top + 38 });
        }
    }
};

TEST(ContentsPage, ReadsTheRegionAsOneTableOfContents)
{
    const CContentsPage page;
    const auto instances = CModelRun(page.PageObjects()).InstancesOf<CGenerator>();
    ASSERT_EQ(instances.size(), 1u);
    const auto& contents = *CheckCast<CTableOfContentsDocumentModelInstance>(*instances.front()).GetTableOfContents();
    EXPECT_EQ(contents.GetStructure().Lines.size(), 10u);
    EXPECT_EQ(instances.front()->GetEstimatedQuality(), contents.GetQuality() | CQuality{ 256 });

    CTestAnalysis analysis(page.PageObjects());
    analysis.AllowOnly({ L"TableOfContents" });
    // The last entry starts at 500 + 70 * 9 = 1130 and is 38 high, which gives the bottom of 1168.
    EXPECT_THAT(RectsOf(*analysis.AnalyzePage(), Folimar::BLT_Text), ElementsAre(Near({ 300, 500, 2250, 1168 })));
}

TEST(ContentsPage, WinsAgainstAColumn)
{
    const CContentsPage page;
    CModelRun run(page.PageObjects());
    // The generator is created anew for each call, because it is initialized from the context
    // after the allowed models have been set.
    const auto winnerAmong = [&](const CDocumentModels& models) {
        run.Context.SetAllowedModels(models);
        const auto competition = CreateLayoutGenerator(run.Context.GetRxycPage());
        competition->Initialize(run.Context);
        return competition->GenerateInstance(WorstQuality);
    };
    // The column model must be able to win alone. Otherwise the next check would show no victory
    // over a rival.
    ASSERT_NE(winnerAmong({ DM_SingleColumn }), nullptr);
    EXPECT_NE(DynamicCast<CTableOfContentsDocumentModelInstance>(winnerAmong({ DM_TableOfContents, DM_SingleColumn })),
        nullptr);
}

TEST(ContentsPage, YieldsNothingWhenProhibitedOrInARegionWithAHole)
{
    const CContentsPage page;
    CModelRun run(page.PageObjects());
    // The hole lies below the last entry, which ends at 1168, so no text is lost and only the
    // shape of the region can be the reason.
    run.Context.SetRegion(page.Region()->Subtracted(CRect(1000, 2000, 1200, 2200)));
    EXPECT_THAT(run.InstancesOf<CGenerator>(), IsEmpty());

    // The full region is put back first, so that the attribute alone accounts for the empty
    // result.
    run.Context.SetRegion(page.Region());
    run.Context.GetAttributesRW().Set(DMCA_DontExtractTablesOfContents);
    EXPECT_THAT(run.InstancesOf<CGenerator>(), IsEmpty());
}

TEST(ContentsPage, EqualColumnsAreNone)
{
    CTestPage page;
    page.Columns({ 300, 300, 2250, 1500 }, 2);
    EXPECT_THAT(CModelRun(page.PageObjects()).InstancesOf<CGenerator>(), IsEmpty());
}

TEST(ContentsPage, WhatItProposesForRealPagesHasALayout)
{
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        for (const auto& instance : CModelRun(page.PageObjects()).InstancesOf<CGenerator>()) {
            // An instance with the worst quality is allowed to have no layout.
            if (instance->GetEstimatedQuality() > WorstQuality) {
                EXPECT_THAT(instance->GetLayout()->Leaves(), Not(IsEmpty()));
            }
        }
    }
}

} // namespace
} // namespace Paginax
