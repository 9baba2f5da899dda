/*
 * Answers recognition requests from readings that a test has laid down beforehand. Each reading is
 * stored with the centre of its rectangle, and a request gets those whose centre it contains.
 * Lines and characters are kept apart but searched by the same code, which also records the
 * requests.
 */
#include "support/ScriptedRecognizer.h"

#include <paginax/platform/language/RecognizerParams.h>

#include <sstream>

namespace Paginax {

void CScriptedRecognizer::Line(const CRect& rect, std::wstring_view text, int score, TRecognizedWordType type)
{
    CArray<CWordRecognitionVariant> words;
    std::wistringstream stream{ std::wstring(text) };
    // Runs of spaces count as one, so no empty word arises. The weight of a word is its number of
    // characters.
    for (std::wstring word; stream >> word;)
        words.push_back({ .Text = word, .WordType = type, .ShapeScore = score, .Weight = SizeOf(word) });
    Words(rect, std::move(words));
}

void CScriptedRecognizer::Words(const CRect& rect, CArray<CWordRecognitionVariant> words)
{
    lines.emplace_back(rect.Center(), std::move(words));
}

void CScriptedRecognizer::Character(const CRect& rect, std::wstring_view text, int weight)
{
    characters.emplace_back(rect.Center(), Folimar::CCharRecognitionVariant{ { std::wstring(text) }, weight });
}

CPtr<const Folimar::IRecognizedObjects> CScriptedRecognizer::RecognizedObjects(const Folimar::IPageObjects& pageObjects)
{
    CBaseLanguage english{ LID_English };
    CUnicodeSet& alphabet = english.CharacterSets[BLCS_Alphabet];
    alphabet.AddRange(L'A', L'Z');
    alphabet.AddRange(L'a', L'z');
    alphabet.AddRange(L'0', L'9');
    return Folimar::CreateRecognizedObjects(
        pageObjects, CreateRecognizerParams({ .BaseLanguages = { english } }), this);
}

CPtr<const IRecognizerText> CScriptedRecognizer::RecognizeText(const CRecognitionRequest& request)
{
    return CreateRecognizerText(answer(request, lines));
}

CArray<Folimar::CCharRecognitionVariant> CScriptedRecognizer::RecognizeCharacter(const CRecognitionRequest& request)
{
    return answer(request, characters);
}

template<class T>
CArray<T> CScriptedRecognizer::answer(const CRecognitionRequest& request, const CPlaced<T>& script)
{
    // Recorded before the search, so that requests which find nothing are kept too.
    requests.push_back(request);
    CArray<T> found;
    // Readings come back in the order they were added. A rectangle that cuts a line but misses its
    // centre gets nothing of it, and one that holds two centres gets both readings.
    for (const auto& [centre, reading] : script) {
        if (request.Rect.Contains(centre))
            found.push_back(reading);
    }
    return found;
}

} // namespace Paginax
