/*
 * Tests the model for line numbers that stand between two columns or at the right edge of a single
 * one. A helper draws the numbers at a chosen left edge, and the cases check the final blocks of a
 * whole analysis or the instances from the generator alone. They also cover the attribute that
 * forbids tables and a rule that cuts the column of numbers.
 */
#include "models/line_numbers/TwoColumnsWithLineNumbersColumnBetweenGenerator.h"
#include "models/line_numbers/TwoColumnsWithLineNumbersColumnBetweenInstance.h"
#include "support/Analysis.h"
#include "support/ModelRun.h"
#include "support/TestPage.h"

namespace Paginax {
namespace {

using namespace Folimar;
using namespace testing;

using CGenerator = CTwoColumnsWithLineNumbersColumnBetweenGenerator;

CSRect drawNumbers(CTestPage& page, int left)
{
    CSRect ink;
    // Draws ten numbers, with tops from 300 to 2550, so their ink ends at 2588.
    for (int y = 300; y < 2750; y += 250)
        ink |= page.Word({ left, y, left + 40, y + 38 }).Rect();
    return ink;
}

TEST(LineNumbers, NumbersBetweenTwoColumnsFollowThemAsABlockOfTheirOwn)
{
    CTestPage page;
    const CSRect left = page.Column({ 300, 300, 1210, 2800 });
    const CSRect numbers = drawNumbers(page, 1255);
    const CSRect right = page.Column({ 1340, 300, 2250, 2800 });

    const auto layout = CTestAnalysis(page.PageObjects()).AnalyzePage();

    // The numbers are read after both columns, although they stand between them.
    ASSERT_THAT(RectsOf(*layout, BLT_Text), ElementsAre(Near(left), Near(right), Near(numbers)));
    EXPECT_EQ(CheckCast<ITextBlock>(BlocksOf(*layout, BLT_Text).back())->TextType(), TT_LineNumbers);
}

TEST(LineNumbers, NumbersAtTheRightEdgeLeaveOneColumn)
{
    CTestPage page;
    page.Column({ 300, 300, 2150, 2800 });
    const CSRect numbers = drawNumbers(page, 2210);

    const auto instances = CModelRun(page.PageObjects()).InstancesOf<CGenerator>();

    ASSERT_EQ(instances.size(), 1u);
    const auto instance = CheckCast<CTwoColumnsWithLineNumbersColumnBetweenInstance>(instances.front());
    EXPECT_EQ(instance->GetRightColumn(), nullptr);
    // The comparison is exact: the instance keeps the ink bounds widened by one on each side.
    EXPECT_EQ(instance->GetLineNumbersRect(), numbers.Inflated(1));
}

TEST(LineNumbers, ObeysTheProhibitionOfTablesAndStopsAtARuleAcrossTheNumbers)
{
    CTestPage page;
    page.Column({ 300, 300, 1210, 2000 });
    page.RuledTable({ 300, 2100, 1210, 2800 }, { .rows = 7 });
    drawNumbers(page, 1255);
    page.Column({ 1340, 300, 2250, 2800 });
    // The run that allows tables finds one, which shows that the zero under the prohibition is not
    // due to a lack of instances.
    for (const bool isProhibited : { false, true }) {
        CModelRun run(page.PageObjects());
        run.Context.GetAttributesRW().Set(DMCA_DontExtractTables, isProhibited);
        int tablesCount = 0;
        for (const auto& instance : run.InstancesOf<CGenerator>()) {
            for (const auto& block : instance->GetLayout()->Leaves())
                tablesCount += block->GetFoundBlockType() == FBT_Table;
        }
        EXPECT_EQ(tablesCount, isProhibited ? 0 : 1);
    }

    // The rule crosses the numbers' column, 1255 to 1295, in the space between the first number
    // and the second, and touches neither.
    page.Rule({ 1225, 450, 1325, 453 });
    EXPECT_THAT(CModelRun(page.PageObjects()).InstancesOf<CGenerator>(), IsEmpty());
}

} // namespace
} // namespace Paginax
