// The recogniser and what it answers. The platform's own "RecognizerSession" is never available; a host that has a
// recogniser implements IRecognizerSession.
//
// The library asks a session only through CheckedRecognizerSession, which holds each answer to these rules as it comes
// and refuses, with the internal error whose text begins "IRecognizerSession:" and names the rule, what breaks one
// (a host's own IRecognizedObjects is held to the same rules, RecognizedObjects.h):
// - Margin() is at least 0. One wider than any image takes the whole image around what is read.
// - RecognizeText never answers null, nor a text with a null line, nor a line with a null word, nor a word without
//   readings.
// What a real engine may well give is taken as it is: a text without lines or words, an empty word (read as a word of
// no letters), scores of any value (TotalScore saturates), characters without readings. A reading's Weight below 0,
// as a log-probability is, counts as 0: the word does not count among the others.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/Object.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

class IRecognizerParams;

namespace Image {
class IImage;
}

namespace Folimar {

// One reading of a character.
struct CCharRecognitionVariant {
    CArray<CUnicodeString> Strings;
    int Weight = 0; // higher is better; 55 is a sure reading
};

} // namespace Folimar

enum TRecognizedWordType : int {
    RWT_Unknown = 0,
    RWT_Dictionary = 1,
    RWT_Number = 4,
    RWT_RomanNumber = 5,
    RWT_NumberWithUnit = 8,
};

// One reading of a word.
struct CWordRecognitionVariant {
    Vexo::CUnicodeString Text = {};
    TRecognizedWordType WordType = RWT_Unknown;
    int ShapeScore = 0;
    int GeometryScore = 0;
    int LanguageScore = 0;
    // How much the word counts among others.
    int Weight = 1;

    // About 10 for a sure reading, -50 for garbage. A sum beyond the range of int gives its nearest end.
    int TotalScore() const
    {
        const std::int64_t sum = std::int64_t{ ShapeScore } + GeometryScore + LanguageScore;
        return static_cast<int>(
            std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    bool HasNumberType() const
    {
        return WordType == RWT_Number || WordType == RWT_RomanNumber || WordType == RWT_NumberWithUnit;
    }
};

class IRecognizerTextWord : public virtual Vexo::IObject {
public:
    // Best first.
    virtual std::span<const CWordRecognitionVariant> Variants() const = 0;
    // The internal error for a word without variants.
    const CWordRecognitionVariant& BestVariant() const;
};

class IRecognizerTextLine : public virtual Vexo::IObject {
public:
    virtual std::span<const Vexo::CPtr<const IRecognizerTextWord>> Words() const = 0;
};

class IRecognizerText : public virtual Vexo::IObject {
public:
    virtual std::span<const Vexo::CPtr<const IRecognizerTextLine>> Lines() const = 0;
    // Of all words, line by line. They live as long as the text.
    Vexo::CArray<const CWordRecognitionVariant*> BestVariants() const;
};

// A text from its lines, each a list of words with one reading.
Vexo::CPtr<const IRecognizerText> CreateRecognizerText(
    const Vexo::CArray<Vexo::CArray<CWordRecognitionVariant>>& lines = {});

struct CRecognitionRequest {
    const Image::IImage* PageImage = nullptr; // black and white
    Vexo::CRect Rect = {};
    bool IsInverted = false;
    bool IsRightToLeft = false;
    const IRecognizerParams* Params = nullptr; // may be null
};

// "RecognizerSession"
class IRecognizerSession : public virtual Vexo::IObject {
public:
    virtual bool IsAvailable() const = 0;
    // The white border, in pixels, wanted around what is read; at least 0.
    virtual int Margin() const = 0;
    // Never null; its lines and words are not null, and every word has a reading.
    virtual Vexo::CPtr<const IRecognizerText> RecognizeText(const CRecognitionRequest& request) = 0;
    // Best first.
    virtual Vexo::CArray<Folimar::CCharRecognitionVariant> RecognizeCharacter(const CRecognitionRequest& request) = 0;
};

// From the factory.
Vexo::CPtr<IRecognizerSession> CreateRecognizerSession();

// The session as the library asks it: every answer held to the rules at the top as it comes. The text that it answers
// is a copy of the session's, with each weight below 0 made 0. A checked session is given back as it is.
Vexo::CPtr<IRecognizerSession> CheckedRecognizerSession(IRecognizerSession& session);

// The rules at the top for one answer, for what a host answers through another interface than IRecognizerSession: the
// refusal's text begins with that interface's name and a colon. The margin to use; a copy of the text, with each weight
// below 0 made 0.
int CheckedRecognizerMargin(int margin, std::string_view interfaceName);
Vexo::CPtr<const IRecognizerText> CheckedRecognizerText(const IRecognizerText* text, std::string_view interfaceName);
