#include "service/SegmentationCacheGuard.h"

#include "elements/charts/ChartsExtractor.h"
#include "elements/tables/detection/TablesExtractor.h"
#include "elements/tables/structure/analyzer/TableAnalyzer.h"
#include "framework/DocumentModelGenerator.h"
#include "models/pgx7/Pgx7StyleBlocksDocumentModelGenerator.h"
#include "models/transformed/RtlDocumentModel.h"
#include "models/transformed/cjk/CjkDocumentModelGenerator.h"

namespace Paginax {
namespace {

struct CCache {
    void (*Initialize)();
    void (*CleanUp)();
};

// What they hold is counted, so they can be torn down in any order.
constexpr CCache caches[]{
    { CDocumentModelGenerator::InitializeCache, CDocumentModelGenerator::CleanUpCache },
    { Pgx7::CPgx7StyleBlocksDocumentModelGenerator::InitializeCache,
        Pgx7::CPgx7StyleBlocksDocumentModelGenerator::CleanUpCache },
    { CCjkDocumentModelGenerator::InitializeCache, CCjkDocumentModelGenerator::CleanUpCache },
    { CRtlDocumentModelGenerator::InitializeCache, CRtlDocumentModelGenerator::CleanUpCache },
    { CTableAnalyzer::InitializeCache, CTableAnalyzer::CleanUpCache },
    { CChartsExtractor::InitializeCache, CChartsExtractor::CleanupCache },
    { CTablesExtractor::InitializeCache, CTablesExtractor::CleanupCache },
};

int cacheRefCount = 0;

void cleanUp(std::span<const CCache> initialized)
{
    for (const CCache& cache : initialized)
        cache.CleanUp();
}

void initializeCaches()
{
    size_t count = 0;
    try {
        for (; count < std::size(caches); ++count)
            caches[count].Initialize();
    } catch (...) {
        cleanUp({ caches, count });
        throw;
    }
}

} // namespace

CSegmentationCacheGuard::CSegmentationCacheGuard()
{
    if (cacheRefCount == 0)
        initializeCaches();
    ++cacheRefCount;
}

CSegmentationCacheGuard::~CSegmentationCacheGuard()
{
    if (--cacheRefCount == 0)
        cleanUp(caches);
}

} // namespace Paginax
