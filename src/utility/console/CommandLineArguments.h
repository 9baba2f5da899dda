// A command line as a list of arguments: "-name:value", "/name" or positional ones.
#pragma once

#include "utility/Namespace.h"

namespace Utility {

// Response files nest too deeply, most likely because one names itself. The parameter is the last one's name.
inline constexpr CMessage ERR_RESPONSE_FILES_TOO_DEEP{ L"ERR_RESPONSE_FILES_TOO_DEEP" };

class CCommandLineArgument {
public:
    CCommandLineArgument() = default;
    explicit CCommandLineArgument(const CUnicodeString& text);

    const CUnicodeString& Text() const { return text; }
    // Empty for a positional argument, whose value is its whole text.
    const CUnicodeString& Name() const { return name; }
    const CUnicodeString& Value() const { return value; }

    // Without regard to case. With a shortest form, which must begin the full name, abbreviations down to it match too.
    static bool StringIs(std::wstring_view tested, std::wstring_view fullName, std::wstring_view shortest = {});
    bool TextIs(std::wstring_view fullName, std::wstring_view shortest = {}) const
    {
        return StringIs(text, fullName, shortest);
    }
    bool NameIs(std::wstring_view fullName, std::wstring_view shortest = {}) const
    {
        return StringIs(name, fullName, shortest);
    }
    bool ValueIs(std::wstring_view fullName, std::wstring_view shortest = {}) const
    {
        return StringIs(value, fullName, shortest);
    }

private:
    CUnicodeString text;
    CUnicodeString name;
    CUnicodeString value;
};

class CCommandLineArguments {
public:
    // "@file" stands for the arguments in that file, and "@@" for a plain "@".
    static constexpr unsigned UseResponseFiles = 1;

    CCommandLineArguments() = default;
    CCommandLineArguments(const wchar_t* commandLine, unsigned flags) { ParseCommandLine(commandLine, flags); }

    // Appends. Double quotes keep white space in an argument; inside them, two stand for one.
    void ParseCommandLine(const wchar_t* commandLine, unsigned flags) { parse(commandLine, flags, 0); }

    int Count() const { return SizeOf(items); }
    const CCommandLineArgument& Item(int index) const { return At(items, index); }
    void Add(const CCommandLineArgument& argument) { items.push_back(argument); }
    void InsertAt(const CCommandLineArgument& argument, int index);
    void Delete(int index);
    void DeleteAll() { items.clear(); }
    void CopyTo(CCommandLineArguments& other) const { other = *this; }

private:
    CArray<CCommandLineArgument> items;

    void parse(const wchar_t* commandLine, unsigned flags, int depth);
};

} // namespace Utility
