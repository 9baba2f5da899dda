/*
 * Gathers the word fragments of a text line, settles the band between its upper and base lines,
 * and rates the line's text and alignment. That band, the kernel, is elected: words or letters
 * vote with their extent across the text, weighted by their length along it, and electKernel takes
 * medians. A kernel set on the line outranks the words' votes in the height and the rough
 * rectangle, but the position quality goes by the votes alone. Both qualities and the kernel
 * height are worked out on demand and kept until invalidateCaches drops them.
 */
#include <paginax/platform/objects/LineFragment.h>

#include "platform/objects/Kernel.h"

#include <algorithm>
#include <optional>

namespace Paginax {
namespace {

// Base lines that differ by no more than this part of the kernel height are one base line: type wobbles, scans slant.
constexpr rational sameBaseLineShift{ 1, 4 };
// A word this many kernel heights off the base line is on another line.
constexpr rational otherLineShift{ 1 };
// Dots, commas and accents are lower than this part of the line, and say nothing about its kernel.
constexpr rational minLetterHeight{ 1, 3 };

// One opinion on where a line's kernel lies.
struct CKernelVote {
    CInterval band;
    int weight;
};

using CKernelVotes = CArray<CKernelVote>;

// Sorts the votes by the measure and returns it for the first vote that brings the weight to half
// the total. Weights 3, 1 and 4 leave 8, then 2, then 0, so the second vote wins. There must be a
// vote, and weights must be positive, or the loop could run out.
template<class TMeasure>
int weightedMedian(CKernelVotes& votes, TMeasure measure)
{
    std::ranges::stable_sort(votes, {}, [&](const CKernelVote& vote) { return std::invoke(measure, vote.band); });
    int64_t weightLeft = 0;
    for (const CKernelVote& vote : votes)
        weightLeft += vote.weight;
    for (const CKernelVote& vote : votes) {
        weightLeft -= WideProduct(2, vote.weight);
        if (weightLeft <= 0)
            return std::invoke(measure, vote.band);
    }
    VEXO_UNREACHABLE();
}

std::optional<CInterval> electKernel(CKernelVotes votes)
{
    std::erase_if(votes, [](const CKernelVote& vote) { return vote.band.IsEmpty() || vote.weight <= 0; });
    if (votes.empty())
        return std::nullopt;
    const int baseLine = weightedMedian(votes, &CInterval::End);
    return CInterval(std::max(0, baseLine - weightedMedian(votes, &CInterval::Length)), baseLine);
}

CKernelVote voteOfRect(const CSRect& rect, TAxis axis)
{
    return { rect.Interval(CrossAxis(axis)), rect.Length(axis) };
}

std::optional<CInterval> kernelByWords(const CLineFragment& line)
{
    CKernelVotes votes;
    for (const CWordFragment* word : line.WordFragments()) {
        if (word->HasKernel())
            votes.push_back({ { word->UpperLine(), word->BaseLine() }, word->Rect().Length(line.Axis()) });
    }
    return electKernel(std::move(votes));
}

std::optional<CInterval> kernelByLetters(const CLineFragment& line)
{
    CKernelVotes votes;
    for (const CWordFragment* word : line.WordFragments()) {
        // A word without raster components votes with its whole rectangle, so that it still has a
        // say.
        if (word->RasterInfo() == nullptr || word->RasterInfo()->Components().IsEmpty()) {
            votes.push_back(voteOfRect(word->Rect(), line.Axis()));
            continue;
        }
        for (const CRasterComponent* letter : word->RasterInfo()->Components())
            votes.push_back(voteOfRect(letter->Rect(), line.Axis()));
    }
    const rational minHeight = minLetterHeight * line.Rect().Length(CrossAxis(line.Axis()));
    std::erase_if(votes, [&](const CKernelVote& vote) { return vote.band.Length() < minHeight; });
    return electKernel(std::move(votes));
}

std::optional<CInterval> kernelByHieroglyphs(const CLineFragment& line)
{
    CKernelVotes votes;
    for (const CWordFragment* word : line.WordFragments())
        votes.push_back(voteOfRect(word->Rect(), line.Axis()));
    return electKernel(std::move(votes));
}

std::optional<CInterval> knownKernel(const CLineFragment& line)
{
    return line.HasKernel() ? CInterval(line.UpperLine(), line.BaseLine()) : kernelByWords(line);
}

// The shift is measured in kernel heights. With a height of 20, a word up to 5 off is rated full,
// one 10 off gets 1/2 out of 3/4, which is two thirds, and one 20 or more off gets nothing.
CQuality baseLineQuality(int baseLine, CInterval kernel)
{
    const rational shift(std::abs(baseLine - kernel.end), std::max(1, kernel.Length()));
    return { otherLineShift - std::clamp(shift, sameBaseLineShift, otherLineShift),
        otherLineShift - sameBaseLineShift };
}

} // namespace

CLineFragment::CLineFragment()
    : CPageObject(CSRect())
{
}

CLineFragment::CLineFragment(const CWordFragment* wordFragment)
    : CLineFragment()
{
    VEXO_ASSUME(wordFragment != nullptr);
    SetRect(wordFragment->Rect());
    upperLine = wordFragment->UpperLine();
    baseLine = wordFragment->BaseLine();
    isInverted = wordFragment->IsInverted();
    isVertical = wordFragment->IsVertical();
    AddWordFragment(wordFragment);
}

void CLineFragment::AddWordFragment(const CWordFragment* wordFragment)
{
    // Neither the rectangle nor the kernel of the line grows with the word.
    wordFragments.Add(wordFragment);
    invalidateCaches();
}

void CLineFragment::SetVertical(bool value)
{
    isVertical = value;
    invalidateCaches();
}

void CLineFragment::SetKernel(int upper, int base)
{
    upperLine = upper;
    baseLine = base;
    invalidateCaches();
}

// A word's own kernel was found from its letters already, and with more care.
void CLineFragment::CalculateKernelByLetters(bool isHieroglyphic)
{
    // The words are asked directly, not through knownKernel, which would give back a kernel set
    // earlier instead of finding it anew.
    std::optional<CInterval> kernel = isHieroglyphic ? kernelByHieroglyphs(*this) : kernelByWords(*this);
    if (!kernel)
        kernel = kernelByLetters(*this);
    const CInterval band = kernel.value_or(Rect().Interval(CrossAxis(Axis())));
    // Keeps the kernel off negative coordinates and at least one unit high: a band from -3 to 0
    // becomes 0 to 1.
    const int upper = std::max(0, band.start);
    SetKernel(upper, std::max(upper + 1, band.end));
}

int CLineFragment::GetKernelHeight() const
{
    // -1 means not known yet. It is also the answer when neither the line nor its words have a
    // kernel, and the next call then searches again.
    if (kernelHeight == -1) {
        if (const std::optional<CInterval> kernel = knownKernel(*this))
            kernelHeight = kernel->Length();
    }
    return kernelHeight;
}

CSRect CLineFragment::CalculateRoughKernelRect() const
{
    const std::optional<CInterval> kernel = knownKernel(*this);
    return kernel ? KernelPartOf(Rect(), Axis(), *kernel) : Rect();
}

CQuality CLineFragment::GetTextQuality() const
{
    if (!textQuality.IsDefined())
        textQuality = calculateTextQuality();
    return textQuality;
}

CQuality CLineFragment::GetWordFragmentsPositionQuality() const
{
    if (!positionQuality.IsDefined())
        positionQuality = calculateWordFragmentsPositionQuality();
    return positionQuality;
}

void CLineFragment::invalidateCaches()
{
    textQuality = UndefinedQuality;
    positionQuality = UndefinedQuality;
    kernelHeight = -1;
}

// The side is top or bottom as the text is read.
rational CLineFragment::offsetFromEdge(const CWordFragment& wordFragment, TSide side) const
{
    const TSide pageSide = isVertical ? TransposedSide(side) : side;
    // The offset is signed: a word edge at 110 against a line edge at 100, in a line of size 40,
    // gives 1/4.
    return { wordFragment.Rect().Side(pageSide) - Rect().Side(pageSide), std::max(1, Rect().Length(AxisOf(pageSide))) };
}

CQuality CLineFragment::calculateTextQuality() const
{
    CArray<CQualityPerPiece> pieces;
    for (const CWordFragment* word : wordFragments)
        pieces.emplace_back(word->TextQuality(), word->Area());
    return CQuality::CombineQualities(pieces);
}

// Marks have no base line, and are left out beside words that have one.
CQuality CLineFragment::calculateWordFragmentsPositionQuality() const
{
    const std::optional<CInterval> wordsKernel = kernelByWords(*this);
    const std::optional<CInterval> kernel = wordsKernel ? wordsKernel : kernelByHieroglyphs(*this);
    if (!kernel)
        return WorstQuality;

    CArray<CQualityPerPiece> pieces;
    for (const CWordFragment* word : wordFragments) {
        if (wordsKernel && !word->HasKernel())
            continue;
        const int wordBaseLine = wordsKernel ? word->BaseLine() : word->Rect().End(CrossAxis(Axis()));
        pieces.emplace_back(baseLineQuality(wordBaseLine, *kernel), word->Rect().Length(Axis()));
    }
    return CQuality::CombineQualities(pieces);
}

} // namespace Paginax
