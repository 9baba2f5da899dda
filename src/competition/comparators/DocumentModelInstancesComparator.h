// Decides between two instances by the sum of the points of all pairwise comparators; a tie, by sorting quality.
#pragma once

#include "competition/comparators/Comparators.h"
#include "framework/Competition.h"

namespace Paginax {

class CDocumentModelInstancesComparatorFactory {
public:
    explicit CDocumentModelInstancesComparatorFactory(const CDocumentModelContext& context)
        : context(context)
    {
    }

    CPointerArray<CDocumentModelInstancesComparatorBase> CreateComparators() const;

private:
    const CDocumentModelContext& context;
};

class CDocumentModelInstancesComparator : public IInstancesComparator {
public:
    explicit CDocumentModelInstancesComparator(const CDocumentModelContext& context);
    CDocumentModelInstancesComparator(const CDocumentModelInstancesComparator&) = delete;

    int Compare(const CDocumentModelInstance& first, const CDocumentModelInstance& second) const override;
    // Starts where the sorting quality puts the instance, and moves it up or else down as far as the points say.
    int FindInsertionPoint(
        const CDocumentModelInstance& instance, const CDocumentModelInstances& instances) const override;

private:
    const CDocumentModelContext context;
    const CPointerArray<CDocumentModelInstancesComparatorBase> comparators;

    int calculateDifference(const CDocumentModelInstance& first, const CDocumentModelInstance& second) const;
    bool compareInstances(const CDocumentModelInstance& first, const CDocumentModelInstance& second) const;
    int findInsertionPointForward(
        const CDocumentModelInstance& instance, const CDocumentModelInstances& instances, int from) const;
    int findInsertionPointBackward(
        const CDocumentModelInstance& instance, const CDocumentModelInstances& instances, int from) const;
};

} // namespace Paginax
