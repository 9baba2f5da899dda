/*
 * Keeps a file in memfd ranges laid end to end, and reaches it through a few mapped windows of one
 * granule each. Read and Write go in chunks that end at granule borders; chunkAt supplies them and
 * has getWindowDataPtr find or map the granule. Between calls the position is at most the length,
 * and the length at most the allocated size. Starts and sizes of ranges are multiples of the
 * granularity.
 */
#include "utility/files/VirtualMemoryFile.h"

#include "utility/port/LastError.h"
#include "utility/system/SystemInfo.h"

#include <paginax/platform/base/Rounding.h>

#include <algorithm>
#include <sys/mman.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace Utility {
namespace {

constexpr size_t maxWindowsCount = 8;
// Storage grows by half, but unasked by no more than this part of the free memory.
constexpr int freeMemoryParts = 10;

int64_t availableMemory()
{
    struct sysinfo status { };
    CheckSystemCall(sysinfo(&status) == 0);
    // The system counts memory in units of mem_unit bytes, so only the product is in bytes.
    return static_cast<int64_t>(status.freeram + status.freeswap) * status.mem_unit;
}

} // namespace

CVirtualMemoryFile::CVirtualMemoryFile()
    : granularity(GetAllocationGranularity())
{
    VEXO_ASSUME(granularity > 0);
}

int CVirtualMemoryFile::Read(void* buffer, int size)
{
    CheckBuffer(buffer, size);
    // At the end of the file this is 0, and nothing gets mapped.
    const int count = static_cast<int>(std::min<int64_t>(size, length - position));
    auto* output = static_cast<uint8_t*>(buffer);
    for (const int64_t end = position + count; position < end;) {
        const auto chunk = chunkAt(position, end - position);
        output = std::ranges::copy(chunk, output).out;
        position += SizeOf(chunk);
    }
    return count;
}

void CVirtualMemoryFile::Write(const void* buffer, int size)
{
    CheckBuffer(buffer, size);
    const auto* input = static_cast<const uint8_t*>(buffer);
    for (const int64_t end = position + size; position < end;) {
        // Storage ends at a granule border, so no chunk runs past it. The new range holds all the
        // rest of the data, so one is added at most once a call.
        if (position == allocated)
            allocatedNewRange(end - position);
        const auto chunk = chunkAt(position, end - position);
        input = std::ranges::copy_n(input, SizeOf(chunk), chunk.begin()).in;
        position += SizeOf(chunk);
        length = std::max(length, position);
    }
}

int64_t CVirtualMemoryFile::Seek(int64_t offset, TSeekPosition from)
{
    const std::array<int64_t, 3> origins{ 0, position, length };
    const int64_t target = At(origins, from) + offset;
    VEXO_ASSUME(target >= 0);
    if (target > length)
        SetLength(target);
    position = target;
    return position;
}

void CVirtualMemoryFile::SetLength(int64_t newLength)
{
    VEXO_ASSUME(newLength >= 0);
    if (allocated < newLength)
        allocatedNewRange(newLength - allocated);
    // Storage beyond the length is kept zero. Writing the zeros would take memory even for pages never used.
    for (const CRegion& range : ranges) {
        // Cutting the mapping at the kept size and extending it again makes the tail read as
        // zeros. For a range at 65536 of size 131072, going from length 150000 to 100000 keeps
        // 34464 of the 84464 used bytes. Ranges without used bytes past the new length are left
        // alone.
        const int64_t kept = std::max<int64_t>(newLength - range.Start, 0);
        if (kept < std::min(length - range.Start, range.Size)) {
            const int mapping = range.Mapping.Value();
            CheckSystemCall(ftruncate(mapping, kept) == 0 && ftruncate(mapping, range.Size) == 0);
        }
    }
    length = newLength;
    position = std::min(position, length);
}

void CVirtualMemoryFile::Close()
{
    windows.clear();
    ranges.clear();
    length = allocated = position = 0;
}

void CVirtualMemoryFile::allocatedNewRange(int64_t minimum)
{
    VEXO_ASSUME(minimum >= 1);
    // With 1048576 bytes allocated, ample free memory and granules of 65536, a need of 10 bytes
    // gets 524288, which is eight granules. The minimum is granted even when it exceeds the share
    // of free memory.
    const int64_t wanted = std::max(minimum, std::min(allocated / 2, availableMemory() / freeMemoryParts));
    const int64_t size = CeilDiv(wanted, granularity) * granularity;
    CDescriptor mapping(memfd_create("CVirtualMemoryFile", MFD_CLOEXEC));
    CheckSystemCall(ftruncate(mapping.Value(), size) == 0);
    ranges.push_back({ allocated, size, std::move(mapping) });
    allocated += size;
}

uint8_t* CVirtualMemoryFile::getWindowDataPtr(int64_t offset)
{
    VEXO_ASSUME(offset % granularity == 0);
    if (const auto window = std::ranges::find(windows, offset, &CWindow::Offset); window != windows.end()) {
        windows.splice(windows.begin(), windows, window);
        return window->View.get();
    }
    // The last window is the one unused for longest. Dropping it unmaps its granule, so a pointer
    // from an earlier call must not be kept across calls.
    if (windows.size() == maxWindowsCount)
        windows.pop_back();

    // Ranges are stored in ascending order without gaps, so the first one that ends past the
    // offset contains it.
    const auto range =
        std::ranges::find_if(ranges, [&](const CRegion& region) { return offset < region.Start + region.Size; });
    VEXO_ASSUME(range != ranges.end());
    // The mapping must be shared: the bytes written then stay in the range after the window is
    // gone, and a later window sees them.
    void* view =
        mmap(nullptr, granularity, PROT_READ | PROT_WRITE, MAP_SHARED, range->Mapping.Value(), offset - range->Start);
    CheckSystemCall(view != MAP_FAILED);
    windows.push_front(
        { offset, { static_cast<uint8_t*>(view), [size = granularity](void* mapped) { munmap(mapped, size); } } });
    return windows.front().View.get();
}

// The bytes from the offset up to the end of its granule.
std::span<uint8_t> CVirtualMemoryFile::chunkAt(int64_t offset, int64_t maxSize)
{
    const int64_t inGranule = offset % granularity;
    return { getWindowDataPtr(offset - inGranule) + inGranule,
        static_cast<size_t>(std::min(maxSize, granularity - inGranule)) };
}

} // namespace Utility
