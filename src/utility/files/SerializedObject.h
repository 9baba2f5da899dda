// An object kept as a value: the name of its class and the bytes it stores. Equal objects can be made from it again.
#pragma once

#include "utility/Namespace.h"

#include <paginax/platform/base/Object.h>

namespace Utility {

class CSerializedObject {
public:
    CSerializedObject() = default;
    explicit CSerializedObject(const IObject* object);

    // A new object each time. Something must be stored, and its class be known to the factory.
    CPtr<IObject> restore() const;

    bool operator==(const CSerializedObject&) const = default;

private:
    CUnicodeString className;
    CArray<uint8_t> bytes;
};

} // namespace Utility
