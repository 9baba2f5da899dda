#include "elements/division/MultyColumnStructureFinder.h"

#include "elements/division/graph/AdjacencyPenalties.h"
#include "elements/division/graph/DivisionGraphCreator.h"
#include "elements/division/graph/DivisionGraphTools.h"
#include "elements/division/paths/IntercolumnPathesFinder.h"
#include "elements/division/structure/FinalRegions.h"
#include "elements/division/structure/FullIncuts.h"
#include "elements/division/structure/WhiteSpace.h"
#include "elements/division/structure/WrappingsFinder.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/ranges/Statistics.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

#include <deque>

namespace Paginax {
namespace {

// No column is narrower than this, so a word that comes this close to both sides bridges them all. In kernel heights.
constexpr int minColumnWidth = 4;
// A gutter is sought within this share of a column's width on either side of its even place.
constexpr rational gutterWindowShare{ 1, 10 };

// The interline distance is measured between stacked text words that are long (in the first one's kernel heights), of
// about the main size, and close (in main kernel heights).
constexpr int minMeasuredWordWidth = 3;
constexpr int maxMeasuredHeightRatio = 2;
constexpr int measuredGapLimit = 4;

bool isPossibleMultyColumnWords(const CDivisionWords& obstacles, CSInterval horzInterval, CSInterval vertInterval)
{
    const CSInterval middle = horzInterval.Inflated(-minColumnWidth * obstacles.KernelHeight);
    return !middle.IsEmpty() && std::ranges::none_of(obstacles.Words, [&](const auto& word) {
        return word->Columns().Contains(middle) && word->Rows().Overlap(vertInterval) > 0;
    });
}

// The graph and all its nodes and edges live in a stack memory, given back in one step.
CDivisionGraphInMemory createDivisionGraph(const CDivisionWords& obstacles)
{
    auto graphMemory = std::make_unique<CStackManager>(graphMemoryBlockSize);
    auto graph =
        CDivisionGraphCreator(PointersOf(obstacles.Words), obstacles.KernelHeight, graphMemory.get()).CreateGraph();
    return CDivisionGraphInMemory(std::move(graph), std::move(graphMemory));
}

std::optional<int> calcInterlineDistance(const CDivisionGraph& graph, int kernelHeight)
{
    CArray<int> distances;
    for (const CDivisionGraphEdge* edge : graph.ForwardEdges()) {
        const CDivisionWord& first = *edge->FirstWord();
        const CDivisionWord& second = *edge->SecondWord();
        const auto isLine = [&](const CDivisionWord& word) {
            return word.IsText() && word.Width() >= minMeasuredWordWidth * first.KernelHeight()
                && AreWithinRatio(word.KernelHeight(), kernelHeight, maxMeasuredHeightRatio);
        };
        if (AreStacked(first, second) && isLine(first) && isLine(second)
            && VerticalGap(first.Rect(), second.Rect()) < measuredGapLimit * kernelHeight)
            distances.push_back(KernelsGap(first, second));
    }
    return MedianOf(distances);
}

CArray<CSInterval> gutterWindows(CSInterval horzInterval, int columnCount)
{
    const int step = horzInterval.Length() / columnCount;
    CArray<CSInterval> windows;
    for (int index = 1; index < columnCount; ++index) {
        const int x = horzInterval.start + index * step;
        windows.push_back(CSInterval(x, x).Inflated(gutterWindowShare.TruncOf(step)));
    }
    return windows;
}

// The pieces of each gutter; none when some window has no gutter.
std::optional<CArray<TDivisionPathes>> createIntercolumnPathes(
    const CWhiteSpace& space, const CArray<CSInterval>& windows)
{
    CArray<TDivisionPathes> gutters;
    for (const CSInterval window : windows) {
        PollAnalysisCancellation();
        if (gutters.emplace_back(CIntercolumnPathesFinder(*space.Graph, window, space.KernelHeight()).FindPathes())
                .empty())
            return std::nullopt;
    }
    return gutters;
}

// None when a gutter has no node in its window.
std::optional<TColumnStructures> initColumnStructures(
    const CArray<TDivisionPathes>& gutters, const CArray<CSInterval>& windows, CSInterval horzInterval)
{
    TColumnStructures columns(gutters.size() + 1);
    columns.front().Interval = horzInterval;
    for (int index = 0; index < SizeOf(gutters); ++index) {
        const auto x = DivisionGraphTools::FindXMedian(gutters[index], windows[index]);
        if (!x)
            return std::nullopt;
        CColumnStructure& left = columns[index];
        CColumnStructure& right = columns[index + 1];
        left.Interval = { left.Interval.start, *x };
        right.Interval = { *x, horzInterval.end };
        left.RightPathes = &gutters[index];
        right.LeftPathes = &gutters[index];
    }
    return columns;
}

// What a white space is built from. The objects and the parameters are compared by identity, and held so that no
// later object can take their addresses; the regions are copies, compared by their pixels.
struct CWhiteSpaceSource {
    CPtr<const IExtractedObjects> Objects;
    CPtr<const IObjectsExtractionParams> ExtractionParams;
    CPtr<const Image::IRegion> Region;
    CSInterval HorzInterval;
    CSInterval VertInterval;
    CMultyColumnStructureFinder::TRegions UndivisibleRegions;

    bool IsSameAs(const CWhiteSpaceSource& other) const
    {
        const auto sameRegion = [](const Image::IRegion* one, const Image::IRegion* another) {
            return one->Rect() == another->Rect() && one->IsEqualTo(another);
        };
        return Objects == other.Objects && ExtractionParams == other.ExtractionParams
            && HorzInterval == other.HorzInterval && VertInterval == other.VertInterval
            && SizeOf(UndivisibleRegions) == SizeOf(other.UndivisibleRegions) && sameRegion(Region, other.Region)
            && std::ranges::equal(UndivisibleRegions, other.UndivisibleRegions, sameRegion);
    }
};

struct CCachedWhiteSpace {
    CWhiteSpaceSource Source;
    // Null where the region cannot hold columns.
    std::shared_ptr<const CWhiteSpace> WhiteSpace;
};

// The same regions come back soon after one another, while whole graphs are too large to keep them all: the oldest
// entry makes room.
constexpr int maxCachedWhiteSpaces = 16;

std::unique_ptr<std::deque<CCachedWhiteSpace>> whiteSpaceCache;

} // namespace

void CMultyColumnStructureFinder::InitializeCache()
{
    VEXO_ASSUME(whiteSpaceCache == nullptr);
    whiteSpaceCache = std::make_unique<std::deque<CCachedWhiteSpace>>();
}

void CMultyColumnStructureFinder::CleanupCache()
{
    VEXO_ASSUME(whiteSpaceCache != nullptr);
    whiteSpaceCache.reset();
}

CMultyColumnStructureFinder::CMultyColumnStructureFinder(const IExtractedObjects* extractedObjects,
    const IObjectsExtractionParams* extractionParams, CPtr<const Image::IRegion> region, CSInterval horzInterval,
    CSInterval vertInterval, TRegions undivisibleRegions)
    : extractedObjects(*extractedObjects)
    , extractionParams(*extractionParams)
    , region(std::move(region))
    , horzInterval(horzInterval)
    , vertInterval(vertInterval)
    , undivisibleRegions(std::move(undivisibleRegions))
{
    const CSRect rect = this->region->Rect();
    VEXO_ASSUME(Folimar::IsValidScript(extractionParams->TextGraphicsType()));
    VEXO_ASSUME(horzInterval.IsEmpty() || rect.HorzInterval().Contains(horzInterval));
    VEXO_ASSUME(vertInterval.IsEmpty() || rect.VertInterval().Contains(vertInterval));
}

CMultyColumnStructureFinder::~CMultyColumnStructureFinder() = default;

bool CMultyColumnStructureFinder::Find(int columnCount, TRegions& columnRegions, TRegions& otherRegions)
{
    VEXO_ASSUME(columnCount >= 2 && columnRegions.empty() && otherRegions.empty());
    PollAnalysisCancellation();
    if (!initializeIfNeeded())
        return false;

    const CArray<CSInterval> windows = gutterWindows(horzInterval, columnCount);
    const auto gutters = createIntercolumnPathes(*whiteSpace, windows);
    if (!gutters)
        return false;
    auto columns = initColumnStructures(*gutters, windows, horzInterval);
    if (!columns || !FillColumnWrapping(*whiteSpace, *columns) || !FindFullIncutPathes(*whiteSpace, *columns))
        return false;
    auto regions = CreateFinalRegions(*whiteSpace, *columns);
    if (!regions || !CheckFinalRegions(*regions, vertInterval))
        return false;

    VEXO_ASSUME(SizeOf(regions->Columns) == columnCount);
    columnRegions = std::move(regions->Columns);
    otherRegions = std::move(regions->Others);
    return true;
}

bool CMultyColumnStructureFinder::initializeIfNeeded()
{
    if (!isInitialized) {
        if (whiteSpaceCache == nullptr) {
            whiteSpace = initialize();
        } else {
            CWhiteSpaceSource source{ CPtr<const IExtractedObjects>(&extractedObjects),
                CPtr<const IObjectsExtractionParams>(&extractionParams), region->Copy(), horzInterval, vertInterval,
                Mapped(undivisibleRegions,
                    [](const auto& undivisible) -> CPtr<const Image::IRegion> { return undivisible->Copy(); }) };
            const auto cached = std::ranges::find_if(
                *whiteSpaceCache, [&](const CCachedWhiteSpace& entry) { return entry.Source.IsSameAs(source); });
            if (cached != whiteSpaceCache->end()) {
                whiteSpace = cached->WhiteSpace;
            } else {
                whiteSpace = initialize();
                if (SizeOf(*whiteSpaceCache) == maxCachedWhiteSpaces)
                    whiteSpaceCache->pop_front();
                whiteSpaceCache->push_back({ std::move(source), whiteSpace });
            }
        }
        isInitialized = true;
    }
    return whiteSpace != nullptr;
}

std::shared_ptr<const CWhiteSpace> CMultyColumnStructureFinder::initialize() const
{
    if (region->IsEmpty() || horzInterval.IsEmpty())
        return nullptr;
    auto obstacles = CreateDivisionWords(extractedObjects, extractionParams, *region, undivisibleRegions);
    if (!obstacles || !isPossibleMultyColumnWords(*obstacles, horzInterval, vertInterval))
        return nullptr;
    PollAnalysisCancellation();
    auto graph = createDivisionGraph(*obstacles);
    PollAnalysisCancellation();
    const auto interlineDistance = calcInterlineDistance(*graph, obstacles->KernelHeight);
    if (!interlineDistance)
        return nullptr;

    // Overlapping words must stay adjacent, though the edges between them go when the penalties are set.
    auto adjacency = CreateWordAdjacencyGraph(*graph);
    PollAnalysisCancellation();
    CAdjacencyPenalties(extractedObjects, obstacles->KernelHeight, *interlineDistance).SetPenalties(*graph);
    CColumnSideEdges sideEdges(*graph);
    return std::make_unique<CWhiteSpace>(CWhiteSpace{ extractedObjects, extractionParams.TextGraphicsType(), region,
        std::move(*obstacles), *interlineDistance, std::move(graph), std::move(adjacency), std::move(sideEdges) });
}

} // namespace Paginax
