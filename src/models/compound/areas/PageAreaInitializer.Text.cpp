// The lines of an area, and the measures of its text.
#include "models/compound/areas/PageAreaInitializer.h"

#include "elements/lines/LineFragmentsSplitter.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

// How words are joined, in line heights.
constexpr rational maxWordGap{ 3, 2 };
constexpr rational maxWordShift{ 1, 1 };
constexpr rational maxWordHeightRatio{ 2, 1 };

// A line must exceed these to hold a split back: the kernel in pixels and in points, and the quality.
constexpr int minKernelPixels = 3;
constexpr int minKernelPuncts = 1;
constexpr CQuality minLineQuality{ 384 };

// Only fair lines of a few letters are measured. The width is in kernel heights.
constexpr CQuality minMeasuredQuality{ 409 };
constexpr int minMeasuredWidth = 2;
// Lines of another size stand at another distance.
constexpr rational kernelRatio{ 3, 2 };
// A short line that is all kernel may be capitals, whose small letters would be lower. In kernel heights, and as a
// share of the line's height.
constexpr int maxCapitalsWidth = 3;
constexpr rational maxCapitalsHeight{ 5, 4 };
constexpr rational smallLettersShare{ 2, 3 };

// For an area without measurable text. The distance is in line heights.
constexpr int defaultLineHeightInPuncts = 10;
constexpr rational defaultInterlineDistance{ 3, 2 };
// Text so like the parent's is spaced as that is.
constexpr rational parentMatchRatio{ 10, 9 };

bool areCloserThan(rational ratio, int first, int second)
{
    return std::max(first, second) < ratio * std::min(first, second);
}

CPtr<const CLineFragment> createLineFragment(const CWordFragment* word, bool isHieroglyphic)
{
    const auto line = MakeObject<CLineFragment>(word);
    line->CalculateKernelByLetters(isHieroglyphic);
    return line;
}

// A line for every word.
CArray<CPtr<const CLineFragment>> splitLineFragment(const CLineFragment& line, bool isHieroglyphic)
{
    return Mapped(line.WordFragments(), [&](const auto& word) { return createLineFragment(word, isHieroglyphic); });
}

bool isMeasurable(const CLineFragment* line)
{
    VEXO_ASSUME(line->GetKernelHeight() != -1);
    return line->GetTextQuality() >= minMeasuredQuality && line->Width() >= minMeasuredWidth * line->GetKernelHeight();
}

bool isOfLineHeight(const CLineFragment& line, int lineHeight)
{
    const int kernel = line.GetKernelHeight();
    const bool mayBeCapitals = line.Width() < maxCapitalsWidth * kernel && line.Height() < maxCapitalsHeight * kernel;
    return areCloserThan(kernelRatio, kernel, lineHeight)
        || (mayBeCapitals && areCloserThan(kernelRatio, smallLettersShare.TruncOf(line.Height()), lineHeight));
}

} // namespace

void CPageAreaInitializer::buildLineFragments(CPageArea& area) const
{
    const CLines joined = joinWordsIntoLines(area);
    CLines lines;
    CLineFragmentsSplitter(joined, resolution).Split(lines);
    splitLineFragmentsByRegion(area, lines);

    // In these scripts parts of letters make small and poor lines of their own.
    const IObjectsExtractionParams& params = context.ExtractionParams();
    const bool keepsAll = params.IsCjk() || params.HasDiacritics();
    const int minKernelHeight = std::max(minKernelPixels, FromPunctsToPixels(minKernelPuncts, resolution) + 1);
    const CPageAreaObjectCreator creator(area.GetRegion());
    for (const auto& shared : lines) {
        const auto line = MakeObject<CLineFragment>(*shared);
        line->CalculateKernelByLetters(params.IsCjk());
        VEXO_ASSUME(line->HasKernel());
        if (keepsAll || (line->GetKernelHeight() > minKernelHeight && line->GetTextQuality() > minLineQuality))
            area.AddPageAreaObject(creator.CreateLineFragmentPAObject(*line));
    }
}

CPageAreaInitializer::CLines CPageAreaInitializer::joinWordsIntoLines(const CPageArea& area) const
{
    const CWords words = Filtered(objects.WordFragments().GetRectObjects(area.Rect()),
        [&](const CWordFragment* word) { return IsObjectInsideRegion(word, area.GetRegion(), area.Rect()); });
    const auto obstacles =
        Mapped(FillVertSeparatorVariants(&objects, area.Rect(), { .black = true, .gradient = true, .white = true }),
            [](const CSeparatorVariant& separator) -> const CRectangularArea* { return separator.GetAnySeparator(); });

    const auto service = CreateObjectsExtraction();
    const auto building = service->CreateLineBuildingParams(context.ExtractionParams().TextGraphicsType());
    building->maxLineHeight = -1;
    building->maxWordGap = maxWordGap;
    building->maxWordShift = maxWordShift;
    building->maxHeightRatio = maxWordHeightRatio;
    const auto lines =
        service->CreateSession(context.ExtractionParams())->BuildLineFragments(words, obstacles, objects, *building);
    return Mapped(*lines, [](const CLineFragment* line) { return CPtr(line); });
}

// A line that spans a notch of the region falls apart into its words.
void CPageAreaInitializer::splitLineFragmentsByRegion(const CPageArea& area, CLines& lines) const
{
    if (area.GetRegion()->IsRectangular())
        return;
    const CLines spanning = ExtractIf(
        lines, [&](const auto& line) { return !IsObjectInsideRegion(line->Rect(), area.GetRegion(), area.Rect()); });
    for (const auto& line : spanning)
        AppendArray(splitLineFragment(*line, context.ExtractionParams().IsCjk()), lines);
}

void CPageAreaInitializer::correctLineFragmentByRegion(const CLineFragment& line, CPageArea& child) const
{
    const bool isHieroglyphic = context.ExtractionParams().IsCjk();
    const CPageAreaObjectCreator creator(child.GetRegion());
    const auto inner = MakeObject<CLineFragment>();
    inner->SetInverted(line.IsInverted());
    inner->SetVertical(line.IsVertical());
    for (const CWordFragment* word : line.WordFragments()) {
        if (IsObjectInsideRegion(word, child.GetRegion(), child.Rect()))
            inner->AddWordFragment(word);
        else if (HasObjectRegionIntersection(word, child.GetRegion(), child.Rect()))
            child.AddPageAreaObject(creator.CreateLineFragmentPAObject(*createLineFragment(word, isHieroglyphic)));
    }
    if (inner->WordFragments().Size() == 0)
        return;

    inner->SetRect(GetBoundingRect(inner->WordFragments()));
    if (IsObjectInsideRegion(inner->Rect(), child.GetRegion(), child.Rect())) {
        inner->CalculateKernelByLetters(isHieroglyphic);
        child.AddPageAreaObject(creator.CreateLineFragmentPAObject(*inner));
    } else {
        for (const auto& piece : splitLineFragment(*inner, isHieroglyphic))
            child.AddPageAreaObject(creator.CreateLineFragmentPAObject(*piece));
    }
}

void CPageAreaInitializer::estimateTextParamsByLineFragments(CPageArea& area) const
{
    const auto estimator = CreateObjectsExtraction()->CreateSession(context.ExtractionParams());
    const CPageArea* parent = area.Parent();

    auto lines = Filtered(area.GetIncapsulatedObjects<CLineFragmentPAObject>(area.Rect()), isMeasurable);
    int lineHeight = estimator->EstimateLineHeight(lines, true, resolution);
    // Below 8 dpi the default would be no pixel at all, and the splits divide by the distance that follows from it.
    if (lineHeight == -1)
        lineHeight = parent != nullptr ? parent->LineHeight()
                                       : std::max(1, FromPunctsToPixels(defaultLineHeightInPuncts, resolution));

    std::erase_if(lines, [&](const CLineFragment* line) { return !isOfLineHeight(*line, lineHeight); });
    int distance = estimator->EstimateInterlineDistance(lines, true, resolution, lineHeight);
    if (distance == -1) {
        const bool isLikeParent =
            parent != nullptr && areCloserThan(parentMatchRatio, parent->LineHeight(), lineHeight);
        distance = isLikeParent ? parent->InterlineDistance() : defaultInterlineDistance.TruncOf(lineHeight);
    }
    area.SetTextParams(lineHeight, distance);
}

} // namespace Paginax
