// Scores one table structure, by itself and against the page around it. Every quality is a product of soft judgements,
// so any one of them can bring it down to the worst.
//
// The calculator borrows the structure, which must not change meanwhile. It keeps no results: the operations may be
// called in any order.
#pragma once

#include "elements/grid/TableStructure.h"

#include <paginax/platform/image/Region.h>

namespace Paginax {

class CInvertedZone;
class CSeparatorVariant;
class CTextureAreas;
class IExtractedObjects;

class CTableQualityCalculator {
public:
    using TRegions = CArray<CPtr<const Image::IRegion>>;

    struct CSeparatorsQualities {
        // Rules inside the table that belong neither to its grid nor to its text.
        CQuality FreeSeparators;
        // Rules that run through the table's border.
        CQuality Intersections;
    };

    struct CTextsAndPicturesQualities {
        // Text that crosses the table's border.
        CQuality Texts;
        // Pictures in the table, and inverted zones that cut through it or its cells.
        CQuality Pictures;
    };

    // Column mode, for a table that fills a column, forgives more of the cells' shapes and of free rules. Aggressive
    // mode forgives tall cells and text that sticks out of its cell. Vertical CJK text asks for wider row gaps.
    CTableQualityCalculator(
        const CTableStructure& structure, bool isColumnMode, bool isAggressiveMode, bool isVerticalCjkText);

    // The grid, the cells' text and the borders. A structure that is not ruled needs a line height.
    CQuality CalculateStructureQuality() const;
    // The numbers of rows, columns and cells. A single column is worst.
    CQuality CalculateCellsCountQuality() const;
    // The sizes and shapes of the cells. A structure that is not ruled needs a line height.
    CQuality CalculateCellsGeometryQuality() const;
    // Rows and columns that hold far less than the others.
    CQuality CalculateGapQuality() const;
    // Boundaries that merged cells bridge, or that have nothing on one side.
    CQuality CalculateStrangeSplitsPenalty() const;

    CSeparatorsQualities CalculateLayoutSeparatorsQuality(
        const IExtractedObjects& objects, const CLineFragments& lines) const;
    // The table should not cut through any of the regions, of which there may be none. With `checkContents` an inverted
    // zone across the border is forgiven when it holds shaped objects; with `binarizationCheck` the blots that shaded
    // cells leave are no pictures.
    CTextsAndPicturesQualities CalculateTextsAndPicturesQuality(const TRegions& textRegions,
        const CLineFragments& lines, const IExtractedObjects& objects, bool checkContents,
        bool binarizationCheck) const;

private:
    struct CCellsQualities;
    struct CTextStatistics;
    struct CSeparatorWeights;
    struct CObjectsIntersection;

    const CTableStructure& structure;
    const CTableGridStructure& grid;
    const CTableCellsStructure& cellsStructure;
    const CTableCells cells;
    const int cellsCount;
    const bool isColumnMode;
    const bool isAggressiveMode;
    const bool isVerticalCjkText;

    bool isRuled() const { return structure.IsExplicitSeparatorsTable(); }
    bool hasModel(TTableStructureModel model) const { return structure.GetTableStructureModel() == model; }

    // Geometry
    CCellsQualities calculateCellsQuality() const;
    int calculateSeparatorsLength() const;
    int calculateBlackSeparatorsLength() const;

    // Grid
    CQuality calculateGridQuality() const;
    CQuality calculateRareRowsAndColumnsQuality() const;
    CQuality calculateTwoBoundsTableEmptyCellsQuality() const;
    CQuality calculateStrangeHorizontalSplitsPenalty() const;
    CQuality calculateStrangeVerticalSplitsPenalty() const;

    // Borders
    CQuality calculateEmptyBoundsQuality() const;
    CQuality calculateTwoBoundsTableAlignmentQuality() const;
    CQuality calculateBordersQuality() const;
    CQuality calculateWhiteCellBordersQuality() const;
    CQuality calculateWhiteBordersQuality() const;
    CQuality calculateWhiteBordersBlackTableQuality() const;
    CQuality calculateRightWhiteBorderCommonQuality() const;

    // Text
    CQuality getTextOutstandingPenalty() const;
    CQuality calculateCellsTextQuality() const;
    CTextStatistics calculateSureTextStatistics() const;
    CQuality calculateTextColumnsLikeness(const CTextStatistics& statistics) const;
    CQuality calculateTextCoveringQuality() const;

    // Spacing
    CQuality calculateCellsWordSpaceQuality() const;
    CQuality calculateEmptyCellsQuality() const;
    int calculateInterline(const CTableCell& cell) const;
    int calculateIntercellVerticalSpace(const CTableCell& upper, const CTableCell& lower) const;
    int calcMinInterline() const;
    CQuality calculateCellsInterlineQuality() const;
    CQuality calculateSplitBySplitInterlineQuality() const;
    CQuality calculatePenaltyForColumnOfBullets() const;

    // The page's grounds
    CQuality calculateInvertedZonesIntersectionQuality(const IExtractedObjects& objects, bool checkContents) const;
    CQuality getCellWithInvertedZoneIntersectionPenalty(const CTableCell& cell, const CInvertedZone& zone) const;
    bool isInsideTextureAreas(const CTextureAreas& areas, const CSRect& rect) const;
    bool isInsideTexturedStrips(const CSRect& rect) const;
    bool isInsideTexturedStrip(const CSRect& rect, const CStrip& strip, bool isVertical) const;

    // The page's separators, texts and pictures
    CSeparatorWeights calculateSeparatorsIntersection(
        const IExtractedObjects& objects, const CLineFragments& lines) const;
    bool isFreeSeparator(
        const CSeparatorVariant& separator, const IExtractedObjects& objects, const CLineFragments& lines) const;
    bool isStrikeout(const CSeparatorVariant& separator, const CLineFragments& lines) const;
    CQuality calculateBorderCellsTextQuality() const;
    CTextsAndPicturesQualities calculateLayoutTextQuality(const TRegions& textRegions, const IExtractedObjects& objects,
        const CLineFragments& lines, bool binarizationCheck) const;
    CObjectsIntersection calculateObjectsIntersection(const TRegions& textRegions, const IExtractedObjects& objects,
        const CLineFragments& lines, bool binarizationCheck) const;
};

} // namespace Paginax
