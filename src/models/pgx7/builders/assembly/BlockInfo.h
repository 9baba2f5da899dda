// The work record of a paragraph or a picture that is being shaped: what it must cover, and what stands in its way on
// the left and on the right.
#pragma once

#include "models/pgx7/builders/assembly/BlockRegionFormer.h"

namespace Pgx7 {

class CBlockRegionFormer::CBlockInfo {
public:
    CDocumentObject& Block;
    // The block's region with wider notches filled, for judging what it covers.
    CRegion SmoothedRegion;
    // The nodes whose rectangles overlap the block's.
    CArray<CDocumentObject*> IntersectingObjects;

    explicit CBlockInfo(CDocumentObject& block);

    // Both set the block's region and the smoothed one, from the intersecting objects as they now stand.
    void FormTextRegion();
    void FormPictureRegion();
    // Forgets the objects that the picture covers, and deletes its parts that it does not. Whether there were any.
    bool correctPictureBlockInfo();

private:
    struct CSideInfo {
        // The part of the block's rectangle beside the minimal region, a pixel wide at least.
        CRegion Complement;
        CRegion Obstacles;
        // The same, with the distance that the block keeps from them.
        CRegion WidenedObstacles;
    };

    // Of the content, its gaps filled.
    CRegion minimalRegion;
    // The block's rectangle less the obstacles.
    CRegion maxRegion;
    CSideInfo left;
    CSideInfo right;

    CSideInfo& sideInfo(TSide side) { return side == SD_Left ? left : right; }
    void formMinimalRegion();
    void formComplementRegions();
    void clearObstacles();
    void formTextBlockIntersectionRegions();
    void formPictureBlockIntersectionRegions();
    void addToTextBlockIntersections(const CRect& rect, bool isText);
    void addToPictureBlockIntersections(const CRect& rect);
    void addObstacle(const CRect& rect, int distance);
    void formBlockMaxRegion();
    void formRegion();
};

} // namespace Pgx7
