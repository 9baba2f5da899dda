// Finds the candidate row boundaries of a table's rectangle: rules and edges of inverted zones, and the white bands
// between its text lines.
#pragma once

#include "elements/grid/TableGridStructure.h"

#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/LineFragment.h>

namespace Paginax {

class CSeparatorVariant;
class CUnderlineExpert;

class CHorzTableSplitPointsExtractor {
public:
    // The separators are borrowed. The line height is 1 at least.
    CHorzTableSplitPointsExtractor(const CSRect& rect, const IExtractedObjects* objects, const CLineFragments* lines,
        const CArray<CSeparatorVariant>& separators, int lineHeight);

    // No white split points; off at first.
    bool IsOnlyExplicitSeparatorsMode() const { return isOnlyExplicitSeparatorsMode; }
    void SetOnlyExplicitSeparatorsMode(bool value) { isOnlyExplicitSeparatorsMode = value; }

    // The explicit split points from the top down, then the white ones likewise.
    CChangeableSplitPoints Extract() const;

private:
    struct CSeparatorSplitPoints;

    const CSRect rect;
    const CPtr<const IExtractedObjects> objects;
    const CPtr<const CLineFragments> lines;
    const CArray<CSeparatorVariant>& separators;
    const int lineHeight;
    bool isOnlyExplicitSeparatorsMode = false;

    CChangeableSplitPoints createExplicitSeparatorsSplitPoints() const;
    void addSeparatorsSplitPoints(CSeparatorSplitPoints& found, CArray<CSeparatorVariant>& postponed) const;
    bool mayBelongToText(const CSeparatorVariant& separator, const CUnderlineExpert& expert) const;
    bool addSeparatorSplitPoint(const CSeparatorVariant& separator, bool isStrict, CSeparatorSplitPoints& found) const;
    bool isShadedRow(const CBlackSeparator& bar) const;

    CChangeableSplitPoints createWhiteSplitPoints() const;
    CArray<CSInterval> findWhiteGaps() const;
};

} // namespace Paginax
