// Which lines survive and with what quality, and the failure intervals that the others leave.
#include "elements/lines/LinesExtractor.Line.h"

#include "elements/lines/kernels/InkProfiles.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/profiles/Histogram.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/layout/PageObjects.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

using namespace LineAssembly;

namespace {

constexpr CQuality minLineQuality{ 204 };

CPtr<CLineDocumentModelObject> createLineCopy(const CLineDocumentModelObject& line, const TFragments& fragments)
{
    const auto copy = CLineDocumentModelObject::CreateObject();
    copy->SetRect(line.Rect());
    copy->SetKernel(line.GetUpperLine(), line.GetBaseLine());
    copy->CopyFlagsOf(line);
    copy->SetCjkNumeral(line.IsCjkNumeral());
    for (const auto& fragment : fragments)
        copy->AddWordFragment(fragment);
    return copy;
}

// Less the pixel by which fragments may stick out of the region, but never empty.
CSRect coreOf(const CSRect& rect)
{
    const CSRect core = rect.Inflated(-CLinesExtractor::GetMaxWordFragmentOutstanding());
    return { core.left, core.top, std::max(core.Right(), core.left + 1), std::max(core.Bottom(), core.top + 1) };
}

// About one letter: the square of the fragments' mean smaller side.
std::int64_t calculateMinAreaToPenalizeLine(const CLine& line)
{
    if (line.WordFragments.empty())
        return 0;
    const int sides = SumOf(line.WordFragments, [](const auto& word) { return word->Rect().MinDimension(); });
    return Square(sides) / Square(SizeOf(line.WordFragments));
}

// Lowers the quality of one line by what else lies on its kernel. Each operation tells whether that ruins the line.
class CLinePenalizer {
public:
    CLinePenalizer(CLine& line, CQuality quality, const CArray<CSInterval>& failureIntervals)
        : line(line)
        , quality(quality)
        , failureIntervals(failureIntervals)
        , kernelRect(line.Line->GetKernelRect())
        , minArea(calculateMinAreaToPenalizeLine(line))
    {
    }

    // From the last fragment back. A fragment that ends above the kernel does not meet it, so the walk stops where
    // none before reaches it: lowestBottoms are the fragments' running maxima of their bottoms.
    bool penalizeLineByNoise(std::span<const CPtr<const CWordFragment>> fragments, std::span<const int> lowestBottoms)
    {
        return AnyFromLastAbove(fragments, lowestBottoms, int(kernelRect.top), [this](const CWordFragment* fragment) {
            return !isUsed(fragment) && !isSourcePicture(*fragment) && penalize(*fragment, false);
        });
    }

    bool penalizeLineByInversion(std::span<const CInvertedZone* const> zones)
    {
        return std::ranges::any_of(
            zones | std::views::reverse, [this](const CInvertedZone* zone) { return penalize(*zone, true); });
    }

private:
    CLine& line;
    CQuality quality;
    const CArray<CSInterval>& failureIntervals;
    const CSRect kernelRect;
    const std::int64_t minArea;

    // Text is often set over the pictures of a source document.
    static bool isSourcePicture(const CWordFragment& fragment)
    {
        return fragment.XObjectInfo() != nullptr && fragment.TextQuality() == WorstQuality
            && fragment.PunctuationQuality() == WorstQuality;
    }

    bool penalize(const CPageObject& intruder, bool countsTwice)
    {
        const std::int64_t area = ObjectRectIntersectionArea(intruder, kernelRect);
        if (area <= minArea)
            return false;
        const CSInterval rows = intruder.Rect().VertInterval();
        if (std::ranges::any_of(failureIntervals, [&](CSInterval failure) { return failure.Intersects(rows); }))
            return true;

        const CQuality clearShare(kernelRect.Area() - area, kernelRect.Area());
        const CQuality penalty = countsTwice ? clearShare * clearShare : clearShare;
        quality *= penalty;
        line.Quality *= penalty;
        return quality < minLineQuality;
    }
};

// Shortens objects that are sorted by top to those that do not begin below the row.
template<class T>
void dropObjectsBelow(std::span<T>& objects, int row)
{
    while (!objects.empty() && objects.back()->Top() > row)
        objects = objects.first(objects.size() - 1);
}

template<class TLine>
void filterLinesByContext(CArray<CPtr<TLine>>& lines)
{
    for (int i = SizeOf(lines) - 2; i >= 0; --i) {
        while (i + 1 < SizeOf(lines)) {
            const CSRect upper = lines[i]->Rect();
            const CSRect lower = lines[i + 1]->Rect();
            if (upper.top < lower.top && upper.bottom < lower.bottom)
                break;
            const int loser = lower.Height() < upper.Height() ? i + 1 : i;
            markUnused(lines[loser]->GetWordFragments());
            lines.erase(lines.begin() + loser);
            if (loser == i)
                break;
        }
    }
}

// In the next two the profile counts the lines on each row from the origin on.
bool canMergeFailureIntervals(CSInterval first, CSInterval second, const CArray<int>& profile, int origin)
{
    VEXO_ASSUME(first.start <= second.start);
    const int from = std::max(first.end - origin, 0);
    const int to = std::min(second.start - origin, SizeOf(profile));
    return from >= to || Histogram::ScanWhileE(profile, from, to, 0) == to;
}

// Up to the line above, and down to one row short of the line below.
void expandFailureInterval(CSInterval& interval, const CArray<int>& profile, int origin)
{
    const CInterval rows = CInterval(interval).Shifted(-origin);
    int above = std::clamp(rows.start, 0, SizeOf(profile) - 1);
    while (above > 0 && profile[above] == 0)
        --above;
    const int below = Histogram::ScanWhileE(profile, std::clamp(rows.end, 0, SizeOf(profile)), SizeOf(profile), 0);
    interval = { origin + std::min(rows.start, above + 1), origin + std::max(rows.end, below - 1) };
}

// Clips the kernel to the fragments. False when they fall short of it by more than the tolerance.
bool fitKernel(CLine& line, int tolerance)
{
    const CSInterval rows = line.Rect.VertInterval();
    const CSInterval kernel = line.KernelRows() & rows;
    if (kernel.IsEmpty() || !rows.Inflated(tolerance).Contains(line.KernelRows()))
        return false;
    line.Line->SetKernel(kernel.start, kernel.end);
    return true;
}

} // namespace

void CLinesExtractor::FilterLinesByContext(CArray<CPtr<CLineDocumentModelObject>>& lines)
{
    VEXO_ASSUME(std::ranges::is_sorted(lines, {}, &CLineDocumentModelObject::GetBaseLine));
    filterLinesByContext(lines);
}

void CLinesExtractor::FilterLinesByContext(CArray<CPtr<const CLineDocumentModelObject>>& lines)
{
    filterLinesByContext(lines);
}

CPtr<CLineDocumentModelObject> CLinesExtractor::createUpdatedCopy(const CLine& line) const
{
    const auto copy = createLineCopy(*line.Line, line.WordFragments);
    copy->Update(pageObjects->ExtractionParams(), pageObjects->IsPhotographed());
    return copy;
}

// Without the penalties.
CQuality CLinesExtractor::calculateLineQuality(const CLine& line) const
{
    return createUpdatedCopy(line)->GetQuality();
}

CPtr<CLineDocumentModelObject> CLinesExtractor::createLine(const CLine& line) const
{
    const auto result = createUpdatedCopy(line);
    result->SetQuality(result->GetQuality() * line.Quality);
    return result;
}

void CLinesExtractor::createLines(const TLines& lines, CArray<CPtr<const CLineDocumentModelObject>>& result) const
{
    for (const auto& line : lines)
        result.push_back(createLine(*line));
}

// Those that lie wholly in the region of normal text, by top.
CArray<const CInvertedZone*> CLinesExtractor::findInvertedZones() const
{
    if (isInverted)
        return {};
    auto zones = pageObjects->ExtractedObjects()->InvertedZones().GetRectObjects(region->Rect());
    std::erase_if(zones, [this](const CInvertedZone* zone) { return !region->Contains(CRect(zone->Rect())); });
    SortByTop(zones);
    return zones;
}

// From the bottom up: a rejected line frees its fragments and leaves a failure, which both tell on the lines above.
void CLinesExtractor::filterLines(const TFragments& leftOver, TLines& lines, TIntervals& failureIntervals) const
{
    const CArray<const CInvertedZone*> allZones = findInvertedZones();
    std::span zones(allZones);
    std::span fragments(leftOver);
    const CArray<int> lowestBottoms = RunningMaxima(leftOver, [](const auto& fragment) { return fragment->Bottom(); });

    const auto isRuined = [&](CLine& line) {
        const CQuality quality = calculateLineQuality(line);
        if (quality < minLineQuality || !region->Contains(CRect(coreOf(line.Rect))))
            return true;
        dropObjectsBelow(fragments, line.Rect.bottom);
        dropObjectsBelow(zones, line.Rect.bottom);
        CLinePenalizer penalizer(line, quality, failureIntervals);
        return penalizer.penalizeLineByNoise(fragments, lowestBottoms) || penalizer.penalizeLineByInversion(zones);
    };
    for (auto& line : lines | std::views::reverse) {
        if (isRuined(*line)) {
            rejectLine(*line->Line, line->WordFragments, failureIntervals);
            line.reset();
        }
    }
    CompressArray(lines);
}

void CLinesExtractor::initFailureIntervals(
    const TLines& lines, const TLines& emptyLines, TIntervals& failureIntervals) const
{
    if (lines.empty())
        return;
    VEXO_ASSUME(failureIntervals.empty());
    failureIntervals = Mapped(emptyLines, &CLine::KernelRows);
    mergeAndExpandFailureIntervals(lines, failureIntervals);
}

void CLinesExtractor::mergeAndExpandFailureIntervals(const TLines& lines, TIntervals& failureIntervals) const
{
    const CInterval rows = region->Rect().VertInterval();
    CProfileBuilder builder({ rows.start, rows.end + 1 });
    for (const auto& line : lines)
        builder.Add(rows & line->Rect.VertInterval());
    const CArray<int> profile = builder.Build();

    SortBy(failureIntervals, &CSInterval::Start);
    TIntervals merged;
    for (const CSInterval interval : failureIntervals) {
        if (!merged.empty() && canMergeFailureIntervals(merged.back(), interval, profile, rows.start))
            merged.back() |= interval;
        else
            merged.push_back(interval);
    }
    for (CSInterval& interval : merged)
        expandFailureInterval(interval, profile, rows.start);
    failureIntervals = std::move(merged);
}

// A line whose fragments miss its kernel becomes an empty one again.
void CLinesExtractor::correctLines(TLines& lines, TLines& emptyLines, TIntervals& failureIntervals) const
{
    const int tolerance = RowTolerance(pageObjects->Resolution());
    for (auto& line : lines | std::views::reverse) {
        if (fitKernel(*line, tolerance))
            continue;
        rejectLine(*line->Line, line->WordFragments, failureIntervals);
        line->WordFragments.clear();
        line->Rect = {};
        line->Line->SetRect({});
        emptyLines.push_back(std::move(line));
    }
    CompressArray(lines);
}

} // namespace Paginax
