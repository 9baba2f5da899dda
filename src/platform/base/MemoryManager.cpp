#include <paginax/platform/base/MemoryManager.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

namespace Vexo {
namespace {

// Pooled sizes are multiples of this, which keeps every block aligned.
constexpr std::size_t granule = alignof(std::max_align_t);
// Larger blocks are rare, and go to the ordinary heap.
constexpr std::size_t maxPooledSize = 1024;

// The address sanitizer has to see every block by itself.
#ifdef __SANITIZE_ADDRESS__
constexpr bool isPoolingEnabled = false;
#else
constexpr bool isPoolingEnabled = true;
#endif

// Stands before every block. A null source is the ordinary heap.
struct alignas(granule) CBlockHeader {
    IBlockSource* Source;
    std::size_t Size;
};

constexpr std::size_t granuleCount(std::size_t size)
{
    return (size + granule - 1) / granule;
}

class CDefaultMemoryManager final : public IMemoryManager, IBlockSource {
public:
    IBlockSource& BlockSource() override { return *this; }

private:
    void* Alloc(std::size_t size) override { return ::operator new(size); }
    void Free(void* memory, std::size_t) noexcept override { ::operator delete(memory); }
};

constinit CDefaultMemoryManager defaultManager;
constinit thread_local IMemoryManager* currentManager = &defaultManager;

} // namespace

// Cuts blocks from pages and keeps the freed ones in a list for each size. Once abandoned by its manager it belongs
// to its remaining blocks. It locks because an object with an atomic count may die on any thread.
class CMemoryPool final : public IBlockSource {
public:
    explicit CMemoryPool(std::size_t pageSize)
        : pageSize(std::max(pageSize, maxPooledSize))
    {
    }

    void* Alloc(std::size_t size) override
    {
        const std::scoped_lock guard(lock);
        void* memory = nullptr;
        if (isPooled(size)) {
            memory = take(granuleCount(size));
        } else {
            memory = ::operator new(size);
            try {
                looseBlocks.insert(memory);
            } catch (...) {
                ::operator delete(memory);
                throw;
            }
        }
        ++holderCount;
        return memory;
    }

    void Free(void* memory, std::size_t size) noexcept override
    {
        std::unique_lock guard(lock);
        if (isPooled(size)) {
            CFreeBlock*& head = freeLists[granuleCount(size)];
            head = ::new (memory) CFreeBlock{ head };
        } else {
            looseBlocks.erase(memory);
            ::operator delete(memory);
        }
        release(std::move(guard));
    }

    // Asked by the manager, which stays the only holder.
    void FreeAll() noexcept
    {
        const std::scoped_lock guard(lock);
        for (void* memory : looseBlocks)
            ::operator delete(memory);
        looseBlocks.clear();
        pages.clear();
        lastPageUsed = 0;
        freeLists.fill(nullptr);
        holderCount = 1;
    }

    // Asked by the manager, which is a holder itself.
    bool HasLiveBlocks()
    {
        const std::scoped_lock guard(lock);
        return holderCount > 1;
    }

    void Abandon() noexcept { release(std::unique_lock(lock)); }

private:
    struct CFreeBlock {
        CFreeBlock* Next;
    };

    const std::size_t pageSize;
    std::mutex lock;
    // The live blocks and the manager.
    std::size_t holderCount = 1;
    std::vector<std::unique_ptr<std::byte[]>> pages;
    std::size_t lastPageUsed = 0;
    std::array<CFreeBlock*, granuleCount(maxPooledSize) + 1> freeLists{};
    // The live blocks that are not cut from pages, so that FreeAll finds them.
    std::unordered_set<void*> looseBlocks;

    static bool isPooled(std::size_t size) { return isPoolingEnabled && size <= maxPooledSize; }

    void* take(std::size_t granules)
    {
        if (CFreeBlock*& head = freeLists[granules])
            return std::exchange(head, head->Next);

        const std::size_t size = granules * granule;
        if (pages.empty() || lastPageUsed + size > pageSize) {
            pages.push_back(std::make_unique_for_overwrite<std::byte[]>(pageSize));
            lastPageUsed = 0;
        }
        return &pages.back()[std::exchange(lastPageUsed, lastPageUsed + size)];
    }

    void release(std::unique_lock<std::mutex> guard) noexcept
    {
        const bool isLast = --holderCount == 0;
        guard.unlock();
        if (isLast)
            delete this;
    }
};

IMemoryManager* GetDefaultMemoryManager()
{
    return &defaultManager;
}

IMemoryManager* GetCurrentMemoryManager()
{
    return currentManager;
}

void* AllocateBlock(IMemoryManager* manager, std::size_t size)
{
    // Default blocks name no source, so that static objects can be freed after the default manager has gone.
    IBlockSource* source = manager == nullptr || manager == &defaultManager ? nullptr : &manager->BlockSource();
    const std::size_t fullSize = sizeof(CBlockHeader) + size;
    void* memory = source == nullptr ? ::operator new(fullSize) : source->Alloc(fullSize);
    return ::new (memory) CBlockHeader{ source, fullSize } + 1;
}

void* AllocateBlock(std::size_t size)
{
    return AllocateBlock(currentManager, size);
}

void FreeBlock(void* block) noexcept
{
    if (block == nullptr)
        return;
    CBlockHeader* header = static_cast<CBlockHeader*>(block) - 1;
    if (header->Source == nullptr)
        ::operator delete(header);
    else
        header->Source->Free(header, header->Size);
}

CMemoryManagerSwitcher::CMemoryManagerSwitcher(IMemoryManager* manager)
    : previous(std::exchange(currentManager, manager == nullptr ? &defaultManager : manager))
{
}

CMemoryManagerSwitcher::~CMemoryManagerSwitcher()
{
    currentManager = previous;
}

CHeapManager::~CHeapManager()
{
    Destroy();
}

bool CHeapManager::HasLiveBlocks() const
{
    return IsCreated() && pool->HasLiveBlocks();
}

void CHeapManager::Create(std::size_t pageSize)
{
    VEXO_ASSUME(!IsCreated());
    pool = std::make_unique<CMemoryPool>(pageSize).release();
}

void CHeapManager::Destroy() noexcept
{
    if (IsCreated())
        std::exchange(pool, nullptr)->Abandon();
}

void CHeapManager::FreeAll() noexcept
{
    if (IsCreated())
        pool->FreeAll();
}

IBlockSource& CHeapManager::BlockSource()
{
    VEXO_ASSUME(IsCreated());
    return *pool;
}

CBlockManager::CBlockManager(std::size_t blockSize, std::size_t blocksPerPage)
{
    Create(granuleCount(sizeof(CBlockHeader) + blockSize) * granule * blocksPerPage);
}

} // namespace Vexo
