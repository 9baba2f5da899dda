/*
 * Gives the blocks under the root their regions, so that text, pictures and other content share
 * the page without crowding each other. Paragraphs and pictures get a work record each, while
 * tables and the like start from their plain rectangle. Paragraphs are shaped first and swallow
 * what they largely cover; pictures then fit around the regions that text and tables already have.
 * A last pass connects the regions, then merges or removes blocks that still overlap. Removed
 * blocks move to a holder and stay alive, since work records may still point at them.
 */
#include "models/pgx7/builders/assembly/BlockRegionFormer.h"

#include "models/pgx7/builders/assembly/BlockInfo.h"
#include "models/pgx7/builders/assembly/NodeTools.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Pgx7 {
namespace {

// A text swallows what it covers to more than this share, and merges with a text that it covers to more than that.
constexpr rational swallowedShare{ 7, 10 };
constexpr rational mergedTextShare{ 1, 2 };
// Shares of an inch: the smallest picture, and the tallest notch that a merge fills.
constexpr rational minPictureSize{ 1, 10 };
constexpr rational mergedNotch{ 1, 10 };

// Makes every step share a column with the next, by widening or bridging its last row.
void validateRegion(CRegion& region)
{
    CArray<CRect>& steps = region.Steps;
    // The bridge spans the lower step's columns too, so the walk may pass over it once inserted.
    // With the upper step at columns 0-10, rows 0-5, and the lower at columns 20-30, the upper
    // keeps rows 0-4 and the bridge takes the row 4-5 at columns 0-30.
    for (int i = 0; i + 1 < SizeOf(steps); ++i) {
        CRect& upper = steps[i];
        const CRect& lower = steps[i + 1];
        VEXO_ASSUME(upper.bottom == lower.top);
        if (upper.HorzInterval().Intersects(lower.HorzInterval()))
            continue;
        const CRect bridge =
            CRect::FromIntervals(upper.HorzInterval() | lower.HorzInterval(), { upper.bottom - 1, upper.bottom });
        // A step one row high would be empty without its last row, so it is widened itself.
        if (upper.Height() <= 1) {
            upper.SetInterval(AX_Horizontal, bridge.HorzInterval());
        } else {
            --upper.bottom;
            steps.insert(steps.begin() + ++i, bridge);
        }
    }
    region.Simplify();
}

CRegion filledUnion(const CRegion& first, const CRegion& second)
{
    CRegion both;
    both.UnionRegion(first, second);
    both.FillSpaces();
    return both;
}

int64_t commonArea(const CDocumentObject& first, const CDocumentObject& second)
{
    CRegion common;
    common.IntersectRegion(first.Region, second.Region);
    return common.Area();
}

// They overlap along most of a side, and their union has next to nothing to fill in.
bool areOnePicture(const CDocumentObject& first, const CDocumentObject& second)
{
    // The distance is negative where the two overlap. For lengths 90 and 120 the overlap must
    // exceed 60, and one axis is enough.
    const auto overlapAlong = [&](TAxis axis) {
        return -Distance(first, second, axis) > 2 * std::min(first.Rect().Length(axis), second.Rect().Length(axis)) / 3;
    };
    if (first.Kind != DOT_Picture || second.Kind != DOT_Picture || std::ranges::none_of(AllAxes, overlapAlong))
        return false;
    const int64_t common = commonArea(first, second);
    const int64_t area = first.Region.Area() + second.Region.Area() - common;
    // Areas of 1000 and 600 with 100 in common pass the first test, as 100 is at least 60. Their
    // union is 1500, and filling its gaps may bring it to 1515 at most.
    return common >= std::min(first.Region.Area(), second.Region.Area()) / 10
        && filledUnion(first.Region, second.Region).Area() <= area + area / 100;
}

// The share is of the other's region, not of its rectangle, and must be exceeded, so a block with
// an empty region is not covered.
bool textCovers(const CDocumentObject& text, const CDocumentObject& other, rational share)
{
    return text.IsText() && commonArea(text, other) > share.FloorOf(other.Region.Area());
}

// The other block itself stays in the tree, and the caller has to remove it afterwards.
void mergeBlocks(CDocumentObject& block, CDocumentObject& other)
{
    if (other.Top() < block.Top())
        MoveBefore(block, other);
    block.Children().Append(other.Children());
    SortChilds(&block);
    GrowRect(block, other);
    block.Region = filledUnion(block.Region, other.Region);
    block.Region.MedianConcaveFilter(mergedNotch.FloorOf(WorkingResolution()));
    // The union may leave neighbouring steps without a common column, so they are connected again
    // here.
    validateRegion(block.Region);
}

} // namespace

CBlockRegionFormer::CBlockRegionFormer(
    CDocumentObject* root, CImageObjectList& badObjects, const CImageObjectList& invertedZones)
    : root(root)
    , badObjects(badObjects)
    , invertedZones(invertedZones)
    , removedHolder(DOT_Other)
    , badObjectsHolder(DOT_Other)
{
    VEXO_ASSUME(root != nullptr);
    // This reorders the caller's own list.
    SortList(badObjects);
}

// Defined here because destroying the records through unique_ptr needs the complete CBlockInfo.
CBlockRegionFormer::~CBlockRegionFormer() = default;

void CBlockRegionFormer::FormRegions()
{
    initBlocksInfo();
    formTextBlockRegions();
    formPictureBlockRegions();
    postProcess();
}

void CBlockRegionFormer::initBlocksInfo()
{
    for (CDocumentObject& block : root->Children()) {
        VEXO_ASSUME(block.Kind != DOT_Container);
        if (block.Kind == DOT_Paragraph || block.Kind == DOT_Picture) {
            addBlockInfo(block);
        } else if (block.Kind != DOT_Other) {
            // Pictures later read this region as an obstacle, and the inverted case below starts
            // from it.
            block.Region = CRect(block.Rect());
            if (block.HasAny(IOT_INVERTED))
                formInvertedParagraph(block);
        }
    }
}

void CBlockRegionFormer::addBlockInfo(CDocumentObject& block)
{
    blockInfos.push_back(std::make_unique<CBlockInfo>(block));
}

void CBlockRegionFormer::addBadObjectsIntersections(CBlockInfo& info)
{
    for (const CImageObject& object : DownTo(badObjects, info.Block.Bottom())) {
        if (!object.Overlaps(info.Block))
            continue;
        // Paragraphs that overlap the same object share one node, made when first needed.
        CDocumentObject*& node = badObjectNodes[&object];
        if (node == nullptr)
            node = badObjectsHolder.AddChild(MakeNodeWithLeaves(object));
        info.IntersectingObjects.push_back(node);
    }
}

void CBlockRegionFormer::addDocTreeIntersections(CBlockInfo& info) const
{
    for (CDocumentObject& other : root->Children()) {
        if (&other != &info.Block && other.Overlaps(info.Block))
            info.IntersectingObjects.push_back(&other);
    }
}

void CBlockRegionFormer::formTextBlockRegions()
{
    for (const auto& info : blockInfos) {
        Paginax::PollAnalysisCancellation();
        // One that has been swallowed must not swallow its remover in turn.
        if (info->Block.Kind != DOT_Paragraph || info->Block.Parent() != root)
            continue;
        addBadObjectsIntersections(*info);
        addDocTreeIntersections(*info);
        // A swallowed object is no longer an obstacle, so the region may grow and cover more. Each
        // repeat has shortened the list, so the loop ends.
        do
            info->FormTextRegion();
        while (correctTextBlockIntersectionsList(*info));
        if (info->Block.HasAny(IOT_INVERTED))
            formInvertedParagraph(info->Block);
    }
}

// Removes what the paragraph swallows; whether there was any.
bool CBlockRegionFormer::correctTextBlockIntersectionsList(CBlockInfo& info)
{
    // An object of area 1000 goes when the smoothed region holds at least 701 of it.
    const CNodes swallowed = Paginax::ExtractIf(info.IntersectingObjects, [&](const CDocumentObject* object) {
        return !object->HasAny(IOT_BIG_NONRECT_OBJECT_CHILD)
            && info.SmoothedRegion.IntersectionArea(object->Rect()) > swallowedShare.FloorOf(object->Area());
    });
    for (CDocumentObject* object : swallowed)
        remove(*object);
    return !swallowed.empty();
}

void CBlockRegionFormer::formPictureBlockRegions()
{
    for (const auto& info : blockInfos) {
        CDocumentObject& picture = info->Block;
        if (picture.Kind != DOT_Picture || picture.Parent() != root)
            continue;
        addDocTreeIntersections(*info);
        do
            info->FormPictureRegion();
        while (info->correctPictureBlockInfo());
        picture.Region.FillSpaces();
        // At 300 pixels an inch, a picture less than 30 pixels wide or high is dropped.
        if (picture.Region.IsEmpty()
            || picture.Region.BoundingRect().MinDimension() < minPictureSize.FloorOf(WorkingResolution()))
            remove(picture);
    }
}

// Inverted text takes the shape of the dark ground under it.
void CBlockRegionFormer::formInvertedParagraph(CDocumentObject& node) const
{
    // The old region only selects the zones; the new one is built up from nothing, and stays empty
    // if no zone meets the text.
    const CRegion text = std::exchange(node.Region, CRegion());
    for (const CImageObject& zone : invertedZones) {
        if (zone.Bottom() > node.Top() && text.HasIntersectionWith(CRect(zone.Rect())))
            node.Region |= CRect(zone.Rect());
    }
    node.Region &= CRect(node.Rect());
    node.Region.MedianConcaveFilter(std::min(node.LineHeight, node.Interline));
}

void CBlockRegionFormer::postProcess()
{
    // Splitting must come before validation, which would bridge the separate pieces into one.
    splitNotConnecetedInvertedBlocks();
    for (CDocumentObject& block : root->Children())
        validateRegion(block.Region);
    processIntersectingBlocks();
}

void CBlockRegionFormer::splitNotConnecetedInvertedBlocks()
{
    for (CDocumentObject& block : root->Children()) {
        VEXO_ASSUME(block.Kind != DOT_Container);
        if (block.IsText() && block.HasAny(IOT_INVERTED))
            block.SplitIfNotConnected();
    }
}

void CBlockRegionFormer::processIntersectingBlocks()
{
    for (CDocumentObject& block : root->Children()) {
        Paginax::PollAnalysisCancellation();
        for (CDocumentObject* next = root->FirstChild(); next != nullptr;) {
            // The successor is taken first, as the other block may leave the tree below.
            CDocumentObject& other = *std::exchange(next, next->Next());
            if (&other == &block || !other.Overlaps(block))
                continue;
            // A text that covers 600 of another text's 1000 absorbs it, but a table covered as
            // much stays until the share passes 700.
            if (areOnePicture(block, other) || (other.IsText() && textCovers(block, other, mergedTextShare))) {
                // The merge may move this block, and the walk must not follow it.
                if (next == &block)
                    next = block.Next();
                mergeBlocks(block, other);
                remove(other);
            } else if (textCovers(block, other, swallowedShare)) {
                remove(other);
            }
        }
    }
}

void CBlockRegionFormer::remove(CDocumentObject& node)
{
    removedHolder.AddChild(node.Detach());
}

} // namespace Pgx7
