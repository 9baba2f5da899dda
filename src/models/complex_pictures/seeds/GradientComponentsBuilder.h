// A picture printed as a fine raster is a field of tiny gradient components. This builder gathers them into clusters.
#pragma once

#include "toolset/merging/AbstractObjectBuilder.h"

#include <paginax/platform/base/MemoryManager.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

// A dot, or a cluster of them.
class CPictureFragmentAllocatedOnBlockManager
    : public CInvertedZone,
      public CAllocatedOnBlockManager<CPictureFragmentAllocatedOnBlockManager> {
public:
    using CAllocatedOnBlockManager::operator new;
    using CAllocatedOnBlockManager::operator delete;

    explicit CPictureFragmentAllocatedOnBlockManager(const CSRect& rect)
        : CInvertedZone(rect, UndefinedQuality)
    {
    }
};

class CPictureFragmentListNode : public CListNode<CPictureFragmentListNode>,
                                 public CAllocatedOnBlockManager<CPictureFragmentListNode> {
public:
    explicit CPictureFragmentListNode(const CSRect& rect);

    const CInvertedZone& Fragment() const { return *fragment; }
    const CSRect& Rect() const { return fragment->Rect(); }
    // Adds the other's pixels.
    void Merge(const CPictureFragmentListNode& other);

private:
    const CPtr<CPictureFragmentAllocatedOnBlockManager> fragment;
};

using CPictureFragmentsList = CList<CPictureFragmentListNode>;

class CGradientComponentsBuilder : public CAbstractObjectBuilder<CPictureFragmentListNode> {
public:
    // Only what is smaller than the size starts a cluster or joins one. Both lengths are in pixels.
    CGradientComponentsBuilder(const IExtractedObjects* extractedObjects, int maxComponentSize, int maxGap);

protected:
    using CNode = CPictureFragmentListNode;

    void PrepareToBuild(CPictureFragmentsList& list) override;
    bool CanMerge(const CNode* node) const override;
    bool TryToMerge(CNode*& node, CNode* other) const override;
    bool CanGoForward(const CNode* node, const CNode* next) const override;
    bool CanGoBackward(const CNode*, const CNode*) const override { return true; }

private:
    const IExtractedObjects* const extractedObjects;
    const int maxComponentSize;
    const int maxGap;

    bool shouldMerge(const CNode& node, const CNode& other) const;
};

} // namespace Paginax
