// Grows the blocks of free text best first: adjacent blocks are linked, every link that rates well enough asks for a
// merge, and the best request is carried out until none is left.
#pragma once

#include "elements/free_text/builder/Context.h"
#include "elements/free_text/builder/TextBlock.h"
#include "toolset/graphs/PriorityQueue.h"

namespace Paginax::FreeText {

struct CMergeRequest {
    CQuality MergeQuality;
    CTextBlockConnection* connection;
};

class CMerger {
public:
    // Borrows both. Between the passes the caller may remove, reshape and add blocks.
    CMerger(const CContext& context, CTextBlocks& blocks);

    // Links the blocks, which have no connections yet, and merges those that read as one text.
    void RunFirstPass();
    // Merges the linked blocks that still overlap, regions and all.
    void RunEmergencyPass();

private:
    struct CAdjacentBlock {
        CTextBlock* Block;
        CQuality Quality;
    };

    const CContext& context;
    CTextBlocks& blocks;
    CDeletionPriorityQueue<CMergeRequest, DescendingBy<&CMergeRequest::MergeQuality>> queue;
    bool emergencyPass = false;

    void initBlocks();
    void recalcRequests();
    void setConnection(CTextBlock* first, CTextBlock* second, CQuality quality);
    void initConnectionRequest(CTextBlockConnection& connection);
    CQuality rate(const CTextBlockConnection& connection) const;
    void doMergingProcess();
    void mergeBlocks(const CTextBlockConnection& connection);
    void prepareDeletion(CTextBlock& block, const CTextBlockConnection& merged, CArray<CAdjacentBlock>& neighbours);
};

} // namespace Paginax::FreeText
