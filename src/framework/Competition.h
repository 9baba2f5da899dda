// The one recursion of the analysis: a model has a part of its region analysed by a competition of all the others.
// Declared here, so that no model needs to know the rest; defined in the competition's folder.
#pragma once

#include "framework/OrDocumentModelGenerator.h"

namespace Paginax {

// A layout generator: it lets the models that its context allows compete. Without an XY-cut page it builds one for
// its region when it is initialised.
CPtr<COrDocumentModelGenerator> CreateLayoutGenerator(const CRxycPage* rxycPage = nullptr);

// The composite of the pairwise comparators, which decides between the instances of one region.
class IInstancesComparator {
public:
    virtual ~IInstancesComparator() = default;

    // Above 0 when the first is preferred, below 0 when the second is.
    virtual int Compare(const CDocumentModelInstance& first, const CDocumentModelInstance& second) const = 0;
    // Where an instance belongs among those ordered from the least to the most preferred.
    virtual int FindInsertionPoint(
        const CDocumentModelInstance& instance, const CDocumentModelInstances& instances) const = 0;
};

std::unique_ptr<IInstancesComparator> CreateInstancesComparator(const CDocumentModelContext& context);

// By sorting quality alone: below all those at the top of the list that are at least as good.
inline int FindCrudeInsertionPoint(const CDocumentModelInstance& instance, const CDocumentModelInstances& instances)
{
    int position = SizeOf(instances);
    while (position > 0 && instances[position - 1]->GetSortingQuality() >= instance.GetSortingQuality())
        --position;
    return position;
}

} // namespace Paginax
