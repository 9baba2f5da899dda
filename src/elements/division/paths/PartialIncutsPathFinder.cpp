#include "elements/division/paths/PartialIncutsPathFinder.h"

#include "elements/division/paths/IncutPathCreator.h"
#include "toolset/geometry/Rects.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/base/Sort.h>

namespace Paginax {
namespace {

// A forced variant may have no edge costlier than the basic one has, but gaps of a kernel height are always allowed.
constexpr int minPenaltyThreshold = 100;

int costliestEdgePenalty(const TDivisionPath& path)
{
    const auto penaltyOf = [](const CDivisionGraphEdge* edge) {
        VEXO_ASSUME(edge->GetAbsolutePenalty() != CDivisionGraphEdge::NoPenalty);
        return edge->HorzRelativePenalty() + edge->VertRelativePenalty();
    };
    return MaxOf(path, penaltyOf, 0);
}

// The words of all groups that have a word on the incut's side.
TDivisionWords fillIncutWords(
    const CArray<TDivisionWords>& groups, const std::unordered_set<const CDivisionWord*>& sideWords)
{
    TDivisionWords words;
    for (const TDivisionWords& group : groups) {
        if (std::ranges::any_of(group, [&](const CDivisionWord* word) { return sideWords.contains(word); }))
            words.insert(words.end(), group.begin(), group.end());
    }
    return words;
}

} // namespace

CPartialIncutsPathFinder::CPartialIncutsPathFinder(const CDivisionGraph& graph,
    const CWordAdjacencyGraph& adjacencyGraph, bool incutOnRight, int kernelHeight, const IExtractedObjects& objects)
    : graph(graph)
    , adjacencyGraph(adjacencyGraph)
    , incutOnRight(incutOnRight)
    , kernelHeight(kernelHeight)
    , objects(objects)
{
    VEXO_ASSUME(kernelHeight > 0);
}

std::optional<TDivisionPath> CPartialIncutsPathFinder::FindUpperIncutPath(
    const TDivisionNodes& upperNodes, const TDivisionPath& firstPiece) const
{
    if (upperNodes.empty())
        return std::nullopt;
    return findIncutPath(CIncutPathCreator(graph, upperNodes, firstPiece));
}

std::optional<TDivisionPath> CPartialIncutsPathFinder::FindMiddleIncutPath(
    const TDivisionPath& upperPiece, const TDivisionPath& lowerPiece) const
{
    return findIncutPath(CIncutPathCreator(upperPiece, lowerPiece));
}

std::optional<TDivisionPath> CPartialIncutsPathFinder::FindLowerIncutPath(
    const TDivisionPath& lastPiece, const TDivisionNodes& lowerNodes) const
{
    return findIncutPath(CIncutPathCreator(lastPiece, lowerNodes));
}

std::optional<TDivisionPath> CPartialIncutsPathFinder::findIncutPath(const CIncutPathCreator& creator) const
{
    // Each search of a path may settle the whole graph, so the host is asked before each.
    PollAnalysisCancellation();
    const TVariants variants = findIncutVariants(creator);
    for (const CIncutVariant& variant : variants | std::views::reverse) {
        if (isPossibleIncut(variant.Path, S_Strict))
            return variant.Path;
    }
    return std::nullopt;
}

// From the narrowest to the widest: the cheapest path, those forced around one word, and the growing chain.
CPartialIncutsPathFinder::TVariants CPartialIncutsPathFinder::findIncutVariants(const CIncutPathCreator& creator) const
{
    const auto basic = findBasicIncutVariant(creator);
    if (!basic)
        return {};
    TVariants variants{ *basic };
    TPossibleWords possibleWords =
        getDesiredIncutWords(basic->IncutWords, GetBoundingRect(basic->IncutWords).VertInterval());
    const int maxPenalty = std::max(costliestEdgePenalty(basic->Path), minPenaltyThreshold);

    const TVariants oneEdgeVariants = findOneEdgeIncutVariants(creator, maxPenalty, possibleWords);
    if (!oneEdgeVariants.empty()) {
        std::ranges::copy(oneEdgeVariants, std::back_inserter(variants));
        std::ranges::copy(findMultyEdgeIncutVariants(creator, maxPenalty, possibleWords, oneEdgeVariants.back()),
            std::back_inserter(variants));
    }
    return variants;
}

std::optional<CPartialIncutsPathFinder::CIncutVariant> CPartialIncutsPathFinder::findBasicIncutVariant(
    const CIncutPathCreator& creator) const
{
    const TDivisionPath path = creator.FindPath();
    if (!isPossibleIncut(path, S_Lenient))
        return std::nullopt;
    return CIncutVariant{ {}, path, getIncutWords(creator, path) };
}

// Drops the possible words that give no variant of their own.
CPartialIncutsPathFinder::TVariants CPartialIncutsPathFinder::findOneEdgeIncutVariants(
    const CIncutPathCreator& creator, int maxPenalty, TPossibleWords& possibleWords) const
{
    TVariants variants;
    for (int index = SizeOf(possibleWords) - 1; index >= 0; --index) {
        PollAnalysisCancellation();
        const CPossibleIncutWord& possible = possibleWords[index];
        // The words that a path encloses are sought only once it is known to be a new one.
        auto path = findForcedPath(creator, maxPenalty, {}, possible);
        if (path && !hasEqualPath(variants, *path)) {
            TDivisionWords incutWords = getIncutWords(creator, *path);
            variants.push_back({ { possible }, std::move(*path), std::move(incutWords) });
        } else {
            possibleWords.erase(possibleWords.begin() + index);
        }
    }
    SortBy(variants, &CIncutVariant::GetIncutWordsCount);
    return variants;
}

// Each link adds the one word that lets the path enclose the most.
CPartialIncutsPathFinder::TVariants CPartialIncutsPathFinder::findMultyEdgeIncutVariants(
    const CIncutPathCreator& creator, int maxPenalty, const TPossibleWords& possibleWords,
    const CIncutVariant& base) const
{
    TVariants chain;
    while (true) {
        const CIncutVariant& current = chain.empty() ? base : chain.back();
        std::optional<CIncutVariant> best;
        for (const CPossibleIncutWord& possible : possibleWords) {
            if (HasItem(current.IncutWords, possible.Word) || (best && HasItem(best->IncutWords, possible.Word)))
                continue;
            PollAnalysisCancellation();
            auto candidate = createIncutVariantWithNewEdge(creator, maxPenalty, current, possible);
            if (candidate && (!best || candidate->GetIncutWordsCount() > best->GetIncutWordsCount()))
                best = std::move(candidate);
        }
        if (!best)
            return chain;
        chain.push_back(std::move(*best));
    }
}

std::optional<CPartialIncutsPathFinder::CIncutVariant> CPartialIncutsPathFinder::createIncutVariantWithNewEdge(
    const CIncutPathCreator& creator, int maxPenalty, const CIncutVariant& base, const CPossibleIncutWord& word) const
{
    auto path = findForcedPath(creator, maxPenalty, base, word);
    if (!path)
        return std::nullopt;
    CIncutVariant variant{ base.PossibleIncutWords, *path, getIncutWords(creator, *path) };
    variant.PossibleIncutWords.push_back(word);
    return variant;
}

// The path of a variant with one edge more, or none when it has no such variant.
std::optional<TDivisionPath> CPartialIncutsPathFinder::findForcedPath(
    const CIncutPathCreator& creator, int maxPenalty, const CIncutVariant& base, const CPossibleIncutWord& word) const
{
    // Every path found runs through the word's edge, so one too costly refuses them all; an edge without penalties
    // is left to the check of the path.
    const CDivisionGraphEdge& edge = *word.Edge;
    if (edge.GetAbsolutePenalty() != CDivisionGraphEdge::NoPenalty
        && edge.HorzRelativePenalty() + edge.VertRelativePenalty() > maxPenalty)
        return std::nullopt;
    TDivisionPath path = creator.FindPathWithRequiredEdges(
        Mapped(base.PossibleIncutWords, &CPossibleIncutWord::Edge), base.Path, word.Edge);
    if (costliestEdgePenalty(path) > maxPenalty || !isPossibleIncut(path, S_Lenient))
        return std::nullopt;
    return path;
}

bool CPartialIncutsPathFinder::hasEqualPath(const TVariants& variants, const TDivisionPath& path)
{
    return std::ranges::find(variants, path, &CIncutVariant::Path) != variants.end();
}

// The words in the incut's rows that lie outside it so far, but look like an incut beside text.
CPartialIncutsPathFinder::TPossibleWords CPartialIncutsPathFinder::getDesiredIncutWords(
    const TDivisionWords& incutWords, CSInterval band) const
{
    const auto liesBehindIncut = [&](const CDivisionWord& word) {
        return std::ranges::any_of(incutWords, [&](const CDivisionWord* incutWord) {
            return AreSideBySide(*incutWord, word) && (incutWord->Left() <= word.Left()) == incutOnRight;
        });
    };

    TWordSet known(incutWords.begin(), incutWords.end());
    TPossibleWords possibleWords;
    for (const CDivisionGraphNode* node : graph.Nodes()) {
        for (const CDivisionGraphEdge* edge : node->OutcomingEdges()) {
            if (band.Overlap(edge->FirstWord()->Rows()) == 0 || band.Overlap(edge->SecondWord()->Rows()) == 0
                || !edge->WordsShareRows())
                continue;
            const CDivisionWord* word = defineIncutWord(*edge);
            if (known.contains(word) || !looksLikeIncutAndTextWords(*word, *edge->OtherWord(word))
                || liesBehindIncut(*word))
                continue;
            possibleWords.push_back({ word, edge });
            known.insert(word);
        }
    }
    return possibleWords;
}

// The words that the path, with the pieces that it joins, fences off on the incut's side.
TDivisionWords CPartialIncutsPathFinder::getIncutWords(
    const CIncutPathCreator& creator, const TDivisionPath& incutPath) const
{
    const TDivisionPath* const fences[]{ &incutPath, &creator.EndPath(), &creator.StartPath() };
    // In the path's order, so that the groups come in the same order every time. Only their words count, not
    // their order.
    const TDivisionWords sideWordList =
        Mapped(incutPath, [&](const CDivisionGraphEdge* edge) { return defineIncutWord(*edge); });
    const TWordSet sideWords(sideWordList.begin(), sideWordList.end());
    return fillIncutWords(adjacencyGraph.FindWordGroupsApartHolding(fences, sideWordList), sideWords);
}

} // namespace Paginax
