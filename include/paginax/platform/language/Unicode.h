// Letters, digits, case and scripts.
#pragma once

#include <paginax/platform/language/LanguageId.h>
#include <paginax/platform/language/UnicodeSet.h>

#include <string>

namespace Unicode {

// Which ends of a word a text reaches; a Greek sigma has a form of its own at the end.
enum TSymbolPosition {
    SP_Inside = 0,
    SP_WordStart = 1,
    SP_WordEnd = 2,
    SP_WholeWord = 3,
};

const Vexo::CUnicodeSet& GetLetters();
const Vexo::CUnicodeSet& GetDigits();

// Character by character, whatever the language; the length is kept.
std::wstring MakeUpper(std::wstring_view text);
std::wstring MakeLower(std::wstring_view text);
// By the rules of a language; the length may change.
std::wstring MakeUpper(std::wstring_view text, TLanguageId language, TSymbolPosition position);
std::wstring MakeLower(std::wstring_view text, TLanguageId language, TSymbolPosition position);

} // namespace Unicode

namespace UnicodeScripts {

struct CRange {
    wchar_t First;
    wchar_t Last;
};

// Of a Unicode block, named like "HangulSyllables". An unknown name is the internal error.
int GetId(std::string_view name);
CRange GetRange(int id);

} // namespace UnicodeScripts
