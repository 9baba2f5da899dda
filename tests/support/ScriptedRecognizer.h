// A recogniser that reads what a test has told it lies on the page.
//
//     const auto recognizer = MakeObject<CScriptedRecognizer>();
//     recognizer->Line({ 100, 100, 160, 130 }, L"17");
//     const auto recognized = recognizer->RecognizedObjects(*pageObjects);
#pragma once

#include <paginax/platform/layout/RecognizedObjects.h>

namespace Paginax {

class CScriptedRecognizer : public IRecognizerSession {
public:
    static constexpr int SureScore = 10;
    static constexpr int SureWeight = 60;

    // A line of words parted by spaces, each with this total score. It is read from any rectangle that holds its
    // centre.
    void Line(const CRect& rect, std::wstring_view text, int score = SureScore, TRecognizedWordType type = RWT_Unknown);
    // A line of these readings, one a word, as they stand: words that no text parts into, such as an empty one.
    void Words(const CRect& rect, CArray<CWordRecognitionVariant> words);
    // Adds a reading of a character, which is found in the same way; the best comes first.
    void Character(const CRect& rect, std::wstring_view text, int weight = SureWeight);
    void SetMargin(int pixels) { margin = pixels; }

    // Their one language is English, with the Latin letters and the digits as its alphabet.
    CPtr<const Folimar::IRecognizedObjects> RecognizedObjects(const Folimar::IPageObjects& pageObjects);
    // All that was asked so far.
    const CArray<CRecognitionRequest>& Requests() const { return requests; }

    bool IsAvailable() const override { return true; }
    int Margin() const override { return margin; }
    CPtr<const IRecognizerText> RecognizeText(const CRecognitionRequest& request) override;
    CArray<Folimar::CCharRecognitionVariant> RecognizeCharacter(const CRecognitionRequest& request) override;

private:
    template<class T>
    using CPlaced = CArray<std::pair<CPoint, T>>;

    CPlaced<CArray<CWordRecognitionVariant>> lines;
    CPlaced<Folimar::CCharRecognitionVariant> characters;
    CArray<CRecognitionRequest> requests;
    int margin = 2;

    template<class T>
    CArray<T> answer(const CRecognitionRequest& request, const CPlaced<T>& script);
};

} // namespace Paginax
