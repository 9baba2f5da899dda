// The characters and words of the recognition languages. The parameters may be null everywhere: then there is no
// language.
#pragma once

#include <paginax/platform/language/RecognizerParams.h>

namespace MorphologyTools {

// By the rules of the language when there is just one.
Vexo::CUnicodeString MakeUpperCase(const Vexo::CUnicodeString& text, const IRecognizerParams* params);
Vexo::CUnicodeString MakeLowerCase(const Vexo::CUnicodeString& text, const IRecognizerParams* params);

// The union over all base languages.
Vexo::CUnicodeSet GetSymbols(const IRecognizerParams* params, TBaseLanguageCharacterSet kind);
Vexo::CUnicodeSet GetSymbols(const IRecognizerParams* params, TTextLanguageCharacterSet kind);
// All that the recogniser can deliver.
Vexo::CUnicodeSet GetSymbols(const IRecognizerParams* params);

// Whether the dictionary of any of the languages knows the word.
bool IsDictionaryWord(const Vexo::CUnicodeString& word, const IRecognizerParams* params);

// The letters and digits of all scripts, ideographs and Hangul syllables among them.
const Vexo::CUnicodeSet& GetLetterAndDigitSymbols();

} // namespace MorphologyTools
