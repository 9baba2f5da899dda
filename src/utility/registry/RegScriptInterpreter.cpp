/*
 * Expands the macros in a script, parses it into a tree and walks that tree to change the
 * registry. registerKeyContent is the hub: it sends each subkey and value to the registering or
 * the unregistering function, and the functions for keys call it again for the level below. The
 * roots are only walked into, never created or deleted.
 */
#include "utility/registry/RegScriptInterpreter.h"

#include "utility/port/Strings.h"
#include "utility/registry/RegScriptParser.h"

#include <optional>

namespace Utility {
namespace {

constexpr wchar_t macroMark = L'%';

void checkError(TSystemError code)
{
    if (code != ERROR_SUCCESS)
        RaiseSystemError(code);
}

// False when the call found nothing to work on; raises any other error.
bool wasFound(TSystemError code)
{
    // Lets deletions treat a key or value that is already gone as done.
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        return false;
    checkError(code);
    return true;
}

// For writing if that is allowed, else for reading. A key that cannot be opened at all counts as missing.
std::optional<HKEY> openKey(const HKEY& parent, const CUnicodeString& name)
{
    VEXO_ASSUME(!name.empty());
    HKEY key;
    // Write access is tried first because most later steps need it. A read handle still allows a
    // walk down to subkeys that may be writable.
    if (RegOpenKeyExW(parent, name, KEY_READ_WRITE, key) == ERROR_SUCCESS
        || RegOpenKeyExW(parent, name, KEY_READ, key) == ERROR_SUCCESS)
        return key;
    return std::nullopt;
}

HKEY createKey(const HKEY& parent, const CUnicodeString& name)
{
    HKEY key;
    checkError(RegCreateKeyExW(parent, name, KEY_READ_WRITE, key));
    return key;
}

void deleteKey(const HKEY& parent, const CUnicodeString& name);

void deleteSubkeys(const HKEY& key)
{
    CUnicodeString name;
    // Asks for index 0 each time, since every deletion moves the remaining subkeys down; a rising
    // index would skip some of them.
    for (TSystemError code{}; (code = RegEnumKeyW(key, 0, name)) != ERROR_NO_MORE_ITEMS;) {
        checkError(code);
        deleteKey(key, name);
    }
}

void deleteKey(const HKEY& parent, const CUnicodeString& name)
{
    // The subkeys have to go first, because RegDeleteKeyW refuses a key that still has some.
    if (const auto key = openKey(parent, name))
        deleteSubkeys(*key);
    wasFound(RegDeleteKeyW(parent, name));
}

bool isEmptyKey(const HKEY& key)
{
    int subkeysCount = 0;
    int valuesCount = 0;
    checkError(RegQueryInfoKeyW(key, subkeysCount, valuesCount));
    return subkeysCount == 0 && valuesCount == 0;
}

void setValue(const HKEY& key, const CUnicodeString& name, const CRegistryValue& value)
{
    checkError(RegSetValueExW(key, name, value));
}

void deleteValue(const HKEY& key, const CUnicodeString& name)
{
    wasFound(RegDeleteValueW(key, name));
}

void registerValue(const HKEY& key, const CRegScriptValueNode& node)
{
    // ForceRemove drops the old value and then writes the new one; Delete only drops it.
    if (node.Flags.ForceRemove || node.Flags.Delete)
        deleteValue(key, node.Name);
    // A value given without data has the type REG_NONE, and nothing is written for it.
    if (!node.Flags.Delete && node.Value.Type != REG_NONE)
        setValue(key, node.Name, node.Value);
}

void unregisterValue(const HKEY& key, const CRegScriptValueNode& node)
{
    if (!node.Flags.NoRemove)
        deleteValue(key, node.Name);
}

void registerKeyContent(bool shouldRegister, const HKEY& key, const CRegScriptKeyContent& content);

void registerKey(const HKEY& parent, const CRegScriptKeyNode& node)
{
    if (node.Flags.ForceRemove || node.Flags.Delete)
        deleteKey(parent, node.Name);
    // With Delete the content in the script is ignored. ForceRemove goes on and builds the key
    // anew.
    if (node.Flags.Delete)
        return;
    const auto existing = openKey(parent, node.Name);
    // An existing key is reused even when it opened only for reading; setting a value in it then
    // raises access denied.
    registerKeyContent(true, existing.has_value() ? *existing : createKey(parent, node.Name), node.Content);
}

void unregisterKey(const HKEY& parent, const CRegScriptKeyNode& node)
{
    const auto key = openKey(parent, node.Name);
    if (!key.has_value())
        return;
    // The content goes first, so that a key holding only what the script describes is empty by the
    // next test.
    registerKeyContent(false, *key, node.Content);
    // NoRemove wins over ForceRemove. Without either flag, a key that still holds other subkeys or
    // values stays.
    if (!node.Flags.NoRemove && (node.Flags.ForceRemove || isEmptyKey(*key)))
        deleteKey(parent, node.Name);
}

void registerKeyContent(bool shouldRegister, const HKEY& key, const CRegScriptKeyContent& content)
{
    // Subkeys are handled before values, each in script order, whatever their order relative to
    // each other in the script.
    for (const CRegScriptKeyNode& subkey : content.Subkeys)
        (shouldRegister ? registerKey : unregisterKey)(key, subkey);
    for (const CRegScriptValueNode& value : content.Values)
        (shouldRegister ? registerValue : unregisterValue)(key, value);
}

} // namespace

void CRegScriptInterpreter::AddMacro(const CUnicodeString& name, const CUnicodeString& value)
{
    // Names are stored in upper case, so two that differ only in case count as the same and the
    // second is refused.
    VEXO_ASSUME(!name.empty() && !macros.contains(MakeUpper(name)));
    macros.emplace(MakeUpper(name), value);
}

void CRegScriptInterpreter::RunScript(const CUnicodeString& script, bool shouldRegister) const
{
    CArray<CRegScriptRootKeyNode> roots;
    // Parsing is complete before the loop starts, so a syntax error leaves the registry untouched.
    CRegScriptParser(preprocess(script)).Process(roots);
    for (const CRegScriptRootKeyNode& root : roots)
        registerKeyContent(shouldRegister, RootKey(root.Root), root.Content);
}

CUnicodeString CRegScriptInterpreter::preprocess(const CUnicodeString& script) const
{
    CUnicodeString result;
    size_t position = 0;
    for (size_t opening = 0; (opening = script.find(macroMark, position)) != CUnicodeString::npos;) {
        const size_t closing = script.find(macroMark, opening + 1);
        VEXO_ASSUME(closing != CUnicodeString::npos);
        // For "%Module%" at 0 the closing mark is at 7, and the 6 characters between them give
        // "MODULE".
        const CUnicodeString name = MakeUpper(script.substr(opening + 1, closing - opening - 1));
        VEXO_ASSUME(name.empty() || macros.contains(name));
        // The replacement goes straight to the result and is not searched again, so a percent sign
        // in a macro's value stays as it is. This runs before parsing, so marks inside quotes and
        // comments count as well.
        result.append(script, position, opening - position)
            .append(name.empty() ? CUnicodeString(1, macroMark) : macros.at(name));
        position = closing + 1;
    }
    // Copies what follows the last macro, or the whole script when it has none.
    return result.append(script, position);
}

} // namespace Utility
