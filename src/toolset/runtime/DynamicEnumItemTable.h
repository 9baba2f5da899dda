// The names of an enumerated setting, put together at run time. The table owns the names.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Settings.h>

class CDynamicEnumItemTable {
public:
    CDynamicEnumItemTable();

    void AddItem(int value, Vexo::CUnicodeString name);
    // The items in order of addition and then the terminating one; valid until the next addition.
    const Vexo::CEnumItem* GetTable() const { return items.data(); }

private:
    Vexo::CArray<Vexo::CEnumItem> items;
    Vexo::CPointerArray<Vexo::CUnicodeString> names;
};
