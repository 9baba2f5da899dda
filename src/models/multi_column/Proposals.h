// What the earlier roads have proposed, so that the later ones do not score the same columns again.
#pragma once

#include "models/multi_column/Page.h"

namespace Paginax::MultyColumn {

// Variants of column regions, from left to right, by their number. A number out of range raises the internal error.
class CColumnRegionsCache {
public:
    void AddColumnVariant(const CRegions& regions)
    {
        At(variants, SizeOf(regions) - MinColumnCount).push_back(regions);
    }
    int GetVariantsCount(int columnCount) const { return SizeOf(variantsOf(columnCount)); }
    const CRegions& GetColumnRegions(int columnCount, int index) const { return At(variantsOf(columnCount), index); }

private:
    std::array<CArray<CRegions>, MaxColumnCount - MinColumnCount + 1> variants;

    const CArray<CRegions>& variantsOf(int columnCount) const { return At(variants, columnCount - MinColumnCount); }
};

struct CProposals {
    CColumnRegionsCache ColumnRegions;
    // These are not forced.
    CBitSet<MaxColumnCount + 1> GeneratedColumnCounts;
};

// Some variant differs from these regions by no more than thin seams, where they hold objects.
bool hasEqualCachedColumnRegions(const CPage& page, const CColumnRegionsCache& cache, const CRegions& regions);

} // namespace Paginax::MultyColumn
