// Merges neighbouring objects greedily, the best-rated pair first, until no pair rates at least one half.
//
// Ties go to the pair whose rectangles come first by left, top, right and bottom, and the object with the earlier
// rectangle is the first one of a merge. Two of the initial objects with equal rectangles are never paired.
#pragma once

#include "toolset/merging/Merging.h"

namespace Paginax {

class CBestFoundBuilder {
public:
    // The calculator is borrowed.
    explicit CBestFoundBuilder(const IMergeQualityCalculator* calculator);

    void Build(IMergeableObjectsContainer& container) const;

private:
    struct CMergeRequest;
    struct CMergeRequestComparerByQuality;
    class CRequestsQueue;

    const IMergeQualityCalculator* calculator;

    void initializeRequestsQueue(const IMergeableObjectsContainer& container, CRequestsQueue& queue) const;
    void mergeObjects(CRequestsQueue& queue, IMergeableObjectsContainer& container) const;
    void addRequestIfNecessary(
        const CRectangularObject* first, const CRectangularObject* second, CRequestsQueue& queue) const;
};

} // namespace Paginax
