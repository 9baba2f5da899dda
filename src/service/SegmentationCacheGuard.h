// Keeps the process-wide caches of an analysis alive. Guards nest: the first sets the caches up, the last tears them
// down, so that nothing outlives the host's call.
#pragma once

namespace Paginax {

class CSegmentationCacheGuard {
public:
    // When a set-up fails, those before it are undone.
    CSegmentationCacheGuard();
    CSegmentationCacheGuard(const CSegmentationCacheGuard&) = delete;
    CSegmentationCacheGuard& operator=(const CSegmentationCacheGuard&) = delete;
    ~CSegmentationCacheGuard();
};

} // namespace Paginax
