/*
 * Sets up the analysis caches from a table of function pairs when the first guard opens, and tears
 * them down in a separate order when the last one closes. The number of open guards is a plain int
 * without a lock, so guards must be opened and closed inside the one public call that has the
 * turn.
 */
#include "service/SegmentationCacheGuard.h"

#include "elements/charts/ChartsExtractor.h"
#include "elements/division/MultyColumnStructureFinder.h"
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

// In the order in which they are set up.
constexpr CCache caches[]{
    { CDocumentModelGenerator::InitializeCache, CDocumentModelGenerator::CleanUpCache },
    { Pgx7::CPgx7StyleBlocksDocumentModelGenerator::InitializeCache,
        Pgx7::CPgx7StyleBlocksDocumentModelGenerator::CleanUpCache },
    { CTableAnalyzer::InitializeCache, CTableAnalyzer::CleanUpCache },
    { CCjkDocumentModelGenerator::InitializeCache, CCjkDocumentModelGenerator::CleanUpCache },
    { CRtlDocumentModelGenerator::InitializeCache, CRtlDocumentModelGenerator::CleanUpCache },
    { CChartsExtractor::InitializeCache, CChartsExtractor::CleanupCache },
    { CTablesExtractor::InitializeCache, CTablesExtractor::CleanupCache },
    { CMultyColumnStructureFinder::InitializeCache, CMultyColumnStructureFinder::CleanupCache },
};
// Positions in the table above: moving a row there means renumbering here.
constexpr int generatorResults = 0;
constexpr int olderEngine = 1;
constexpr int tableAnalyzer = 2;
constexpr int cjkPages = 3;
constexpr int rtlPages = 4;
constexpr int charts = 5;
constexpr int tables = 6;
constexpr int whiteSpaces = 7;
// Tearing down keeps an order of its own, the table structures first.
constexpr int cleanUpOrder[]{ tableAnalyzer, olderEngine, generatorResults, cjkPages, rtlPages, tables, charts,
    whiteSpaces };
// Only the lengths are compared, so a new cache must be added to both tables, with its index
// listed once.
static_assert(std::size(cleanUpOrder) == std::size(caches));

int cacheRefCount = 0;

// Those of the first `count` caches that were set up, in the order of tearing down.
void cleanUp(int count)
{
    // If the fourth set-up throws, count is 3: indices 2, 1 and 0 are torn down in that order and
    // the rest are skipped.
    for (const int index : cleanUpOrder) {
        if (index < count)
            caches[index].CleanUp();
    }
}

void initializeCaches()
{
    // Declared outside the try block so that the handler can read it. It grows only after a set-up
    // has returned, so the one that threw is not torn down.
    int count = 0;
    try {
        for (; count < std::ssize(caches); ++count)
            caches[count].Initialize();
    } catch (...) {
        cleanUp(count);
        throw;
    }
}

} // namespace

CSegmentationCacheGuard::CSegmentationCacheGuard()
{
    if (cacheRefCount == 0)
        initializeCaches();
    // Counted only after the set-up succeeded; when that throws, the count stays 0 and the next
    // guard starts afresh.
    ++cacheRefCount;
}

void CSegmentationCacheGuard::ReleaseAsking() const
{
    if (cacheRefCount != 1)
        return;
    CTableAnalyzer::ReleaseCachedStructures();
    CDocumentModelGenerator::ReleaseCachedResults();
}

CSegmentationCacheGuard::~CSegmentationCacheGuard()
{
    if (--cacheRefCount == 0)
        cleanUp(std::ssize(caches));
}

} // namespace Paginax
