// The languages in which a page is to be read.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Object.h>
#include <paginax/platform/language/LanguageId.h>
#include <paginax/platform/language/UnicodeSet.h>

enum TBaseLanguageCharacterSet {
    BLCS_Alphabet = 0,
    BLCS_Prefixes, // may stand directly before a word
    BLCS_Suffixes, // may stand directly after a word
    BLCS_Count,
};

enum TTextLanguageCharacterSet {
    TLCS_Punctuation = 0,
    TLCS_Prohibited,
    TLCS_Count,
};

struct CBaseLanguage {
    TLanguageId Id = LID_None;
    std::array<Vexo::CUnicodeSet, BLCS_Count> CharacterSets = {};
};

struct CTextLanguage {
    Vexo::CArray<CBaseLanguage> BaseLanguages = {};
    std::array<Vexo::CUnicodeSet, TLCS_Count> CharacterSets = {};
};

class IRecognizerParams : public virtual Vexo::IObject {
public:
    virtual const CTextLanguage& TextLanguage() const = 0;
};

Vexo::CPtr<const IRecognizerParams> CreateRecognizerParams(CTextLanguage language = {});

// "TypographicRecognizerInfo"
class IRecognizerInfo : public virtual Vexo::IObject {
public:
    // Adds the characters that the recogniser can deliver for a language, in three kinds.
    virtual void GetCharacterSets(const CTextLanguage& language, Vexo::CUnicodeSet& letters, Vexo::CUnicodeSet& affixes,
        Vexo::CUnicodeSet& punctuation) const = 0;
};
