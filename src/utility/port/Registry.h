// The registry: a tree of keys with typed values, in this process's memory only. Names are matched without regard to
// case. The calls answer error codes and raise nothing.
#pragma once

#include "utility/port/LastError.h"

#include <map>

namespace Utility {

enum TRootKey : uint32_t {
    HKEY_CLASSES_ROOT = 0x80000000,
    HKEY_CURRENT_USER,
    HKEY_LOCAL_MACHINE,
    HKEY_USERS,
    HKEY_PERFORMANCE_DATA,
    HKEY_CURRENT_CONFIG,
    HKEY_DYN_DATA,
};

enum TRegistryAccess : uint32_t { KEY_NONE = 0, KEY_READ = 0x20019, KEY_READ_WRITE = 0x2001F };
enum TRegistryValueType : uint32_t { REG_NONE = 0, REG_SZ = 1, REG_BINARY = 3, REG_DWORD = 4 };

struct CRegistryValue {
    TRegistryValueType Type = REG_NONE;
    CArray<uint8_t> Data;

    bool operator==(const CRegistryValue&) const = default;
};

// Both maps go by upper-case names; the default value has the empty one.
struct CRegistryKey {
    TRegistryAccess GrantedAccess = KEY_READ_WRITE;
    std::map<CUnicodeString, std::shared_ptr<CRegistryKey>> Subkeys;
    std::map<CUnicodeString, CRegistryValue> Values;
};

// An open key. It is closed by being dropped.
struct HKEY {
    std::shared_ptr<CRegistryKey> Key;
    TRegistryAccess Access = KEY_NONE;
};

HKEY RootKey(TRootKey root);

TSystemError RegOpenKeyExW(const HKEY& parent, const CUnicodeString& name, TRegistryAccess access, HKEY& key);
// Opens the key if it exists.
TSystemError RegCreateKeyExW(const HKEY& parent, const CUnicodeString& name, TRegistryAccess access, HKEY& key);
// Only one without subkeys.
TSystemError RegDeleteKeyW(const HKEY& parent, const CUnicodeString& name);
TSystemError RegSetValueExW(const HKEY& key, const CUnicodeString& name, const CRegistryValue& value);
TSystemError RegDeleteValueW(const HKEY& key, const CUnicodeString& name);
TSystemError RegEnumKeyW(const HKEY& key, int index, CUnicodeString& name);
TSystemError RegQueryInfoKeyW(const HKEY& key, int& subkeysCount, int& valuesCount);

} // namespace Utility
