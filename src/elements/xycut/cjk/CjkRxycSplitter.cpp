/*
 * Splits the page from the root down, running each block of mixed direction through a fixed
 * cascade of splitters until one proposal is accepted, and then descending into the children. Each
 * attempt builds a splitter for the block, collects its proposal and hands it to
 * acceptSplitResult, which either attaches the children or leaves the block whole for the next
 * attempt. The direction and orientation stored in a block steer the recursion, so they must be
 * set before splitBlock sees it: Split does this for the root and the acceptance for each child.
 * Flags on the blocks keep some attempts from being repeated further down.
 */
#include "elements/xycut/cjk/CjkRxycSplitter.h"

#include "elements/xycut/RxycPage.h"
#include "elements/xycut/cjk/CjkRxycSplitterByLines.h"
#include "elements/xycut/cjk/RxycSplitterByTables.h"
#include "elements/xycut/splitters/RxycSplitterByExplicitSeparators.h"
#include "elements/xycut/splitters/RxycSplitterByGeometry.h"
#include "elements/xycut/splitters/RxycSplitterByInversion.h"
#include "elements/xycut/splitters/RxycSplitterByObjects.h"
#include "elements/xycut/splitters/RxycSplitterBySeparatorsBoxes.h"
#include "elements/xycut/splitters/RxycSplitterBySeparatorsFrames.h"

namespace Paginax {
namespace {

// Words are formed in both directions here, and those of the wrong one reach far across a rule. In line heights.
constexpr rational maxTextOverlapRatio{ 2, 3 };
// A crude cut is risked only where neither direction clearly prevails.
constexpr CQuality minCrudeHorizontalProbability{ 204 };
constexpr CQuality maxCrudeHorizontalProbability{ 819 };

// A direction that merely prevails gives an unknown orientation, which later makes the split by
// objects weigh both directions.
TCjkOrientation strictOrientation(TCjkTextDirectionDetectorResult direction)
{
    if (direction == CTDDR_OnlyHorizontal)
        return CJKO_Horizontal;
    return direction == CTDDR_OnlyVertical ? CJKO_Vertical : CJKO_Unknown;
}

// Never gives an unknown orientation: whatever is not vertical or mostly vertical counts as
// horizontal.
TCjkOrientation lenientOrientation(TCjkTextDirectionDetectorResult direction)
{
    return direction == CTDDR_OnlyVertical || direction == CTDDR_MostlyVertical ? CJKO_Vertical : CJKO_Horizontal;
}

} // namespace

// Only references are kept, so all the arguments must outlive the splitter.
CCjkRxycSplitter::CCjkRxycSplitter(const IExtractedObjects& objects, CRxycPage& page,
    const CLineFragments& lineFragments, const CArray<CSRect>& tableRects, const CArray<CSRect>& separatorBoxRects)
    : objects(objects)
    , page(page)
    , lineFragments(lineFragments)
    , tableRects(tableRects)
    , separatorBoxRects(separatorBoxRects)
{
}

void CCjkRxycSplitter::Split()
{
    CRxycBlock& root = page.GetRootBlock();
    if (root.Rect().IsEmpty())
        return;
    // splitBlock reads the stored direction before it detects anything itself, so the root needs
    // one first.
    detectBlockCjkOrientation(root, /*strict*/ true);
    for (CRxycBlock* leaf : RxycAcceptance::LeavesOf(root))
        splitBlock(*leaf);
}

void CCjkRxycSplitter::splitBlock(CRxycBlock& block)
{
    // A block that stays whole is detected again in the lenient mode, which replaces the unknown
    // orientation that the strict one may have left.
    if (!IsMixedDirection(block.GetCjkTextDirection()) || !tryToSplitBlock(block))
        return detectBlockCjkOrientation(block, /*strict*/ false);
    for (CRxycBlock& child : block.Children())
        splitBlock(child);
}

CCjkTextDirectionDetector CCjkRxycSplitter::createDetector(const CRxycBlock& block) const
{
    return { block.GetExactRegion(), &lineFragments, tableRects };
}

// Stores both the raw direction, by which splitBlock decides whether to go on, and the orientation
// derived from it. A mostly vertical block becomes unknown when strict and vertical otherwise.
void CCjkRxycSplitter::detectBlockCjkOrientation(CRxycBlock& block, bool strict) const
{
    const TCjkTextDirectionDetectorResult direction = createDetector(block).Detect();
    block.SetCjkTextDirection(direction);
    block.SetCjkOrientation(strict ? strictOrientation(direction) : lenientOrientation(direction));
}

// The first accepted attempt ends the cascade. A refused one leaves no children, so the order
// decides which kind of cut wins where several would do.
bool CCjkRxycSplitter::tryToSplitBlock(CRxycBlock& block)
{
    if (block.HasFlag(RBF_Unsplittable))
        return false;
    // Boxes are tried twice: a refused attempt has still made the page look inside the boxes that it met.
    const bool isSplit = tryToSplitBlockByInversion(block) || tryToSplitBlockByGeometry(block)
        || tryToSplitBlockByLines(block) || tryToSplitBlockByBlackSeparators(block)
        || tryToSplitBlockBySeparatorsBoxes(block, /*crude*/ false)
        || tryToSplitBlockBySeparatorsBoxes(block, /*crude*/ false)
        || tryToSplitBlockBySeparatorsBoxes(block, /*crude*/ true)
        || tryToSplitBlockBySeparatorsFrames(block, /*gradientOnly*/ false) || tryToSplitBlockByTables(block)
        || tryToSplitBlockBySeparatorsFrames(block, /*gradientOnly*/ true) || tryAdditionalSplittingByLines(block)
        || tryToSplitBlockByObjects(block, /*crude*/ false) || tryToSplitBlockByObjects(block, /*crude*/ true);
    if (!isSplit)
        block.SetFlag(RBF_Unsplittable);
    return isSplit;
}

bool CCjkRxycSplitter::tryToSplitBlockByInversion(CRxycBlock& block)
{
    CRxycSplitResult result;
    if (block.HasFlag(RBF_InversionDone) || !CRxycSplitterByInversion(objects, block).Split(result))
        return false;
    // The marks must be set before the acceptance, which moves the blocks out of the result.
    result.MarkRepeatsOf(block, RBF_InversionDone);
    return acceptSplitResult(block, result);
}

bool CCjkRxycSplitter::tryToSplitBlockByGeometry(CRxycBlock& block)
{
    CRxycSplitResult result;
    return CRxycSplitterByGeometry(block).Split(result) && acceptSplitResult(block, result);
}

bool CCjkRxycSplitter::tryToSplitBlockByLines(CRxycBlock& block)
{
    CRxycSplitResult result;
    return CCjkRxycSplitterByLines(objects, block, lineFragments, tableRects).SplitGentle(result)
        && acceptSplitResult(block, result);
}

bool CCjkRxycSplitter::tryToSplitBlockByBlackSeparators(CRxycBlock& block)
{
    CRxycSplitterByExplicitSeparators splitter(objects, block);
    splitter.SetMaxTextOverlapRatio(maxTextOverlapRatio);
    auto splitPoints = splitter.GenerateSplitHypothesis();
    CRxycSplitResult result;
    return !splitPoints.empty() && splitter.CreateSplitResult(tableRects, std::move(splitPoints), result)
        && acceptSplitResult(block, result);
}

bool CCjkRxycSplitter::tryToSplitBlockBySeparatorsBoxes(CRxycBlock& block, bool crude)
{
    CRxycSplitterBySeparatorsBoxes splitter(block);
    splitter.SetCrudeMode(crude);
    splitter.ProhibitHolesInBlocks(true);
    CRxycSplitResult result;
    if (block.HasFlag(RBF_SeparatorsBoxesDone) || !splitter.Split(result))
        return false;
    // The boxes are registered before the acceptance and stay so after a refusal, which is what
    // gives the second attempt something new to work with.
    result.RegisterSeparatorsBoxes(page);
    return acceptSplitResult(block, result);
}

// Runs in two passes, first with black and dotted separators and later with gradient ones alone;
// white ones take part in neither. Both passes share one flag, so a block that carries it skips
// both.
bool CCjkRxycSplitter::tryToSplitBlockBySeparatorsFrames(CRxycBlock& block, bool gradientOnly)
{
    CRxycSplitterBySeparatorsFrames splitter(objects, block);
    splitter.ProhibitWhiteSeparators(true);
    splitter.ProhibitBlackSeparators(gradientOnly);
    splitter.ProhibitDottedSeparators(gradientOnly);
    splitter.ProhibitGradientSeparators(!gradientOnly);
    CRxycSplitResult result;
    if (block.HasFlag(RBF_SeparatorsFramesDone) || !splitter.Split(result))
        return false;
    result.MarkRepeatsOf(block, RBF_SeparatorsFramesDone);
    return acceptSplitResult(block, result);
}

bool CCjkRxycSplitter::tryToSplitBlockByTables(CRxycBlock& block)
{
    CRxycSplitResult result;
    if (block.HasFlag(RBF_TablesDone) || !CRxycSplitterByTables(block, tableRects, lineFragments).Split(result))
        return false;
    // Every child is marked, not just one that repeats the block, so this split is not tried on
    // them again.
    for (const auto& child : result.Blocks)
        child->SetFlag(RBF_TablesDone);
    // The check for cut tables is waived because this splitter works from the table rectangles
    // themselves.
    return acceptSplitResult(block, result, /*ignoreTables*/ true);
}

// The rough counterpart of tryToSplitBlockByLines, left for blocks that separators, frames and
// tables could not divide.
bool CCjkRxycSplitter::tryAdditionalSplittingByLines(CRxycBlock& block)
{
    CRxycSplitResult result;
    return CCjkRxycSplitterByLines(objects, block, lineFragments, tableRects).SplitRough(result)
        && acceptSplitResult(block, result);
}

bool CCjkRxycSplitter::tryToSplitBlockByObjects(CRxycBlock& block, bool crude)
{
    if (block.GetCjkOrientation() == CJKO_Unknown)
        return tryToSplitBlockByBothObjects(block, crude);
    // With a known orientation there is no crude attempt, so the splitter is always given false
    // here.
    return !crude && tryToSplitBlockByObjectsSimple(block, block.GetCjkOrientation() == CJKO_Horizontal, crude);
}

bool CCjkRxycSplitter::tryToSplitBlockByObjectsSimple(CRxycBlock& block, bool horizontalText, bool crude)
{
    CRxycSplitterByObjects splitter(objects, block, horizontalText, !horizontalText);
    splitter.SetCrudeMode(crude);
    CRxycSplitResult result;
    return splitter.Split(result) && acceptSplitResult(block, result);
}

// Splits the block as text of the direction in which it falls into columns better.
bool CCjkRxycSplitter::tryToSplitBlockByBothObjects(CRxycBlock& block, bool crude)
{
    if (crude) {
        const CQuality probability = createDetector(block).GetProbabilityToBeHorizontal();
        // Both bounds are still allowed: 204 and 819 pass, while 203 and 820 are refused.
        if (probability < minCrudeHorizontalProbability || probability > maxCrudeHorizontalProbability)
            return false;
    }
    // These two calls only rate the cuts and change nothing; the better direction is then split
    // anew by tryToSplitBlockByObjectsSimple, which may use cuts of either kind.
    const CQuality asHorizontal = getVertSplitResultByObjects(block, /*horizontalText*/ true, crude);
    const CQuality asVertical = getVertSplitResultByObjects(block, /*horizontalText*/ false, crude);
    if (asHorizontal == WorstQuality && asVertical == WorstQuality)
        return false;
    // The comparison is strict, so a tie goes to vertical text.
    return tryToSplitBlockByObjectsSimple(block, asHorizontal > asVertical, crude);
}

// The quality of the best cuts across the lines of a direction.
CQuality CCjkRxycSplitter::getVertSplitResultByObjects(const CRxycBlock& block, bool horizontalText, bool crude) const
{
    CRxycSplitterByObjects splitter(objects, block, horizontalText, !horizontalText);
    splitter.SetCrudeMode(crude);
    // Horizontal text is rated by its vertical cuts alone and vertical text by its horizontal
    // ones, which is why horizontalText also serves as the cut direction in the rating below.
    splitter.ProhibitHorzSplit(horizontalText);
    splitter.ProhibitVertSplit(!horizontalText);
    const auto splitPoints = splitter.GenerateSplitHypothesis();
    // A direction without cuts gets the worst quality, so it loses to one with a better rating.
    return splitPoints.empty() ? WorstQuality
                               : RxycTools::CalculateSplitResultQuality(block, horizontalText, splitPoints);
}

} // namespace Paginax
