// Gathering the words around each kernel: the sure ones, the doubtful ones, indexes, and those along a bend.
#include "elements/lines/LinesExtractor.Line.h"

#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/layout/PageObjects.h>

namespace Paginax {

using namespace LineAssembly;

namespace {

// A fragment that fits this well joins a line however far away it stands.
constexpr CQuality minGoodTextQuality{ 256 };

// A line's fragments are looked for one kernel height above and below the kernel; in Arabic this far.
constexpr rational arabicReachAbove{ 4, 3 };
constexpr rational arabicReachBelow{ 5, 4 };

// An ideograph that was taken for a picture is no sliver, nearly fills the kernel and keeps to it; it is neither a blot
// nor a halftone.
constexpr rational minIdeographAspect{ 2, 5 };
constexpr rational minIdeographHeight{ 2, 3 };
constexpr rational maxIdeographOverhang{ 1, 4 };
constexpr rational maxIdeographDensity{ 2, 3 };
constexpr int maxIdeographHoles = 20;

// Where the top and the bottom of an index lie, in kernel heights from the upper line and from the base line.
struct CIndexPosition {
    CFuzzyInterval<rational> top;
    CFuzzyInterval<rational> bottom;
};
constexpr CIndexPosition upperIndex{ { -2, -1, 0, 0 }, { -2, -1, rational(-1, 2), rational(-1, 2) } };
constexpr CIndexPosition lowerIndex{ { rational(1, 2), rational(1, 2), 1, 2 }, { 0, 0, 1, 2 } };
constexpr CQuality minGoodIndexQuality{ 512 };
// In kernel heights.
constexpr rational maxIndexDistance{ 2 };

// Only good text may lead a line off its kernel. It is lower than two kernels and shares a third of one with a word.
constexpr CQuality minCurvedTextQuality{ 512 };
constexpr int maxCurvedLetterHeight = 2;
constexpr rational minCurvedOverlap{ 1, 3 };

bool looksLikeIdeograph(const CWordFragment& fragment, const CLine& line)
{
    const int kernelHeight = line.KernelHeight();
    const CSInterval rows = line.KernelRows().Inflated(maxIdeographOverhang.TruncOf(kernelHeight));
    if (fragment.PunctuationQuality() != WorstQuality || fragment.Width() < minIdeographAspect * fragment.Height()
        || fragment.Height() < minIdeographHeight * kernelHeight || !rows.Contains(fragment.Rect().VertInterval())
        || fragment.HasIrregularShape())
        return false;
    const CRasterObjectInfo* raster = fragment.RasterInfo();
    return raster == nullptr
        || (raster->BlackPixelsCount() < maxIdeographDensity.CeilOf(fragment.Area())
            && raster->Statistics().holes < maxIdeographHoles);
}

void deleteNonText(const CLine& line, Folimar::TTextGraphicsType script, CArray<const CWordFragment*>& candidates)
{
    std::erase_if(candidates, [&](const CWordFragment* fragment) {
        return fragment->TextQuality() <= WorstQuality
            && !(Folimar::IsCjk(script) && looksLikeIdeograph(*fragment, line));
    });
}

// Takes the lines without fragments out, and returns them from the bottom up.
CPointerArray<CLine> filterEmptyLines(CPointerArray<CLine>& lines)
{
    auto emptyLines = ExtractIf(lines, [](const auto& line) { return line->WordFragments.empty(); });
    std::ranges::reverse(emptyLines);
    return emptyLines;
}

bool standsAt(const CIndexPosition& position, const CWordFragment& fragment, const CLine& line)
{
    return line.Line->CalculateWordFragmentKernelCorrelationQuality(fragment, position.top, position.bottom)
        >= minGoodIndexQuality;
}

bool hasCloseWordFragmentInLine(const CLine& line, const CWordFragment& fragment, int maxGap)
{
    const int minOverlap = minCurvedOverlap.TruncOf(line.KernelHeight());
    return std::ranges::any_of(line.WordFragments, [&](const auto& word) {
        return VerticalOverlap(word->Rect(), fragment.Rect()) > minOverlap
            && HorizontalGap(word->Rect(), fragment.Rect()) <= maxGap;
    });
}

} // namespace

std::unique_ptr<CLine> CLinesExtractor::createLineByKernel(const CLineKernel& kernel) const
{
    auto line = std::make_unique<CLine>();
    line->Line->SetInverted(isInverted);
    line->Line->SetKernel(kernel.UpperLine, kernel.BaseLine);
    return line;
}

CLinesExtractor::TLines CLinesExtractor::createLinesByKernels(const TKernels& kernels) const
{
    return Mapped(kernels, [this](const CLineKernel& kernel) { return createLineByKernel(kernel); });
}

// Marks the fragment used.
void CLinesExtractor::addWordFragmentToLine(const CWordFragment* fragment, CLine& line) const
{
    VEXO_ASSUME(fragment->IsInverted() == isInverted);
    line.WordFragments.emplace_back(fragment);
    line.Rect |= fragment->Rect();
    line.Line->SetRect(line.Rect);
    markUsed(fragment);
}

void CLinesExtractor::buildLines(const TKernels& kernels, TLines& lines, TLines& emptyLines) const
{
    lines = createLinesByKernels(kernels);
    for (const auto& line : lines)
        buildWordFragmentsInfo(*line);
    if (Folimar::IsCjk(script()))
        addCjkNumeralsLines(lines);
    emptyLines = filterEmptyLines(lines);
    buildDiacriticsInfo(lines);
    buildPunctuationsInfo(lines);
    for (const auto& line : lines)
        buildIndexesInfo(*line);
}

// Offers what the rejected lines have freed to those that remain.
void CLinesExtractor::postBuildLines(TLines& lines) const
{
    for (const auto& line : lines)
        postBuildWordFragmentsInfo(*line);
    filterEmptyLines(lines);
    buildDiacriticsInfo(lines);
    buildPunctuationsInfo(lines);
    buildBulletsInfo(lines);
}

CLinesExtractor::TCandidates CLinesExtractor::fillNearbyLineWordFragments(const CLine& line) const
{
    return nearbyAmong(wordFragmentsMap, line);
}

CLinesExtractor::TCandidates CLinesExtractor::nearbyAmong(const CWordFragmentsMap& map, const CLine& line) const
{
    TCandidates nearby =
        map.GetHorzStripObjects(calculateMinPossibleLineTop(line), calculateMaxPossibleLineBottom(line));
    std::erase_if(nearby, [this](const CWordFragment* fragment) { return fragment->IsInverted() != isInverted; });
    return nearby;
}

CLinesExtractor::TCandidates CLinesExtractor::findFreeNearbyFragments(const CLine& line) const
{
    TCandidates nearby = fillNearbyLineWordFragments(line);
    std::erase_if(nearby, isTaken);
    return nearby;
}

// In the order of the map of all: asked in its place, it gives what that gives less the fragments taken.
CWordFragmentsMap CLinesExtractor::mapFreeFragments() const
{
    CWordFragmentsMap fragments;
    for (const auto& fragment : wordFragments) {
        if (!isTaken(fragment.get()))
            fragments.AddObject(fragment.get());
    }
    return fragments;
}

// By top.
CLinesExtractor::TCandidates CLinesExtractor::findTextCandidates(const CLine& line) const
{
    TCandidates candidates = findFreeNearbyFragments(line);
    deleteNonText(line, script(), candidates);
    SortByTop(candidates);
    return candidates;
}

// A line may reach one row into a barrier, here and below.
int CLinesExtractor::calculateMinPossibleLineTop(const CLine& line) const
{
    const int reach = Folimar::IsArabic(script()) ? arabicReachAbove.TruncOf(line.KernelHeight()) : line.KernelHeight();
    int top = line.UpperLine() - reach;
    for (const CSInterval barrier : barrierIntervals) {
        if (barrier.end - 1 >= line.UpperLine())
            break;
        top = std::max(top, barrier.end - 1);
    }
    return top;
}

int CLinesExtractor::calculateMaxPossibleLineBottom(const CLine& line) const
{
    const int reach = Folimar::IsArabic(script()) ? arabicReachBelow.TruncOf(line.KernelHeight()) : line.KernelHeight();
    int bottom = line.BaseLine() + reach;
    for (const CSInterval barrier : barrierIntervals | std::views::reverse) {
        if (barrier.start + 1 <= line.BaseLine())
            break;
        bottom = std::min(bottom, barrier.start + 1);
    }
    return bottom;
}

void CLinesExtractor::buildWordFragmentsInfo(CLine& line) const
{
    TCandidates candidates = findTextCandidates(line);
    buildSureWordFragmentsInfo(line, candidates);
    buildUnsureWordFragmentsInfo(line, candidates);
}

void CLinesExtractor::postBuildWordFragmentsInfo(CLine& line) const
{
    TCandidates candidates = findTextCandidates(line);
    buildUnsureWordFragmentsInfo(line, candidates);
}

// One pass from the last candidate to the first, in which the test sees the line grow. Whether any was taken.
template<class Test>
bool CLinesExtractor::takeCandidates(CLine& line, TCandidates& candidates, Test belongs) const
{
    for (const CWordFragment* fragment : candidates | std::views::reverse) {
        if (belongs(*fragment))
            addWordFragmentToLine(fragment, line);
    }
    return std::erase_if(candidates, isUsed) > 0;
}

void CLinesExtractor::buildSureWordFragmentsInfo(CLine& line, TCandidates& candidates) const
{
    takeCandidates(line, candidates, [&](const CWordFragment& fragment) {
        return line.KernelRows().Intersects(fragment.Rect().VertInterval())
            && line.Line->CalculateWordFragmentQuality(
                   fragment, pageObjects->ExtractionParams(), true, pageObjects->IsPhotographed())
            >= minGoodTextQuality;
    });
}

void CLinesExtractor::buildUnsureWordFragmentsInfo(CLine& line, TCandidates& candidates) const
{
    const auto belongs = [&](const CWordFragment& fragment) { return needToMergeUnsureText(line, fragment, false); };
    while (takeCandidates(line, candidates, belongs)) { }
}

bool CLinesExtractor::needToMergeUnsureText(const CLine& line, const CWordFragment& fragment, bool qualityOnly) const
{
    const CQuality fit = line.Line->CalculateWordFragmentQuality(
        fragment, pageObjects->ExtractionParams(), false, pageObjects->IsPhotographed());
    if (fit == WorstQuality)
        return false;
    return qualityOnly || maxRelativeGlueDistance == 0
        || HorizontalGap(fragment.Rect(), line.Rect) < maxRelativeGlueDistance.CeilOf(line.KernelHeight());
}

bool CLinesExtractor::isGoodInLine(const CWordFragment& fragment, const CLine& line, bool qualityOnly) const
{
    return needToMergeUnsureText(line, fragment, qualityOnly)
        || (!qualityOnly && (isPunctuationFor(fragment, line) || isDiacriticsFor(fragment, line)));
}

int CLinesExtractor::findMatchingLine(const CWordFragment& fragment, const TLines& lines, bool qualityOnly) const
{
    return IndexOfFirst(lines, [&](const auto& line) { return isGoodInLine(fragment, *line, qualityOnly); });
}

void CLinesExtractor::buildIndexesInfo(CLine& line) const
{
    TCandidates candidates = findTextCandidates(line);
    takeCandidates(line, candidates, [&](const CWordFragment& fragment) {
        return (standsAt(upperIndex, fragment, line) || standsAt(lowerIndex, fragment, line))
            && isCloseToLineHorizontally(line, fragment, maxIndexDistance);
    });
}

void CLinesExtractor::buildCurvedLines(TLines& lines) const
{
    for (const auto& line : lines)
        buildCurvedLine(*line);
}

// Fragments that straddle two kernels are welcome here: a bend makes them so.
void CLinesExtractor::buildCurvedLine(CLine& line) const
{
    TCandidates candidates = fillNearbyLineWordFragments(line);
    std::erase_if(candidates, [](const CWordFragment* fragment) {
        return isUsed(fragment) || fragment->TextQuality() < minCurvedTextQuality;
    });
    SortByTop(candidates);
    mergeWordFragmentsToCurvedLine(line, candidates);
}

void CLinesExtractor::mergeWordFragmentsToCurvedLine(CLine& line, TCandidates& candidates) const
{
    const bool isCjk = Folimar::IsCjk(script());
    const auto belongs = [&](const CWordFragment& fragment) { return needToMergeToCurvedLine(line, fragment, isCjk); };
    while (takeCandidates(line, candidates, belongs)) { }
}

bool CLinesExtractor::needToMergeToCurvedLine(const CLine& line, const CWordFragment& fragment, bool isCjk) const
{
    const int maxGap = maxRelativeGlueDistance.CeilOf(line.KernelHeight());
    return fragment.OverlapsVertically(line.Rect)
        && hasWordFragmentSmallHeight(fragment, maxCurvedLetterHeight * line.KernelHeight(), isCjk)
        && HorizontalGap(line.Rect, fragment.Rect()) <= maxGap && hasCloseWordFragmentInLine(line, fragment, maxGap);
}

} // namespace Paginax
