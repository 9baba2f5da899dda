/*
 * Implements the registry calls on a tree of shared key objects. Every Reg function goes through
 * withKey, which refuses a null key, takes the one lock and compares the handle's access with what
 * the operation needs. Names are put in upper case before they reach the maps, so lookups ignore
 * case and enumeration gives upper-case names.
 */
#include "utility/port/Registry.h"

#include "utility/port/Strings.h"

#include <map>
#include <mutex>

namespace Utility {
namespace {

// Recursive because creating and deleting a key call RegOpenKeyExW while withKey already holds the
// lock.
std::recursive_mutex registryLock;

bool allows(TRegistryAccess granted, TRegistryAccess wanted)
{
    // All the wanted bits must be there: 0x20019 & 0x2001F is 0x20019, so a read handle does not
    // pass for writing.
    return (granted & wanted) == wanted;
}

// Runs an operation on an open key under the registry's lock.
TSystemError withKey(const HKEY& key, TRegistryAccess neededAccess, auto operation)
{
    if (key.Key == nullptr)
        return ERROR_INVALID_HANDLE;
    const std::scoped_lock guard(registryLock);
    return allows(key.Access, neededAccess) ? operation(*key.Key) : ERROR_ACCESS_DENIED;
}

} // namespace

HKEY RootKey(TRootKey root)
{
    static std::map<TRootKey, std::shared_ptr<CRegistryKey>> roots;
    const std::scoped_lock guard(registryLock);
    // try_emplace keeps the key made by the first call, so later handles to a root share one tree.
    return { roots.try_emplace(root, std::make_shared<CRegistryKey>()).first->second, KEY_READ_WRITE };
}

TSystemError RegOpenKeyExW(const HKEY& parent, const CUnicodeString& name, TRegistryAccess access, HKEY& key)
{
    return withKey(parent, KEY_READ, [&](const CRegistryKey& opened) {
        const auto found = opened.Subkeys.find(MakeUpper(name));
        if (found == opened.Subkeys.end())
            return ERROR_FILE_NOT_FOUND;
        // The key's own grant limits the handle, whatever access the parent was opened with.
        if (!allows(found->second->GrantedAccess, access))
            return ERROR_ACCESS_DENIED;
        key = { found->second, access };
        return ERROR_SUCCESS;
    });
}

TSystemError RegCreateKeyExW(const HKEY& parent, const CUnicodeString& name, TRegistryAccess access, HKEY& key)
{
    return withKey(parent, KEY_READ, [&](CRegistryKey& opened) {
        // Leaves an existing key as it is. Under a parent open only for reading nothing is added,
        // and the open below then finds only keys that were there before.
        if (allows(parent.Access, KEY_READ_WRITE))
            opened.Subkeys.try_emplace(MakeUpper(name), std::make_shared<CRegistryKey>());
        const TSystemError code = RegOpenKeyExW(parent, name, access, key);
        // Not found can only mean here that the parent did not allow the creation, so it is
        // reported as denied access.
        return code == ERROR_FILE_NOT_FOUND ? ERROR_ACCESS_DENIED : code;
    });
}

TSystemError RegDeleteKeyW(const HKEY& parent, const CUnicodeString& name)
{
    return withKey(parent, KEY_READ, [&](CRegistryKey& opened) {
        HKEY key;
        // Deleting needs write access to the key itself, but only read access to the parent.
        if (const TSystemError code = RegOpenKeyExW(parent, name, KEY_READ_WRITE, key))
            return code;
        if (!key.Key->Subkeys.empty())
            return ERROR_ACCESS_DENIED;
        // Handles that are still open keep the key object alive, but it is no longer in the tree.
        opened.Subkeys.erase(MakeUpper(name));
        return ERROR_SUCCESS;
    });
}

TSystemError RegSetValueExW(const HKEY& key, const CUnicodeString& name, const CRegistryValue& value)
{
    return withKey(key, KEY_READ_WRITE, [&](CRegistryKey& opened) {
        opened.Values[MakeUpper(name)] = value;
        return ERROR_SUCCESS;
    });
}

TSystemError RegDeleteValueW(const HKEY& key, const CUnicodeString& name)
{
    return withKey(key, KEY_READ_WRITE, [&](CRegistryKey& opened) {
        return opened.Values.erase(MakeUpper(name)) > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

TSystemError RegEnumKeyW(const HKEY& key, int index, CUnicodeString& name)
{
    return withKey(key, KEY_READ, [&](const CRegistryKey& opened) {
        if (index < 0 || index >= SizeOf(opened.Subkeys))
            return ERROR_NO_MORE_ITEMS;
        // The index counts in map order, so removing a key moves the later ones down by one.
        name = std::next(opened.Subkeys.begin(), index)->first;
        return ERROR_SUCCESS;
    });
}

TSystemError RegQueryInfoKeyW(const HKEY& key, int& subkeysCount, int& valuesCount)
{
    return withKey(key, KEY_READ, [&](const CRegistryKey& opened) {
        subkeysCount = SizeOf(opened.Subkeys);
        valuesCount = SizeOf(opened.Values);
        return ERROR_SUCCESS;
    });
}

} // namespace Utility
