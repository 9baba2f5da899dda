// The recogniser and what it answers. The platform's own "RecognizerSession" is never available; a host that has a
// recogniser implements IRecognizerSession.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/Object.h>

#include <span>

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

    // About 10 for a sure reading, -50 for garbage.
    int TotalScore() const { return ShapeScore + GeometryScore + LanguageScore; }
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
    // The white border, in pixels, wanted around what is read.
    virtual int Margin() const = 0;
    // Never null.
    virtual Vexo::CPtr<const IRecognizerText> RecognizeText(const CRecognitionRequest& request) = 0;
    // Best first.
    virtual Vexo::CArray<Folimar::CCharRecognitionVariant> RecognizeCharacter(const CRecognitionRequest& request) = 0;
};

// From the factory.
Vexo::CPtr<IRecognizerSession> CreateRecognizerSession();
