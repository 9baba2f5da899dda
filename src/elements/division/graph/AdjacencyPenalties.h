// What it costs to draw a boundary between two division words: much between the words of a line or the lines of a
// paragraph, little between words that lie far apart or have a rule between them.
#pragma once

#include "elements/division/graph/DivisionGraph.h"
#include "elements/separators/SeparatorVariant.h"

#include <optional>

namespace Paginax {

// A dotted line down the page is more often a row of bullets than a divider.
inline constexpr CSeparatorKinds TextPartingSeparatorKinds{ .black = true, .gradient = true, .white = true };

// Whether such a separator runs between two words along all their common rows.
bool HasVertSeparatorBetween(const IExtractedObjects& objects, const CDivisionWord& first, const CDivisionWord& second);

class CAdjacencyPenalties {
public:
    // The cost of a pixel of the boundary; 0 in the direction in which the words do not face each other.
    struct CPenalties {
        int Horz;
        int Vert;
    };

    // The measures are those of the region's main text.
    CAdjacencyPenalties(const IExtractedObjects& objects, int kernelHeight, int interlineDistance);

    // Gives every edge and its inverse their penalties, and deletes those between words that must not be parted.
    void SetPenalties(CDivisionGraph& graph) const;
    // None for words that overlap.
    std::optional<CPenalties> CalcAdjacencyPenalties(const CDivisionWord& first, const CDivisionWord& second) const;

private:
    const IExtractedObjects& objects;
    const int kernelHeight;
    const int interlineDistance;

    int calcHorzAdjacencyPenalty(const CDivisionWord& first, const CDivisionWord& second) const;
    int calcVertAdjacencyPenalty(const CDivisionWord& first, const CDivisionWord& second) const;
    int calcDistancePenalty(std::optional<int> distance) const;
    // The rules give nothing where they do not apply.
    std::optional<int> calcTextWithPunctuationHorzPenalty(
        const CDivisionWord& first, const CDivisionWord& second) const;
    std::optional<int> calcEqualTextVertBreakPenalty(const CDivisionWord& first, const CDivisionWord& second) const;
    std::optional<int> calcParagraphBreakPenalty(const CDivisionWord& first, const CDivisionWord& second) const;
    std::optional<int> calcSureParagraphBreakPenalty(const CDivisionWord& first, const CDivisionWord& second) const;
    bool seemsToBeMainParagraphWords(const CDivisionWord& wide, const CDivisionWord& other) const;
    int toleranceOf(const CDivisionWord& first, const CDivisionWord& second) const;
    int expectedInterlineDistance(int lineKernelHeight) const;
};

} // namespace Paginax
