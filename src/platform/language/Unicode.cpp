/*
 * Gives character sets, case changes and block ranges on top of ICU. The MakeUpper and MakeLower
 * that take only text map one character to one, while those with a language go through changeCase,
 * which applies the full ICU rules to the whole text and may change its length.
 */
#include <paginax/platform/language/Unicode.h>

#include <paginax/platform/base/Containers.h>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace Unicode {
namespace {

// Stands for the rest of a word that the text does not reach. It is one code unit long in both cases.
constexpr char16_t neighbourLetter = u'a';

Vexo::CUnicodeSet charactersWhere(UBool (*test)(UChar32))
{
    Vexo::CUnicodeSet characters;
    for (wchar_t character = 0; character <= Vexo::CUnicodeSet::LastCharacter; ++character) {
        if (test(character))
            characters.Add(character);
    }
    return characters;
}

std::wstring mapCharacters(std::wstring_view text, UChar32 (*map)(UChar32))
{
    std::wstring result(text);
    std::ranges::transform(result, result.begin(), map);
    return result;
}

icu::Locale localeOf(TLanguageId language)
{
    std::array<char, ULOC_FULLNAME_CAPACITY> name{};
    UErrorCode status = U_ZERO_ERROR;
    // One byte less than the array holds, so the last zero stays as the terminator whatever the
    // length of the name.
    uloc_getLocaleForLCID(language, name.data(), Vexo::SizeOf(name) - 1, &status);
    // A language unknown to ICU has no rules of its own.
    return U_SUCCESS(status) ? icu::Locale(name.data()) : icu::Locale::getRoot();
}

icu::UnicodeString toIcu(std::wstring_view text)
{
    icu::UnicodeString result;
    for (const wchar_t character : text)
        result.append(static_cast<UChar32>(character));
    return result;
}

std::wstring fromIcu(const icu::UnicodeString& text)
{
    std::wstring result;
    for (int index = 0; index < text.length(); index = text.moveIndex32(index, 1))
        result.push_back(text.char32At(index));
    return result;
}

// Pads each end where the text stops inside a word, so that rules that look at neighbours see a
// letter there. Lower-casing "ΟΣ" with only SP_WordStart gives "οσ", for the padding keeps the
// sigma from being final. The end is cut by the new length, since a change can lengthen the word:
// "ß" inside a word is cut as "SS" out of "ASSA".
template<class TChange>
std::wstring changeCase(std::wstring_view text, TSymbolPosition position, TChange change)
{
    const int lettersBefore = (position & SP_WordStart) != 0 ? 0 : 1;
    const int lettersAfter = (position & SP_WordEnd) != 0 ? 0 : 1;
    icu::UnicodeString word = toIcu(text);
    word.padLeading(word.length() + lettersBefore, neighbourLetter);
    word.padTrailing(word.length() + lettersAfter, neighbourLetter);
    change(word);
    return fromIcu(word.tempSubStringBetween(lettersBefore, word.length() - lettersAfter));
}

} // namespace

const Vexo::CUnicodeSet& GetLetters()
{
    // Built on the first call, since it tests each character up to LastCharacter, and then kept
    // for the life of the program.
    static const Vexo::CUnicodeSet letters = charactersWhere(u_isalpha);
    return letters;
}

const Vexo::CUnicodeSet& GetDigits()
{
    static const Vexo::CUnicodeSet digits = charactersWhere(u_isdigit);
    return digits;
}

std::wstring MakeUpper(std::wstring_view text)
{
    return mapCharacters(text, u_toupper);
}

std::wstring MakeLower(std::wstring_view text)
{
    return mapCharacters(text, u_tolower);
}

std::wstring MakeUpper(std::wstring_view text, TLanguageId language, TSymbolPosition position)
{
    return changeCase(text, position, [&](icu::UnicodeString& word) { word.toUpper(localeOf(language)); });
}

std::wstring MakeLower(std::wstring_view text, TLanguageId language, TSymbolPosition position)
{
    return changeCase(text, position, [&](icu::UnicodeString& word) { word.toLower(localeOf(language)); });
}

} // namespace Unicode

namespace UnicodeScripts {

int GetId(std::string_view name)
{
    const int id = u_getPropertyValueEnum(UCHAR_BLOCK, std::string(name).c_str());
    VEXO_ASSUME(id != UCHAR_INVALID_CODE);
    return id;
}

// Both ends belong to the range: the Basic Latin block gives 0 to 0x7F. The id must name a block
// that is one unbroken run of characters.
CRange GetRange(int id)
{
    icu::UnicodeSet block;
    UErrorCode status = U_ZERO_ERROR;
    block.applyIntPropertyValue(UCHAR_BLOCK, id, status);
    VEXO_ASSUME(U_SUCCESS(status) && block.getRangeCount() == 1);
    return { block.getRangeStart(0), block.getRangeEnd(0) };
}

} // namespace UnicodeScripts
