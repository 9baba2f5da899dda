// The ruling of a table or a frame as a graph: its nodes are separators, its edges their crossings.
// Add the separators and Update; then Filter, decompose and read. Indexes hold until the next of these changes.
#pragma once

#include "elements/separators/SeparatorVariant.h"

#include <paginax/platform/base/BitSet.h>

#include <array>

namespace Paginax {

// One line of the grid.
class CConglomerateSeparator : public CRectangularArea {
public:
    // The collinear pieces that were merged into it.
    CFastArray<CSeparatorVariant> Separators;
};

class CSeparatorsConglomerate {
public:
    using CIntersections = CArray<const CConglomerateSeparator*>;

    CSeparatorsConglomerate();
    CSeparatorsConglomerate(const CSeparatorsConglomerate&) = delete;
    CSeparatorsConglomerate& operator=(const CSeparatorsConglomerate&) = delete;
    ~CSeparatorsConglomerate();

    // The tolerances, in pixels, say how far the separator reaches beyond its ends, to merge and to cross, and how far
    // sideways, to merge.
    void AddSeparator(const CSeparatorVariant& separator, int along, int across);
    void AddBlackSeparator(const CBlackSeparator* separator, int along, int across);
    void AddDottedSeparator(const CDottedSeparator* separator, int along, int across);
    void AddGradientSeparator(const CGradientSeparator* separator, int along, int across);
    void AddWhiteSeparator(const CWhiteSeparator* separator, int along, int across);
    // No white separator was added to this very object. So it is true of every part of a decomposition.
    bool HasNoWhiteSeparators() const { return hasNoWhiteSeparators; }

    // Sorts the horizontal separators by top and the vertical ones by left, merges collinear ones, finds the crossings.
    void Update();
    // Leaves the largest set in which every separator crosses at least so many others.
    void Filter(int minIntersections);
    // Moves every connected part into an updated conglomerate of its own, which leaves this one empty.
    [[nodiscard]] CPointerArray<CSeparatorsConglomerate> DecomposeIntoConnected();

    // The axis is that along which the separators run.
    int GetSeparatorsCount(TAxis axis) const;
    const CConglomerateSeparator* GetSeparator(TAxis axis, int index) const;
    int GetIntersectionsCount(TAxis axis, int index) const;
    // The separators of the other orientation that it crosses, in their order.
    CIntersections GetIntersections(TAxis axis, int index) const;
    // The indexes of the separators of the other orientation that cross both.
    CDynamicBitSet FindCommonIntersectedSeparators(TAxis axis, int first, int second) const;

    int GetHorzSeparatorsCount() const { return GetSeparatorsCount(AX_Horizontal); }
    int GetVertSeparatorsCount() const { return GetSeparatorsCount(AX_Vertical); }
    const CConglomerateSeparator* GetHorzSeparator(int index) const { return GetSeparator(AX_Horizontal, index); }
    const CConglomerateSeparator* GetVertSeparator(int index) const { return GetSeparator(AX_Vertical, index); }
    int GetHorzSeparatorIntersectionsCount(int index) const { return GetIntersectionsCount(AX_Horizontal, index); }
    int GetVertSeparatorIntersectionsCount(int index) const { return GetIntersectionsCount(AX_Vertical, index); }
    CIntersections GetHorzSeparatorIntersections(int index) const { return GetIntersections(AX_Horizontal, index); }
    CIntersections GetVertSeparatorIntersections(int index) const { return GetIntersections(AX_Vertical, index); }
    CDynamicBitSet FindCommonIntersectedVertSeparators(int firstHorz, int secondHorz) const;
    CDynamicBitSet FindCommonIntersectedHorzSeparators(int firstVert, int secondVert) const;

    // What an update guarantees: the separators are in order and their crossings are mutual.
    bool IsValid() const { return isValidSorting() && isValidRelations(); }

private:
    class CSeparator;

    // By axis.
    std::array<CPointerArray<CSeparator>, AllAxes.size()> separators;
    bool hasNoWhiteSeparators = true;

    void resetSeparators();
    void sortSeparators();
    void mergeSeparators(TAxis axis);
    void setRelations();
    void unmarkSeparators();
    bool markSeparatorsByUnmarkedIntersection(int minIntersections);
    static void markSeparatorsByMarkedIntersection(CSeparator& first, int part);
    void deleteMarkedSeparators();
    void moveMarkedSeparators(const CPointerArray<CSeparatorsConglomerate>& parts);
    CDynamicBitSet createIntersectionSet(TAxis axis, int index) const;
    int findIntersectionIndex(TAxis axis, const CSeparator* separator) const;
    bool isValidSorting() const;
    bool isValidRelations() const;
};

} // namespace Paginax
