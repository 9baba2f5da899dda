// The small things that belong to a line without being text by themselves: diacritics, punctuation and bullets.
#include "elements/lines/LinesExtractor.Line.h"

#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/base/Map.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {

using namespace LineAssembly;

// A fragment offered to a line as a punctuation mark.
struct CLinesExtractor::CPunctuation {
    const CWordFragment* WordFragment = nullptr;
    CLine* Line = nullptr;
    CQuality Quality = BestQuality;
};

// The line that each claimed fragment goes to, in the order of the first claims.
class CLinesExtractor::CAssignments : public CMap<const CWordFragment*, CLine*> {
public:
    // The vertically nearer line wins; of two as near, the first.
    void Claim(const CWordFragment* fragment, CLine& line)
    {
        CLine*& owner = (*this)[fragment];
        if (owner == nullptr || VerticalGap(fragment->Rect(), line.Rect) < VerticalGap(fragment->Rect(), owner->Rect))
            owner = &line;
    }
};

namespace {

using Folimar::TTextGraphicsType;
using CRequest = IObjectsExtractionSession::CEstimatePunctuationQualityRequest;

constexpr CQuality minGoodPunctuationQuality{ 341 };
// A mark is surely close within this many of its widths, but no more than a kernel height; it is surely not at five
// times that.
constexpr rational surePunctuationGap{ 5, 2 };
constexpr int maxToSurePunctuationGap = 5;

// A thinner fragment is dust. In kernel heights.
constexpr rational minDiacriticSize{ 1, 32 };
// How far a diacritic may stick out of its word, in heights of the word. Italics lean to the right.
constexpr rational maxDiacriticLeftOverhang{ 1, 4 };
constexpr rational maxDiacriticRightOverhang{ 3, 4 };

// Scripts that are rich in marks have them larger and farther out. In kernel heights: for other scripts, then for rich
// ones above and below the word.
struct CDiacriticBound {
    rational plain;
    rational richAbove;
    rational richBelow;
};
// A mark is lower than this.
constexpr CDiacriticBound maxDiacriticHeight{ { 1, 2 }, { 2, 3 }, { 3, 5 } };
// It stands nearer to its word than this.
constexpr CDiacriticBound maxDiacriticDistanceFromWord{ { 1, 4 }, { 2, 3 }, { 1, 2 } };
// It reaches no further above the upper line than this.
constexpr rational maxUpperDiacriticReach{ 1 };
constexpr rational maxRichUpperDiacriticReach{ 2 };
// Nor further below the base line than this; Arabic hangs its marks deeper.
constexpr rational maxLowerDiacriticReach{ 3, 4 };
constexpr rational maxArabicLowerDiacriticReach{ 3, 2 };

int boundOf(const CDiacriticBound& bound, int kernelHeight, bool isUpper, TTextGraphicsType script)
{
    const rational share = !Folimar::HasDiacritics(script) ? bound.plain : isUpper ? bound.richAbove : bound.richBelow;
    return share.TruncOf(kernelHeight);
}

int calculateMaxDiacriticHeight(int kernelHeight, bool isUpper, TTextGraphicsType script)
{
    return boundOf(maxDiacriticHeight, kernelHeight, isUpper, script);
}

int calcMaxDiacriticDistanceFromWord(int kernelHeight, bool isUpper, TTextGraphicsType script)
{
    return boundOf(maxDiacriticDistanceFromWord, kernelHeight, isUpper, script);
}

int calcMaxUpperDiacriticDistanceFromKernel(int kernelHeight, TTextGraphicsType script)
{
    return (Folimar::HasDiacritics(script) ? maxRichUpperDiacriticReach : maxUpperDiacriticReach).TruncOf(kernelHeight);
}

int calcMaxLowerDiacriticDistanceFromKernel(int kernelHeight, TTextGraphicsType script)
{
    return (Folimar::IsArabic(script) ? maxArabicLowerDiacriticReach : maxLowerDiacriticReach).TruncOf(kernelHeight);
}

bool isDiacriticOfWord(const CSRect& mark, const CSRect& word, int kernelHeight, bool isUpper, TTextGraphicsType script)
{
    return mark.Height() < calculateMaxDiacriticHeight(kernelHeight, isUpper, script) && mark.Width() <= word.Width()
        && word.left - mark.left <= maxDiacriticLeftOverhang * word.Height()
        && mark.right - word.right <= maxDiacriticRightOverhang * word.Height()
        && GapBeyond(word, isUpper ? SD_Top : SD_Bottom, mark)
        < calcMaxDiacriticDistanceFromWord(kernelHeight, isUpper, script);
}

bool isDiacriticOfAnyWord(const CSRect& mark, const CLine& line, TTextGraphicsType script)
{
    const int middleRow = line.KernelRows().Center();
    if (mark.VertInterval().Contains(middleRow))
        return false;
    return std::ranges::any_of(line.WordFragments, [&](const auto& word) {
        return isDiacriticOfWord(mark, word->Rect(), line.KernelHeight(), mark.bottom <= middleRow, script);
    });
}

CQuality calculateHorzDistancePunctuationQuality(const CWordFragment& fragment, const CLine& line)
{
    const int sureGap = std::min(line.KernelHeight(), surePunctuationGap.TruncOf(fragment.Width()));
    return FallingRamp(HorizontalGap(fragment.Rect(), line.Rect), sureGap, maxToSurePunctuationGap * sureGap);
}

// The way from a mark to a line on one axis: the mark's own extent where the two overlap.
CInterval wayBetween(CInterval mark, CInterval line)
{
    if (mark.Intersects(line))
        return mark;
    return mark.end <= line.start ? CInterval(mark.end, line.start) : CInterval(line.end, mark.start);
}

CArray<CQuality> estimatePunctuations(const IObjectsExtractionSession& session, const CArray<CRequest>& requests)
{
    CArray<CQuality> qualities = session.EstimatePunctuationQualities(requests);
    VEXO_ASSUME(qualities.size() == requests.size());
    return qualities;
}

// The line of each dot; none at all unless each has one of its own that begins right of the separator. Both are sorted
// by top.
CArray<CLine*> matchBullets(
    const CSRect& separator, const CArray<const CRasterComponent*>& dots, const CPointerArray<CLine>& lines)
{
    int linesAbove = 0;
    for (const auto& line : lines) {
        if (line->Rect.top > separator.bottom)
            break;
        if (line->Rect.bottom < separator.top)
            ++linesAbove;
        else if (line->Rect.left < separator.right)
            return {};
    }

    CArray<CLine*> matches;
    auto next = lines.begin() + linesAbove;
    for (const CRasterComponent* dot : dots) {
        next = std::find_if(next, lines.end(), [&](const auto& line) { return line->Rect.bottom >= dot->Top(); });
        if (next == lines.end() || !(*next)->Rect.VertInterval().Contains(dot->Rect().VertInterval()))
            return {};
        matches.push_back(next++->get());
    }
    return matches;
}

CPtr<CWordFragment> createBullet(const CRasterComponent& dot, bool isInverted)
{
    const auto raster = MakeObject<CRasterObjectInfo>(dot.Statistics());
    raster->AddRasterComponent(&dot);
    const auto bullet = MakeObject<CWordFragment>(dot.Rect(), WorstQuality, BestQuality);
    bullet->SetInverted(isInverted);
    bullet->SetRasterInfo(raster);
    return bullet;
}

} // namespace

// No other fragment stands between this one and the line.
bool CLinesExtractor::isGoodSatelliteGeometry(const CWordFragment& fragment, const CLine& line) const
{
    const CSRect& mark = fragment.Rect();
    if (mark.IntersectsOrTouches(line.Rect))
        return true;
    const CSRect between = CSRect::FromIntervals(wayBetween(mark.HorzInterval(), line.Rect.HorzInterval()),
        wayBetween(mark.VertInterval(), line.Rect.VertInterval()));
    return between.IsEmpty() || wordFragmentsMap.GetRectObjects(between).empty();
}

bool CLinesExtractor::isDiacriticsFor(const CWordFragment& fragment, const CLine& line) const
{
    const int kernelHeight = line.KernelHeight();
    return fragment.Rect().MinDimension() >= minDiacriticSize * kernelHeight
        && line.UpperLine() - fragment.Top() <= calcMaxUpperDiacriticDistanceFromKernel(kernelHeight, script())
        && fragment.Bottom() - line.BaseLine() <= calcMaxLowerDiacriticDistanceFromKernel(kernelHeight, script())
        && fragment.OverlapsHorizontally(line.Rect) && isDiacriticOfAnyWord(fragment.Rect(), line, script())
        && isGoodSatelliteGeometry(fragment, line);
}

bool CLinesExtractor::isPunctuationFor(const CWordFragment& fragment, const CLine& line) const
{
    const CQuality closeness = calculateHorzDistancePunctuationQuality(fragment, line);
    if (closeness < minGoodPunctuationQuality)
        return false;
    const CRequest request{ &fragment, line.UpperLine(), line.BaseLine() };
    return estimatePunctuations(*objectsExtractionSession, { request }).front() * closeness >= minGoodPunctuationQuality
        && isGoodSatelliteGeometry(fragment, line);
}

// The same test for many, with one call of the estimator.
void CLinesExtractor::filterPunctuations(CArray<CPunctuation>& punctuations) const
{
    const auto isPoor = [](const CPunctuation& mark) { return mark.Quality < minGoodPunctuationQuality; };
    for (CPunctuation& mark : punctuations)
        mark.Quality *= calculateHorzDistancePunctuationQuality(*mark.WordFragment, *mark.Line);
    std::erase_if(punctuations, isPoor);

    const CArray<CRequest> requests = Mapped(punctuations, [](const CPunctuation& mark) {
        return CRequest{ mark.WordFragment, mark.Line->UpperLine(), mark.Line->BaseLine() };
    });
    const CArray<CQuality> estimates = estimatePunctuations(*objectsExtractionSession, requests);
    for (int i = 0; i < SizeOf(punctuations); ++i)
        punctuations[i].Quality *= estimates[i];
    std::erase_if(punctuations, [&](const CPunctuation& mark) {
        return isPoor(mark) || !isGoodSatelliteGeometry(*mark.WordFragment, *mark.Line);
    });
}

CLinesExtractor::CAssignments CLinesExtractor::fillDiacriticsMap(const TLines& lines) const
{
    const CWordFragmentsMap freeFragments = mapFreeFragments();
    CAssignments assignments;
    for (const auto& line : lines) {
        for (const CWordFragment* fragment : nearbyAmong(freeFragments, *line)) {
            if (isDiacriticsFor(*fragment, *line))
                assignments.Claim(fragment, *line);
        }
    }
    return assignments;
}

CLinesExtractor::CAssignments CLinesExtractor::fillPunctuationsMap(
    const TLines& lines, const CWordFragmentsMap& freeFragments) const
{
    CArray<CPunctuation> punctuations;
    for (const auto& line : lines) {
        for (const CWordFragment* fragment : nearbyAmong(freeFragments, *line))
            punctuations.push_back({ fragment, line.get() });
    }
    filterPunctuations(punctuations);

    CAssignments assignments;
    for (const CPunctuation& mark : punctuations)
        assignments.Claim(mark.WordFragment, *mark.Line);
    return assignments;
}

void CLinesExtractor::mergeWordFragmentsToLines(const CAssignments& assignments) const
{
    for (const auto& [fragment, line] : assignments)
        addWordFragmentToLine(fragment, *line);
}

void CLinesExtractor::buildDiacriticsInfo(const TLines& lines) const
{
    mergeWordFragmentsToLines(fillDiacriticsMap(lines));
}

// A line that has grown by one mark may reach the next.
void CLinesExtractor::buildPunctuationsInfo(const TLines& lines) const
{
    // Only the marks that a pass assigns are taken before the next.
    CWordFragmentsMap freeFragments = mapFreeFragments();
    for (auto marks = fillPunctuationsMap(lines, freeFragments); !marks.IsEmpty();
         marks = fillPunctuationsMap(lines, freeFragments)) {
        mergeWordFragmentsToLines(marks);
        for (const auto& [fragment, line] : marks)
            freeFragments.DeleteObject(fragment);
    }
}

// A column of bullets comes as a vertical dotted separator. Leaves the lines sorted by top.
void CLinesExtractor::buildBulletsInfo(TLines& lines) const
{
    SortByTop(lines);
    const CDottedSeparators& separators = pageObjects->ExtractedObjects()->VertDottedSeparators();
    for (const CDottedSeparator* separator : separators.GetRectObjects(region->Rect())) {
        VEXO_ASSUME(separator->IsVertical());
        if (region->Contains(CRect(separator->Rect())))
            buildBulletsInfo(*separator, lines);
    }
}

void CLinesExtractor::buildBulletsInfo(const CDottedSeparator& separator, const TLines& lines) const
{
    if (separator.Dots() == nullptr)
        return;
    CArray<const CRasterComponent*> dots(separator.Dots()->begin(), separator.Dots()->end());
    SortByTop(dots);
    const CArray<CLine*> owners = matchBullets(separator.Rect(), dots, lines);
    for (int i = 0; i < SizeOf(owners); ++i)
        addWordFragmentToLine(createBullet(*dots[i], isInverted), *owners[i]);
}

} // namespace Paginax
