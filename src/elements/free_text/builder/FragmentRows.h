// The fragments of a block filed by their rows, so that the merge qualities find those beside a band without looking
// at all the others: a big block is rated against each of its small neighbours, again after each of its merges.
#pragma once

#include "elements/free_text/AdditionalTextBlock.h"

namespace Paginax::FreeText {

class CFragmentRows {
public:
    // Reads the fragments once; later changes to them are not seen.
    explicit CFragmentRows(const CAdditionalTextBlock::CFragments& fragments);

    // The places of the fragments that overlap the rows vertically (each starts before the other ends), ascending.
    CArray<int> PlacesBeside(CSInterval rows) const;

private:
    // The rows of each fragment, by place.
    CArray<CSInterval> rowsOfPlaces;
    // The places in the order of their tops, and those tops; the bottoms, ascending.
    CArray<int> byTop;
    CArray<int> tops;
    CArray<int> bottoms;
    // A tree over the order of the tops: each node holds the lowest bottom of the fragments below it.
    int leafCount = 1;
    CArray<int> lowestBottoms;

    void collect(int node, int first, int size, int count, int rowsStart, CArray<int>& places) const;
};

} // namespace Paginax::FreeText
