// A memory manager that counts the blocks it holds, to see where objects come from and that they all go back.
#pragma once

#include <paginax/platform/base/MemoryManager.h>

#include <new>

namespace Paginax {

struct CCountingMemoryManager : Vexo::IMemoryManager, Vexo::IBlockSource {
    int BlockCount = 0;

    Vexo::IBlockSource& BlockSource() override { return *this; }
    void* Alloc(std::size_t size) override
    {
        ++BlockCount;
        return ::operator new(size);
    }
    void Free(void* memory, std::size_t) noexcept override
    {
        --BlockCount;
        ::operator delete(memory);
    }
};

} // namespace Paginax
