// What the two parameter objects share: their flags as dynamic sets, and their comparison.
#pragma once

#include <paginax/platform/base/BitSet.h>
#include <paginax/platform/base/Object.h>

namespace Paginax {

template<int Capacity>
CDynamicBitSet FlagsAsDynamicSet(const CBitSet<Capacity>& flags)
{
    CDynamicBitSet result;
    for (const int flag : flags)
        result.Set(flag);
    return result;
}

// False when the source holds an unknown flag; the known ones are taken all the same.
template<int Capacity>
bool AssignFlags(CBitSet<Capacity>& flags, const CDynamicBitSet& source)
{
    flags.DeleteAll();
    for (const int flag : source) {
        if (flag >= Capacity)
            return false;
        flags.Set(flag);
    }
    return true;
}

// A host's own implementation of the interface is compared by what it stores.
template<class Params>
bool AreParamsEqual(const Params& params, const IObject* other)
{
    if (const Params* sameClass = DynamicCast<Params>(other))
        return sameClass == &params || *sameClass == params;
    return IsEqualBySerialization(&params, other);
}

} // namespace Paginax
