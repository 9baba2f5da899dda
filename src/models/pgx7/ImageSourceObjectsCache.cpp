#include "models/pgx7/ImageSourceObjectsCache.h"

#include "toolset/ranges/Selection.h"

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
    return Paginax::IndexOfFirst(entries, [&](const auto& entry) { return entry->Request == request; });
}

int CImageSourceObjectsCache::Add(const CRequest& request)
{
    VEXO_ASSUME(isInitialized);
    entries.emplace_back(std::make_unique<CData>())->Request = request;
    return SizeOf(entries) - 1;
}

} // namespace Pgx7
