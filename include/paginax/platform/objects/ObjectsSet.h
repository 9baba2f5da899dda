// The sets of object numbers that a spatial index answers with.
#pragma once

#include <paginax/platform/base/DynamicPagedBitSet.h>
#include <paginax/platform/objects/RectangularAreasMapBody.h>

namespace Paginax {

// Memory for the pages of the sets, from the current memory manager.
class CObjectsSetPageAllocator {
public:
    static void* Alloc(int size) { return AllocateBlock(size); }
    static void Free(void* page) { FreeBlock(page); }
};

struct CRectangularAreasMapBody::CObjectsSet : CDynamicPagedBitSetForQX<128, CObjectsSetPageAllocator> { };

} // namespace Paginax
