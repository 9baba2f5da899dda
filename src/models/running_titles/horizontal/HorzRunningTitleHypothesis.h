// A candidate header or footer. It starts as one line and grows toward the body; the way in which its lines are
// aligned decides which further ones may join.
#pragma once

#include "models/running_titles/RunningTitleHypothesis.h"

#include <paginax/platform/base/Map.h>
#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/LineFragment.h>

namespace Paginax {

class CHorzRunningTitleHypothesis : public CRunningTitleHypothesis {
public:
    using CLineSet = CHashTable<const CLineFragment*>;

    // A header grows downward, a footer upward.
    const bool isTop;
    CHashTable<CPtr<const CLineFragment>> lines;

    // Borrows the extracted objects.
    CHorzRunningTitleHypothesis(
        const IExtractedObjects* extractedObjects, bool isCjkScript, bool isTop, const CLineFragment* firstLine);

    bool IsVertical() const override { return false; }
    // The edge of the page at which it stands.
    TSide Edge() const { return isTop ? SD_Top : SD_Bottom; }

    // Takes the line if it fits. The next line is the candidate beyond it, or null.
    bool Merge(const CLineFragment* line, const CLineFragment* nextLine);
    // Takes all the other's lines, untested.
    void ForcedMerge(const CHorzRunningTitleHypothesis& other);

    bool HasLine(const CLineFragment* line) const { return lines.Has(line); }
    void AppendLineFragments(CArray<const CLineFragment*>& target) const;
    void AppendLineFragments(CLineSet& target) const;
    // All its lines must be in the set.
    void DeleteLineFragments(CLineSet& target) const;

    // The number of rows of text; -1 without lines.
    int CalculateStringsCount() const;
    // Of the lines' kernels.
    int CalculateMeanLinesHeight() const;
    // Where further lines are sought.
    CSRect CalculateAttractionZone() const;

private:
    class CMergingStrategy;
    class CTopOneLineMergingStrategy;
    class CBottomOneLineMergingStrategy;
    class CLeftAlignedMultiLinesMergingStrategy;
    class CRightAlignedMultiLinesMergingStrategy;
    class CCenterAlignedMultiLinesMergingStrategy;
    class CLeftRightAlignedMultiLinesMergingStrategy;
    class CProhibitiveMergingStrategy;

    const IExtractedObjects* const extractedObjects;
    const bool isCjkScript;
    const CMergingStrategy* mergingStrategy;

    void addLine(const CLineFragment* line);
    bool hasLargeIntersection(const CLineFragment& line) const;
    bool hasSimilarHeight(const CLineFragment& line) const;
    bool hasGoodInterlineDistance(const CLineFragment& line, const CLineFragment* nextLine) const;
    bool looksLikeLineOverbuild(const CLineFragment& line) const;
    bool isAligned(const CLineFragment& line, TSide side) const;
    bool isCenterAligned(const CLineFragment& line) const;
    bool isAnyhowAligned(const CLineFragment& line) const;
    int countSeparatorsInGap(const CLineFragment& line) const;
    const CMergingStrategy* chooseStrategyByAlignment(const CLineFragment& line) const;
};

} // namespace Paginax
