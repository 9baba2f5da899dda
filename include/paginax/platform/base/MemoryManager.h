// Memory managers. Counted objects come from the thread's current manager; containers use the ordinary heap.
//
// Nothing here dangles unless asked to: a block is freed with FreeBlock under any manager, and a pool that is
// destroyed while some of its blocks live gives its memory back when the last of them is freed. Only FreeAll takes
// the memory of live blocks.
#pragma once

#include <paginax/platform/base/Object.h>

#include <cstddef>

namespace Vexo {

// What a block returns to when it is freed. It must outlive its blocks.
class IBlockSource {
public:
    virtual void* Alloc(std::size_t size) = 0;
    virtual void Free(void* memory, std::size_t size) noexcept = 0;

protected:
    ~IBlockSource() = default;
};

class IMemoryManager {
public:
    virtual ~IMemoryManager() = default;

    virtual IBlockSource& BlockSource() = 0;
};

// The ordinary heap.
IMemoryManager* GetDefaultMemoryManager();
// Never null.
IMemoryManager* GetCurrentMemoryManager();

// A block of the given manager, or of the default one for null, to be freed with FreeBlock.
void* AllocateBlock(IMemoryManager* manager, std::size_t size);

// Makes a manager current until the end of the scope. Null stands for the default manager.
class CMemoryManagerSwitcher {
public:
    explicit CMemoryManagerSwitcher(IMemoryManager* manager);
    CMemoryManagerSwitcher(const CMemoryManagerSwitcher&) = delete;
    CMemoryManagerSwitcher& operator=(const CMemoryManagerSwitcher&) = delete;
    ~CMemoryManagerSwitcher();

private:
    IMemoryManager* previous;
};

class CMemoryPool;

// A private heap that is created on demand and released as a whole.
class CHeapManager : public IMemoryManager {
public:
    static constexpr std::size_t DefaultPageSize = 65536;

    constexpr CHeapManager() = default;
    CHeapManager(const CHeapManager&) = delete;
    CHeapManager& operator=(const CHeapManager&) = delete;
    ~CHeapManager() override;

    bool IsCreated() const { return pool != nullptr; }
    bool HasLiveBlocks() const;
    void Create(std::size_t pageSize = DefaultPageSize);
    void Destroy() noexcept;
    // Gives back the memory of every block at once, without destroying what lives there; the heap stays created and
    // empty. A block that was live must never be used or freed again.
    void FreeAll() noexcept;

    // The heap must be created.
    IBlockSource& BlockSource() override;

private:
    CMemoryPool* pool = nullptr;
};

// A heap for objects that die together.
class CStackManager : public CHeapManager {
public:
    explicit CStackManager(std::size_t pageSize = DefaultPageSize) { Create(pageSize); }
};

// A heap for many objects of one size.
class CBlockManager : public CHeapManager {
public:
    explicit CBlockManager(std::size_t blockSize, std::size_t blocksPerPage = 1024);
};

// Makes the objects of T come from `allocator`, or from the ordinary heap while that is null. A T that is also a
// counted object chooses between its bases with using-declarations for both operators.
template<class T>
class CAllocatedOnBlockManager {
public:
    static inline CBlockManager* allocator = nullptr;

    static void* operator new(std::size_t size) { return AllocateBlock(allocator, size); }
    static void operator delete(void* block) noexcept { FreeBlock(block); }
};

// Owns a block manager and makes it the allocator of T until the end of the scope.
template<class T>
class CBlockManagerSwitcher {
public:
    explicit CBlockManagerSwitcher(std::size_t blocksPerPage = 1024)
        : manager(sizeof(T), blocksPerPage)
        , previous(std::exchange(CAllocatedOnBlockManager<T>::allocator, &manager))
    {
    }
    ~CBlockManagerSwitcher() { CAllocatedOnBlockManager<T>::allocator = previous; }

private:
    CBlockManager manager;
    CBlockManager* previous;
};

} // namespace Vexo
