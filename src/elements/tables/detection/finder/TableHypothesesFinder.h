// Proposes the rectangles of a region that may hold tables, without analysing any of them.
#pragma once

#include "elements/separators/SeparatorVariant.h"
#include "elements/tables/detection/finder/TableHypothesis.h"

#include <paginax/platform/image/Region.h>
#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/LineFragment.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

namespace Paginax {

class CSeparatorsConglomerate;

class CTableHypothesesFinder {
public:
    CTableHypothesesFinder(
        const Image::IRegion* region, const IExtractedObjects* objects, const IObjectsExtractionParams* params);

    // Only rules propose tables, and a plain box is none. Off at first.
    bool IsOnlyExplicitTablesMode() const { return onlyExplicitTables; }
    void SetOnlyExplicitTablesMode(bool value) { onlyExplicitTables = value; }
    // The region is one text column: text may stand wider apart, and gutters alone propose tables. Off at first.
    bool IsColumnMode() const { return columnMode; }
    void SetColumnMode(bool value) { columnMode = value; }
    // A gutter beside those of the page, for the sources that look at text.
    void AddAdditionalWhiteSeparator(const CWhiteSeparator* separator);

    // Each rectangle once: frames, crossing rules, parallel rules, text columns, gutters. One finder makes a limited
    // number of hypotheses over all its calls.
    [[nodiscard]] CTableHypotheses Find() const;

private:
    using CSeparators = CArray<CSeparatorVariant>;

    const CPtr<const Image::IRegion> region;
    const CSRect regionRect;
    const CPtr<const IExtractedObjects> objects;
    const CPtr<const IObjectsExtractionParams> params;
    bool onlyExplicitTables = false;
    bool columnMode = false;
    CArray<CPtr<const CWhiteSeparator>> additionalWhiteSeparators;
    mutable int createdHypothesesCount = 0;

    bool canCreateTableHypothesis() const;
    void createTableHypothesis(const CSRect& rect, TTableHypothesisType type, CTableHypotheses& found) const;
    CSRect correctRectByWords(const CSRect& rect, int margin) const;

    bool shouldAddSeparator(const CSeparatorVariant& separator) const;
    CSeparators collectRules(const CBlackSeparators& invertedBorders) const;
    CSeparators collectWhiteSeparators() const;
    CArray<const CWordFragment*> collectWordFragments() const;
    CPtr<const CLineFragments> buildLineFragments(const CSeparators& rules, const CSeparators& white) const;

    void createTableHypothesesBySeparators(
        const CSeparators& rules, const CSeparators& white, int lineHeight, CTableHypotheses& found) const;
    void createTableHypothesesByFrameSeparators(
        const CSeparators& rules, int lineHeight, CTableHypotheses& found) const;
    void doCreateTableHypothesesByFrameSeparators(const CSeparatorsConglomerate& group, CTableHypotheses& found) const;
    void createTableHypothesesByOrtogonalSeparators(
        const CSeparators& rules, int lineHeight, CTableHypotheses& found) const;
    void doCreateTableHypothesesByOrtogonalSeparators(
        const CSeparatorsConglomerate& group, int lineHeight, CTableHypotheses& found) const;

    void createTableHypothesesByParallelSeparators(
        const CSeparators& rules, const CSeparators& white, int lineHeight, CTableHypotheses& found) const;
    void doCreateTableHypothesesByParallelSeparators(
        const CSeparators& rules, int lineHeight, TAxis axis, CTableHypotheses& found) const;
    void doCreateTableHypothesesByParallelSeparators(
        const CSeparators& white, const CSeparators& rules, int lineHeight, CTableHypotheses& found) const;

    void createHypothesesByText(const CSeparators& rules, const CSeparators& white, const CLineFragments& lines,
        int lineHeight, CTableHypotheses& found) const;
    CTableHypotheses createHypothesesByWhiteSeparatorsOnly(
        const CSeparators& white, const CLineFragments& lines, int lineHeight) const;
};

} // namespace Paginax
