// Parses a registry script, in which white space must separate all tokens:
//
//     HKCU {
//         NoRemove Software {                   // flags: ForceRemove, NoRemove, Delete
//             'My Program' = s 'default value' { val Count = d 0x10   val Key = b '0A 0B' }
//         }
//     }
//
// A script is trusted input: one that breaks the grammar raises the internal error.
#pragma once

#include "utility/port/Registry.h"

namespace Utility {

struct CRegScriptFlags {
    bool ForceRemove = false;
    bool NoRemove = false;
    bool Delete = false;
};

struct CRegScriptValueNode {
    // Empty for the default value.
    CUnicodeString Name;
    CRegScriptFlags Flags;
    CRegistryValue Value;
};

struct CRegScriptKeyNode;

// In the script's order.
struct CRegScriptKeyContent {
    CArray<CRegScriptKeyNode> Subkeys;
    CArray<CRegScriptValueNode> Values;
};

struct CRegScriptKeyNode {
    CUnicodeString Name;
    CRegScriptFlags Flags;
    CRegScriptKeyContent Content;
};

struct CRegScriptRootKeyNode {
    TRootKey Root;
    CRegScriptKeyContent Content;
};

class CRegScriptParser {
public:
    explicit CRegScriptParser(CUnicodeString script)
        : text(std::move(script))
    {
    }

    // Replaces the array's content.
    void Process(CArray<CRegScriptRootKeyNode>& roots);

private:
    const CUnicodeString text;
    size_t position = 0;

    void skipWhitespace();
    bool atEnd();
    CUnicodeString parseToken();
    CUnicodeString parseSimpleToken();
    CUnicodeString parseQuotedToken();
    bool checkToken(std::wstring_view keyword);

    TRootKey parseRootKeyHandle();
    CRegScriptRootKeyNode parseRootKey();
    CRegScriptKeyContent parseKeyContent(int depth);
    CRegScriptFlags parseFlags();
    CRegScriptKeyNode parseKey(CRegScriptFlags flags, int depth);
    CRegScriptValueNode parseValue(CRegScriptFlags flags);
    CRegScriptValueNode parseDefaultValue();
    TRegistryValueType parseValueType();
    CRegistryValue parseValueData(TRegistryValueType type);
};

} // namespace Utility
