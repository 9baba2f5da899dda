/*
 * Splits a command line into tokens at white space outside quotes and turns each token into an
 * argument with a name and a value. With response files switched on, a token that names a file is
 * replaced, in its place, by the tokens of that file, which may name further files.
 */
#include "utility/console/CommandLineArguments.h"

#include "utility/text/TextTools.h"

namespace Utility {
namespace {

// Files may nest 32 deep: the command line is depth 0, and a file named at depth 32 is refused
// before it is read.
constexpr int maxResponseFilesDepth = 32;
constexpr wchar_t responseMark = L'@';

// Must start on a character that is not white space; it leaves the pointer at the white space or
// terminator after the token. An unclosed quote runs to the end of the text. The input "a ""b"""
// gives a "b", and a bare pair of quotes gives an empty token.
CUnicodeString readToken(const wchar_t*& text)
{
    CUnicodeString token;
    for (bool isQuoted = false; *text != 0 && (isQuoted || !IsCLocaleSpace(*text)); ++text) {
        if (*text != L'"')
            token += *text;
        else if (isQuoted && text[1] == L'"')
            token += *++text;
        else
            isQuoted = !isQuoted;
    }
    return token;
}

CArray<CUnicodeString> tokenizeCommandLine(const wchar_t* text)
{
    VEXO_ASSUME(text != nullptr);
    CArray<CUnicodeString> tokens;
    while (*text != 0) {
        if (IsCLocaleSpace(*text))
            ++text;
        else
            tokens.push_back(readToken(text));
    }
    return tokens;
}

} // namespace

CCommandLineArgument::CCommandLineArgument(const CUnicodeString& text)
    : text(text)
{
    // A lone dash or slash is positional too.
    if (text.size() < 2 || (text.front() != L'-' && text.front() != L'/')) {
        value = text;
        return;
    }
    // A name has at least one character, even a colon.
    const size_t colon = text.find(L':', 2);
    // "-out:a:b" gives the name "out" and the value "a:b". Without a colon the length is huge and
    // substr stops at the end of the text.
    name = text.substr(1, colon - 1);
    if (colon != CUnicodeString::npos)
        value = text.substr(colon + 1);
}

bool CCommandLineArgument::StringIs(std::wstring_view tested, std::wstring_view fullName, std::wstring_view shortest)
{
    const auto beginsFullName = [&](std::wstring_view prefix) {
        return EqualsNoCase(prefix, fullName.substr(0, prefix.size()));
    };
    VEXO_ASSUME(!fullName.empty() && beginsFullName(shortest));
    // With "Help" and the shortest form "He", "hel" matches but "h" is too short; "helpx" fails
    // because it is compared with the whole of "Help".
    return tested.size() >= (shortest.empty() ? fullName : shortest).size() && beginsFullName(tested);
}

void CCommandLineArguments::InsertAt(const CCommandLineArgument& argument, int index)
{
    VEXO_ASSUME(0 <= index && index <= Count());
    items.insert(items.begin() + index, argument);
}

void CCommandLineArguments::Delete(int index)
{
    VEXO_ASSUME(0 <= index && index < Count());
    items.erase(items.begin() + index);
}

void CCommandLineArguments::parse(const wchar_t* commandLine, unsigned flags, int depth)
{
    for (const CUnicodeString& token : tokenizeCommandLine(commandLine)) {
        // A lone "@" is kept as an ordinary argument.
        if ((flags & UseResponseFiles) == 0 || token.size() < 2 || token.front() != responseMark) {
            items.emplace_back(token);
        } else if (const CUnicodeString rest = token.substr(1); rest.front() == responseMark) {
            items.emplace_back(rest);
        } else {
            check(depth < maxResponseFilesDepth, ERR_RESPONSE_FILES_TOO_DEEP, rest);
            parse(ReadTextFile(rest, CP_Default).c_str(), flags, depth + 1);
        }
    }
}

} // namespace Utility
