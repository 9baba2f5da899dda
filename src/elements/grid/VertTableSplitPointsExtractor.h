// Finds the candidate column boundaries of a table's rectangle: rules and edges of inverted zones, and the white gaps
// in the profile of its text.
#pragma once

#include "elements/grid/TableGridStructure.h"

#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/LineFragment.h>

namespace Paginax {

class CSeparatorVariant;
struct CFastTableColumn;

class CVertTableSplitPointsExtractor {
public:
    // The separators are borrowed. The rectangle is not empty, and the line height is 1 at least.
    CVertTableSplitPointsExtractor(const CSRect& rect, const IExtractedObjects* objects, const CLineFragments* lines,
        const CArray<CSeparatorVariant>& separators, int lineHeight);

    // No white split points; off at first.
    bool IsOnlyExplicitSeparatorsMode() const { return isOnlyExplicitSeparatorsMode; }
    void SetOnlyExplicitSeparatorsMode(bool value) { isOnlyExplicitSeparatorsMode = value; }
    // Line fragments are expected to run across column gaps, so narrower and shallower gaps count; off at first.
    bool IsLineOverbuildsProbable() const { return isLineOverbuildsProbable; }
    void SetLineOverbuildsProbable(bool value) { isLineOverbuildsProbable = value; }

    // Sorted by position. Poor ones, down to the worst quality, are left for the caller to drop.
    CChangeableSplitPoints Extract() const;

private:
    using CDotted = CArray<const CDottedSeparator*>;
    using CWhite = CArray<const CWhiteSeparator*>;
    using CColumns = CArray<CFastTableColumn>;
    enum TProfileDetail { PD_Lines, PD_Words };

    const CSRect rect;
    const CPtr<const IExtractedObjects> objects;
    const CPtr<const CLineFragments> lines;
    const CArray<CSeparatorVariant>& separators;
    const int lineHeight;
    bool isOnlyExplicitSeparatorsMode = false;
    bool isLineOverbuildsProbable = false;

    void correctSplitPointsQuality(const CChangeableSplitPoints& splitPoints) const;

    CChangeableSplitPoints createExplicitSeparatorsSplitPoints(CDotted& rejectedDotted) const;
    void addSeparatorsSplitPoints(CChangeableSplitPoints& black, CChangeableSplitPoints& dotted,
        CDotted& rejectedDotted, CChangeableSplitPoints& gradient) const;

    CArray<int> fillTextProfile(const CDotted& rejectedDotted, TProfileDetail detail) const;
    CColumns buildTableColumns() const;
    CArray<CSInterval> findWhiteGaps(const CWhite& white, const CDotted& rejectedDotted, const CColumns& columns) const;
    void correctGapsByText(const CColumns& columns, CArray<CSInterval>& gaps) const;

    CChangeableSplitPoints createWhiteSplitPoints(const CDotted& rejectedDotted) const;
    CChangeableSplitPoints addWhiteSplitPoints(const CArray<CSInterval>& gaps, const CDotted& rejectedDotted) const;
    CQuality crossingWordsFactor(const CSRect& gapRect) const;
    void correctWhiteSplitPointByWhiteSeparators(const CWhite& white, CSplitPoint& splitPoint) const;
    void penalyzeWhiteSplitPointByPunctuation(CSplitPoint& splitPoint) const;
};

} // namespace Paginax
