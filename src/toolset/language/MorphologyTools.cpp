/*
 * Answers questions about the text of the recognition languages: changing case, gathering
 * character sets and looking up words. Most of it reads the base languages of the text language in
 * the parameters. Case conversion needs one common language id and otherwise falls back to the
 * general Unicode rules, while the set and dictionary queries combine what the languages offer.
 */
#include "toolset/language/MorphologyTools.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/language/Morphology.h>
#include <paginax/platform/language/Unicode.h>

#include <algorithm>

namespace MorphologyTools {

using namespace Vexo;

namespace {

// The id that all the languages share, or LID_None.
TLanguageId getLanguageId(const IRecognizerParams* params)
{
    // The empty list must be ruled out before front() is called below.
    if (params == nullptr || params->TextLanguage().BaseLanguages.empty())
        return LID_None;
    const auto& languages = params->TextLanguage().BaseLanguages;
    const TLanguageId first = languages.front().Id;
    // The count equals the list size just when every entry has the first one's id. Two entries
    // with the same id still give that id, but a single differing entry gives LID_None.
    return std::ranges::count(languages, first, &CBaseLanguage::Id) == SizeOf(languages) ? first : LID_None;
}

CUnicodeSet getUnicodeRange(std::string_view scriptName)
{
    const auto [first, last] = UnicodeScripts::GetRange(UnicodeScripts::GetId(scriptName));
    CUnicodeSet characters;
    characters.AddRange(first, last);
    return characters;
}

CUnicodeSet collectLettersAndDigits()
{
    CUnicodeSet symbols = Unicode::GetLetters();
    symbols |= Unicode::GetDigits();
    // These blocks are added by range, on top of the general letter and digit sets.
    for (const char* script : { "CJKUnifiedIdeographsExtensionA", "CJKUnifiedIdeographs", "HangulSyllables" })
        symbols |= getUnicodeRange(script);
    return symbols;
}

} // namespace

CUnicodeString MakeUpperCase(const CUnicodeString& text, const IRecognizerParams* params)
{
    const TLanguageId language = getLanguageId(params);
    return language == LID_None ? Unicode::MakeUpper(text) : Unicode::MakeUpper(text, language, Unicode::SP_WholeWord);
}

CUnicodeString MakeLowerCase(const CUnicodeString& text, const IRecognizerParams* params)
{
    const TLanguageId language = getLanguageId(params);
    return language == LID_None ? Unicode::MakeLower(text) : Unicode::MakeLower(text, language, Unicode::SP_WholeWord);
}

CUnicodeSet GetSymbols(const IRecognizerParams* params, TBaseLanguageCharacterSet kind)
{
    CUnicodeSet symbols;
    if (params != nullptr) {
        // With null parameters or no base languages the union stays empty.
        for (const CBaseLanguage& language : params->TextLanguage().BaseLanguages)
            symbols |= At(language.CharacterSets, kind);
    }
    return symbols;
}

CUnicodeSet GetSymbols(const IRecognizerParams* params, TTextLanguageCharacterSet kind)
{
    // This set belongs to the text language as a whole, so no union over base languages is made.
    return params != nullptr ? At(params->TextLanguage().CharacterSets, kind) : CUnicodeSet();
}

CUnicodeSet GetSymbols(const IRecognizerParams* params)
{
    if (params == nullptr)
        return {};
    CUnicodeSet symbols;
    CUnicodeSet affixes;
    CUnicodeSet punctuation;
    // The recogniser info fills three separate sets, which are then joined into one.
    CreateObject<IRecognizerInfo>(L"TypographicRecognizerInfo")
        ->GetCharacterSets(params->TextLanguage(), symbols, affixes, punctuation);
    symbols |= affixes;
    symbols |= punctuation;
    return symbols;
}

bool IsDictionaryWord(const CUnicodeString& word, const IRecognizerParams* params)
{
    if (params == nullptr)
        return false;
    const auto engine = CreateObject<IMorphologyEngine>(L"MorphologyEngine.5");
    // The search stops at the first language that finds the word. HasDictionary comes first, so a
    // dictionary is requested just for languages that have one. An empty language list gives
    // false.
    return std::ranges::any_of(params->TextLanguage().BaseLanguages, [&](const CBaseLanguage& language) {
        return engine->HasDictionary(language.Id) && engine->GetDictionary(language.Id)->Lookup(word) == LS_Found;
    });
}

const CUnicodeSet& GetLetterAndDigitSymbols()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid between calls.
    static const CUnicodeSet letterAndDigitSymbols = collectLettersAndDigits();
    return letterAndDigitSymbols;
}

} // namespace MorphologyTools
