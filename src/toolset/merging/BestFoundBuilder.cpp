/*
 * Runs a greedy merge driven by a priority queue of rated pairs. The queue is first filled from
 * the container's neighbour lists; then the top pair is taken, merged in the container, and the
 * new object's pairs are rated and queued in turn. Requests that name an object already merged
 * away stay in the queue and are dropped when they surface. The queue lives for one Build, so the
 * builder itself holds just the calculator.
 */
#include "toolset/merging/BestFoundBuilder.h"

#include "toolset/geometry/RectComparers.h"
#include "toolset/graphs/PriorityQueue.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <unordered_set>

namespace Paginax {
namespace {

// A pair is merged unless more speaks against it than for it.
constexpr CQuality minMergeQuality{ 512 };

bool comesBefore(const CRectangularObject& first, const CRectangularObject& second)
{
    return SRectComparerByLeftTopRightBottom::Predicate(first.Rect(), second.Rect());
}

CArray<CPtr<const CRectangularObject>> neighboursOf(
    const CRectangularObject* object, const IMergeableObjectsContainer& container)
{
    CArray<CPtr<const CRectangularObject>> neighbours;
    container.GetNeighbours(object, neighbours);
    return neighbours;
}

} // namespace

struct CBestFoundBuilder::CMergeRequest {
    CPtr<const CRectangularObject> First;
    CPtr<const CRectangularObject> Second;
    CQuality Quality;

    CMergeRequest(const CRectangularObject* first, const CRectangularObject* second, CQuality quality)
        : First(first)
        , Second(second)
        , Quality(quality)
    {
        // A merged object is passed in first wherever it lies, so the order by rectangle has to be
        // restored here.
        if (!comesBefore(*First, *Second))
            std::swap(First, Second);
    }
};

struct CBestFoundBuilder::CMergeRequestComparerByQuality {
    // Compares places alone: neither the quality nor the identity of the objects counts.
    static bool IsEqual(const CMergeRequest& first, const CMergeRequest& second)
    {
        return first.First->Rect() == second.First->Rect() && first.Second->Rect() == second.Second->Rect();
    }

    // Whether the first leaves the queue before the second; true for a full tie.
    static bool Predicate(const CMergeRequest& first, const CMergeRequest& second)
    {
        // The higher quality leaves first; rectangles matter just between equal qualities.
        if (first.Quality != second.Quality)
            return first.Quality > second.Quality;
        if (first.First->Rect() != second.First->Rect())
            return comesBefore(*first.First, *second.First);
        return IsEqual(first, second) || comesBefore(*first.Second, *second.Second);
    }

    bool operator()(const CMergeRequest& first, const CMergeRequest& second) const { return Predicate(first, second); }
};

class CBestFoundBuilder::CRequestsQueue : public CPointerPriorityQueue<CMergeRequest, CMergeRequestComparerByQuality> {
};

CBestFoundBuilder::CBestFoundBuilder(const IMergeQualityCalculator* calculator)
    : calculator(calculator)
{
    VEXO_ASSUME(calculator != nullptr);
}

void CBestFoundBuilder::Build(IMergeableObjectsContainer& container) const
{
    CRequestsQueue queue;
    initializeRequestsQueue(container, queue);
    mergeObjects(queue, container);
}

void CBestFoundBuilder::initializeRequestsQueue(
    const IMergeableObjectsContainer& container, CRequestsQueue& queue) const
{
    // With mutual neighbours a pair turns up twice, once from each side. The order test below lets
    // through the side whose rectangle comes first, so the pair is rated and queued once.
    for (const CRectangularObject* object = container.First(); object != nullptr; object = container.Next(object)) {
        PollAnalysisCancellation();
        for (const auto& neighbour : neighboursOf(object, container)) {
            if (comesBefore(*object, *neighbour))
                addRequestIfNecessary(object, neighbour, queue);
        }
    }
}

void CBestFoundBuilder::mergeObjects(CRequestsQueue& queue, IMergeableObjectsContainer& container) const
{
    // Held to the end, so that no new object can take the address of a consumed one.
    std::unordered_set<CPtr<const CRectangularObject>> consumed;
    while (!queue.IsEmpty()) {
        const auto request = queue.DetachTop();
        // Stale requests are skipped here instead of being searched for in the queue. If A-B rates
        // 900 and B-C rates 800, merging A with B makes B-C stale, and C gets another chance
        // through its pair with the merged object.
        if (consumed.contains(request->First) || consumed.contains(request->Second))
            continue;
        // Both parts are marked at once, so every later request that names either of them is
        // passed over.
        consumed.insert({ request->First, request->Second });

        PollAnalysisCancellation();
        // The container returns a plain pointer; the reference taken here keeps the object alive
        // while its neighbours are rated.
        const CPtr<const CRectangularObject> merged = container.MergeObjects(request->First, request->Second);
        // No order test is needed: the object is new, so its pairs are met from this side alone. A
        // test would lose the neighbours whose rectangles come earlier.
        for (const auto& neighbour : neighboursOf(merged, container))
            addRequestIfNecessary(merged, neighbour, queue);
    }
}

void CBestFoundBuilder::addRequestIfNecessary(
    const CRectangularObject* first, const CRectangularObject* second, CRequestsQueue& queue) const
{
    // The calculator is told the threshold, but its answer is still compared with it. A rating of
    // exactly 512 is accepted.
    const CQuality quality = calculator->CalculateMergeQuality(first, second, minMergeQuality);
    if (quality >= minMergeQuality)
        queue.Add(std::make_unique<CMergeRequest>(first, second, quality));
}

} // namespace Paginax
