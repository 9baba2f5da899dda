/*
 * Ranks document model instances by adding up the signed points of a fixed set of pairwise
 * comparators. The comparators are built once, in the constructor, and every comparison runs them
 * on the same two instances. The insertion search applies that comparison to neighbours in a list
 * that runs from the weakest to the strongest, so the place it returns depends both on the crude
 * start and on the walk from there.
 */
#include "competition/comparators/DocumentModelInstancesComparator.h"

#include "competition/comparators/shadow/ComparatorByShadow.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Paginax {
namespace {

// The comma fold runs from left to right, so the comparators stand in the array in the order of
// the template arguments.
template<class... Comparator>
CPointerArray<CDocumentModelInstancesComparatorBase> createAll(const CDocumentModelContext& context)
{
    CPointerArray<CDocumentModelInstancesComparatorBase> comparators;
    (comparators.push_back(std::make_unique<Comparator>(context)), ...);
    return comparators;
}

} // namespace

std::unique_ptr<IInstancesComparator> CreateInstancesComparator(const CDocumentModelContext& context)
{
    return std::make_unique<CDocumentModelInstancesComparator>(context);
}

CPointerArray<CDocumentModelInstancesComparatorBase> CDocumentModelInstancesComparatorFactory::CreateComparators() const
{
    return createAll<CDocumentModelInstancesComparatorByQuality, CDocumentModelInstancesComparatorByTextColumns,
        CDocumentModelInstancesComparatorByRunningTitles, CDocumentModelInstancesComparatorByShadow,
        CDocumentModelInstancesComparatorByDoublePage, CDocumentModelInstancesComparatorByTables,
        CDocumentModelInstancesComparatorByPictures, CDocumentModelInstancesComparatorByPictureModels,
        CDocumentModelInstancesComparatorByCharts, CDocumentModelInstancesComparatorOfBusinessLetterWithTableOfContents,
        CDocumentModelInstancesComparatorOfBusinessLetterWithIncut, CDocumentModelInstancesComparatorColumnVsTOC,
        CDocumentModelInstancesComparatorOfMarginTextWithTableOfContents,
        CDocumentModelInstancesComparatorComplexPicturesVsTables, CDocumentModelInstancesComparatorByLineNumbersColumn,
        CDocumentModelInstancesComparatorByMarginText, CDocumentModelInstancesComparatorByKeyValue,
        CDocumentModelInstancesComparatorByXInfo>(context);
}

// The comparators get the member copy, not the argument. That works because the header declares
// context before comparators, and members are initialised in that order.
CDocumentModelInstancesComparator::CDocumentModelInstancesComparator(const CDocumentModelContext& ownersContext)
    : context(ownersContext)
    , comparators(CDocumentModelInstancesComparatorFactory(context).CreateComparators())
{
}

int CDocumentModelInstancesComparator::Compare(
    const CDocumentModelInstance& first, const CDocumentModelInstance& second) const
{
    // Points of 3, -5 and 1 sum to -1, so the second wins whatever the qualities are. Use only the
    // sign of the result: a sum may have any size, while a tie gives -1, 0 or 1.
    const int points = calculateDifference(first, second);
    return points != 0 ? points : Sign(first.GetSortingQuality().Value() - second.GetSortingQuality().Value());
}

int CDocumentModelInstancesComparator::FindInsertionPoint(
    const CDocumentModelInstance& instance, const CDocumentModelInstances& instances) const
{
    const int crude = FindCrudeInsertionPoint(instance, instances);
    // The backward walk runs only when the forward one did not move. From a crude place of 2, if
    // the entry at 2 does not beat the instance and the entry at 3 does, the answer is 3.
    const int forward = findInsertionPointForward(instance, instances, crude);
    return forward > crude ? forward : findInsertionPointBackward(instance, instances, crude);
}

// Some comparators walk both layouts whole.
int CDocumentModelInstancesComparator::calculateDifference(
    const CDocumentModelInstance& first, const CDocumentModelInstance& second) const
{
    // Polling inside the sum checks for cancellation before each comparator, not just once for
    // each pair.
    return SumOf(comparators, [&](const auto& comparator) {
        PollAnalysisCancellation();
        return comparator->Compare(first, second);
    });
}

// Whether the first beats the second.
bool CDocumentModelInstancesComparator::compareInstances(
    const CDocumentModelInstance& first, const CDocumentModelInstance& second) const
{
    return Compare(first, second) > 0;
}

int CDocumentModelInstancesComparator::findInsertionPointForward(
    const CDocumentModelInstance& instance, const CDocumentModelInstances& instances, int from) const
{
    // A tie moves the place on, so the instance lands behind its equals here and in front of them
    // in the backward walk.
    while (from < SizeOf(instances) && !compareInstances(*instances[from], instance))
        ++from;
    return from;
}

int CDocumentModelInstancesComparator::findInsertionPointBackward(
    const CDocumentModelInstance& instance, const CDocumentModelInstances& instances, int from) const
{
    while (from > 0 && !compareInstances(instance, *instances[from - 1]))
        --from;
    return from;
}

} // namespace Paginax
