#include "elements/division/paths/IntercolumnPathesFinder.h"

#include "elements/division/graph/DivisionGraphTools.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/graphs/ConnectedComponentsFinder.h"
#include "toolset/ranges/Statistics.h"

#include <paginax/platform/base/Sort.h>

namespace Paginax {
namespace {

// Lengths are in kernel heights of the main text.

// A costlier gap between words is a word space, not a gutter.
constexpr int maxGutterPenalty = 119;

// A piece this tall is a gutter whatever stands beside it. A shorter one, down to the least height, must be a straight
// channel between text.
constexpr int sureComponentHeight = 9;
constexpr rational minComponentHeight{ 9, 2 };
constexpr rational minChannelWidth{ 3, 2 };
constexpr rational maxSideWordHeight{ 9, 2 };
constexpr CQuality maxNonTextSideQuality{ 307 };

// Words that vouch for a gutter are likely text of about the main size, wider than so many of their heights. The good
// ones are surely text, or long.
constexpr rational maxCountedHeightRatio{ 3, 2 };
constexpr int minCountedWordAspect = 2;
constexpr int minGoodWordAspect = 5;
constexpr CQuality minGoodWordQuality{ 921 };
// How many of them a trustworthy piece has.
constexpr int minWordsOnEachSide = 2;
constexpr int minGoodWordCount = 8;
constexpr int minCountedWordCount = 6;

// Smaller words are specks and do not show where a column ends.
constexpr rational minSideWordSize{ 3, 2 };
constexpr rational minSideTextWordSize{ 3, 4 };
// The columns' edges are taken near the gutter, so that short lines do not widen it.
constexpr rational leftColumnEdgeQuantile{ 3, 4 };
constexpr rational rightColumnEdgeQuantile{ 1, 4 };
// The end edges of a path may already turn aside; paths with so many edges can spare them.
constexpr int minEdgesToTrimForMeasuring = 7;
constexpr int minEdgesToTrimForChecking = 11;
// A piece is no continuation of the gutter when more than this share of its words stand in the way.
constexpr rational maxIntrusionShare{ 3, 10 };
// What stands in the way in the middle third of a piece counts double.
constexpr int middleIntrusionWeight = 2;
// The middle of a piece leaves this share of its rows at either end; a word intrudes when it reaches into the gutter
// past this share of its width from the far side.
constexpr rational pieceEndsShare{ 1, 3 };
constexpr rational gutterEdgeShare{ 1, 4 };

// A connected piece of the possible gutter edges.
class CDivisionComponent {
public:
    explicit CDivisionComponent(const TDivisionNodes& nodes);

    // Empty for a flat component.
    CSInterval Rows() const { return rows; }
    int GetTop() const { return rows.start; }
    // The cheapest way from the highest node to the lowest.
    const TDivisionPath& GetPath() const;

private:
    const CDivisionGraphNode* topNode;
    const CDivisionGraphNode* bottomNode;
    CSInterval rows;
    mutable TDivisionPath path;

    static int getMinPenalty(const CDivisionGraphNode* node);
};

using TComponents = CArray<CDivisionComponent>;

struct CSideWords {
    TDivisionWords Left;
    TDivisionWords Right;
};

struct CWordStatistics {
    int Counted = 0;
    int Good = 0;
};

CDivisionComponent::CDivisionComponent(const TDivisionNodes& nodes)
    : topNode(LeastBy(nodes, [](const CDivisionGraphNode* node) { return std::pair(node->Y(), getMinPenalty(node)); }))
    , bottomNode(
          LeastBy(nodes, [](const CDivisionGraphNode* node) { return std::pair(-node->Y(), getMinPenalty(node)); }))
{
    VEXO_ASSUME(!nodes.empty());
    if (topNode->Y() == bottomNode->Y())
        return;
    const CDivisionGraphEdge* topEdge = topNode->OutcomingEdgeFirst();
    const CDivisionGraphEdge* bottomEdge = bottomNode->OutcomingEdgeFirst();
    VEXO_ASSUME(topEdge != nullptr && bottomEdge != nullptr);
    rows = { topEdge->TopAlongWords(), DivisionGraphTools::GetInverseEdge(bottomEdge)->BottomAlongWords() };
}

const TDivisionPath& CDivisionComponent::GetPath() const
{
    if (path.empty())
        path = DivisionGraphTools::FindCheapestPath(topNode, { bottomNode }).value_or(TDivisionPath());
    VEXO_ASSUME(!path.empty());
    return path;
}

int CDivisionComponent::getMinPenalty(const CDivisionGraphNode* node)
{
    return MinOf(node->OutcomingEdges(), &CDivisionGraphEdge::GetAbsolutePenalty, std::numeric_limits<int>::max());
}

bool isPossibleGutterEdge(const CDivisionGraphEdge& edge, CSInterval xInterval)
{
    if (edge.GetAbsolutePenalty() == CDivisionGraphEdge::NoPenalty || edge.WordsShareColumns())
        return false;
    if (edge.RightWord()->Left() < xInterval.start || edge.LeftWord()->Right() > xInterval.end)
        return false;
    return !edge.WordsShareRows() || edge.HorzRelativePenalty() <= maxGutterPenalty;
}

DivisionGraphTools::CGraphCopy createIntercolumnGraph(const CDivisionGraph& divisionGraph, CSInterval xInterval)
{
    DivisionGraphTools::CGraphCopy copy;
    for (const CDivisionGraphEdge* edge : divisionGraph.ForwardEdges()) {
        if (isPossibleGutterEdge(*edge, xInterval))
            copy.CopyEdgeWithInverseEdge(edge);
    }
    return copy;
}

// Of components with common rows the taller stays, and of equal ones the later.
void filterDivisionComponentsByIntersection(TComponents& components)
{
    TComponents kept;
    for (CDivisionComponent& component : components) {
        const auto isRival = [&](const CDivisionComponent& other) { return other.Rows().Intersects(component.Rows()); };
        const auto winner = std::ranges::find_if(kept, [&](const CDivisionComponent& other) {
            return isRival(other) && other.Rows().Length() > component.Rows().Length();
        });
        const bool survives = winner == kept.end();
        // The rivals that it meets before the winner fall in any case.
        kept.erase(std::remove_if(kept.begin(), winner, isRival), winner);
        if (survives)
            kept.push_back(std::move(component));
    }
    components = std::move(kept);
}

bool shouldFilterBySize(const CDivisionComponent& component, int kernelHeight)
{
    const int height = component.Rows().Length();
    if (height < minComponentHeight.TruncOf(kernelHeight))
        return true;
    if (height >= sureComponentHeight * kernelHeight)
        return false;
    if (component.GetPath().size() == 1)
        return true;

    const TDivisionWords left = Mapped(component.GetPath(), &CDivisionGraphEdge::LeftWord);
    const TDivisionWords right = Mapped(component.GetPath(), &CDivisionGraphEdge::RightWord);
    const auto lesserOfSides = [&](auto measure) { return std::min(MaxOf(left, measure), MaxOf(right, measure)); };
    const int channelWidth = MinOf(right, &CDivisionWord::Left) - MaxOf(left, &CDivisionWord::Right);
    return channelWidth < minChannelWidth.TruncOf(kernelHeight)
        || lesserOfSides(&CDivisionWord::Height) > maxSideWordHeight.TruncOf(kernelHeight)
        || lesserOfSides(&CDivisionWord::TextQuality) <= maxNonTextSideQuality;
}

void filterDivisionComponentsBySize(TComponents& components, int kernelHeight)
{
    std::erase_if(
        components, [&](const CDivisionComponent& component) { return shouldFilterBySize(component, kernelHeight); });
}

// A gutter never climbs between two words.
void filterDivisionComponentsByPath(TComponents& components)
{
    std::erase_if(components, [](const CDivisionComponent& component) {
        return std::ranges::any_of(component.GetPath(),
            [](const CDivisionGraphEdge* edge) { return edge->AreWordsSideBySide() && !edge->GoesDown(); });
    });
}

// Each word once, on the side where it is met first.
CSideWords fillIntercolumnPathWords(std::span<const CDivisionGraphEdge* const> path)
{
    CSideWords words;
    std::unordered_set<const CDivisionWord*> met;
    for (const CDivisionGraphEdge* edge : path) {
        if (met.insert(edge->LeftWord()).second)
            words.Left.push_back(edge->LeftWord());
        if (met.insert(edge->RightWord()).second)
            words.Right.push_back(edge->RightWord());
    }
    return words;
}

CWordStatistics fillWordStatistics(const TDivisionWords& words, int kernelHeight)
{
    CWordStatistics statistics;
    for (const CDivisionWord* word : words) {
        if (!AreWithinRatio(word->KernelHeight(), kernelHeight, maxCountedHeightRatio)
            || word->Width() < minCountedWordAspect * word->Height()
            || word->TextQuality() < CDivisionWord::LikelyQuality)
            continue;
        ++statistics.Counted;
        if (word->TextQuality() >= minGoodWordQuality || word->Width() >= minGoodWordAspect * word->Height())
            ++statistics.Good;
    }
    return statistics;
}

bool isGoodDivisionComponent(const CDivisionComponent& component, bool isStrict, int kernelHeight)
{
    const CSideWords words = fillIntercolumnPathWords(component.GetPath());
    const CWordStatistics left = fillWordStatistics(words.Left, kernelHeight);
    const CWordStatistics right = fillWordStatistics(words.Right, kernelHeight);
    if (isStrict)
        return left.Good + right.Good >= minGoodWordCount && std::min(left.Good, right.Good) >= minWordsOnEachSide;
    return left.Counted + right.Counted >= minCountedWordCount
        && std::min(left.Counted, right.Counted) >= minWordsOnEachSide && left.Good + right.Good > 0;
}

const CDivisionComponent* findBestComponentByXCenter(
    const CArray<const CDivisionComponent*>& candidates, CSInterval xInterval)
{
    return LeastBy(candidates, [&](const CDivisionComponent* component) {
        const auto median = DivisionGraphTools::FindXMedian(component->GetPath(), xInterval);
        return median ? std::abs(*median - xInterval.Center()) : std::numeric_limits<int>::max();
    });
}

const CDivisionComponent* findBestComponent(const TComponents& components, CSInterval xInterval, int kernelHeight)
{
    const auto all = Mapped(components, [](const CDivisionComponent& component) { return &component; });
    for (const bool isStrict : { true, false }) {
        const auto good = Filtered(all, [&](const CDivisionComponent* component) {
            return isGoodDivisionComponent(*component, isStrict, kernelHeight);
        });
        if (!good.empty())
            return findBestComponentByXCenter(good, xInterval);
    }
    return findBestComponentByXCenter(all, xInterval);
}

std::span<const CDivisionGraphEdge* const> withoutEndEdges(
    std::span<const CDivisionGraphEdge* const> path, int minEdgeCount)
{
    return SizeOf(path) >= minEdgeCount ? path.subspan(1, path.size() - 2) : path;
}

void filterDivisionPathWords(TDivisionWords& words, int kernelHeight)
{
    std::erase_if(words, [&](const CDivisionWord* word) {
        const int size = word->Rect().MaxDimension();
        const bool isSmallText =
            word->TextQuality() >= CDivisionWord::LikelyQuality && size > minSideTextWordSize * kernelHeight;
        return size < minSideWordSize * kernelHeight && !isSmallText;
    });
}

// The gutter that the path runs through; empty when it cannot be told.
CSInterval calcIntercolumnInterval(const TDivisionPath& path, int kernelHeight)
{
    CSideWords words = fillIntercolumnPathWords(withoutEndEdges(path, minEdgesToTrimForMeasuring));
    filterDivisionPathWords(words.Left, kernelHeight);
    filterDivisionPathWords(words.Right, kernelHeight);
    const auto start = QuantileOf(words.Left, leftColumnEdgeQuantile, &CDivisionWord::Right);
    const auto end = QuantileOf(words.Right, rightColumnEdgeQuantile, &CDivisionWord::Left);
    return start && end ? CSInterval(*start, *end) : CSInterval();
}

int intrusionWeight(CSInterval rows, CSInterval middleRows)
{
    return rows.Overlap(middleRows) > 0 ? middleIntrusionWeight : 1;
}

// Whether the path squeezes through gaps of less than half the gutter too often.
bool isTooNarrowWordsInterval(std::span<const CDivisionGraphEdge* const> path, CSInterval gutter, CSInterval middleRows)
{
    int gapCount = 0;
    int narrowScore = 0;
    for (const CDivisionGraphEdge* edge : path) {
        if (!edge->WordsShareRows())
            continue;
        ++gapCount;
        if (HorizontalGap(edge->FirstWord()->Rect(), edge->SecondWord()->Rect()) < gutter.Length() / 2)
            narrowScore += intrusionWeight({ edge->Source()->Y(), edge->Target()->Y() }, middleRows);
    }
    return narrowScore > maxIntrusionShare * gapCount;
}

bool shouldFilterPathByIntercolumnInterval(const TDivisionPath& wholePath, CSInterval gutter)
{
    const auto path = withoutEndEdges(wholePath, minEdgesToTrimForChecking);
    const CSInterval rows(path.front()->TopAlongWords(), path.back()->BottomAlongWords());
    const CSInterval middleRows = rows.Inflated(-pieceEndsShare.TruncOf(rows.Length()));
    const auto intrudeTooOften = [&](const TDivisionWords& words, auto intrudes) {
        const int score = SumOf(words,
            [&](const CDivisionWord* word) { return intrudes(*word) ? intrusionWeight(word->Rows(), middleRows) : 0; });
        return score > maxIntrusionShare * SizeOf(words);
    };

    const CSInterval middleHalf = gutter.Inflated(-gutterEdgeShare.TruncOf(gutter.Length()));
    const CSideWords words = fillIntercolumnPathWords(path);
    return intrudeTooOften(words.Left, [&](const CDivisionWord& word) { return word.Right() > middleHalf.end; })
        || intrudeTooOften(words.Right, [&](const CDivisionWord& word) { return word.Left() < middleHalf.start; })
        || isTooNarrowWordsInterval(path, gutter, middleRows);
}

// The other pieces must line up with the gutter of the most trustworthy one.
void filterDivisionComponentsByBestComponent(TComponents& components, CSInterval xInterval, int kernelHeight)
{
    if (components.size() < 2)
        return;
    const CDivisionComponent* best = findBestComponent(components, xInterval, kernelHeight);
    const CSInterval gutter = calcIntercolumnInterval(best->GetPath(), kernelHeight);
    if (gutter.IsEmpty())
        return;
    components = Filtered(components, [&](const CDivisionComponent& component) {
        return &component == best || !shouldFilterPathByIntercolumnInterval(component.GetPath(), gutter);
    });
}

void filterDivisionComponents(TComponents& components, CSInterval xInterval, int kernelHeight)
{
    filterDivisionComponentsByIntersection(components);
    filterDivisionComponentsBySize(components, kernelHeight);
    filterDivisionComponentsByPath(components);
    filterDivisionComponentsByBestComponent(components, xInterval, kernelHeight);
}

TDivisionPathes createIntercolumnPathes(const CDivisionGraph& graph, CSInterval xInterval, int kernelHeight)
{
    TComponents components;
    for (const TDivisionNodes& nodes : CSymmetricGraphConnectedComponentsFinder(graph).Find()) {
        CDivisionComponent component(nodes);
        if (!component.Rows().IsEmpty())
            components.push_back(std::move(component));
    }
    filterDivisionComponents(components, xInterval, kernelHeight);
    SortBy(components, &CDivisionComponent::GetTop);
    return Mapped(components, &CDivisionComponent::GetPath);
}

} // namespace

CIntercolumnPathesFinder::CIntercolumnPathesFinder(
    const CDivisionGraph& divisionGraph, CSInterval xInterval, int kernelHeight)
    : divisionGraph(divisionGraph)
    , xInterval(xInterval)
    , kernelHeight(kernelHeight)
{
    VEXO_ASSUME(kernelHeight > 0);
}

TDivisionPathes CIntercolumnPathesFinder::FindPathes() const
{
    const auto gutterGraph = createIntercolumnGraph(divisionGraph, xInterval);
    return DivisionGraphTools::ConvertPathes(
        createIntercolumnPathes(gutterGraph.Graph(), xInterval, kernelHeight), gutterGraph.InverseMapping());
}

} // namespace Paginax
