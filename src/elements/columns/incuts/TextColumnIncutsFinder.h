// Finds the areas that cut into a text column from its left or its right side: framed boxes, inverted zones, blocks
// set apart by separators or white gaps, and large things that are not text.
//
// Most searches first collect cuts, the places at which the column could be parted, and then decide on which side of
// each the incut lies. A finder serves one call.
#pragma once

#include "elements/lines/LineExtractionResult.h"
#include "elements/paragraphs/TextColumnIncut.h"

#include <paginax/platform/objects/ExtractedObjects.h>

#include <limits>
#include <optional>

namespace Paginax {

class CLargeFragments;
class CNoiseExpansion;
class CRxycBlock;
class CRxycPage;
class CSeparatorVariant;

class CTextColumnIncutsFinder {
public:
    using CIncuts = CArray<CTextColumnIncut>;

    // The working types, defined in the finder's own header.
    struct CCutHypothesis;
    struct CCutSeparator;
    struct CSideRects;

    // The XY-cut tree is read as it stands, and not grown. All search methods are on, the one by the raster images of
    // the source document only if it is allowed.
    CTextColumnIncutsFinder(const Image::IRegion* region, const IExtractedObjects* extractedObjects,
        bool allowXRasterImages, const CRxycPage* rxycPage);
    ~CTextColumnIncutsFinder();

    // The bounds restrict nothing at first.

    // In pixels. The kernel is the incut without its cut.
    int GetMinKernelWidth() const { return minKernelWidth; }
    void SetMinKernelWidth(int value) { minKernelWidth = value; }
    int GetMaxWidth() const { return maxWidth; }
    void SetMaxWidth(int value) { maxWidth = value; }
    // The height of the text beside a cut, and of noise, in line heights.
    rational GetMinHeightRatio() const { return minHeightRatio; }
    void SetMinHeightRatio(rational value) { minHeightRatio = value; }
    // The width of an incut in widths of its cut.
    rational GetMinWidthRatio() const { return minWidthRatio; }
    void SetMinWidthRatio(rational value) { minWidthRatio = value; }
    // Separators are searched only when all four kinds are asked for.
    const CTextColumnIncutSearchMethods& GetSearchMethods() const { return searchMethods; }
    void SetSearchMethods(const CTextColumnIncutSearchMethods& value) { searchMethods = value; }

    // Both append to the array, then sort all of it by top, unite the neighbours of one side and drop the incuts that
    // overlap. Only a separators box may come without a side.

    // The line height must be known. The methods that need lines must be off: line fragments, gradient areas, raster
    // images and inverted zones.
    void FindIncutsInRegion(int regionLineHeight, CIncuts& incuts);
    // The lines are sorted by base line, the drop caps and left-overs by top and left, the failures by start.
    void FindIncutsInColumn(const CLineExtractionResult& lines, CIncuts& incuts);

private:
    using CCutHypotheses = CArray<CCutHypothesis>;
    using CSeparators = CArray<CSeparatorVariant>;
    using CFragments = CArray<const CWordFragment*>;
    using CRects = CArray<CSRect>;

    int minKernelWidth = 0;
    int maxWidth = 0;
    rational minHeightRatio;
    rational minWidthRatio;
    CTextColumnIncutSearchMethods searchMethods;
    const CPtr<const Image::IRegion> region;
    const CPtr<const IExtractedObjects> objects;
    const CPtr<const CRxycPage> rxycPage;
    const CSRect regionRect;
    int lineHeight = -1;
    // Null outside FindIncutsInColumn.
    const CLineExtractionResult* lineResult = nullptr;
    // Of the left-overs of the column searched, made when first asked for.
    mutable std::unique_ptr<CLargeFragments> largeLeftOvers;

    void initParams(bool allowXRasterImages);
    const CLineExtractionResult& columnText() const;
    bool searchesLargeNoise() const;
    void doFind(CIncuts& incuts) const;
    void createTextColumnIncutsByInvertedZones(CIncuts& incuts) const;

    // Merging
    void mergeTextColumnIncuts(CIncuts& incuts) const;
    void mergeTextColumnIncuts(CIncuts& incuts, int index) const;
    void uniteTextColumnIncuts(CTextColumnIncut& united, const CTextColumnIncut& absorbed) const;
    bool isUnionSeparatorBox(const CTextColumnIncut& united, const CTextColumnIncut& absorbed) const;
    bool isUnionPicture(const CTextColumnIncut& united, const CTextColumnIncut& absorbed) const;
    bool isUnionInverted(const CTextColumnIncut& united, const CTextColumnIncut& absorbed) const;
    bool hasAdditionalLineOverlappedWithUnitedRect(const CSRect& first, const CSRect& second) const;

    // Cuts by separators
    void createTextColumnIncutsBySeparators(CIncuts& incuts) const;
    CCutHypotheses createCutHypothesesBySeparators(CSeparators separators) const;
    void filterSuspiciousSeparators(CSeparators& separators) const;
    bool isSuspiciousSeparator(const CSeparatorVariant& separator) const;
    bool bordersLargeFragment(const CSeparatorVariant& separator) const;
    bool hasGradientSeparatorSingleBackgroundXImageSupport(const CSeparatorVariant& separator) const;
    void filterConflictedSeparators(CSeparators& separators) const;
    bool isFirstSeparatorStronglyBetter(const CSeparatorVariant& first, const CSeparatorVariant& second) const;
    CArray<CCutSeparator> fillCutSeparators(const CSeparators& separators) const;
    bool setTopAndBottomSeparators(CCutSeparator& cut) const;
    CCutHypotheses createCutHypothesesByCutSeparators(const CArray<CCutSeparator>& cuts) const;
    int calculateCutHypothesisBound(const CCutSeparator& cut, TSide end) const;
    CSeparatorVariant findBoundSeparator(const CCutSeparator& cut, const CSRect& area, TSide end) const;
    CInterval findBoundValues(const CCutSeparator& cut, const CSRect& area, TSide end) const;
    CArray<int> makeVertTextHistogram(const CSRect& rect) const;
    void filterCutHypotheses(CCutHypotheses& hypotheses) const;
    bool shouldFilterCutHypothesis(const CCutHypothesis& hypothesis) const;

    // Cuts by the XY-cut page
    void createTextColumnIncutsBySplitPoints(CIncuts& incuts) const;
    CCutHypotheses createCutHypothesesBySplitPoints() const;
    void createTextColumnIncutsByRxycBlocks(CIncuts& incuts) const;
    CCutHypotheses createCutHypothesesByRxycBlocks() const;
    void findRxycSeparatorsBoxBlocksInRegion(const CRxycBlock& block, CArray<const CRxycBlock*>& blocks) const;
    int64_t calcSumLeafKernelAreaExceptBlock(const CRxycBlock& node, const CRxycBlock& block, int64_t limit) const;
    bool isSumLeafKernelAreaExceptBlockGreaterThanValue(const CRxycBlock& block, int64_t value) const;

    // The full rectangle of a box. An end is the top or the bottom.
    CSRect calculateFullIncutRect(const CSRect& block) const;
    CSRect expandRectByWordFragments(CSRect rect) const;
    CSRect expandIncutWithWords(const CSRect& incut, TSide end) const;
    std::optional<int> findBestRow(const CSRect& incut, const CRects& rows, TSide end) const;
    bool checkDistances(const CSRect& incut, const CRects& rows, int rowIndex, TSide end) const;
    std::optional<int> calcOutermostFragmentEdge(const CSRect& probe, TSide side) const;
    bool isHSeparatorInRect(const CSRect& rect) const;

    // From a cut to an incut. A side is the left or the right.
    void createTextColumnIncutsByCutHypotheses(
        TTextColumnIncutSearchMethod method, const CCutHypotheses& hypotheses, CIncuts& incuts) const;
    bool checkWhiteGapByLines(const CCutHypothesis& hypothesis) const;
    bool createTextColumnIncutByCutHypothesis(const CCutHypothesis& hypothesis, CTextColumnIncut& incut) const;
    bool hasTextToCut(const CCutHypothesis& hypothesis) const;
    CSideRects calculateLeftRightObjectsRects(const CSRect& columnRect, const CSRect& cut) const;
    bool createTextColumnIncutByRxycBlocks(
        const CSRect& columnRect, const CCutHypothesis& hypothesis, CTextColumnIncut& incut) const;
    bool createTextColumnIncutByPreferedDirection(
        const CSRect& columnRect, const CCutHypothesis& hypothesis, CTextColumnIncut& incut) const;
    bool createTextColumnIncutByText(
        const CSRect& columnRect, const CCutHypothesis& hypothesis, CTextColumnIncut& incut) const;
    bool createTextColumnIncutByTextGap(
        const CSRect& columnRect, const CCutHypothesis& hypothesis, CTextColumnIncut& incut) const;
    bool createSideTextColumnIncut(
        TSide side, const CSRect& columnRect, const CCutHypothesis& hypothesis, CTextColumnIncut& incut) const;
    bool createSideTextColumnIncut(
        TSide side, const CSRect& columnRect, const CSRect& objectRect, CTextColumnIncut& incut) const;
    void placeIncut(TSide side, const CSRect& rect, int kernelWidth, CTextColumnIncut& incut) const;
    bool isBadTextColumnIncutWidth(int width, int cutWidth) const;

    // Growth into the free space above and below
    CSRect expandRectVertically(const CSRect& rect) const;
    CSRect expandRectVerticallyByLines(const CSRect& rect) const;
    CSRect expandRectVerticallyByBlackSeparators(const CSRect& rect) const;
    CSRect expandRectVerticallyByGradientComponents(const CSRect& freeSpace, CSRect rect) const;

    // Large noise
    void createTextColumnIncutsByLargeNoise(CIncuts& incuts) const;
    CFragments fillCutNoiseWordFragments() const;
    int verticallyOverlappedLinesCount(const CSRect& rect) const;
    void safeExpandNoiseRects(CRects& rects) const;
    bool safeExpandNoiseRect(CNoiseExpansion& expansion, CRects& rects, int index) const;
    bool isSafeToAdd(const CWordFragment& fragment, const CRects& rects, int index) const;
    void createTextColumnIncutsByNoiseRects(const CRects& rects, CIncuts& incuts) const;
    bool createTextColumnIncutByNoiseRect(const CSRect& noiseRect, CTextColumnIncut& incut) const;
    std::optional<TSide> findNoiseSide(const CSRect& rect) const;

    // Pictures in the noise
    void createTextColumnIncutsByGradientAreas(const CRects& noiseRects, CIncuts& incuts) const;
    void getLargeGradientComponents(const CSRect& rect, CArray<const CRasterComponent*>& components) const;
    bool createTextColumnIncutByGradientArea(const CRasterComponent& component, CTextColumnIncut& incut) const;
    bool belongsToText(const CSRect& rect) const;
    void specifyBounds(const CRasterComponent& component, CTextColumnIncut& incut) const;
    CPtr<Image::IRegion> getRegionToSubstract(const CRasterComponent& component, CInterval rows, bool isLeft) const;
    void createTextColumnIncutsByXRasterImages(const CRects& noiseRects, CIncuts& incuts) const;
    void getRasterXImageWordFragments(const CSRect& rect, CFragments& fragments) const;
    bool createTextColumnIncutByXRasterImage(const CWordFragment& image, CTextColumnIncut& incut) const;
    bool specifyBoundsByXObjects(CTextColumnIncut& incut) const;
    bool specifyBoundsByXObjects(CTextColumnIncut& incut, const CFragments& words) const;
    bool specifyBoundsByXObject(CTextColumnIncut& incut, const CWordFragment& word) const;
};

} // namespace Paginax
