/*
 * Turns a registration script into a tree of root keys, keys and values by recursive descent. The
 * parse methods share one cursor, position, and move it forward token by token; checkToken is the
 * only one that puts it back, which lets the others test for a keyword and leave the token for the
 * next test. Value data is converted to registry bytes as it is read.
 */
#include "utility/registry/RegScriptParser.h"

#include "utility/text/TextTools.h"

namespace Utility {
namespace {

constexpr wchar_t quote = L'\'';
constexpr int decimal = 10;
constexpr int hexadecimal = 16;
// As deep as a registry goes; it also keeps a runaway script off the end of the stack.
constexpr int maxKeyDepth = 512;

struct CRootName {
    const wchar_t* Short;
    const wchar_t* Long;
    TRootKey Root;
};

constexpr CRootName rootNames[]{
    { L"HKCR", L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT },
    { L"HKCU", L"HKEY_CURRENT_USER", HKEY_CURRENT_USER },
    { L"HKLM", L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE },
    { L"HKU", L"HKEY_USERS", HKEY_USERS },
    { L"HKPD", L"HKEY_PERFORMANCE_DATA", HKEY_PERFORMANCE_DATA },
    { L"HKCC", L"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG },
    { L"HKDD", L"HKEY_DYN_DATA", HKEY_DYN_DATA },
};

CArray<uint8_t> bytesOf(const void* data, size_t size)
{
    return { static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size };
}

uint32_t numberOf(std::wstring_view digits, int base)
{
    const auto number = ParseUnsigned(digits, base);
    VEXO_ASSUME(number.has_value());
    return *number;
}

CArray<uint8_t> stringToBinary(const CUnicodeString& token)
{
    // The terminating zero is part of the data: "ab" is stored as three wide characters, and an
    // empty string as one.
    return bytesOf(token.c_str(), (token.size() + 1) * sizeof(wchar_t));
}

CArray<uint8_t> numberToBinary(std::wstring_view token)
{
    constexpr std::wstring_view prefix = L"0x";
    // The prefix needs at least one character after it. A bare "0x" is read as decimal and
    // refused.
    const bool isHexadecimal = token.size() > prefix.size() && EqualsNoCase(token.substr(0, prefix.size()), prefix);
    const uint32_t number =
        isHexadecimal ? numberOf(token.substr(prefix.size()), hexadecimal) : numberOf(token, decimal);
    // Stores the four bytes in the machine's own order.
    return bytesOf(&number, sizeof(number));
}

CArray<uint8_t> hexToBinary(std::wstring_view token)
{
    CArray<uint8_t> bytes;
    for (size_t index = 0; index < token.size(); ++index) {
        if (IsSpace(token[index]))
            continue;
        // Digits come in pairs, so a last one without a partner is refused.
        VEXO_ASSUME(index + 1 < token.size());
        // index++ steps over the first digit and the loop over the second. "0A ff" gives the bytes
        // 0x0A and 0xFF, while "0 A" is refused because a space cannot stand inside a pair.
        bytes.push_back(static_cast<uint8_t>(numberOf(token.substr(index++, 2), hexadecimal)));
    }
    return bytes;
}

} // namespace

void CRegScriptParser::Process(CArray<CRegScriptRootKeyNode>& roots)
{
    roots.clear();
    while (!atEnd())
        roots.push_back(parseRootKey());
}

void CRegScriptParser::skipWhitespace()
{
    // Goes round until neither a space nor a comment is next, since they can follow one another in
    // any order.
    while (position < text.size()) {
        const std::wstring_view rest = std::wstring_view(text).substr(position);
        if (IsSpace(rest.front())) {
            ++position;
        } else if (rest.starts_with(L"//")) {
            int lineEnd = SizeOf(text);
            FindNextLine(text.c_str(), static_cast<int>(position), lineEnd);
            position = lineEnd;
        } else if (rest.starts_with(L"/*")) {
            const size_t end = rest.find(L"*/", 2);
            VEXO_ASSUME(end != std::wstring_view::npos);
            position += end + 2;
        } else {
            return;
        }
    }
}

bool CRegScriptParser::atEnd()
{
    skipWhitespace();
    return position == text.size();
}

CUnicodeString CRegScriptParser::parseToken()
{
    // atEnd also skips spaces and comments, so position is then at the token's first character.
    const bool hasToken = !atEnd();
    VEXO_ASSUME(hasToken);
    return text[position] == quote ? parseQuotedToken() : parseSimpleToken();
}

CUnicodeString CRegScriptParser::parseSimpleToken()
{
    const size_t start = position;
    // Only white space or a quote ends the token. Braces and "=" therefore need a space around
    // them, and "a//b" is one token with no comment in it.
    while (position < text.size() && !IsSpace(text[position]) && text[position] != quote)
        ++position;
    return text.substr(start, position - start);
}

CUnicodeString CRegScriptParser::parseQuotedToken()
{
    CUnicodeString token;
    while (true) {
        // position is at the opening quote, or at the second of a doubled pair, so the search
        // starts one further on.
        const size_t closing = text.find(quote, position + 1);
        VEXO_ASSUME(closing != CUnicodeString::npos);
        token.append(text, position + 1, closing - position - 1);
        position = closing + 1;
        // A second quote right after the first stands for a quote in the text: 'it''s' gives "it",
        // adds a quote, then "s". At the end of the text this reads the string's terminator, which
        // ends the token.
        if (text[position] != quote)
            return token;
        token += quote;
    }
}

bool CRegScriptParser::checkToken(std::wstring_view keyword)
{
    const size_t start = position;
    // On a match the token is consumed. At the end of the text parseToken refuses, so a test needs
    // some token to follow.
    if (EqualsNoCase(parseToken(), keyword))
        return true;
    position = start;
    return false;
}

TRootKey CRegScriptParser::parseRootKeyHandle()
{
    for (const CRootName& name : rootNames) {
        // A failed test puts the token back, so each name is compared with the same one.
        if (checkToken(name.Short) || checkToken(name.Long))
            return name.Root;
    }
    VEXO_UNREACHABLE();
}

CRegScriptRootKeyNode CRegScriptParser::parseRootKey()
{
    // Braces evaluate from left to right, so the root's name is read before its content. parseKey
    // relies on the same order.
    return { parseRootKeyHandle(), parseKeyContent(0) };
}

CRegScriptKeyContent CRegScriptParser::parseKeyContent(int depth)
{
    // A root's content has depth 0 and each nested key adds one; the test comes before any deeper
    // call.
    VEXO_ASSUME(depth <= maxKeyDepth);
    CRegScriptKeyContent content;
    // An "=" right after the key's name gives its default value, which may come with a block or
    // without one.
    if (checkToken(L"="))
        content.Values.push_back(parseDefaultValue());
    // Without a block the token read here is put back and belongs to whatever follows the key.
    if (!checkToken(L"{"))
        return content;
    while (!checkToken(L"}")) {
        // Flags stand before "val" or the key's name, so they are read before it is known which of
        // the two follows.
        const CRegScriptFlags flags = parseFlags();
        if (checkToken(L"val"))
            content.Values.push_back(parseValue(flags));
        else
            content.Subkeys.push_back(parseKey(flags, depth + 1));
    }
    return content;
}

CRegScriptFlags CRegScriptParser::parseFlags()
{
    CRegScriptFlags flags;
    // Accepts the flags in any order and number; the first other token is left for the caller.
    while (true) {
        if (checkToken(L"ForceRemove"))
            flags.ForceRemove = true;
        else if (checkToken(L"NoRemove"))
            flags.NoRemove = true;
        else if (checkToken(L"Delete"))
            flags.Delete = true;
        else
            return flags;
    }
}

CRegScriptKeyNode CRegScriptParser::parseKey(CRegScriptFlags flags, int depth)
{
    const CUnicodeString name = parseToken();
    // A name is a single level. Deeper keys have to be written as nested blocks, not as a path.
    VEXO_ASSUME(name.find(L'\\') == CUnicodeString::npos);
    return { name, flags, parseKeyContent(depth) };
}

CRegScriptValueNode CRegScriptParser::parseValue(CRegScriptFlags flags)
{
    const CUnicodeString name = parseToken();
    // Without "=" the value keeps the type REG_NONE, which tells the interpreter to write nothing.
    return { name, flags, checkToken(L"=") ? parseValueData(parseValueType()) : CRegistryValue() };
}

CRegScriptValueNode CRegScriptParser::parseDefaultValue()
{
    // The type is an argument, so its letter is read before the data token. The name keeps its
    // initial value.
    return { .Value = parseValueData(parseValueType()) };
}

TRegistryValueType CRegScriptParser::parseValueType()
{
    if (checkToken(L"s"))
        return REG_SZ;
    if (checkToken(L"d"))
        return REG_DWORD;
    if (checkToken(L"b"))
        return REG_BINARY;
    VEXO_UNREACHABLE();
}

CRegistryValue CRegScriptParser::parseValueData(TRegistryValueType type)
{
    // The data is one token for every type, so text with spaces, or hexadecimal bytes set apart by
    // spaces, must be quoted.
    const CUnicodeString token = parseToken();
    if (type == REG_SZ)
        return { type, stringToBinary(token) };
    return { type, type == REG_DWORD ? numberToBinary(token) : hexToBinary(token) };
}

} // namespace Utility
