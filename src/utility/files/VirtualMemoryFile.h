// A growable scratch file whose bytes lie in anonymous mappings, not on the heap. However long it is, only a few
// granules of it are in the address space at a time.
#pragma once

#include "utility/port/File.h"

#include <list>

namespace Utility {

class CVirtualMemoryFile : public CBaseFile {
public:
    CVirtualMemoryFile();

    std::wstring GetFileName() const override { return L"CVirtualMemoryFile"; }
    int Read(void* buffer, int size) override;
    void Write(const void* buffer, int size) override;
    int64_t GetPosition() const override { return position; }
    // A seek past the end lengthens the file.
    int64_t Seek(int64_t offset, TSeekPosition from) override;
    // What the file gains is zeros. Shortening keeps the ranges.
    void SetLength(int64_t newLength) override;
    int64_t GetLength() const override { return length; }
    void Abort() override { Close(); }
    void Flush() override { }
    // Releases everything; the file is then empty, and can be written again.
    void Close() override;

private:
    // Whole granules of storage.
    struct CRegion {
        int64_t Start;
        int64_t Size;
        CDescriptor Mapping;
    };
    // One mapped granule.
    struct CWindow {
        int64_t Offset;
        std::shared_ptr<uint8_t> View;
    };

    const int granularity;
    CArray<CRegion> ranges;
    // The most recently used first.
    std::list<CWindow> windows;
    int64_t length = 0;
    int64_t allocated = 0;
    int64_t position = 0;

    void allocatedNewRange(int64_t minimum);
    uint8_t* getWindowDataPtr(int64_t offset);
    std::span<uint8_t> chunkAt(int64_t offset, int64_t maxSize);
};

} // namespace Utility
