/*
 * Checks letter case, symbol sets and script classes against the languages chosen for recognition.
 * paramsOf turns a list of language ids into recognizer parameters. Cases that mix languages, or
 * give none, show when the rules of a language apply and when the result falls back to a default.
 */
#include "toolset/language/FolimarWrapper.h"
#include "toolset/language/MorphologyTools.h"

#include <paginax/platform/language/Recognizer.h>

#include <gmock/gmock.h>

namespace Folimar {
namespace {

using namespace MorphologyTools;

CPtr<const IRecognizerParams> paramsOf(std::initializer_list<TLanguageId> ids)
{
    CTextLanguage language;
    for (const TLanguageId id : ids)
        language.BaseLanguages.push_back({ id });
    return CreateRecognizerParams(language);
}

TEST(MorphologyTools, CaseFollowsTheLanguageOnlyWhenThereIsJustOne)
{
    // A repeated id still counts as one language, so the Turkish rule applies and i gets its
    // dotted capital.
    EXPECT_EQ(MakeUpperCase(L"iğne", paramsOf({ LID_Turkish, LID_Turkish })), L"İĞNE");
    // A second, different language turns the Turkish rule off: i becomes a plain I.
    EXPECT_EQ(MakeUpperCase(L"iğne", paramsOf({ LID_Turkish, LID_English })), L"IĞNE");
    EXPECT_EQ(MakeUpperCase(L"groß", paramsOf({ LID_German })), L"GROSS");
    // Without parameters ß is not expanded to two letters and stays as it is.
    EXPECT_EQ(MakeUpperCase(L"groß", nullptr), L"GROß");
    EXPECT_EQ(MakeLowerCase(L"ΟΔΟΣ", paramsOf({ LID_Greek })), L"οδος");
    // An empty list brings no Greek rule, so the last sigma does not get its final form.
    EXPECT_EQ(MakeLowerCase(L"ΟΔΟΣ", paramsOf({})), L"οδοσ");
}

TEST(MorphologyTools, SymbolsAreUnitedOverLanguages)
{
    const auto params = CreateRecognizerParams({
        .BaseLanguages = { { LID_English, { CUnicodeSet(L"ab"), CUnicodeSet(L"(") } },
            { LID_Russian, { CUnicodeSet(L"cж") } } },
        .CharacterSets = { CUnicodeSet(L"!") },
    });
    const CUnicodeSet alphabet = GetSymbols(params, BLCS_Alphabet);
    EXPECT_TRUE(alphabet.HasAll(L"abcж"));
    EXPECT_FALSE(alphabet.Has(L'('));
    // Its low 16 bits are those of the letter a, so a set that cut characters to 16 bits would
    // wrongly report it.
    EXPECT_FALSE(alphabet.Has(L'\U00010061'));
    EXPECT_TRUE(GetSymbols(params, TLCS_Punctuation).Has(L'!'));
    EXPECT_TRUE(GetSymbols(params).HasAll(L"aж(!"));
    EXPECT_TRUE(GetSymbols(nullptr).IsEmpty());
    EXPECT_FALSE(IsDictionaryWord(L"cab", params));
}

TEST(MorphologyTools, LettersAndDigitsCoverAllScripts)
{
    // The last one ends the block of Hangul syllables, and is not assigned.
    EXPECT_TRUE(GetLetterAndDigitSymbols().HasAll(L"a7жש٣中㐀한\uD7AF"));
    EXPECT_FALSE(GetLetterAndDigitSymbols().Has(L'。'));
}

TEST(FolimarWrapper, ClassifiesScripts)
{
    using namespace FolimarWrapper;
    // Japanese outranks Cyrillic, which in turn outranks Latin in the next line.
    EXPECT_EQ(GetTextGraphicsType(paramsOf({ LID_English, LID_Russian, LID_Japanese })), TGT_Japanese);
    EXPECT_EQ(GetTextGraphicsType(paramsOf({ LID_English, LID_Russian })), TGT_Cyrillic);
    EXPECT_TRUE(AreTextGraphicTypesEquivalent(TGT_Latin, TGT_Greek));
    EXPECT_FALSE(AreTextGraphicTypesEquivalent(TGT_Hebrew, TGT_Arabic));
    for (int type = 0; type <= TGT_Other; ++type)
        EXPECT_EQ(IsHieroglyphic(TTextGraphicsType(type)), type >= 4 && type <= 6);
    EXPECT_FALSE(IsValidTextGraphicsType(TTextGraphicsType(12)));
    EXPECT_THROW(IsHieroglyphic(TTextGraphicsType(12)), CInternalError);
}

} // namespace
} // namespace Folimar
