/*
 * Builds small layouts and tables by hand and checks what they report: the surrounding rectangle,
 * the leaves in order, the refusal of a region that is not one piece, and the places and
 * neighbours of cells. A layout's block and a table are also duplicated, to show that the copy has
 * parts of its own and still gives the same answers.
 */
#include "found/FoundLayout.h"

#include "elements/grid/SplitPoint.h"
#include "found/FoundTableBlock.h"
#include "support/Matchers.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

using ImageWrapper::CreateRegion;
using testing::ElementsAre;
using testing::IsEmpty;

CPtr<const CSplitPoint> splitAt(bool isVertical, int position)
{
    // A strip two pixels thick around the position; for a vertical split at 100 it is transposed
    // to span 99 to 101 across.
    const CSRect rect(0, position - 1, 300, position + 1);
    return MakeObject<CSplitPoint>(isVertical, isVertical ? rect.Transposed() : rect, SC_Explicit);
}

TEST(FoundLayout, ListsItsLeavesInReadingOrderAndCopiesThemDeeply)
{
    const auto text = MakeObject<CFoundTextBlock>(CreateRegion(CRect(10, 10, 20, 20)));
    text->SetTextOrientation(Folimar::CreateTextOrientation(Folimar::RT_Clockwise));
    text->SetBlockRole(FTBR_Caption);
    const auto group = MakeObject<CFoundContainerBlock>();
    group->AddChild(MakeObject<CFoundTableBlock>(CSRect(30, 5, 40, 15)));
    group->AddChild(MakeObject<CFoundPictureBlock>(CreateRegion(CRect(30, 20, 40, 30))));
    const auto layout = MakeObject<CFoundLayout>();
    layout->GetBlock()->AddChild(text);
    layout->GetBlock()->AddChild(group);
    // The left edge comes from the text, the top from the table and the bottom from the picture,
    // so nested children count as well.
    EXPECT_THAT(layout->GetBlock()->GetSurroundingRect(), HasRect({ 10, 5, 40, 30 }));

    const auto copy = MakeObject<CFoundLayout>();
    copy->SetBlock(CheckCast<CFoundContainerBlock>(layout->GetBlock()->Duplicate()));
    EXPECT_THAT(Mapped(copy->Leaves(), &CFoundBlock::GetFoundBlockType), ElementsAre(FBT_Text, FBT_Table, FBT_Picture));
    const CFoundTextBlock* copiedText = copy->LeavesOf<CFoundTextBlock>().front();
    EXPECT_EQ(copiedText->GetBlockRole(), FTBR_Caption);
    // Different pointers with the same rotation show that the orientation object was itself copied
    // and not shared.
    EXPECT_NE(copiedText->GetTextOrientation(), text->GetTextOrientation());
    EXPECT_EQ(copiedText->GetTextOrientation()->Orientation().Rotation(), Folimar::RT_Clockwise);
}

TEST(FoundLayout, RefusesALeafThatIsNotOnePiece)
{
    EXPECT_THROW(MakeObject<CFoundTextBlock>(CreateRegion()), CInternalError);
    // The two squares meet only at the corner (5, 5), which does not join them into one piece.
    EXPECT_THROW(MakeObject<CFoundChartBlock>(CreateRegion({ { 0, 0, 5, 5 }, { 5, 5, 9, 9 } })), CInternalError);
}

TEST(FoundTableBlock, KnowsThePlacesAndNeighboursOfSpanningCells)
{
    // A header over three cells, which are added from the right.
    const auto table = MakeObject<CFoundTableBlock>(CSRect(0, 0, 300, 100));
    table->SetHorzSplitPoints({ splitAt(false, 40) });
    table->SetVertSplitPoints({ splitAt(true, 100), splitAt(true, 200) });
    // The four numbers are indexes of split points, with -1 for the table's outer border. The
    // third cell starts at vertical split 1, hence at x = 200.
    const auto add = [&](int left, int top, int right, int bottom) {
        table->AddCell(MakeObject<CFoundTableCell>(CSRect(), left, top, right, bottom));
        return table->GetCells().back().Ptr();
    };
    const auto *header = add(-1, -1, -1, 0), *third = add(1, 0, -1, -1), *second = add(0, 0, 1, -1),
               *first = add(-1, 0, 0, -1);
    // Built once the splits and cells are in place, and before neighbours are asked for.
    table->CreateSplitMap();

    EXPECT_THAT(table->GetCellPosition(*header), HasRect({ 0, 0, 3, 1 }));
    EXPECT_THAT(table->GetCellRect(*third), HasRect({ 200, 40, 300, 100 }));
    EXPECT_THAT(table->GetNeighbours(*header), ElementsAre(first, second, third));
    EXPECT_THAT(table->GetNeighbours(*second), ElementsAre(header, first, third));
    EXPECT_THAT(table->GetLeftNeighbours(*first), IsEmpty());

    const auto copy = CheckCast<CFoundTableBlock>(table->Duplicate());
    // The copy has its own split points and finds neighbours without another call of
    // CreateSplitMap.
    EXPECT_NE(copy->GetVertSplitPoint(1), table->GetVertSplitPoint(1));
    EXPECT_THAT(copy->GetCellRect(*copy->GetNeighbours(*copy->GetCells()[0]).back()), HasRect({ 200, 40, 300, 100 }));
}

} // namespace
} // namespace Paginax
