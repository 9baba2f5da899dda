/*
 * Merges small gradient components that lie close together into clusters, each held by one list
 * node. The list is sorted by top first, and merging keeps that order, which lets CanGoForward
 * judge by the next node's top. A separator between two nodes keeps them apart.
 */
#include "models/complex_pictures/seeds/GradientComponentsBuilder.h"

#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/RegionPredicates.h"

namespace Paginax {

CPictureFragmentListNode::CPictureFragmentListNode(const CSRect& rect)
    : fragment(MakeObject<CPictureFragmentAllocatedOnBlockManager>(rect))
{
}

void CPictureFragmentListNode::Merge(const CPictureFragmentListNode& other)
{
    fragment->SetShape(fragment->GetRegion()->United(other.fragment->GetRegion()));
}

CGradientComponentsBuilder::CGradientComponentsBuilder(
    const IExtractedObjects* extractedObjects, int maxComponentSize, int maxGap)
    : extractedObjects(extractedObjects)
    , maxComponentSize(maxComponentSize)
    , maxGap(maxGap)
{
    VEXO_ASSUME(extractedObjects != nullptr && maxComponentSize > 0 && maxGap > 0);
}

void CGradientComponentsBuilder::PrepareToBuild(CPictureFragmentsList& list)
{
    SortByTopLeft(list);
}

bool CGradientComponentsBuilder::CanMerge(const CNode* node) const
{
    return node->Rect().MaxDimension() < maxComponentSize;
}

bool CGradientComponentsBuilder::TryToMerge(CNode*& node, CNode* other) const
{
    if (!shouldMerge(*node, *other))
        return false;
    // The list stays ordered by top.
    if (other->Rect().top < node->Rect().top)
        other->List()->InsertBefore(other, node->Detach());
    // The cluster takes the higher of the two tops, so node has already moved to other's place if
    // that was higher. This needs other in the list, so its deletion comes last.
    node->Merge(*other);
    other->Delete();
    return true;
}

bool CGradientComponentsBuilder::CanGoForward(const CNode* node, const CNode* next) const
{
    return next->Rect().top - node->Rect().bottom < maxGap;
}

bool CGradientComponentsBuilder::shouldMerge(const CNode& node, const CNode& other) const
{
    if (!CanMerge(&other) || !HasObjectRectIntersection(node.Fragment(), other.Rect().Inflated(maxGap)))
        return false;
    // A separator that meets the joint bounding rectangle forbids the merge, even away from the
    // pixels of both.
    const CSRect united = node.Rect() | other.Rect();
    return extractedObjects->HorzGradientSeparators().GetRectObjects(united).empty()
        && extractedObjects->VertGradientSeparators().GetRectObjects(united).empty();
}

} // namespace Paginax
