// Gives every block of the flat document tree a shape that covers its content and keeps clear of its neighbours, and
// merges or removes the blocks that still overlap.
#pragma once

#include "models/pgx7/objects/DocumentObject.h"

namespace Pgx7 {

class CBlockRegionFormer {
public:
    class CBlockInfo;

    // Borrows all three. The bad objects are those that belong to no block; they get sorted.
    CBlockRegionFormer(CDocumentObject* root, CImageObjectList& badObjects, const CImageObjectList& invertedZones);
    ~CBlockRegionFormer();

    // Call it once.
    void FormRegions();

private:
    CDocumentObject* const root;
    const CImageObjectList& badObjects;
    const CImageObjectList& invertedZones;
    // One for each paragraph and picture.
    CPointerArray<CBlockInfo> blockInfos;
    // These keep alive the nodes that the infos point to: blocks taken out of the tree, and those of bad objects.
    CDocumentObject removedHolder;
    CDocumentObject badObjectsHolder;

    void initBlocksInfo();
    void addBlockInfo(CDocumentObject& block);
    void addBadObjectsIntersections(CBlockInfo& info);
    void addDocTreeIntersections(CBlockInfo& info) const;
    void formTextBlockRegions();
    bool correctTextBlockIntersectionsList(CBlockInfo& info);
    void formPictureBlockRegions();
    void formInvertedParagraph(CDocumentObject& node) const;
    void postProcess();
    void splitNotConnecetedInvertedBlocks();
    void processIntersectingBlocks();
    void remove(CDocumentObject& node);
};

} // namespace Pgx7
