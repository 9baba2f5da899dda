/*
 * Divides a block of the page in two, along its cut or into a frame and the rest, and hands its
 * objects and separators to the parts. The parts are shaped first, then objects move, then
 * separators, whose handling depends on the objects left behind. A part becomes a child only if it
 * received an object. The cut and the block's measures must be set before a split, as the measures
 * serve the parts as defaults. The finished tree also serves to tell whether a block is one of
 * several similar columns.
 */
#include "models/pgx7/splitter/RxycBlock.h"

#include "models/pgx7/objects/ImageObjectLists.h"
#include "models/pgx7/objects/QXGlobal.h"
#include "toolset/geometry/Rects.h"

namespace Pgx7 {
namespace {

using namespace Paginax;

// What the part of a split keeps above and below its text. In inches.
constexpr rational textMargin{ 1, 10 };
// A rule that runs no further than this into a block does not belong to it. In inches.
constexpr rational separatorMargin{ 1, 5 };
// In line heights.
constexpr int minColumnWidth = 10;
// Columns of one page differ in width by less than this. In line heights.
constexpr int columnWidthTolerance = 4;

// One body serves both the const and the mutable tree. A root without children is its own single
// leaf.
template<class Block>
CArray<Block*> leavesOf(Block* root)
{
    CArray<Block*> leaves;
    for (Block* block = root; block != nullptr; block = block->NextInTree(root)) {
        if (!block->HasChildren())
            leaves.push_back(block);
    }
    return leaves;
}

void checkPartRect(const CSRect& rect)
{
    VEXO_ASSUME(rect.Width() >= 0 && rect.Height() >= 0 && rect.right != INT16_MAX && rect.bottom != INT16_MAX);
}

// Only the top and bottom move, and a part without text stays as it is. At 300 pixels to the inch
// the margin is 30, so text in rows 100 to 400 of a part from 0 to 420 leaves 70 to 420.
void trimToText(CRXYCBlock& part, const CImageObjectList& objects)
{
    const CSRect text = CalcChildsRectInRect(objects, part.Rect(), IOT_LINE_FRAGMENT);
    if (text.IsEmpty())
        return;
    const int margin = textMargin.FloorOf(WorkingResolution());
    part.SetRect({ part.Left(), std::max(text.top - margin, part.Top()), part.Right(),
        std::min(text.bottom + margin, part.Bottom()) });
}

bool meets(const CImageObject& separator, const CRXYCBlock& block)
{
    // The margin applies only along the rule. Across it, a thin rule would be narrower than the
    // margin itself.
    const int margin = separatorMargin.FloorOf(WorkingResolution());
    return separator.HasAny(IOT_HOR_SEPARATOR) ? block.Overlaps(separator, -margin, 0)
                                               : block.Overlaps(separator, 0, -margin);
}

bool hasLargeNonText(const CRXYCBlock& block)
{
    return std::ranges::any_of(block.Objects, [&](const CImageObject& object) {
        return object.HasAny(IOT_PICTURE | IOT_INVERTED) && object.Rect().MaxDimension() > 3 * block.LineHeight / 2;
    });
}

bool hasInnerVerticalSeparator(const CRXYCBlock& block)
{
    return std::ranges::any_of(block.Separators, [&](const CImageObject& separator) {
        // A rule within one and a half line heights of the block's sides is taken for its border
        // and does not count.
        return separator.SeparatesAs(IOT_VERT_SEPARATOR)
            && block.OverlapsHorizontally(separator.Rect(), -(3 * block.LineHeight / 2));
    });
}

struct CBlocksParams {
    int64_t Area = 0;
    int64_t Height = 0;
    // The sum of area times line height; divided by the area it gives a mean in which large blocks
    // weigh more.
    int64_t LineHeightByArea = 0;

    // Some of the blocks must stand side by side to be this tall together.
    bool AreSideBySide(const CRXYCBlock& root) const { return Height > 3 * root.Height() / 2; }
    // The mean weighted by height: blocks of 200 x 300 and 100 x 100 give 70000 / 400 = 175. The
    // height must not be zero, which holds once AreSideBySide has passed.
    int MeanWidth() const { return static_cast<int>(Area / Height); }
};

CBlocksParams calculateBlocksParams(const CArray<const CRXYCBlock*>& blocks)
{
    return { TotalArea(blocks), SumOf(blocks, HeightOf),
        SumOf(blocks, [](const CRXYCBlock* block) { return AreaOf(block) * block->LineHeight; }) };
}

} // namespace

CRXYCBlock::CRXYCBlock(const CSRect& rect)
    : CRectangularArea(rect)
    , InitialRect(rect)
    , RightLimit(rect.right)
{
}

// The skew is not copied, so SplitFrame sets it itself. The measures, the cut and both lists also
// start afresh.
CRXYCBlock::CRXYCBlock(const CRXYCBlock& other)
    : CTree(other)
    , CRectangularArea(other)
    , IsInverted(other.IsInverted)
    , InitialRect(other.InitialRect)
    , RightLimit(other.RightLimit)
{
}

const CRXYCBlock* CRXYCBlock::Root() const
{
    return Parent() == nullptr ? this : Parent()->Root();
}

CArray<CRXYCBlock*> CRXYCBlock::Leaves()
{
    return leavesOf(this);
}

CArray<const CRXYCBlock*> CRXYCBlock::Leaves() const
{
    return leavesOf(this);
}

void CRXYCBlock::SortTree()
{
    for (CRXYCBlock* block = this; block != nullptr; block = block->NextInTree(this)) {
        ResortList(block->Objects);
        ResortList(block->Separators);
    }
}

bool CRXYCBlock::CanAssociate(const CSRect& objectRect, const CRXYCAssociationParams& params) const
{
    VEXO_ASSUME(Right() <= RightLimit);
    const int64_t insideArea = IntersectionArea(objectRect, Rect().WithSide(SD_Right, RightLimit));
    // An object of area 2000 with 1500 inside has an outside share of 1/4. An object without area
    // has nothing inside, so the first test also keeps the division from a zero divisor.
    return insideArea > 0 && rational(objectRect.Area() - insideArea, objectRect.Area()) <= params.MaxOutsideShare;
}

// The measures stay zero here; reassociateObjects fills them once the part has its objects.
std::unique_ptr<CRXYCBlock> CRXYCBlock::createPart(const CSRect& rect, int rightLimit) const
{
    auto part = std::make_unique<CRXYCBlock>(rect);
    part->RightLimit = rightLimit;
    part->IsInverted = IsInverted;
    part->Skew = Skew;
    return part;
}

bool CRXYCBlock::Split(const CRXYCAssociationParams& params)
{
    const TAxis axis = Cut.Axis();
    // A vertical cut at 300 in a block from 0 to 600 with limit 650 gives the first part the limit
    // 300, so it cannot claim objects across the cut, and the second keeps 650. After a horizontal
    // cut both keep 650.
    auto first = createPart(Rect(), axis == AX_Horizontal ? Cut.Position : RightLimit);
    auto second = createPart(Rect(), RightLimit);
    // Both parts were constructed with the whole rectangle, which stays their InitialRect, and
    // shrink to their sides only now.
    first->SetRect(Rect().WithSide(EndSide(axis), Cut.Position));
    second->SetRect(Rect().WithSide(StartSide(axis), Cut.Position));
    for (CRXYCBlock* part : { first.get(), second.get() }) {
        checkPartRect(part->Rect());
        // The trimming reads the text from this block's list, so it must come before the objects
        // move. What lies mostly in the trimmed rows may then fit neither part.
        trimToText(*part, Objects);
    }
    reassociateObjects(*first, *second, params, false);
    reassociateSeparators(*first, *second, false);
    return addBlocks(std::move(first), std::move(second));
}

bool CRXYCBlock::SplitFrame(const CSRect& frame, const CRXYCAssociationParams& params)
{
    checkPartRect(frame);
    checkPartRect(Rect());
    auto framed = createPart(frame, frame.right);
    // The rest keeps the whole rectangle, frame included. Objects in the frame therefore fit both
    // parts, and preferring the first settles it.
    auto rest = std::make_unique<CRXYCBlock>(*this);
    rest->Skew = Skew;
    reassociateObjects(*framed, *rest, params, true);
    reassociateSeparators(*framed, *rest, true);
    return addBlocks(std::move(framed), std::move(rest));
}

void CRXYCBlock::reassociateObjects(
    CRXYCBlock& first, CRXYCBlock& second, const CRXYCAssociationParams& params, bool preferFirst)
{
    for (CImageObject* object : Objects.Nodes()) {
        const bool fitsFirst = first.CanAssociate(object->Rect(), params);
        const bool fitsSecond = second.CanAssociate(object->Rect(), params);
        // An object that fits both parts goes to the first only if that one is preferred.
        // Otherwise it stays in this block, as does one that fits neither.
        if (fitsFirst && (preferFirst || !fitsSecond))
            first.Objects.AddLast(object->Detach());
        else if (fitsSecond && !fitsFirst)
            second.Objects.AddLast(object->Detach());
    }
    for (CRXYCBlock* part : { &first, &second }) {
        part->UpdateMeasures(LineHeight, Interline, SpaceWidth);
        // A horizontal cut leaves the lines whole, so a part with few words may not fall below the
        // space width measured on all of them.
        if (Cut.Direction == SPLIT_Horizontal)
            part->SpaceWidth = std::max(part->SpaceWidth, SpaceWidth);
    }
}

// Dotted separators are black ones too: the parts need their leaders to build lines and to judge the skew.
void CRXYCBlock::reassociateSeparators(CRXYCBlock& first, CRXYCBlock& second, bool wholeToFirst)
{
    // The root, and a block that still holds objects, keep their separators and give out copies.
    // This reads what reassociateObjects left, so it must run after it.
    const bool keepsSeparators = Parent() == nullptr || !Objects.IsEmpty();
    for (CImageObject* separator : Separators.Nodes()) {
        if (!separator->HasAny(IOT_BLACK_SEPARATOR))
            continue;
        const bool meetsFirst = meets(*separator, first);
        // A rule wholly inside the frame belongs to the frame alone and is not offered to the
        // rest.
        const bool isTakenWhole = meetsFirst && wholeToFirst && separator->IsInsideRect(first.Rect());
        const bool meetsSecond = !isTakenWhole && meets(*separator, second);
        // A separator that meets both parts must be copied, since a node can be detached for only
        // one of them.
        const bool isCopied = keepsSeparators || (meetsFirst && meetsSecond);
        if (meetsFirst)
            first.Separators.AddLast(isCopied ? separator->MakeCopy() : separator->Detach());
        if (meetsSecond)
            second.Separators.AddLast(isCopied ? separator->MakeCopy() : separator->Detach());
    }
}

bool CRXYCBlock::addBlocks(std::unique_ptr<CRXYCBlock> first, std::unique_ptr<CRXYCBlock> second)
{
    // Splitting a lone part again would only find the same cut.
    first->IsFinal = second->Objects.IsEmpty();
    // Both flags and the result are read before the moves below, which leave the pointers null.
    second->IsFinal = first->Objects.IsEmpty();
    const bool isSplit = !first->Objects.IsEmpty() || !second->Objects.IsEmpty();
    if (!first->Objects.IsEmpty())
        AddChild(std::move(first));
    if (!second->Objects.IsEmpty())
        AddChild(std::move(second));
    return isSplit;
}

bool CRXYCBlock::IsSimpleColumn() const
{
    // Pictures left behind by a split stay with the parent, so its objects are checked too.
    if (Width() < minColumnWidth * LineHeight || hasLargeNonText(*this)
        || (Parent() != nullptr && hasLargeNonText(*Parent())) || hasInnerVerticalSeparator(*this))
        return false;

    const CRXYCBlock& root = *Root();
    auto leaves = root.Leaves();
    const CBlocksParams all = calculateBlocksParams(leaves);
    if (!all.AreSideBySide(root))
        return false;
    // Drops leaves of unusual width. Three columns of 200 x 900 and a headline of 640 x 60 have a
    // mean width of 209; with a line height of 20 the tolerance is 80, so only the headline goes.
    std::erase_if(leaves, [&](const CRXYCBlock* leaf) {
        return std::abs(leaf->Width() - all.MeanWidth()) >= columnWidthTolerance * root.LineHeight;
    });
    const CBlocksParams columns = calculateBlocksParams(leaves);
    // The remaining columns must still stand side by side and cover a quarter of the root. These
    // tests also keep both divisions below from a zero divisor.
    if (!columns.AreSideBySide(root) || columns.Area == 0 || columns.Area < root.Area() / 4)
        return false;
    const int columnsLineHeight = static_cast<int>(columns.LineHeightByArea / columns.Area);
    // With columns 200 wide and a line height of 20, a block passes at widths from 121 to 279 and
    // line heights from 16 to 24. The share of the width matters only in blocks wider than 128
    // line heights.
    return std::abs(Width() - columns.MeanWidth()) < std::max(Width() / 32, columnWidthTolerance * columnsLineHeight)
        && 4 * std::abs(LineHeight - columnsLineHeight) < columnsLineHeight;
}

} // namespace Pgx7
