// Reading one side of a split anew, and removing from a result what such readings replace.
// Private to the extended lines extractor.
#pragma once

#include "elements/lines/extended/ExtendedLinesExtractor.h"

#include <paginax/platform/base/BitSet.h>

namespace Paginax {

// Positions in the four arrays of a result.
struct CLineExtractionResultItems {
    CDynamicBitSet takenLines;
    CDynamicBitSet takenFailureIntervals;
    CDynamicBitSet takenDropCaps;
    CDynamicBitSet takenWordFragments;
};

class CExtendedLinesExtractor::CLinesReextractor {
public:
    // Takes the lines and failure intervals in the rectangle's rows, and the drop caps and left-overs inside it.
    // Borrows the extractor, for its page and options, and the result.
    CLinesReextractor(
        const CExtendedLinesExtractor& owner, const CLineExtractionResult& sourceResult, const CSRect& rect);

    // Extracts lines from the taken fragments that lie inside the rectangle. The result must be empty.
    void Reextract(CLineExtractionResult& result) const;

    const CLineExtractionResultItems& TakenItems() const { return taken; }
    const CArray<CPtr<const CWordFragment>>& WordFragments() const { return wordFragments; }
    // Those of them that were left over already.
    CHashTable<const CWordFragment*> TakenLeftOvers() const;

private:
    const CExtendedLinesExtractor& owner;
    const CLineExtractionResult& sourceResult;
    const CSRect rect;
    CLineExtractionResultItems taken;
    CArray<CPtr<const CWordFragment>> wordFragments;
};

class CExtendedLinesExtractor::CLineExtractionResultCleaner {
public:
    explicit CLineExtractionResultCleaner(CLineExtractionResult& result);

    // The result must not have changed since the re-extractor was made.
    void AddReextractor(const CLinesReextractor& reextractor);
    // Removes all that they took. Fragments of the removed lines that none of them read become left-overs.
    void Clean();

private:
    CLineExtractionResult& result;
    CLineExtractionResultItems taken;
    CHashTable<const CWordFragment*> reextractedFragments;
};

} // namespace Paginax
