// Drop caps: tall fragments at the left of a few lines, which end on the base line of one of them.
#include "elements/lines/LinesExtractor.Line.h"

#include "elements/lines/DropCapExpert.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"

#include <paginax/platform/layout/PageObjects.h>

namespace Paginax {

using namespace LineAssembly;

namespace {

using TDropCaps = CLinesExtractor::TDropCaps;

constexpr CQuality minDropCapQuality{ 102 };
// The arm of a T may reach over the start of its lines. In widths of the drop cap.
constexpr rational maxLineOverlap{ 2, 7 };

// Its lines begin within this distance of it, and more than graze its bottom. In heights of the drop cap.
constexpr rational maxLineGap{ 1, 2 };
constexpr rational ignoredBottomShare{ 1, 10 };
constexpr CFuzzyInterval nearbyLinesCount{ 0, 2, 5, 9 };

// In kernel heights: how tall it is, and how far below its bottom the nearest base line runs.
constexpr CFuzzyThreshold dropCapHeight{ rational(2), rational(3) };
constexpr CQuality minHeightQuality{ 341 };
constexpr CFuzzyInterval baseLineDistance{ rational(-1, 5), rational(-1, 10), rational(1, 5), rational(3, 4) };

CArray<const CLine*> fillNearbyDropCapLines(const CSRect& rect, const CPointerArray<CLine>& lines)
{
    const CSRect reach = rect.Extended(SD_Right, maxLineGap.TruncOf(rect.Height()))
                             .Extended(SD_Bottom, -ignoredBottomShare.TruncOf(rect.Height()));
    CArray<const CLine*> nearby;
    for (const auto& line : lines) {
        if (line->Rect.Intersects(reach))
            nearby.push_back(line.get());
    }
    return nearby;
}

// The free fragments that overlap the seed and stick out of it at most to the left.
CArray<const CWordFragment*> findLetterParts(const CWordFragment& seed, const CWordFragmentsMap& fragments)
{
    const auto parts = Filtered(fragments.GetRectObjects(seed.Rect()), [&](const CWordFragment* part) {
        return !isUsed(part) && part->Top() >= seed.Top() && part->Bottom() <= seed.Bottom()
            && part->Right() <= seed.Right();
    });
    VEXO_ASSUME(!parts.empty());
    return parts;
}

CPtr<const CDropCapDocumentModelObject> createDropCap(
    const CArray<const CWordFragment*>& parts, CQuality quality, bool isInverted)
{
    const auto dropCap = CDropCapDocumentModelObject::CreateObject();
    dropCap->SetInverted(isInverted);
    dropCap->SetQuality(quality);
    for (const CWordFragment* part : parts) {
        dropCap->AddWordFragment(part);
        markUsed(part);
    }
    dropCap->Update();
    return dropCap;
}

void rejectDropCap(TDropCaps& dropCaps, int index)
{
    markUnused(At(dropCaps, index)->GetWordFragments());
    dropCaps.erase(dropCaps.begin() + index);
}

bool areDropCapsConflict(const TDropCaps& dropCaps, int upper, int lower)
{
    return dropCaps[lower]->Top() < dropCaps[upper]->Bottom();
}

// A line in its rows does not go on to the right of it.
bool shouldFilterDropCap(const CDropCapDocumentModelObject& dropCap, const CLineDocumentModelObject& line)
{
    return dropCap.OverlapsVertically(line.GetKernelRect()) && line.Right() <= dropCap.Right();
}

} // namespace

void CLinesExtractor::findDropCaps(const TLines& lines, const TFragments& candidates, TDropCaps& dropCaps) const
{
    if (isDropCapsProhibited)
        return;
    createDropCaps(lines, candidates, dropCaps);
    filterDropCaps(dropCaps);
}

// One or none.
void CLinesExtractor::findDropCap(const TLines& lines, const TFragments& candidates, TDropCaps& dropCaps) const
{
    findDropCaps(lines, candidates, dropCaps);
    if (dropCaps.size() == 1)
        return;
    while (!dropCaps.empty())
        rejectDropCap(dropCaps, SizeOf(dropCaps) - 1);
}

void CLinesExtractor::createDropCaps(const TLines& lines, const TFragments& candidates, TDropCaps& dropCaps) const
{
    if (lines.empty())
        return;
    const int minHeight = findMinKernelHeight(lines);
    const int maxLeft = findRightestLeft(lines);
    for (const auto& seed : candidates) {
        if (isUsed(seed) || seed->Height() < minHeight
            || seed->Right() > maxLeft + maxLineOverlap.TruncOf(seed->Width()))
            continue;
        const TCandidates parts = findLetterParts(*seed, wordFragmentsMap);
        const CQuality quality = calculateDropCapQuality(parts, lines);
        if (quality > minDropCapQuality)
            dropCaps.push_back(createDropCap(parts, quality, isInverted));
    }
}

// Once it passes as a tall letter beside lines, it is enough either to sit on a base line or to look convincing.
CQuality CLinesExtractor::calculateDropCapQuality(const TCandidates& fragments, const TLines& lines) const
{
    const CSRect rect = GetBoundingRect(fragments);
    const CArray<const CLine*> nearby = fillNearbyDropCapLines(rect, lines);
    const CQuality countQuality = nearbyLinesCount.Contains(SizeOf(nearby));
    if (countQuality == WorstQuality)
        return WorstQuality;
    const CQuality letterQuality =
        CDropCapExpert(pageObjects, nullptr, isRightToLeft).CalculateDropCapQuality(fragments) * countQuality;
    if (letterQuality == WorstQuality)
        return WorstQuality;

    const int kernelHeight = calculateAverageKernelHeight(nearby);
    const CQuality heightQuality = dropCapHeight.Times(kernelHeight).Above(rect.Height());
    if (heightQuality < minHeightQuality)
        return WorstQuality;
    const int distance = calculateMinDistanceFromBaseLine(rect, nearby);
    return baseLineDistance.Times(kernelHeight).Contains(distance) | (heightQuality * letterQuality);
}

// Of two that share rows the better stays. Leaves them sorted by top.
void CLinesExtractor::filterDropCaps(TDropCaps& dropCaps)
{
    SortByTop(dropCaps);
    for (int i = 0; i + 1 < SizeOf(dropCaps);) {
        if (!areDropCapsConflict(dropCaps, i, i + 1)) {
            ++i;
        } else if (dropCaps[i]->GetQuality() < dropCaps[i + 1]->GetQuality()) {
            rejectDropCap(dropCaps, i);
            i = std::max(i - 1, 0);
        } else {
            rejectDropCap(dropCaps, i + 1);
        }
    }
}

void CLinesExtractor::filterDropCaps(const CArray<CPtr<const CLineDocumentModelObject>>& lines, TDropCaps& dropCaps)
{
    for (int i = SizeOf(dropCaps) - 1; i >= 0; --i) {
        if (std::ranges::any_of(lines, [&](const auto& line) { return shouldFilterDropCap(*dropCaps[i], *line); }))
            rejectDropCap(dropCaps, i);
    }
}

bool CLinesExtractor::isIntervalOverlapsWithDropCaps(CSInterval interval, const TDropCaps& dropCaps)
{
    return std::ranges::any_of(
        dropCaps, [&](const auto& dropCap) { return interval.Intersects(dropCap->Rect().VertInterval()); });
}

} // namespace Paginax
