/*
 * Checks two ways of merging: separators joined along their line, and objects merged best pair
 * first. Separator pieces run both as given and transposed, so one expected list covers both
 * directions. For the second way the fixture adds objects to a container, connects those within
 * reach, and lets the builder merge while CGapRules rates pairs and records what was joined.
 * Objects must be added before DefineConnections, and neighbours can be asked for only after it.
 */
#include "toolset/geometry/Rects.h"
#include "toolset/merging/BestFoundBuilder.h"
#include "toolset/merging/MapMergeableObjectsContainer.h"
#include "toolset/merging/MergedSeparator.h"

#include <gmock/gmock.h>

namespace Paginax {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using TRects = std::vector<CSRect>;

struct CPiece {
    CSRect Rect;
    bool IsExplicit = true;
    bool RunsAcross = false;
};

// Merges horizontal pieces, and checks that their vertical mirror image gives the same.
TRects mergedSeparators(const std::vector<CPiece>& pieces)
{
    CList<CMergedSeparator> horizontal;
    CList<CMergedSeparator> vertical;
    for (const CPiece& piece : pieces) {
        horizontal.EmplaceLast(piece.Rect, piece.RunsAcross, piece.IsExplicit);
        // The flag states the absolute direction, so it flips together with the rectangle.
        vertical.EmplaceLast(piece.Rect.Transposed(), !piece.RunsAcross, piece.IsExplicit);
    }
    CMergedSeparatorBuilder(10, 0, false).Build(horizontal);
    CMergedSeparatorBuilder(10, 0, true).Build(vertical);
    EXPECT_EQ(Mapped(RectsOf(vertical), &CSRect::Transposed), RectsOf(horizontal));
    return RectsOf(horizontal);
}

TEST(MergedSeparatorBuilder, JoinsOnlyCollinearPiecesAroundAnExplicitOne)
{
    const CSRect left(0, 10, 50, 12);
    const CSRect right(60, 10, 90, 12);
    EXPECT_THAT(mergedSeparators({}), IsEmpty());
    // The gap from 50 to 60 is exactly the limit of 10; one more, as in the shifted case below,
    // keeps the pieces apart.
    EXPECT_THAT(mergedSeparators({ { right }, { left } }), ElementsAre(left | right));
    EXPECT_THAT(mergedSeparators({ { left, false }, { right } }), ElementsAre(left | right));
    // One explicit piece is enough for a join, but here neither is. The pieces come back ordered
    // from left to right.
    EXPECT_THAT(mergedSeparators({ { right, false }, { left, false } }), ElementsAre(left, right));
    EXPECT_THAT(mergedSeparators({ { left }, { right, true, true } }), ElementsAre(left, right));
    EXPECT_EQ(mergedSeparators({ { left }, { right.Shifted(1, 0) } }).size(), 2U);
    EXPECT_EQ(mergedSeparators({ { left }, { right.Shifted(0, 3) } }).size(), 2U);
}

TEST(MergedSeparatorBuilder, PassesRefusalsAndGoesForwardAgainAfterGrowingBackward)
{
    const CSRect bystander(500, 11, 600, 13);
    // The last piece ends at 45, which is 55 short of the explicit one at 100. It can join only
    // after the first piece has extended the line back to 50, leaving a gap of 5.
    EXPECT_THAT(mergedSeparators({ { { 50, 9, 95, 12 }, false }, { { 100, 10, 150, 12 } }, { bystander },
                    { { 0, 12, 45, 14 }, false } }),
        ElementsAre(CSRect(0, 9, 150, 14), bystander));
}

// Rates a pair by the gap between its objects, and records the merges.
class CGapRules final : public IMergeQualityCalculator, public IMergedObjectCreator {
public:
    std::map<int, int> QualityByGap;
    std::vector<std::pair<CSRect, CSRect>> Merges;

    CQuality CalculateMergeQuality(
        const CRectangularObject* first, const CRectangularObject* second, CQuality minQuality) const override
    {
        // The least acceptable quality is inclusive: in the tie test 512 merges and 511 does not.
        EXPECT_EQ(minQuality.Value(), 512);
        // at() throws for a gap that the test did not list, so rating an unexpected pair cannot
        // pass unnoticed.
        return CQuality(QualityByGap.at(HorizontalGap(first->Rect(), second->Rect())));
    }

    CPtr<CRectangularObject> CreateMergedObject(
        const CRectangularObject* first, const CRectangularObject* second) override
    {
        Merges.emplace_back(first->Rect(), second->Rect());
        return MakeObject<CRectangularObject>(first->Rect() | second->Rect());
    }
};

class BestFirstMerging : public testing::Test {
protected:
    CGapRules rules;
    // An object looks half its width to either side.
    CMapMergeableObjectsContainer container{ &rules, { rational(1, 2), 1, 100, 0, 0, 0 } };

    const CRectangularObject* add(int left, int right, bool isActive = true)
    {
        const auto object = MakeObject<CRectangularObject>(box(left, right));
        container.AddObject(object, isActive);
        return object;
    }

    static CSRect box(int left, int right) { return { left, 0, right, 10 }; }

    TRects neighboursOf(const CRectangularObject* object) const
    {
        CArray<CPtr<const CRectangularObject>> neighbours;
        container.GetNeighbours(object, neighbours);
        return RectsOf(neighbours);
    }

    TRects build(std::map<int, int> qualityByGap)
    {
        rules.QualityByGap = std::move(qualityByGap);
        container.DefineConnections();
        CBestFoundBuilder(&rules).Build(container);
        TRects rects;
        for (const auto* object = container.First(); object != nullptr; object = container.Next(object))
            rects.push_back(object->Rect());
        return rects;
    }
};

TEST_F(BestFirstMerging, MergesTheBestPairFirstAndRatesTheResultAnew)
{
    add(23, 33);
    add(0, 10);
    add(11, 21);
    // The pair with gap 2 rates 800 and goes first. Its result, 11 to 33, has a gap of 1 to the
    // remaining object and is then rated 700.
    EXPECT_THAT(build({ { 1, 700 }, { 2, 800 } }), ElementsAre(box(0, 33)));
    EXPECT_THAT(rules.Merges, ElementsAre(std::pair(box(11, 21), box(23, 33)), std::pair(box(0, 10), box(11, 33))));
}

TEST_F(BestFirstMerging, NeedsOneHalfAndBreaksTiesByPosition)
{
    for (const int left : { 211, 200, 112, 100, 11, 0 })
        add(left, left + 10);
    // Both pairs with gap 1 rate 512; the left one merges first although it was added last. Merged
    // objects follow the untouched ones, which keep the order of adding.
    EXPECT_THAT(
        build({ { 1, 512 }, { 2, 511 } }), ElementsAre(box(112, 122), box(100, 110), box(0, 21), box(200, 221)));
}

TEST_F(BestFirstMerging, NeverPairsEqualRectangles)
{
    add(0, 10);
    add(0, 10);
    EXPECT_EQ(build({ { 0, 1024 } }).size(), 2U);
}

TEST_F(BestFirstMerging, ConnectsBothWaysWhenOneIsActive)
{
    const auto* wide = add(0, 40);
    const auto* narrow = add(50, 52, false);
    const auto* idle = add(200, 220, false);
    add(210, 230, false);
    EXPECT_THROW(neighboursOf(wide), CInternalError);
    container.DefineConnections();

    // The wide object reaches 20 beyond its edge, to 60, and so meets the one at 50. Both learn of
    // the link, though the narrow one is inactive; the two overlapping inactive objects get none.
    EXPECT_THAT(neighboursOf(wide), ElementsAre(box(50, 52)));
    EXPECT_THAT(neighboursOf(narrow), ElementsAre(box(0, 40)));
    EXPECT_THAT(neighboursOf(idle), IsEmpty());
    EXPECT_THROW(container.MergeObjects(narrow, idle), CInternalError);
    EXPECT_THROW(add(0, 1), CInternalError);
}

TEST_F(BestFirstMerging, AMergedObjectInheritsNeighboursAndMeetsNewOnes)
{
    const auto* distant = add(92, 93);
    add(123, 125);
    const auto* first = add(100, 110);
    const auto* second = add(111, 121);
    container.DefineConnections();
    EXPECT_THAT(neighboursOf(distant), IsEmpty());

    // The merged width of 21 extends the reach on the left from 95 to 89, so the object at 92
    // comes within it. The neighbour inherited from the second object is listed first.
    EXPECT_THAT(neighboursOf(container.MergeObjects(first, second)), ElementsAre(box(123, 125), box(92, 93)));
    EXPECT_THAT(neighboursOf(distant), ElementsAre(box(100, 121)));
}

TEST(MapMergeableObjectsContainerParams, InflatesWithinBounds)
{
    const CMapMergeableObjectsContainerParams params(2, rational(1, 2), 10, 40, 4, 0);
    // Width 3 times 2 gives 6 on each side; height 5 times one half gives 2.5, taken up to 3.
    EXPECT_EQ(params.GetInflatedRect({ 100, 100, 103, 105 }), CSRect(94, 97, 109, 108));
    EXPECT_EQ(params.GetInflatedRect({ 100, 100, 120, 100 }), CSRect(90, 100, 130, 100));
    // Twice 1 is raised to the minimum of 4, and the negative height counts as zero.
    EXPECT_EQ(params.GetInflatedRect({ 100, 100, 101, 90 }), CSRect(96, 100, 105, 100));
    EXPECT_THROW(CMapMergeableObjectsContainerParams(0, 1, 1, 1, 0, 0), CInternalError);
    EXPECT_THROW(CMapMergeableObjectsContainerParams(1, 1, 1, 1, 0, 2), CInternalError);
}

} // namespace
} // namespace Paginax
