// Named texts that a host keeps on a layout or a block. Reached by CheckCast<IPropertySet>(object).
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Object.h>

#include <map>

class IPropertySet : public virtual Vexo::IObject {
public:
    using CProperties = std::map<Vexo::CUnicodeString, Vexo::CUnicodeString>;

    virtual CProperties& Properties() = 0;
    virtual const CProperties& Properties() const = 0;

    // Takes the other set's properties in place of its own.
    void CopyProperties(const IPropertySet& source) { Properties() = source.Properties(); }
};
