/*
 * Blocks and their links form a graph that shrinks one merge at a time. Both passes end in the
 * same loop: the best request leaves the queue, the second block of its link is folded into the
 * first, and the neighbours of both are linked to the grown block and rated afresh. The first pass
 * makes the links from geometric adjacency. The emergency pass rates the links that are left by
 * then and makes none for blocks added in between, so it has to run second.
 */
#include "elements/free_text/builder/Merger.h"

#include "elements/free_text/builder/MergeQuality.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/AnalysisCancellation.h"
#include "toolset/voronoi/ObjectAdjacencyGraph.h"

namespace Paginax::FreeText {
namespace {

CTextBlock* getAdjacentBlock(const CObjectAdjacencyGraph& graph, const CTextBlock* block, int index, CQuality& quality)
{
    const CRectangularArea* adjacent = graph.GetAdjacentObject(block, index, quality);
    VEXO_ASSUME(adjacent != nullptr && adjacent != block);
    // The graph holds nothing but the merger's own blocks.
    return const_cast<CTextBlock*>(static_cast<const CTextBlock*>(adjacent));
}

} // namespace

CMerger::CMerger(const CContext& context, CTextBlocks& blocks)
    : context(context)
    , blocks(blocks)
{
}

void CMerger::RunFirstPass()
{
    initBlocks();
    doMergingProcess();
}

void CMerger::RunEmergencyPass()
{
    emergencyPass = true;
    recalcRequests();
    doMergingProcess();
}

void CMerger::initBlocks()
{
    if (blocks.empty())
        return;
    CObjectAdjacencyGraph graph;
    for (const auto& block : blocks) {
        PollAnalysisCancellation();
        VEXO_ASSUME(!block->Rect().IsEmpty() && block->Connections().empty());
        graph.AddObject(block.get());
    }
    graph.Build();

    for (const auto& block : blocks) {
        PollAnalysisCancellation();
        for (int i = 0; i < graph.GetAdjacentObjectCount(block.get()); ++i) {
            CQuality quality;
            CTextBlock* adjacent = getAdjacentBlock(graph, block.get(), i, quality);
            // The comparison lets a pair through from one side, so that it is linked once. Blocks
            // with equal rectangles come through from both sides, and setConnection then finds the
            // link already there.
            if (!SRectComparerByLeftTopRightBottom::Predicate(adjacent->Rect(), block->Rect()))
                setConnection(block.get(), adjacent, quality);
        }
    }
}

void CMerger::recalcRequests()
{
    VEXO_ASSUME(queue.IsEmpty());
    for (const auto& block : blocks) {
        for (CTextBlockConnection* connection : block->Connections()) {
            // Both ends hold the link. Taking it from its first block alone rates it once; a
            // second visit could meet a request already set, which initConnectionRequest forbids.
            if (connection->firstBlock == block.get())
                initConnectionRequest(*connection);
        }
    }
}

void CMerger::setConnection(CTextBlock* first, CTextBlock* second, CQuality quality)
{
    VEXO_ASSUME(first != second);
    // Two blocks share at most one connection, which both hold: the block with fewer connections is looked through.
    const bool isFirstShorter = SizeOf(first->Connections()) <= SizeOf(second->Connections());
    const auto known = FirstThat((isFirstShorter ? first : second)->Connections(),
        [&](const auto& other) { return other->Links(first) && other->Links(second); });
    if (known != nullptr) {
        VEXO_ASSUME(
            HasItem((isFirstShorter ? second : first)->Connections(), known) && known->adjacencyQuality == quality);
        return;
    }
    const auto connection = MakeObject<CTextBlockConnection>(quality, first, second);
    first->AddConnection(connection);
    second->AddConnection(connection);
    initConnectionRequest(*connection);
}

void CMerger::initConnectionRequest(CTextBlockConnection& connection)
{
    VEXO_ASSUME(connection.request == nullptr);
    const CQuality quality = rate(connection);
    // A link below the threshold stays without a request: it still hands on its adjacency when one
    // of its blocks merges, and the emergency pass rates it again.
    if (quality >= mergeThreshold)
        connection.request = queue.Add(std::make_unique<CMergeRequest>(quality, &connection));
}

CQuality CMerger::rate(const CTextBlockConnection& connection) const
{
    const CTextBlock& first = *connection.firstBlock;
    const CTextBlock& second = *connection.secondBlock;
    if (!first.ResultBlock().HasFlagsOf(second.ResultBlock()))
        return WorstQuality;
    if (emergencyPass)
        return calcEmergencyMergeQuality(first, second);

    const CQuality quality = ProductWhileMergeable(
        connection.adjacencyQuality, [&] { return calcMergeQuality(context, first, second); },
        [&] { return calcAnchorsPenalty(context, first, second); });
    // The correction may reorder merges but not admit or refuse one, so refused pairs leave before
    // it.
    if (quality < mergeThreshold)
        return quality;
    const CQuality corrected = correctMergeQuality(context, first, second, quality);
    VEXO_ASSUME(corrected >= mergeThreshold);
    return corrected;
}

void CMerger::doMergingProcess()
{
    // Absorbed blocks stay alive until the queue is empty, so no address in the set can be reused
    // by another block. They have lost their links, so no later request names them.
    std::unordered_set<const CTextBlock*> absorbed;
    while (!queue.IsEmpty()) {
        PollAnalysisCancellation();
        // This pointer keeps the link alive while mergeBlocks takes it away from both of its
        // blocks.
        const CPtr<CTextBlockConnection> connection = queue.DetachTop()->connection;
        connection->request = nullptr;
        mergeBlocks(*connection);
        absorbed.insert(connection->secondBlock);
    }
    std::erase_if(blocks, [&](const auto& block) { return absorbed.contains(block.get()); });
}

// The first block takes the second's fragments and neighbours.
void CMerger::mergeBlocks(const CTextBlockConnection& connection)
{
    CTextBlock& first = *connection.firstBlock;
    CTextBlock& second = *connection.secondBlock;
    CArray<CAdjacentBlock> neighbours;
    // Unlinking comes first, since MergeWith demands a block without connections. With links A-B
    // and B-C, merging B into A drops both, and C is then linked to A with the adjacency of B-C.
    prepareDeletion(first, connection, neighbours);
    prepareDeletion(second, connection, neighbours);

    first.MergeWith(second, emergencyPass);
    for (const auto& [neighbour, quality] : neighbours)
        setConnection(&first, neighbour, quality);
}

// Leaves the block without connections. A neighbour of both merging blocks keeps its better adjacency.
void CMerger::prepareDeletion(CTextBlock& block, const CTextBlockConnection& merged, CArray<CAdjacentBlock>& neighbours)
{
    // The merged link goes first, or the other merging block would be collected as a neighbour.
    block.RemoveConnection(&merged);
    for (const CPtr<CTextBlockConnection>& connection : block.TakeConnections()) {
        CTextBlock* neighbour = connection->OtherThan(&block);
        neighbour->RemoveConnection(connection);
        // The request was rated for the block as it stood before the merge, so it is withdrawn;
        // setConnection rates the new link.
        if (connection->request != nullptr)
            queue.Detach(std::exchange(connection->request, nullptr));

        const auto known = std::ranges::find(neighbours, neighbour, &CAdjacentBlock::Block);
        if (known == neighbours.end())
            neighbours.push_back({ neighbour, connection->adjacencyQuality });
        else
            known->Quality = std::max(known->Quality, connection->adjacencyQuality);
    }
}

} // namespace Paginax::FreeText
