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

    // When no other guard is open, releases what the largest caches hold, in the order of tearing down, asking the host
    // between their entries: on a large page this takes long, and a host's stop then leaves its layout as it was. The
    // caches stay set up until the guard closes.
    void ReleaseAsking() const;
};

} // namespace Paginax
