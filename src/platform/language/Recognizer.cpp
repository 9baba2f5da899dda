/*
 * Builds read-only trees of recognised text, in which a text holds lines, a line holds words and a
 * word holds its readings, and checks what a host's recognition session answers. A host's text
 * passes through checkedText, checkedLine and checkedReadings, which copy it into nested arrays,
 * and CRecognizerText then moves these arrays into new objects. A broken rule ends in
 * refuseAnswer, so no partly checked text is returned. Sessions are created by name through the
 * factory, and CheckedRecognizerSession puts the checks around one.
 */
#include <paginax/platform/language/Recognizer.h>

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/image/Image.h>
#include <paginax/platform/language/RecognizerParams.h>

#include <string>
#include <string_view>

using namespace Vexo;

namespace {

// A word's readings, best first; a line's words; a text's lines.
using CWordReadings = CArray<CWordRecognitionVariant>;
using CLineReadings = CArray<CWordReadings>;
using CTextReadings = CArray<CLineReadings>;

class CRecognizerTextWord final : public IRecognizerTextWord {
public:
    explicit CRecognizerTextWord(CWordReadings variants)
        : variants(std::move(variants))
    {
    }

    std::span<const CWordRecognitionVariant> Variants() const override { return variants; }

private:
    CWordReadings variants;
};

class CRecognizerTextLine final : public IRecognizerTextLine {
public:
    explicit CRecognizerTextLine(CLineReadings readings)
    {
        for (CWordReadings& reading : readings)
            words.push_back(MakeObject<CRecognizerTextWord>(std::move(reading)));
    }

    std::span<const CPtr<const IRecognizerTextWord>> Words() const override { return words; }

private:
    CArray<CPtr<const IRecognizerTextWord>> words;
};

class CRecognizerText final : public IRecognizerText {
public:
    explicit CRecognizerText(CTextReadings readings)
    {
        for (CLineReadings& line : readings)
            lines.push_back(MakeObject<CRecognizerTextLine>(std::move(line)));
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
    // The three sets are added to and not cleared, so a caller who wants the characters of this
    // language alone must pass empty sets. Prefixes and suffixes of all base languages end in one
    // set, while punctuation comes from the text language itself.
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
    // The answer is a text object and not null, for checkedText refuses null even from a session
    // that recognises nothing.
    CPtr<const IRecognizerText> RecognizeText(const CRecognitionRequest&) override { return CreateRecognizerText(); }
    CArray<Folimar::CCharRecognitionVariant> RecognizeCharacter(const CRecognitionRequest&) override { return {}; }
};

// Refuses an answer of a host's object: the internal error, naming the interface and the rule that it breaks.
[[noreturn]] void refuseAnswer(std::string_view interfaceName, const std::string& rule)
{
    GenerateInternalError((std::string(interfaceName) + ": " + rule).c_str(), __FILE__, __LINE__);
}

std::string placeOfWord(int lineIndex, int wordIndex)
{
    return "word " + std::to_string(wordIndex) + " of line " + std::to_string(lineIndex);
}

// A word needs at least one reading, because BestVariant takes the first. The readings keep their
// order, and a negative weight becomes 0 in the copy: weights 7 and -5 come out as 7 and 0.
CWordReadings checkedReadings(
    const IRecognizerTextWord& word, int lineIndex, int wordIndex, std::string_view interfaceName)
{
    const auto variants = word.Variants();
    if (variants.empty())
        refuseAnswer(interfaceName, "RecognizeText gave " + placeOfWord(lineIndex, wordIndex) + " without readings");
    CWordReadings readings(variants.begin(), variants.end());
    for (CWordRecognitionVariant& reading : readings)
        reading.Weight = std::max(reading.Weight, 0);
    return readings;
}

CLineReadings checkedLine(const IRecognizerTextLine& line, int lineIndex, std::string_view interfaceName)
{
    CLineReadings words;
    for (const auto& word : line.Words()) {
        const int wordIndex = SizeOf(words);
        if (word == nullptr)
            refuseAnswer(interfaceName, "RecognizeText gave a null " + placeOfWord(lineIndex, wordIndex));
        words.push_back(checkedReadings(*word, lineIndex, wordIndex, interfaceName));
    }
    return words;
}

// Null is refused, but a text without lines, or a line without words, passes and yields an empty
// array.
CTextReadings checkedText(const IRecognizerText* text, std::string_view interfaceName)
{
    if (text == nullptr)
        refuseAnswer(interfaceName, "RecognizeText answered null");
    CTextReadings lines;
    for (const auto& line : text->Lines()) {
        const int lineIndex = SizeOf(lines);
        if (line == nullptr)
            refuseAnswer(interfaceName, "RecognizeText gave a null line " + std::to_string(lineIndex));
        lines.push_back(checkedLine(*line, lineIndex, interfaceName));
    }
    return lines;
}

constexpr std::string_view sessionInterface = "IRecognizerSession";

// Passes every request to the host's session and holds its answers to the rules of Recognizer.h.
class CCheckedRecognizerSession final : public IRecognizerSession {
public:
    explicit CCheckedRecognizerSession(IRecognizerSession& session)
        : session(&session)
    {
    }

    bool IsAvailable() const override { return session->IsAvailable(); }
    int Margin() const override { return CheckedRecognizerMargin(session->Margin(), sessionInterface); }

    CPtr<const IRecognizerText> RecognizeText(const CRecognitionRequest& request) override
    {
        // Keeps the host's answer alive until the checked copy is built. What is returned is that
        // copy, so later changes to the host's objects do not reach it.
        const auto answer = session->RecognizeText(request);
        return CheckedRecognizerText(answer.Ptr(), sessionInterface);
    }

    CArray<Folimar::CCharRecognitionVariant> RecognizeCharacter(const CRecognitionRequest& request) override
    {
        return session->RecognizeCharacter(request);
    }

private:
    // Shares ownership of the host's session, which therefore lives at least as long as this
    // wrapper.
    const CPtr<IRecognizerSession> session;
};

constexpr wchar_t sessionName[] = L"RecognizerSession";

const CClassRegistrar<CAbsentRecognizer> sessionRegistrar(sessionName);
const CClassRegistrar<CRecognizerInfo> infoRegistrar(L"TypographicRecognizerInfo");

} // namespace

// Readings stand best first, so the first is the answer. The word must have one, which
// checkedReadings ensures for a host's text.
const CWordRecognitionVariant& IRecognizerTextWord::BestVariant() const
{
    return At(Variants(), 0);
}

// Goes through the lines in order and drops the line breaks: lines of 2 and 3 words give 5
// pointers. They point to readings that the words keep, so the text must be held while they are
// used.
CArray<const CWordRecognitionVariant*> IRecognizerText::BestVariants() const
{
    CArray<const CWordRecognitionVariant*> variants;
    for (const auto& line : Lines()) {
        for (const auto& word : line->Words())
            variants.push_back(&word->BestVariant());
    }
    return variants;
}

// Each variant becomes a word of its own with that single reading, not an alternative for the same
// word: a line of 3 variants gives 3 words.
CPtr<const IRecognizerText> CreateRecognizerText(const CArray<CArray<CWordRecognitionVariant>>& lines)
{
    CTextReadings readings;
    for (const auto& line : lines) {
        // Added before its words are gone through, so an empty line stays in the text and the
        // later lines keep their indices.
        CLineReadings& words = readings.emplace_back();
        for (const CWordRecognitionVariant& word : line)
            words.push_back({ word });
    }
    return MakeObject<CRecognizerText>(std::move(readings));
}

CPtr<const IRecognizerParams> CreateRecognizerParams(CTextLanguage language)
{
    return MakeObject<CRecognizerParams>(std::move(language));
}

CPtr<IRecognizerSession> CreateRecognizerSession()
{
    return CreateObject<IRecognizerSession>(sessionName);
}

// No rectangle of an image reaches farther than its largest side, so a wider border takes the whole image, as the
// margin asked, and keeps the arithmetic of an inflated rectangle within int.
int CheckedRecognizerMargin(int margin, std::string_view interfaceName)
{
    if (margin < 0)
        refuseAnswer(interfaceName, "Margin() is " + std::to_string(margin) + ", and must be at least 0");
    return std::min(margin, Image::MaxImageDimension);
}

CPtr<const IRecognizerText> CheckedRecognizerText(const IRecognizerText* text, std::string_view interfaceName)
{
    return MakeObject<CRecognizerText>(checkedText(text, interfaceName));
}

// A session that is already wrapped comes back as it is, so calling this twice does not stack a
// second layer of checks.
CPtr<IRecognizerSession> CheckedRecognizerSession(IRecognizerSession& session)
{
    if (DynamicCast<CCheckedRecognizerSession>(&session) != nullptr)
        return CPtr(&session);
    return MakeObject<CCheckedRecognizerSession>(session);
}
