/*
 * Runs a recursive cascade over the leaves of the page's tree. For each block the splitters are
 * tried in a fixed order, and each proposal goes through `acceptSplitResult`, which attaches the
 * blocks, trims them and either keeps them or takes them all out again. A rejected proposal leaves
 * the block childless, so the next splitter starts from the same state. Done flags keep a search
 * from being repeated on a block that it cannot change further, and a block that resists all
 * splitters is marked unsplittable.
 */
#include "elements/xycut/RxycSplitter.h"

#include "elements/separators/SeparatorsBox.h"
#include "elements/xycut/RxycPage.h"
#include "elements/xycut/splitters/RxycSplitterByExplicitSeparators.h"
#include "elements/xycut/splitters/RxycSplitterByGeometry.h"
#include "elements/xycut/splitters/RxycSplitterByInversion.h"
#include "elements/xycut/splitters/RxycSplitterByObjects.h"
#include "elements/xycut/splitters/RxycSplitterBySeparatorsBoxes.h"
#include "elements/xycut/splitters/RxycSplitterBySeparatorsFrames.h"
#include "elements/xycut/splitters/RxycSplitterByWhiteSeparators.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {
namespace {

using namespace RxycAcceptance;

// A child that repeats its parent is news only as a box that the parent is not.
bool changesNothing(const CRxycBlock& parent)
{
    const CRxycBlock* child = FindRepeatingOnlyChild(parent);
    if (child == nullptr)
        return false;
    const CSeparatorsBox* box = child->GetSeparatorsBox();
    const CSeparatorsBox* outerBox = parent.GetSeparatorsBox();
    // When both are boxes, the child's must lie within the parent's interior, as with a frame
    // drawn inside a frame. Otherwise the same box could be proposed for its own child again and
    // the recursion would not end.
    return box == nullptr || (outerBox != nullptr && !box->IsInsideRect(outerBox->CalculateRectWithoutBorders()));
}

} // namespace

CRxycSplitter::CRxycSplitter(const IExtractedObjects& objects, CRxycPage& page)
    : objects(objects)
    , page(page)
{
}

void CRxycSplitter::Split()
{
    if (page.GetRootBlock().Rect().IsEmpty())
        return;
    // LeavesOf returns a finished list, so the tree may grow under each leaf during the loop.
    for (CRxycBlock* leaf : LeavesOf(page.GetRootBlock()))
        splitBlock(*leaf);
}

void CRxycSplitter::splitBlock(CRxycBlock& block)
{
    PollAnalysisCancellation();
    if (!tryToSplitBlock(block))
        return;
    for (CRxycBlock& child : block.Children())
        splitBlock(child);
}

bool CRxycSplitter::tryToSplitBlock(CRxycBlock& block)
{
    if (block.HasFlag(RBF_Unsplittable))
        return false;
    // The chain stops at the first accepted split. False means either that the splitter found
    // nothing or that its proposal was rejected, and both pass the block on to the next one.
    const bool isSplit = tryToSplitBlockByInversion(block) || tryToSplitBlockByGeometry(block)
        || tryToSplitBlockBySeparatorsBoxes(block, /*crude*/ false) || tryToSplitBlockByExplicitSeparators(block)
        || tryToSplitBlockByWhiteSeparators(block) || tryToSplitBlockByObjects(block)
        || tryToSplitBlockBySeparatorsBoxes(block, /*crude*/ true) || tryToSplitBlockBySeparatorsFrames(block);
    if (!isSplit)
        block.SetFlag(RBF_Unsplittable);
    return isSplit;
}

bool CRxycSplitter::tryToSplitBlockByInversion(CRxycBlock& block)
{
    CRxycSplitResult result;
    if (block.HasFlag(RBF_InversionDone) || !CRxycSplitterByInversion(objects, block).Split(result))
        return false;
    // The marks must be set before acceptance, which moves the blocks out of the result and leaves
    // null pointers there.
    result.MarkRepeatsOf(block, RBF_InversionDone);
    return acceptSplitResult(block, result);
}

bool CRxycSplitter::tryToSplitBlockByGeometry(CRxycBlock& block)
{
    CRxycSplitResult result;
    return CRxycSplitterByGeometry(block).Split(result) && acceptSplitResult(block, result);
}

bool CRxycSplitter::tryToSplitBlockBySeparatorsBoxes(CRxycBlock& block, bool crude)
{
    CRxycSplitterBySeparatorsBoxes splitter(block);
    splitter.SetCrudeMode(crude);
    CRxycSplitResult result;
    // One flag rules out both the normal and the crude search.
    if (block.HasFlag(RBF_SeparatorsBoxesDone) || !splitter.Split(result))
        return false;
    result.RegisterSeparatorsBoxes(page);
    return acceptSplitResult(block, result);
}

bool CRxycSplitter::tryToSplitBlockByExplicitSeparators(CRxycBlock& block)
{
    CRxycSplitResult result;
    return CRxycSplitterByExplicitSeparators(objects, block).Split(result) && acceptSplitResult(block, result);
}

bool CRxycSplitter::tryToSplitBlockByWhiteSeparators(CRxycBlock& block)
{
    CRxycSplitResult result;
    return CRxycSplitterByWhiteSeparators(objects, block).Split(result) && acceptSplitResult(block, result);
}

bool CRxycSplitter::tryToSplitBlockByObjects(CRxycBlock& block)
{
    CRxycSplitterByObjects splitter(objects, block, /*admitHorizontalText*/ true, /*admitVerticalText*/ false);
    splitter.SetCrudeFilteringMode(page.GetExtractionParams().IsCjk());
    CRxycSplitResult result;
    return splitter.Split(result) && acceptSplitResult(block, result);
}

bool CRxycSplitter::tryToSplitBlockBySeparatorsFrames(CRxycBlock& block)
{
    CRxycSplitResult result;
    if (block.HasFlag(RBF_SeparatorsFramesDone) || !CRxycSplitterBySeparatorsFrames(objects, block).Split(result))
        return false;
    result.MarkRepeatsOf(block, RBF_SeparatorsFramesDone);
    return acceptSplitResult(block, result);
}

bool CRxycSplitter::acceptSplitResult(CRxycBlock& block, CRxycSplitResult& result)
{
    for (auto& proposed : result.Blocks) {
        CRxycBlock& child = AttachChild(block, std::move(proposed));
        // The rectangle is trimmed after attaching, when the child also has the parent's exclude
        // rectangles and its exact region takes them into account.
        child.SetRect(child.GetExactRegion()->Rect() & child.CalculateObjectsRect(false, objects.RasterComponents()));
        if (IsVoid(child))
            child.Delete();
    }
    // A single child is enough for a split if it is smaller than the block. Rejected children are
    // deleted here, while the result still holds the cuts they borrow.
    if (!block.HasChildren() || DoChildrenOverlap(block) || changesNothing(block)) {
        block.DeleteChildren();
        return false;
    }

    // Only the cuts of accepted splits reach the page, which keeps them for the blocks that point
    // to them.
    page.AddSplitPoints(result.SplitPoints);
    for (CRxycBlock& child : block.Children()) {
        VEXO_ASSUME(child.IsInsideRect(block.Rect()));
        child.CalculateProperties();
        InheritFlags(child);
    }
    return true;
}

} // namespace Paginax
