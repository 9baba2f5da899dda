#include <paginax/platform/language/Recognizer.h>

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/language/RecognizerParams.h>

using namespace Vexo;

namespace {

class CRecognizerTextWord final : public IRecognizerTextWord {
public:
    explicit CRecognizerTextWord(CWordRecognitionVariant variant)
        : variant(std::move(variant))
    {
    }

    std::span<const CWordRecognitionVariant> Variants() const override { return { &variant, 1 }; }

private:
    CWordRecognitionVariant variant;
};

class CRecognizerTextLine final : public IRecognizerTextLine {
public:
    explicit CRecognizerTextLine(const CArray<CWordRecognitionVariant>& readings)
    {
        for (const CWordRecognitionVariant& reading : readings)
            words.push_back(MakeObject<CRecognizerTextWord>(reading));
    }

    std::span<const CPtr<const IRecognizerTextWord>> Words() const override { return words; }

private:
    CArray<CPtr<const IRecognizerTextWord>> words;
};

class CRecognizerText final : public IRecognizerText {
public:
    explicit CRecognizerText(const CArray<CArray<CWordRecognitionVariant>>& readings)
    {
        for (const auto& line : readings)
            lines.push_back(MakeObject<CRecognizerTextLine>(line));
    }

    std::span<const CPtr<const IRecognizerTextLine>> Lines() const override { return lines; }

private:
    CArray<CPtr<const IRecognizerTextLine>> lines;
};

class CRecognizerParams final : public IRecognizerParams {
public:
    explicit CRecognizerParams(CTextLanguage language)
        : language(std::move(language))
    {
    }

    const CTextLanguage& TextLanguage() const override { return language; }

private:
    CTextLanguage language;
};

class CRecognizerInfo final : public IRecognizerInfo {
public:
    void GetCharacterSets(const CTextLanguage& language, CUnicodeSet& letters, CUnicodeSet& affixes,
        CUnicodeSet& punctuation) const override
    {
        for (const CBaseLanguage& base : language.BaseLanguages) {
            letters |= base.CharacterSets[BLCS_Alphabet];
            affixes |= base.CharacterSets[BLCS_Prefixes];
            affixes |= base.CharacterSets[BLCS_Suffixes];
        }
        punctuation |= language.CharacterSets[TLCS_Punctuation];
    }
};

// The session of a host that has no recogniser.
class CAbsentRecognizer final : public IRecognizerSession {
public:
    bool IsAvailable() const override { return false; }
    int Margin() const override { return 0; }
    CPtr<const IRecognizerText> RecognizeText(const CRecognitionRequest&) override { return CreateRecognizerText(); }
    CArray<Folimar::CCharRecognitionVariant> RecognizeCharacter(const CRecognitionRequest&) override { return {}; }
};

constexpr wchar_t sessionName[] = L"RecognizerSession";

const CClassRegistrar<CAbsentRecognizer> sessionRegistrar(sessionName);
const CClassRegistrar<CRecognizerInfo> infoRegistrar(L"TypographicRecognizerInfo");

} // namespace

const CWordRecognitionVariant& IRecognizerTextWord::BestVariant() const
{
    return At(Variants(), 0);
}

CArray<const CWordRecognitionVariant*> IRecognizerText::BestVariants() const
{
    CArray<const CWordRecognitionVariant*> variants;
    for (const auto& line : Lines()) {
        for (const auto& word : line->Words())
            variants.push_back(&word->BestVariant());
    }
    return variants;
}

CPtr<const IRecognizerText> CreateRecognizerText(const CArray<CArray<CWordRecognitionVariant>>& lines)
{
    return MakeObject<CRecognizerText>(lines);
}

CPtr<const IRecognizerParams> CreateRecognizerParams(CTextLanguage language)
{
    return MakeObject<CRecognizerParams>(std::move(language));
}

CPtr<IRecognizerSession> CreateRecognizerSession()
{
    return CreateObject<IRecognizerSession>(sessionName);
}
