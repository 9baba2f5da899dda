#include "support/HostText.h"

namespace Paginax {
namespace {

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

} // namespace Paginax
