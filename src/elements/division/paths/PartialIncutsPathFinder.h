// Finds the way of a column boundary around an incut that juts into the column and breaks the gutter.
//
// The cheapest way may cut through the incut, so variants are forced around more and more of the words that look like
// a part of it. The widest variant with main text on its other side wins.
#pragma once

#include "elements/division/graph/WordAdjacencyGraph.h"

#include <optional>
#include <unordered_set>

namespace Paginax {

class CIncutPathCreator;
class IExtractedObjects;

class CPartialIncutsPathFinder {
public:
    // The graphs cover one side of a gutter. The kernel height is that of the region's main text.
    CPartialIncutsPathFinder(const CDivisionGraph& graph, const CWordAdjacencyGraph& adjacencyGraph, bool incutOnRight,
        int kernelHeight, const IExtractedObjects& objects);

    // A found path is not empty, and runs from a node of the first argument to a node of the second.
    std::optional<TDivisionPath> FindUpperIncutPath(
        const TDivisionNodes& upperNodes, const TDivisionPath& firstPiece) const;
    std::optional<TDivisionPath> FindMiddleIncutPath(
        const TDivisionPath& upperPiece, const TDivisionPath& lowerPiece) const;
    std::optional<TDivisionPath> FindLowerIncutPath(
        const TDivisionPath& lastPiece, const TDivisionNodes& lowerNodes) const;

private:
    // A word that could belong to the incut, and an edge that a path must pass to enclose it.
    struct CPossibleIncutWord {
        const CDivisionWord* Word;
        const CDivisionGraphEdge* Edge;
    };
    using TPossibleWords = CArray<CPossibleIncutWord>;

    struct CIncutVariant {
        // The words that the path was forced around.
        TPossibleWords PossibleIncutWords;
        TDivisionPath Path;
        // All that it encloses.
        TDivisionWords IncutWords;

        int GetIncutWordsCount() const { return SizeOf(IncutWords); }
    };
    using TVariants = CArray<CIncutVariant>;

    using TWordSet = std::unordered_set<const CDivisionWord*>;
    struct CPathWords {
        TWordSet Incut;
        TWordSet Text;
    };

    enum TStrictness { S_Lenient, S_Strict };

    const CDivisionGraph& graph;
    const CWordAdjacencyGraph& adjacencyGraph;
    const bool incutOnRight;
    const int kernelHeight;
    const IExtractedObjects& objects;

    std::optional<TDivisionPath> findIncutPath(const CIncutPathCreator& creator) const;
    TVariants findIncutVariants(const CIncutPathCreator& creator) const;
    std::optional<CIncutVariant> findBasicIncutVariant(const CIncutPathCreator& creator) const;
    TVariants findOneEdgeIncutVariants(
        const CIncutPathCreator& creator, int maxPenalty, TPossibleWords& possibleWords) const;
    TVariants findMultyEdgeIncutVariants(const CIncutPathCreator& creator, int maxPenalty,
        const TPossibleWords& possibleWords, const CIncutVariant& base) const;
    std::optional<CIncutVariant> createIncutVariantWithNewEdge(const CIncutPathCreator& creator, int maxPenalty,
        const CIncutVariant& base, const CPossibleIncutWord& word) const;
    std::optional<TDivisionPath> findForcedPath(const CIncutPathCreator& creator, int maxPenalty,
        const CIncutVariant& base, const CPossibleIncutWord& word) const;
    static bool hasEqualPath(const TVariants& variants, const TDivisionPath& path);
    TPossibleWords getDesiredIncutWords(const TDivisionWords& incutWords, CSInterval band) const;
    TDivisionWords getIncutWords(const CIncutPathCreator& creator, const TDivisionPath& incutPath) const;

    const CDivisionWord* defineIncutWord(const CDivisionGraphEdge& edge) const;
    CPathWords defineIncutPathWords(const TDivisionPath& path) const;
    bool isPossibleIncut(const TDivisionPath& path, TStrictness strictness) const;
    // The two counts are absent when one edge alone rules the path out.
    std::optional<int> countPenalizedEdges(
        const TDivisionPath& path, const TWordSet& incutWords, TStrictness strictness) const;
    std::optional<int> countNonTextEdges(const TDivisionPath& path, const TWordSet& incutWords) const;
    int countBigNonTextWords(const TWordSet& words) const;
    bool isPossibleIncutByTextWords(const TDivisionPath& path, const TWordSet& textWords) const;
    static TDivisionWords defineHorzTextWords(const TDivisionPath& path, const TWordSet& textWords);
    void refineTextWords(TDivisionWords& words, TSide textSide) const;
    TDivisionWords getCloseWordsFromSide(const CDivisionWord& word, TSide side) const;
    bool areMainTextLikeWords(const TDivisionWords& words) const;
    bool looksLikeIncutAndTextWords(const CDivisionWord& incutWord, const CDivisionWord& textWord) const;
};

} // namespace Paginax
