#include "models/shadow/estimates/ShadowEstimates.h"

#include "support/TestPage.h"

#include <paginax/platform/layout/RecognizedObjects.h>

namespace Paginax {
namespace {

using namespace testing;

constexpr int lineHeight = 30;

// A page whose left part, up to x = 500, is declared the shadow of the Sure type.
class ShadowEstimates : public Test {
protected:
    CTestPage page;
    CDocumentModelContext context;
    CShadowDescription description;
    const CSRect nonShadowRect{ 500, 0, 2550, 3300 };
    CArray<const CWordFragment*> bodyWords;
    CArray<const CBlackSeparator*> leftShadowRules;

    // Body words are sure to be the page's own.
    void addBodyLine(const CSRect& rect)
    {
        const CSRect line = page.Line(rect);
        for (const CWordFragment* word : page.Data().wordFragments) {
            if (word->IsInsideRect(line))
                bodyWords.push_back(word);
        }
    }

    // What the cut misses and what it rightly removes.
    CShadowBalance balanceOfCut()
    {
        context.SetPageObjects(page.PageObjects());
        context.SetRegion(page.Region());
        context.SetRecognizedObjects(Folimar::CreateRecognizedObjects(*page.PageObjects()));

        CArray<const CWordFragment*> words(
            page.Objects()->WordFragments().begin(), page.Objects()->WordFragments().end());
        description.SetWordFragments(words);
        description.SetBlackSeparators(leftShadowRules);
        description.Initialize();
        for (const CWordFragment* word : bodyWords)
            description.GetObjectShadowPropertyRW(word).ShadowTypes.Set(OST_SureNonShadow);
        for (const CBlackSeparator* rule : leftShadowRules)
            description.GetObjectShadowPropertyRW(rule).SetLeftShadow(true);
        description.SetNonShadowRect(nonShadowRect, ST_Sure);

        const auto nonShadowRegion = Image::MakeRegion(nonShadowRect);
        const CShadowCut cut{ description, ST_Sure, nonShadowRegion, page.Region()->Subtracted(nonShadowRegion) };
        CShadowBalance balance{ BestQuality };
        updateQualityByMissedObjects({ context, lineHeight, page.Rect() }, cut, balance);
        return balance;
    }
};

// The side zone spans the rows of the rules flagged for that side; a short line in it is part of a running title
// when it stands level with the page's first line within those rows.
TEST_F(ShadowEstimates, ASideRunningTitleIsLevelWithTheFirstLineWithinTheZone)
{
    for (const auto& [zoneTop, missed] : { std::pair{ 1000, 0 }, std::pair{ 960, 40 * 30 } }) {
        SCOPED_TRACE(zoneTop);
        page = CTestPage();
        bodyWords.clear();
        leftShadowRules = { &page.Rule({ 20, zoneTop, 26, 1040 }) };
        description = CShadowDescription();
        addBodyLine({ 600, 940, 2000, 990 });
        addBodyLine({ 600, 1100, 2000, 1150 });
        // Level with the first line and with the zone, but not with both at once when the zone starts below.
        page.Word({ 150, 980, 190, 1010 });
        EXPECT_EQ(balanceOfCut().MissedTextArea, missed);
    }
}

} // namespace
} // namespace Paginax
