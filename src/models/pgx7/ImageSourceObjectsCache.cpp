/*
 * Keeps one record for each request, found by a linear search for the same page objects. An id is
 * a position in the array, so it holds until CleanUp empties the entries, and lookups belong
 * between Initialize and CleanUp.
 */
#include "models/pgx7/ImageSourceObjectsCache.h"

#include "toolset/ranges/Selection.h"

#include <paginax/platform/base/BitSet.h>

namespace Pgx7 {

void CImageSourceObjectsCache::Initialize()
{
    VEXO_ASSUME(!isInitialized);
    isInitialized = true;
}

void CImageSourceObjectsCache::CleanUp()
{
    VEXO_ASSUME(isInitialized);
    isInitialized = false;
    entries.clear();
}

int CImageSourceObjectsCache::Find(const CRequest& request) const
{
    VEXO_ASSUME(isInitialized);
    const int index =
        Paginax::IndexOfFirst(entries, [&](const auto& entry) { return areEqualRequests(entry->Request, request); });
    return index == NotFound ? NotFound : fromIndexToId(index);
}

// Does not look for an equal request, so callers try Find first.
int CImageSourceObjectsCache::Add(const CRequest& request)
{
    VEXO_ASSUME(isInitialized);
    entries.emplace_back(std::make_unique<CData>())->Request = request;
    return fromIndexToId(SizeOf(entries) - 1);
}

} // namespace Pgx7
