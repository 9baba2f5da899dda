#include "toolset/runtime/UniqueIdGenerator.h"

void CSelfRegisteredUniqueIdGenerator::ResetAll()
{
    for (auto* generator = First(); generator != nullptr; generator = generator->Next())
        generator->counter = 0;
}
