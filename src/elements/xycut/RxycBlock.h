// A node of the XY-cut tree: a rectangle less its exclude rectangles, with the words that lie in it and the measures of
// its text. The children, made by one split, share the block out between them:
//
//     for (const CRxycBlock& child : block.Children()) ...
#pragma once

#include "elements/xycut/CjkTextDirection.h"

#include <paginax/platform/base/Tree.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/objects/WordFragment.h>

namespace Paginax {

class CRxycPage;
class CSeparatorsBox;
class CSplitPoint;

// Flags are only ever added.
enum TRxycBlockFlag : unsigned {
    RBF_Inverted = 1 << 0,
    // Every splitter was tried on the block, in vain.
    RBF_Unsplittable = 1 << 1,
    // What is left of a block after a kind of splitting is not split that way again.
    RBF_InversionDone = 1 << 2,
    RBF_SeparatorsBoxesDone = 1 << 3,
    RBF_SeparatorsFramesDone = 1 << 4,
    RBF_TablesDone = 1 << 5,
};

class CRxycBlock : public CTree<CRxycBlock>, public CRectangularArea {
public:
    CRxycBlock(const CRxycPage& page, const CSRect& rect);
    CRxycBlock(const CRxycBlock&) = delete;
    CRxycBlock& operator=(const CRxycBlock&) = delete;
    ~CRxycBlock() override;

    int GetId() const { return id; }
    const CRxycPage& GetPage() const { return page; }

    // Shape

    const CArray<CSRect>& GetExcludeRects() const { return excludeRects; }
    // Keeps those that overlap the block.
    void SetExcludeRects(const CArray<CSRect>& rects);
    // The rectangle less the exclude rectangles. Never null; cached, so copy it before changing it.
    CPtr<const Image::IRegion> GetExactRegion() const;
    bool IsInsideRegion(const Image::IRegion* region) const;
    bool HasIntersection(const Image::IRegion* region) const;

    // The length along the axis that the block has inside a rectangle, less what any exclude rectangle takes there.
    int GetIntersection(TAxis axis, const CSRect& rect) const;
    // The same for one column (vertical axis) or one row.
    int GetIntersection(TAxis axis, int position) const;
    int GetVertIntersection(const CSRect& rect) const { return GetIntersection(AX_Vertical, rect); }
    int GetVertIntersection(int x) const { return GetIntersection(AX_Vertical, x); }
    int GetHorzIntersection(const CSRect& rect) const { return GetIntersection(AX_Horizontal, rect); }
    int GetHorzIntersection(int y) const { return GetIntersection(AX_Horizontal, y); }

    // Borders

    // The cut that bounds the block on that side, or null. The page owns it.
    const CSplitPoint* GetSplitPoint(TSide side) const { return splitPoints[side]; }
    void SetSplitPoint(TSide side, const CSplitPoint* splitPoint) { splitPoints[side] = splitPoint; }
    void CopySplitPointsOf(const CRxycBlock& other) { splitPoints = other.splitPoints; }
    // The quality of the weakest cut between the children; the worst for a leaf.
    CQuality CalculateMinSplitQuality() const;
    // The rectangle less the bounding cuts. May be reversed.
    CSRect CalculateRectWithoutBorders() const;

    // The box that the block stands for, or null.
    const CSeparatorsBox* GetSeparatorsBox() const { return separatorsBox.get(); }
    void SetSeparatorsBox(const CSeparatorsBox& box);

    // Content

    // All the words that meet the block, sure or not. A word on a cut is in the blocks on both sides.
    const CWordFragments& WordFragments() const { return *wordFragments; }
    void AddWordFragment(const CWordFragment* wordFragment) { wordFragments->AddObject(wordFragment); }
    // The rectangle of all the words and, unless `wordsOnly`, of the components among them and the boxes in the block.
    // Not clipped to the block.
    CSRect CalculateObjectsRect(bool wordsOnly, const CRasterComponents& rasterComponents) const;

    // Computes the next four from the sure words.
    void CalculateProperties();
    // The rectangle of the sure words, clipped to the block; all zero when there are none.
    const CSRect& GetObjectsRect() const { return objectsRect; }
    // In pixels, -1 when unknown. The line height is that of the kernel; the word spacing is the usual gap width.
    int GetLineHeight() const { return lineHeight; }
    int GetInterlineDistance() const { return interlineDistance; }
    int GetWordSpacing() const { return wordSpacing; }

    TCjkOrientation GetCjkOrientation() const { return cjkOrientation; }
    void SetCjkOrientation(TCjkOrientation value) { cjkOrientation = value; }
    TCjkTextDirectionDetectorResult GetCjkTextDirection() const { return cjkTextDirection; }
    void SetCjkTextDirection(TCjkTextDirectionDetectorResult value) { cjkTextDirection = value; }

    bool HasFlag(TRxycBlockFlag flag) const { return (flags & flag) != 0; }
    void SetFlag(TRxycBlockFlag flag) { flags |= flag; }
    bool IsInverted() const { return HasFlag(RBF_Inverted); }

private:
    const int id;
    const CRxycPage& page;
    std::array<const CSplitPoint*, AllSides.size()> splitPoints{};
    std::unique_ptr<const CSeparatorsBox> separatorsBox;
    const CPtr<CWordFragments> wordFragments;
    TCjkOrientation cjkOrientation;
    TCjkTextDirectionDetectorResult cjkTextDirection;
    CArray<CSRect> excludeRects;
    mutable CPtr<const Image::IRegion> exactRegion;
    // The block's rectangle when the region was computed.
    mutable CSRect exactRegionRect;
    CSRect objectsRect;
    int lineHeight = -1;
    int interlineDistance = -1;
    int wordSpacing = -1;
    unsigned flags = 0;

    CPtr<const Image::IRegion> calculateExactRegion() const;
};

} // namespace Paginax
