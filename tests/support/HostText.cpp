/*
 * Supplies recognised texts and an engine wrapper, built from small classes that only hold what
 * they are given. The factory functions nest: words go into a line, lines into a text, each list
 * moved in unchecked, so null entries reach the code under test. Recognition calls take another
 * path, in which CHostRecognizedObjects packs its arguments into a request and hands it to the
 * session.
 */
#include "support/HostText.h"

#include <paginax/platform/language/RecognizerParams.h>

namespace Paginax {
namespace {

// The span that Variants returns points into the word's own array, so it is valid only while the
// word lives; the line and the text below work the same way.
class CHostWord final : public IRecognizerTextWord {
public:
    explicit CHostWord(CArray<CWordRecognitionVariant> variants)
        : variants(std::move(variants))
    {
    }
    std::span<const CWordRecognitionVariant> Variants() const override { return variants; }

private:
    CArray<CWordRecognitionVariant> variants;
};

class CHostLine final : public IRecognizerTextLine {
public:
    explicit CHostLine(CArray<CPtr<const IRecognizerTextWord>> words)
        : words(std::move(words))
    {
    }
    std::span<const CPtr<const IRecognizerTextWord>> Words() const override { return words; }

private:
    CArray<CPtr<const IRecognizerTextWord>> words;
};

class CHostText final : public IRecognizerText {
public:
    explicit CHostText(CArray<CPtr<const IRecognizerTextLine>> lines)
        : lines(std::move(lines))
    {
    }
    std::span<const CPtr<const IRecognizerTextLine>> Lines() const override { return lines; }

private:
    CArray<CPtr<const IRecognizerTextLine>> lines;
};

// Holds the session and the parameters and keeps no results, so asking twice calls the engine
// twice. Availability and margin are also read from the engine at each call.
class CHostRecognizedObjects final : public Folimar::IRecognizedObjects {
public:
    CHostRecognizedObjects(IRecognizerSession& engine, const IRecognizerParams* params)
        : engine(&engine)
        , params(params)
    {
    }

    bool IsRecognitionAvailable() const override { return engine->IsAvailable(); }
    int Margin() const override { return engine->Margin(); }
    CPtr<const IRecognizerText> RecognizeText(const CRect& rect, bool isInverted, bool isRightToLeft) const override
    {
        return engine->RecognizeText(request(rect, isInverted, isRightToLeft));
    }
    CArray<Folimar::CCharRecognitionVariant> RecognizeCharacter(
        const CRect& rect, bool isInverted, bool isRightToLeft) const override
    {
        return engine->RecognizeCharacter(request(rect, isInverted, isRightToLeft));
    }
    const IRecognizerParams* RecognizerParams() const override { return params; }

private:
    const CPtr<IRecognizerSession> engine;
    const CPtr<const IRecognizerParams> params;

    // Both kinds of recognition build their request here, so they pass the same parameters.
    CRecognitionRequest request(const CRect& rect, bool isInverted, bool isRightToLeft) const
    {
        return { .Rect = rect, .IsInverted = isInverted, .IsRightToLeft = isRightToLeft, .Params = params };
    }
};

} // namespace

CPtr<const IRecognizerTextWord> HostWord(CArray<CWordRecognitionVariant> variants)
{
    return MakeObject<CHostWord>(std::move(variants));
}

CPtr<const IRecognizerTextLine> HostLine(CArray<CPtr<const IRecognizerTextWord>> words)
{
    return MakeObject<CHostLine>(std::move(words));
}

CPtr<const IRecognizerText> HostText(CArray<CPtr<const IRecognizerTextLine>> lines)
{
    return MakeObject<CHostText>(std::move(lines));
}

CPtr<const Folimar::IRecognizedObjects> HostRecognizedObjects(
    IRecognizerSession& engine, const IRecognizerParams* params)
{
    return MakeObject<CHostRecognizedObjects>(engine, params);
}

} // namespace Paginax
