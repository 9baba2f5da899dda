// Gives every block of the flat document tree a shape that covers its content and keeps clear of its neighbours, and
// merges or removes the blocks that still overlap.
#pragma once

#include "models/pgx7/objects/DocumentObject.h"

#include <unordered_map>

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
    // The node of each bad object, made when a paragraph first meets it and shared by all that overlap it: nothing
    // changes such a node, so that one serves them all, and the nodes grow with the bad objects, not with the pairs.
    std::unordered_map<const CImageObject*, CDocumentObject*> badObjectNodes;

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
