// Says which of two overlapping tables is the better one, by the sum of several rules' scores. A positive score is for
// the first table. One point is worth a percent of quality.
#pragma once

#include "elements/grid/TableStructure.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

// Both qualities must be defined.
struct CTableHypothesesComparatorData {
    const CTableStructure& Structure;
    CQuality Quality;
    CQuality GapQuality;
};

struct CTableHypothesesComparatorMapEntry {
    std::wstring_view Name;
    int (*Rule)(const IExtractedObjects& objects, const CTableHypothesesComparatorData& first,
        const CTableHypothesesComparatorData& second);
};

class CTableHypothesesComparator {
public:
    using CData = CTableHypothesesComparatorData;

    static const std::span<const CTableHypothesesComparatorMapEntry> comparatorMap;

    explicit CTableHypothesesComparator(const IExtractedObjects* objects);

    // The first wins a tie.
    bool Compare(const CData& first, const CData& second) const { return calculateDifference(first, second) >= 0; }

private:
    const CPtr<const IExtractedObjects> objects;

    int calculateDifference(const CData& first, const CData& second) const;
};

} // namespace Paginax
