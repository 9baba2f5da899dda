#include "competition/comparators/ComparatorTools.h"
#include "competition/comparators/DocumentModelInstancesComparator.h"
#include "competition/comparators/TablePenalties.h"
#include "models/compound/CompoundPageDocumentModelInstance.h"
#include "models/multi_column/MultyColumnDocumentModelGenerator.h"
#include "models/one_picture/OnePictureDocumentModel.h"
#include "models/single_column/SingleColumnDocumentModelGenerator.h"
#include "models/single_column/SingleColumnDocumentModelInstance.h"
#include "models/two_pages/TwoPagesDocumentModelInstance.h"
#include "support/ModelRun.h"
#include "support/TestPage.h"

#include <paginax/platform/objects/XObjectInfo.h>

namespace Paginax {
namespace {

using namespace testing;
using CInstance = CPtr<CDocumentModelInstance>;
using CBlocks = CArray<CPtr<CFoundBlock>>;

// An instance of no model, with given blocks.
class CPlainInstance : public CDocumentModelInstance {
public:
    CPlainInstance(
        const CDocumentModelContext& context, const CSRect& rect, int quality, CBlocks blocks, int lineHeight)
        : CDocumentModelInstance(Image::MakeRegion(rect), context.GetPageObjects(), context.GetTableAnalysisParams(), 0)
        , quality(quality)
        , blocks(std::move(blocks))
        , lineHeight(lineHeight)
    {
    }

    int GetLineHeight() const override { return lineHeight; }

private:
    const CQuality quality;
    const CBlocks blocks;
    const int lineHeight;

    CQuality EstimateQuality() const override { return quality; }
    CPtr<const Image::IRegion> CalculateObjectsRegion() const override { return GetRegion(); }
    CPtr<CFoundLayout> CreateLayout() const override
    {
        const auto result = MakeObject<CFoundLayout>();
        for (const auto& block : blocks)
            result->GetBlock()->AddChild(block);
        return result;
    }
};

class CFold : public IDoublePageSplit {
public:
    CQuality Quality() const override { return BestQuality; }
    int LeftBound() const override { return 1270; }
    int RightBound() const override { return 1280; }
    bool AreSidesExchanged() const override { return false; }
};

class CCurve : public IVectorImage {
public:
    CArray<CVectorImageOperation> Operations() const override { return { { VIOT_CurveTo } }; }
};

CPtr<CFoundBlock> textBlock(const CSRect& rect)
{
    const auto block = MakeObject<CFoundTextBlock>(Image::MakeRegion(rect));
    block->SetTextOrientation(Folimar::CreateTextOrientation());
    return block;
}

// Draw the page before anything else.
class Comparators : public Test {
protected:
    CTestPage page;

    CModelRun& run()
    {
        if (!modelRun)
            modelRun.emplace(page.PageObjects());
        return *modelRun;
    }

    // Lends its context to the instances that are made by hand.
    const CDocumentModelGenerator& generator()
    {
        lender->Initialize(run().Context);
        return *lender;
    }

    CInstance plain(int quality, CBlocks blocks = {}, CSRect rect = { 0, 0, 2550, 3000 }, int lineHeight = -1)
    {
        return MakeObject<CPlainInstance>(run().Context, rect, quality, std::move(blocks), lineHeight);
    }

    CInstance compoundOf(const CDocumentModelInstances& parts)
    {
        return MakeObject<CCompoundPageDocumentModelInstance>(
            generator(), CCompoundPageDocumentModelInstance::CInstances(parts.begin(), parts.end()), BestQuality);
    }

    template<class Generator = CSingleColumnDocumentModelGenerator, class... Args>
    CInstance analyse(const CSRect& rect, const Args&... args)
    {
        run().Context.SetRegion(Image::MakeRegion(rect));
        const auto instances = run().InstancesOf<Generator>(args...);
        run().Context.SetRegion(page.Region());
        return At(instances, 0);
    }

    template<class Comparator>
    int pointsBy(const CInstance& first, const CInstance& second)
    {
        return Comparator(run().Context).Compare(*first, *second);
    }

private:
    std::optional<CModelRun> modelRun;
    const CPtr<CDocumentModelGenerator> lender = MakeObject<COnePictureDocumentModelGenerator>(false);
};

TEST_F(Comparators, QualityGivesAPointForSixteenUnitsRoundedUp)
{
    for (const auto& [first, second, points] : { std::array{ 700, 692, 1 }, { 700, 693, 0 }, { 0, 1024, -64 } })
        EXPECT_EQ(pointsBy<CDocumentModelInstancesComparatorByQuality>(plain(first), plain(second)), points);
}

TEST_F(Comparators, AnInstanceIsPlacedByPointsThenBySortingQualityAndAboveItsEquals)
{
    const CDocumentModelInstancesComparator comparator(run().Context);
    const CDocumentModelInstances listed{ plain(300), plain(700), plain(900) };
    for (const auto& [quality, position] : { std::pair{ 100, 0 }, { 699, 1 }, { 700, 2 }, { 701, 2 }, { 1000, 3 } })
        EXPECT_EQ(comparator.FindInsertionPoint(*plain(quality), listed), position) << quality;

    // Points go by the estimated quality, so a penalised instance climbs past those that it beats.
    const CInstance penalised = plain(800);
    penalised->AddSortingPenalty(CQuality(100));
    EXPECT_EQ(comparator.FindInsertionPoint(*penalised, listed), 2);
}

TEST_F(Comparators, JustifiedColumnsGainAPointForEachLineAgainstOneColumn)
{
    const auto columns = page.Columns({ 300, 300, 2250, 1800 }, 2, 80, { .hasShortLastLine = false });
    const CInstance multi = analyse<CMultyColumnDocumentModelGenerator>(page.Rect());
    const CInstance single = analyse(columns[0].Inflated(20));

    EXPECT_EQ(pointsBy<CDocumentModelInstancesComparatorByTextColumns>(single, multi), -60);
}

TEST_F(Comparators, OneColumnBeatsAStackOfItsOwnPieces)
{
    page.Paragraph({ 300, 300, 2250, 1300 });
    const CInstance whole = analyse(page.Rect());
    const CInstance upper = analyse({ 0, 0, 2550, 794 });
    const CInstance lower = analyse({ 0, 794, 2550, 3300 });

    EXPECT_EQ(pointsBy<CDocumentModelInstancesComparatorByTextColumns>(whole, compoundOf({ upper, lower })), 24);
    EXPECT_EQ(pointsBy<CDocumentModelInstancesComparatorByTextColumns>(whole, compoundOf({ lower, upper })), 0);
}

TEST_F(Comparators, TextAcrossTheFoldSpeaksAgainstASpread)
{
    const CSRect text(900, 300, 1700, 900);
    page.Paragraph(text, { .hasShortLastLine = false });
    const CInstance spread =
        MakeObject<CTwoPagesDocumentModelInstance>(generator(), plain(900), plain(900), MakeObject<CFold>());
    const CSRect pageRect(0, 0, 2550, 3000);

    using CComparator = CDocumentModelInstancesComparatorByDoublePage;
    EXPECT_EQ(pointsBy<CComparator>(plain(900, { textBlock(text) }, pageRect, 40), spread), 10);
    EXPECT_EQ(pointsBy<CComparator>(plain(900, { textBlock(text) }, pageRect, 0), spread), 2);
    EXPECT_EQ(pointsBy<CComparator>(plain(900, { textBlock({ 100, 300, 800, 900 }) }), spread), 0);
}

TEST_F(Comparators, LostCellsCountOnlyInALargeGrid)
{
    const auto drawTable = [&](int top, int size) {
        const CSRect rect = page.Frame({ 300, top, 300 + 300 * size, top + 100 * size });
        for (int i = 1; i < size; ++i) {
            page.Rule({ rect.left + 3, top + 100 * i, rect.right - 3, top + 100 * i + 3 });
            page.Rule({ rect.left + 300 * i, top + 3, rect.left + 300 * i + 3, rect.bottom - 3 });
        }
        for (int cell = 0; cell < size * size; ++cell)
            page.Word(CSRect(380, top + 30, 520, top + 68).Shifted(300 * (cell % size), 100 * (cell / size)));
        return rect.Inflated(50);
    };
    const CSRect small = drawTable(300, 3);
    const CSRect large = drawTable(1500, 5);
    const CInstance withLarge = analyse(large);

    using CComparator = CDocumentModelInstancesComparatorByTables;
    EXPECT_EQ(pointsBy<CComparator>(analyse(small), plain(900)), 0);
    EXPECT_EQ(pointsBy<CComparator>(withLarge, plain(900)), 50);
    EXPECT_EQ(pointsBy<CComparator>(withLarge, withLarge), 0);

    const CFoundTableBlock& table = *At(BlocksOf<CFoundTableBlock>(*withLarge), 0);
    const auto pointsAgainstCutAt = [&](int y) {
        const CInstance compound =
            compoundOf({ plain(900, {}, { 0, 0, 2550, y }), plain(900, {}, { 0, y, 2550, 3300 }) });
        return PenaltyForTableBrokenByParts(table, CheckCast<CCompoundPageDocumentModelInstance>(*compound));
    };
    EXPECT_EQ(pointsAgainstCutAt(1400), 0);
    EXPECT_EQ(pointsAgainstCutAt(1750), 12);
}

TEST_F(Comparators, ColumnsOfGoodWidthsBeatATableWithoutInnerLines)
{
    const auto rects = page.Columns({ 300, 300, 2250, 1300 }, 2, 80, { .hasShortLastLine = false });
    const CInstance left = analyse(rects[0].Inflated(20));
    const CInstance right = analyse(rects[1].Inflated(20));
    const auto columnOf = [](const CInstance& part) {
        return CheckCast<CSingleColumnDocumentModelInstance>(part)->GetColumn();
    };
    const auto table = MakeObject<CFoundTableBlock>(rects[0] | rects[1]);

    EXPECT_EQ(GetPenaltyForTableBrokenByColumns(*table, { columnOf(left), columnOf(right) }, page.Resolution()), -12);
    EXPECT_EQ(GetPenaltyForTableBrokenByColumns(*table, { columnOf(left) }, page.Resolution()), 0);
}

TEST_F(Comparators, AChartGainsByWhatTheOtherReadingDoesToIt)
{
    const CSRect photo = page.Photo({ 400, 400, 2000, 2000 });
    const CSRect half = photo.WithSide(SD_Bottom, photo.CenterY());
    const CInstance charted = plain(900, { MakeObject<CFoundChartBlock>(Image::MakeRegion(half)) });
    const auto part = [&](int top, int bottom) { return plain(900, {}, { 0, top, 2550, bottom }); };

    const std::pair<CInstance, int> cases[]{
        { analyse<COnePictureDocumentModelGenerator>(photo, true), 75 },
        { compoundOf({ part(0, 1500), part(1500, 3300) }), 0 },
        { compoundOf({ part(0, 800), part(800, 3300) }), 24 },
        { compoundOf({ part(0, 800), part(1500, 3300) }), 10 },
        { compoundOf({ part(0, 300), part(1500, 3300) }), 150 },
    };
    for (const auto& [other, points] : cases)
        EXPECT_EQ(pointsBy<CDocumentModelInstancesComparatorByCharts>(charted, other), points);
}

TEST_F(Comparators, ADrawingCountsWhenOneKeepsItAndTheOtherLosesIt)
{
    const CSRect drawing(500, 500, 600, 600);
    page.Word(drawing).SetXObjectInfo(MakeObject<CXObjectInfo>());
    const CXVectorObject::CImageInfos infos{ MakeObject<CXVectorImageObjectInfo>(1, MakeObject<CCurve>(), 0, 1) };
    page.Data().xVectorObjects.push_back(MakeObject<CXVectorObject>(drawing, XVOK_Drawing, infos));
    const CInstance keeper = plain(900, { textBlock(drawing) });

    using CComparator = CDocumentModelInstancesComparatorByXInfo;
    EXPECT_EQ(pointsBy<CComparator>(plain(900), keeper), -4);
    EXPECT_EQ(pointsBy<CComparator>(keeper, plain(900, { textBlock(drawing.WithSide(SD_Right, 550)) })), 0);
}

} // namespace
} // namespace Paginax
