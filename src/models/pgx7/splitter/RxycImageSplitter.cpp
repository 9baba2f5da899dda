/*
 * Turns the objects of an area into a tree of blocks by cutting leaves until none can be cut
 * further. The constructor copies the objects and separators into the root; Split() then makes
 * repeated passes, in which a leaf is profiled, tightened around its text, and either cut or
 * marked final. The profiles and the adapted parameters are shared state, overwritten for each
 * block, so they hold only while that block is being handled. Splitting glued lines and correcting
 * skew come between two rounds of passes, because a turned leaf has to be cut anew. GetBlockTree()
 * comes last, as it moves the root out.
 */
#include "models/pgx7/splitter/RxycImageSplitter.h"

#include "models/pgx7/objects/ImageObjectLists.h"
#include "models/pgx7/objects/ImageSourceObjects.h"
#include "models/pgx7/objects/QXGlobal.h"
#include "models/pgx7/splitter/MultilineExpert.h"
#include "models/pgx7/splitter/SeparatorCuts.h"
#include "models/pgx7/splitter/TextSkewExpert.h"
#include "models/pgx7/splitter/WhiteSeparatorExtractor.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Pgx7 {
namespace {

// A lower block has no room for a gutter. In line heights.
constexpr int minHeightForGutters = 4;

bool hasIntersection(const CImageObject& object, const Image::IRegion* region)
{
    // An object with children is judged by them alone: if just its outer rectangle meets the
    // region, it is left out.
    if (!object.HasChildren())
        return object.HasIntersection(region);
    return std::ranges::any_of(
        object.Children, [&](const CImageObject& child) { return hasIntersection(child, region); });
}

// For every position on the axis, the summed cross lengths of the objects that cover it. Both end cells are zero.
CHistogram profileOf(const CImageObjectList& objects, CImageObjectType mask, const CSRect& bounds, TAxis axis)
{
    // The extra cells give an object that ends at the very end of the bounds a place for its
    // subtraction.
    CHistogram profile(bounds.Start(axis) - 1, bounds.End(axis) + 1);
    for (const CImageObject& object : objects) {
        if (mask != IOT_ANY && !object.HasAny(mask))
            continue;
        // Only the ends are marked, and the running sum fills in the rest: an object from 10 to 13
        // with weight 20 adds 20 at 10 and takes it off at 13, so cells 10, 11 and 12 get 20.
        // Overlapping objects add up.
        const int weight = object.Rect().Length(CrossAxis(axis));
        profile.ClampedCell(object.Rect().Start(axis)) += weight;
        profile.ClampedCell(object.Rect().End(axis)) -= weight;
    }
    profile.Integrate(bounds.Start(axis), bounds.End(axis));
    return profile;
}

// Reversed when the profile has nothing there.
CInterval occupiedPart(const CHistogram& profile, CInterval interval)
{
    // With text in cells 12 to 30, an interval of 5 to 40 shrinks to 12 to 31.
    return { profile.Scan(interval.start, profile.Highest(), 0),
        profile.ReverseScan(profile.Lowest(), interval.end, 0) + 1 };
}

void doSplitMultiLine(CRXYCBlock& leaf, const CMultilineExpert& expert)
{
    if (leaf.LineHeight == 0)
        return;
    bool isAnySplit = false;
    for (CImageObject* object : leaf.Objects.Nodes()) {
        // At line height 40 and interline 8, objects from 62 pixels up are tried as several glued
        // lines.
        if (2 * object->Height() >= 3 * leaf.LineHeight + leaf.Interline / 2)
            isAnySplit |= expert.SplitIfMultiline(object, &leaf.Separators);
    }
    if (isAnySplit)
        ResortList(leaf.Objects);
}

} // namespace

CRXYCImageSplitter::CRXYCImageSplitter(const CImageSourceObjects* objects, CImageObjectList& whiteSeparators,
    CRXYCParams& params, const CSRect& rect, const Image::IRegion* region)
    : params(params)
    , rect(rect)
    , sourceObjects(objects)
{
    initiateBlockTree(region, whiteSeparators);
}

void CRXYCImageSplitter::Split()
{
    // Has to come first, while the root still holds its objects itself; the passes then work on
    // the two children.
    if (hasInverted)
        splitInverted();
    while (splitImage()) { }
    splitMultiLine();
    if (params.CorrectSkew)
        correctSkew();
    // Leaves reopened by correctSkew() are cut again here; the others are still final and are
    // merely tightened.
    while (splitImage()) { }
    if (params.ExtractWhiteSeparators && root->HasChildren()) {
        for (CRXYCBlock* leaf : root->Leaves())
            extractWhiteSeparators(*leaf);
    }
}

std::unique_ptr<CRXYCBlock> CRXYCImageSplitter::GetBlockTree()
{
    VEXO_ASSUME(root != nullptr);
    return std::move(root);
}

void CRXYCImageSplitter::initiateBlockTree(const Image::IRegion* region, CImageObjectList& whiteSeparators)
{
    VEXO_ASSUME(sourceObjects != nullptr);
    root = std::make_unique<CRXYCBlock>(rect);
    for (const CImageObject& separator : sourceObjects->Separators) {
        if (separator.HasAny(IOT_BLACK_SEPARATOR | IOT_COLOR_GRADIENT_SEPARATOR) && hasIntersection(separator, region))
            root->Separators.AddLast(separator.MakeCopy());
    }
    for (const CImageObject& object : sourceObjects->Objects) {
        // The flag gathers over all copied objects, so a single inverted one is enough for Split()
        // to part the root.
        if (hasIntersection(object, region))
            hasInverted |= root->Objects.AddLast(object.MakeCopy())->HasAny(IOT_INVERTED);
    }
    root->UpdateMeasures();

    // Without this option the caller's list is left as it was. With it, the list keeps its
    // separators, since the root gets copies.
    if (params.ExtractWhiteSeparators) {
        whiteSeparators.DeleteAll();
        CWhiteSeparatorExtractor(root.get(), false).Extract(whiteSeparators);
        copyWhiteSeparatosFromImageSource(rect, whiteSeparators);
        SelectCopy(whiteSeparators, root->Separators, IOT_WHITE_SEPARATOR);
        root->UpdateSpaceWidthOnWhiteSeparators();
    }
}

void CRXYCImageSplitter::copyWhiteSeparatosFromImageSource(const CSRect& area, CImageObjectList& list) const
{
    for (const CImageObject& separator : sourceObjects->WhiteSeparators) {
        if (separator.HasIntersection(area))
            list.AddLast(separator.MakeCopy());
    }
    ResortList(list);
}

void CRXYCImageSplitter::splitInverted()
{
    CRXYCBlock* normal = root->AddChild(CRXYCBlock::CreateEmpty());
    CRXYCBlock* inverted = root->AddChild(CRXYCBlock::CreateEmpty());
    inverted->IsInverted = true;
    // The inverted objects must leave first, because the append below hands all the rest to the
    // normal block.
    SelectMove(root->Objects, inverted->Objects, IOT_INVERTED);
    normal->Objects.Append(root->Objects);

    for (CRXYCBlock* child : { normal, inverted }) {
        child->Skew = root->Skew;
        child->SetRect(child->Objects.ChildsRect());
        child->RightLimit = child->Right();
        // A separator that overlaps both children is copied into each.
        for (const CImageObject& separator : root->Separators) {
            if (child->Overlaps(separator))
                child->Separators.AddLast(separator.MakeCopy());
        }
        child->UpdateMeasures();
    }
}

// One pass over the leaves; whether any block was split.
bool CRXYCImageSplitter::splitImage()
{
    // The root is a leaf only until its first cut; its new children are then handled in the same
    // pass.
    bool isAnySplit = !root->HasChildren() && split(*root);
    if (root->HasChildren()) {
        for (CRXYCBlock* leaf : root->Leaves())
            isAnySplit |= split(*leaf);
    }
    return isAnySplit;
}

bool CRXYCImageSplitter::split(CRXYCBlock& block)
{
    Paginax::PollAnalysisCancellation();
    // Profiling and tightening also run for final blocks, so a leaf whose objects changed after
    // its last cut still gets a fitting rectangle.
    calculateBlockProfile(block);
    adjustBlock(block);
    if (block.IsFinal || block.HasNoText)
        return false;
    adaptParamsForBlockSplit(block);
    block.IsFinal = !splitBlock(block);
    return !block.IsFinal;
}

void CRXYCImageSplitter::calculateBlockProfile(const CRXYCBlock& block)
{
    // Objects may stick out of the block's rectangle, so the bounds take in both.
    const CSRect bounds = block.Rect() | block.Objects.ChildsRect();
    rowProfile = profileOf(block.Objects, IOT_LINE_FRAGMENT, bounds, AX_Vertical);
    textColumnProfile = profileOf(block.Objects, IOT_LINE_FRAGMENT, bounds, AX_Horizontal);
    objectColumnProfile = profileOf(block.Objects, IOT_ANY, bounds, AX_Horizontal);
}

// Tightens the block around its text.
void CRXYCImageSplitter::adjustBlock(CRXYCBlock& block) const
{
    if (block.Rect().IsEmpty())
        return;
    const auto text = CSRect::FromIntervals(occupiedPart(textColumnProfile, block.Rect().HorzInterval()),
        occupiedPart(rowProfile, block.Rect().VertInterval()));
    // A reversed interval from occupiedPart() shows up here as a negative size. The block then
    // keeps its old rectangle and is not cut.
    if (text.right < 0 || text.bottom < 0 || text.Width() < 0 || text.Height() < 0) {
        block.HasNoText = true;
        return;
    }
    block.SetRect(text);
    // With text ending at 500 and line height 30, a limit of 560 becomes 530, 510 stays, and 480
    // becomes 500.
    block.RightLimit = IsTextExtractionMode()
        ? std::clamp(block.RightLimit, text.Right(), text.Right() + block.LineHeight)
        : text.Right();
}

void CRXYCImageSplitter::adaptParamsForBlockSplit(const CRXYCBlock& block)
{
    const int lineHeight = block.LineHeight;
    const int interline = block.Interline;
    params.Horizontal.MinGap.Adapt(5 * interline / 4);
    params.Vertical.MinGap.Adapt(std::max(2 * interline / 3, lineHeight / 15));
    // Zero leaves the base value in force; without the call the adapted length would not be set.
    params.Vertical.MinPart.Adapt(0);
    params.Horizontal.MinPart.Adapt(3 * lineHeight / 2 + interline);
    params.Vertical.LongCut.Adapt(3 * lineHeight + 2 * interline);
    // Must follow the vertical length, which serves as the lower bound here.
    params.Horizontal.LongCut.Adapt(params.Vertical.LongCut.Adapted);
    params.MinHeight.Adapt(2 * lineHeight + interline / 2);
    params.MinWidth.Adapt(4 * lineHeight);
}

bool CRXYCImageSplitter::splitBlock(CRXYCBlock& block)
{
    if (!findBestSplitInBlock(block)) {
        const std::optional<CSRect> frame = findFrame(block);
        return frame && block.SplitFrame(*frame, params.Association);
    }
    // A block too small for its cut stays whole and becomes final; the frame branch above does not
    // ask for these sizes.
    if (block.Height() < params.MinHeight.Adapted
        || (block.Cut.Direction == SPLIT_Vertical && block.Width() < params.MinWidth.Adapted))
        return false;
    return block.Split(params.Association);
}

void CRXYCImageSplitter::splitMultiLine()
{
    const CMultilineExpert expert(sourceObjects->ImageSource->WorkingImage, MM_InBlock);
    for (CRXYCBlock* leaf : root->Leaves())
        doSplitMultiLine(*leaf, expert);
}

void CRXYCImageSplitter::correctSkew()
{
    CTextSkewExpert expert;
    for (CRXYCBlock* leaf : root->Leaves()) {
        expert.CorrectSkew(leaf);
        // Turning about the image's origin carries content out of the area; clipping it there would lose words.
        if (leaf->Skew != 0) {
            leaf->IsFinal = false;
            continue;
        }
        leaf->SetRect(leaf->Rect() & rect);
        for (CImageObject& object : leaf->Objects)
            object.SetRect(object.Rect() & rect);
        leaf->Objects.DeleteIf([](const CImageObject& object) { return object.Rect().IsEmpty(); });
    }
}

void CRXYCImageSplitter::extractWhiteSeparators(CRXYCBlock& leaf) const
{
    // The old gutters go even if the leaf turns out too low or too simple to get new ones.
    SelectDelete(leaf.Separators, IOT_WHITE_SEPARATOR);
    if (leaf.Height() <= minHeightForGutters * leaf.LineHeight || leaf.IsSimpleColumn())
        return;
    CImageObjectList found;
    CWhiteSeparatorExtractor(&leaf, true).Extract(found);
    copyWhiteSeparatosFromImageSource(leaf.Rect(), found);
    SelectMove(found, leaf.Separators, IOT_WHITE_SEPARATOR);
    leaf.UpdateSpaceWidthOnWhiteSeparators();
}

// The bare rectangles of the blocks that have text.
std::unique_ptr<CRXYCBlock> CRXYCImageSplitter::formBlockTree(const CRXYCBlock* block)
{
    // A child without text is dropped with everything below it, but the block passed in is not
    // tested.
    auto outline = std::make_unique<CRXYCBlock>(block->Rect());
    for (const CRXYCBlock& child : block->Children()) {
        if (!child.HasNoText)
            outline->AddChild(formBlockTree(&child));
    }
    return outline;
}

} // namespace Pgx7
